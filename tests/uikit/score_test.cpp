// The score screens against a loopback score service: the table and its period tabs, the name
// step, the upload and its window, and the best-score label.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/settings.h"
#include "engine/prefs/prefs.h"
#include "localisation/lang.h"
#include "services/plugin_script.h"
#include "shell/kv_globals.h"
#include "shell/md5.h"
#include "tests/support/score_server.h"
#include "tests/uikit/shell_rig.h"
#include "ui/keyboard.h"
#include "ui/leaderboard.h"
#include "ui/menu2d.h"

namespace uikit::testing {
namespace {

using engine::Prefs;
using g::txt::Lang;

// Drives the Menu2D of the shell rig against a local server and checks texts, colours, menu states
// and the requests that arrived. The fixture adds the table, keyboard and upload window, which the
// rig does not build, and hands them to the menu. A typical test sets a reply body, calls a menu
// method and runs frames until the loading or uploading text gives way. Replies arrive in
// wall-clock time and animations run in frame time, so WaitFor serves the former and StepSeconds
// the latter. The menu's leaderboardState holds the period on show, 0 for none, and decides
// whether a call fetches.
const engine::Color kGreen{0.4f, 0.95f, 0.36f, 0.6f};
// Marks a failed table or upload. Green stands for work in progress and for a completed upload,
// white for upload messages of other types.
const engine::Color kOrangeRed{1, 0.39f, 0, 0.7f};
const engine::Color kWhite{1, 1, 1, 0.8f};
// Less than the 120 rows that one test sends, so that a reply longer than the table is covered.
constexpr int kRows = 100;

engine::Text& AddText(engine::SceneObject& parent, const std::string& name) {
  return engine::CreateUiObject(parent, name).game_object().AddComponent<engine::Text>();
}

// The server is a member, so it exists before the constructor body asks it for addresses. The raw
// pointers refer to objects in the engine's scene and are not freed here.
class ScoreTest : public KitTest {
 protected:
  ScoreTest() {
    engine::Settings::Override("shell.show_user_stats", server_.url("/table"));
    engine::Settings::Override("shell.add_user_stats", server_.url("/upload"));
    // Fixed texts, because the wait helpers compare with "Loading" and "Uploading" and the tests
    // compare with the others.
    Lang::strLoading = "Loading";
    Lang::strConnectionFiled = "No connection";
    Lang::strUploading = "Uploading";
    Lang::strUploadComplete = "Uploaded";
    Lang::strUploadFiled = "Upload failed";
    // The rig comes before the Build methods, which write into the menu's fields, and the first
    // frame comes last, so that it runs with everything wired.
    BuildShellRig(engine());
    menu_ = engine().FindAnyByName("Shell")->GetComponent<Menu2D>();
    BuildTable();
    BuildKeyboard();
    BuildUploadWindow();
    host_.Step();
  }

  void BuildTable() {
    engine::SceneObject& score = menu_->m_Score->game_object();
    engine::SceneObject& view = engine::CreateUiObject(score, "view").game_object();
    scroll_ = &view.AddComponent<engine::ScrollRect>();
    // The path names the "leaderboard" object created on the next line, so the two have to change
    // together. The info text sits beside that object, outside the scrolled rows.
    scroll_->SetContentPath("leaderboard");
    engine::SceneObject& rows = engine::CreateUiObject(view, "leaderboard").game_object();
    info_ = &AddText(view, "info");
    board_ = &rows.AddComponent<LeaderBoard>();
    for (int i = 0; i < kRows; ++i) {
      engine::SceneObject& row = engine::CreateUiObject(rows, "row").game_object();
      auto& item = row.AddComponent<LeaderBoardItem>();
      item.Name = &AddText(row, "name");
      item.Score = &AddText(row, "score");
      board_->items.push_back(&item);
    }
    menu_->leaderboard = &rows;
  }
  void BuildKeyboard() {
    engine::RectTransform& rect = engine::CreateUiObject(canvas(), "keyboard", {}, {1280, 400});
    keyboard_ = &rect.game_object().AddComponent<Keyboard>();
    rect.game_object().SetActive(false);
    menu_->keyboard = keyboard_;
  }
  // The window component is handed none of its children here, unlike the rows, whose Name and
  // Score are assigned. The panel in between is what the scale animation changes, and the window
  // itself is what gets switched on and off.
  void BuildUploadWindow() {
    engine::SceneObject& window = engine::CreateUiObject(canvas(), "upload").game_object();
    auto& upload = window.AddComponent<UploadWindow>();
    engine::SceneObject& panel = engine::CreateUiObject(window, "panel").game_object();
    message_ = &AddText(panel, "message");
    waiting_ = &engine::CreateUiObject(panel, "waiting").game_object();
    result_ = &engine::CreateUiObject(panel, "result").game_object();
    panel_ = panel.GetComponent<engine::RectTransform>();
    window.SetActive(false);
    menu_->uploadWindow = &upload;
  }

  // Frames until `done` holds, for at most 5 s of wall-clock time: the server runs in real time.
  bool WaitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested before the first frame, so one that already holds costs no frame.
    // The short sleep gives the server time to answer, and the final call to done accepts a
    // condition met by the last frame.
    while (!done() && std::chrono::steady_clock::now() < end) {
      host_.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Relies on the request having put up "Loading" before it returns. If no fetch was started, the
  // text differs already and this returns true at once, so it does not prove that a request was
  // sent.
  bool WaitForTableReply() {
    return WaitFor([&] { return info_->text() != "Loading"; });
  }
  bool WaitForUploadReply() {
    return WaitFor([&] { return message_->text() != "Uploading"; });
  }
  // Rows count from 0 and ranks from 1, so Name(9) is the row of rank 10.
  std::string Name(int row) const { return board_->items[static_cast<size_t>(row)]->Name->text(); }
  std::string Score(int row) const {
    return board_->items[static_cast<size_t>(row)]->Score->text();
  }
  // A table reply of rows "name<i>#<i * 10>" for ranks 1 to `count`.
  static std::string TableOf(int count) {
    // The success mark is followed by the first row with no separator; TableOf(2) gives
    // "true01name1#10", a line break and "name2#20".
    std::string body = "true01";
    for (int i = 1; i <= count; ++i)
      body += (i > 1 ? "\n" : "") + ("name" + std::to_string(i)) + "#" + std::to_string(i * 10);
    return body;
  }

  ScoreServer server_;
  Menu2D* menu_ = nullptr;
  LeaderBoard* board_ = nullptr;
  engine::ScrollRect* scroll_ = nullptr;
  engine::Text* info_ = nullptr;
  Keyboard* keyboard_ = nullptr;
  engine::Text* message_ = nullptr;
  engine::SceneObject* waiting_ = nullptr;
  engine::SceneObject* result_ = nullptr;
  engine::RectTransform* panel_ = nullptr;
};

TEST_F(ScoreTest, TheFirstOpeningFetchesAllTimeAndReopeningFetchesNothing) {
  server_.SetTableBody(TableOf(3));
  scroll_->SetVelocity({0, 300});
  menu_->ShowScore();
  EXPECT_EQ(menu_->menuState, 3);
  // Checked before any frame has run: ShowScore itself puts up the loading line, which the wait
  // below depends on.
  EXPECT_EQ(info_->text(), "Loading");
  EXPECT_EQ(info_->color(), kGreen);
  EXPECT_EQ(scroll_->velocity(), engine::Vec2(0, 0)) << "the clear stops the scroll view";
  ASSERT_TRUE(WaitForTableReply());
  EXPECT_EQ(info_->text(), "");
  EXPECT_EQ(Name(0), "     1.  name1");
  EXPECT_EQ(Score(2), "30");
  ASSERT_EQ(server_.tables().size(), 1u);
  EXPECT_EQ(server_.tables()[0].at("game"), "Harlowmead");
  EXPECT_EQ(server_.tables()[0].at("period"), "alltime");

  menu_->HideScore();
  EXPECT_EQ(menu_->menuState, 0);
  StepSeconds(0.5);
  menu_->ShowScore();
  StepSeconds(0.5);
  EXPECT_EQ(server_.tables().size(), 1u);
  EXPECT_EQ(Name(0), "     1.  name1") << "the rows of the last fetch stay";
}

TEST_F(ScoreTest, TabsFetchOnlyAPeriodThatIsNotOnShow) {
  menu_->ShowScore();
  ASSERT_TRUE(WaitForTableReply());
  // "month" asks the server for last30days. The second "month" is already on show and "weekly" is
  // no known tab, so neither sends anything: the opening and six tab calls give five requests.
  for (const char* tab : {"month", "month", "alltime", "weekly", "today", "month"}) {
    const size_t before = server_.tables().size();
    menu_->GetScoresDataUI(tab);
    // The loading line tells whether this tab started a fetch. Waiting for a new request without
    // one would run into the five-second limit and fail the test.
    if (info_->text() == "Loading") {
      ASSERT_TRUE(WaitForTableReply()) << tab;
      ASSERT_TRUE(WaitFor([&] { return server_.tables().size() > before; })) << tab;
    }
  }
  EXPECT_EQ(server_.table_periods(),
            (std::vector<std::string>{"alltime", "last30days", "alltime", "today", "last30days"}));
  EXPECT_EQ(menu_->leaderboardState, 2);
}

TEST_F(ScoreTest, RowsTakeTheirRankAndNameAndTheScoreInGroupsOfThree) {
  struct Case {
    std::string line;
    std::string name, score;  // of row 1
  };
  // A line needs exactly two cells, though the name may be empty. A score that parses is printed
  // anew, so 0042 becomes 42 and the blank and carriage return around 1234567 vanish; one that
  // does not parse is shown as it came. The lowest 64-bit value is included because it has no
  // positive counterpart to group.
  const Case cases[] = {
      {"Ana#12345", "     1.  Ana", "12 345"},
      {"Ana#123", "     1.  Ana", "123"},
      {"Ana#-1234", "     1.  Ana", "-1 234"},
      {"Ana#0042", "     1.  Ana", "42"},
      {"Ana# 1234567\r", "     1.  Ana", "1 234 567"},
      {"Ana#-9223372036854775808", "     1.  Ana", "-9 223 372 036 854 775 808"},
      {"Ana#9223372036854775808", "     1.  Ana", "9223372036854775808"},  // beyond 64 bits
      {"Ana#12a45", "     1.  Ana", "12a45"},
      {"#5", "     1.  ", "5"},
      {"Ana#1#2", "", ""},
      {"no cells", "", ""},
      {"", "", ""},
  };
  const char* tabs[] = {"today", "alltime"};
  int n = 0;
  for (const Case& c : cases) {
    server_.SetTableBody("true01" + c.line + "\nBo#7");
    // The tabs alternate because a period already on show is not fetched again, and the new body
    // would then go unread.
    menu_->GetScoresDataUI(tabs[n++ % 2]);
    ASSERT_TRUE(WaitForTableReply()) << c.line;
    EXPECT_EQ(Name(0), c.name) << c.line;
    EXPECT_EQ(Score(0), c.score) << c.line;
    // A bad first line leaves its row blank but still uses up rank 1, so Bo stays at rank 2.
    EXPECT_EQ(Name(1), "     2.  Bo") << c.line;
  }
}

TEST_F(ScoreTest, ATableFillsNoMoreRowsThanItHasAndLeavesTheRestBlank) {
  server_.SetTableBody(TableOf(120));
  menu_->GetScoresDataUI("today");
  ASSERT_TRUE(WaitForTableReply());
  EXPECT_EQ(Name(0), "     1.  name1");
  // Ranks are padded to line up: five spaces before one digit, three before two and none before
  // three.
  EXPECT_EQ(Name(9), "   10.  name10");
  EXPECT_EQ(Name(98), "   99.  name99");
  EXPECT_EQ(Name(99), "100.  name100");
  EXPECT_EQ(Score(99), "1 000");

  // The short table follows a full one, so rows 3 to 99 hold old text that the new fetch has to
  // clear.
  server_.SetTableBody(TableOf(3));
  menu_->GetScoresDataUI("alltime");
  ASSERT_TRUE(WaitForTableReply());
  EXPECT_EQ(Name(2), "     3.  name3");
  for (int row = 3; row < kRows; ++row) {
    EXPECT_EQ(Name(row), "") << row;
    EXPECT_EQ(Score(row), "") << row;
  }
}

TEST_F(ScoreTest, AFailedTableLeavesTheRowsBlankAndSaysSoInOrangeRed) {
  for (const char* body : {"false", "true0", "TRUE01", ""}) {
    server_.SetTableBody(TableOf(3));
    // Forces the fetch of a good table in each round, whatever the round before left behind, so
    // that row 0 has text for the failed fetch to clear.
    menu_->leaderboardState = 0;
    menu_->GetScoresDataUI("today");
    ASSERT_TRUE(WaitForTableReply());
    server_.SetTableBody(body);
    menu_->GetScoresDataUI("alltime");
    ASSERT_TRUE(WaitForTableReply()) << body;
    EXPECT_EQ(info_->text(), "No connection") << body;
    EXPECT_EQ(info_->color(), kOrangeRed);
    EXPECT_EQ(Name(0), "") << body;
  }
}

// A failed fetch leaves no table of its period on show: reopening the screen (or its tab)
// fetches again. A failure inside the routine itself (here a broken limit setting) ends the
// same way instead of leaving the loading line up for ever; so does one inside an upload.
TEST_F(ScoreTest, AnyFailedFetchShowsTheFailureAndReopeningFetchesAgain) {
  server_.SetTableBody("false");
  // A failed fetch sets the state to 0 instead of all time, and that is what makes the second
  // ShowScore send a request.
  menu_->ShowScore();
  ASSERT_TRUE(WaitForTableReply());
  EXPECT_EQ(info_->text(), "No connection");
  EXPECT_EQ(menu_->leaderboardState, 0);
  menu_->HideScore();
  StepSeconds(0.5);
  server_.SetTableBody(TableOf(2));
  menu_->ShowScore();
  ASSERT_TRUE(WaitForTableReply());
  EXPECT_EQ(server_.tables().size(), 2u) << "reopening fetched again";
  EXPECT_EQ(Name(1), "     2.  name2");
  EXPECT_EQ(menu_->leaderboardState, 3);

  // Set after two fetches have already run, so the test also needs the limit to be read again for
  // a later fetch.
  engine::Settings::Override("net.limits.score_table.max_bytes", "a lot");
  engine::Settings::Override("net.limits.score_upload.max_bytes", "a lot");
  menu_->GetScoresDataUI("today");
  ASSERT_TRUE(WaitForTableReply());
  EXPECT_EQ(info_->text(), "No connection");
  EXPECT_EQ(menu_->leaderboardState, 0);
  EXPECT_TRUE(host_.HasLogLine(
      "Score table failed: setting \"net.limits.score_table.max_bytes\" must be a positive "
      "integer"));
  // Marks the name as confirmed, so that the upload starts directly instead of opening the name
  // step.
  KvGlobals::nameChanged = 1;
  menu_->PostScoresDataUI();
  ASSERT_TRUE(WaitForUploadReply());
  EXPECT_EQ(message_->text(), "Upload failed");
  EXPECT_TRUE(menu_->uploadWindow->game_object().active_self());
}

// A reply is shown as it came, but a name (or a score that is no number) longer than its cell
// can ever show is cut to 64 characters with an ellipsis, so one cell cannot cost the window
// seconds of shaping.
TEST_F(ScoreTest, CellsFromTheReplyShowAtMost64Characters) {
  std::string accents = "A";
  for (int i = 0; i < 100000; ++i) accents += "\xCC\x81";  // combining acute accents
  const std::string name64(64, 'n');
  // Four rows: a huge name, a long plain name, a name exactly at the limit and a huge score that
  // is no number. The rank in front of a name does not count towards the 64.
  server_.SetTableBody("true01" + accents + "#5\n" + std::string(200000, 'b') + "#6\n" + name64 +
                       "#7\nAnn#" + accents);
  menu_->ShowScore();
  ASSERT_TRUE(WaitForTableReply());
  // The limit counts characters, not bytes: "A", 62 accents of two bytes each and the ellipsis
  // make 64.
  std::string cut = "A";
  for (int i = 0; i < 62; ++i) cut += "\xCC\x81";
  EXPECT_EQ(Name(0), "     1.  " + cut + "\u2026");
  EXPECT_EQ(Name(1), "     2.  " + std::string(63, 'b') + "\u2026");
  EXPECT_EQ(Name(2), "     3.  " + name64) << "a name of 64 characters shows whole";
  EXPECT_EQ(Score(1), "6");
  EXPECT_EQ(Score(3), cut + "\u2026");
}

TEST_F(ScoreTest, WithTheEmptyDefaultAddressesEveryExchangeFailsAndNothingIsLogged) {
  // Read on first use: these replace the fixture's before anything is sent.
  engine::Settings::Override("shell.show_user_stats", "");
  engine::Settings::Override("shell.add_user_stats", "");
  menu_->ShowScore();
  ASSERT_TRUE(WaitForTableReply());
  EXPECT_EQ(info_->text(), "No connection");
  KvGlobals::nameChanged = 1;
  menu_->PostScoresDataUI();
  ASSERT_TRUE(WaitForUploadReply());
  EXPECT_EQ(message_->text(), "Upload failed");
  EXPECT_EQ(message_->color(), kOrangeRed);
  // An exchange that brings no reply leaves no such line, whereas a reply that refuses the upload
  // is logged with its full address.
  for (const auto& line : host_.log_lines())
    EXPECT_FALSE(line.starts_with("POST SCORES TEST: ")) << "an error reply writes no line";
  EXPECT_TRUE(server_.tables().empty());
}

TEST_F(ScoreTest, TheFirstSendAsksForANameAndTheEnterKeySavesItAndUploads) {
  // Stored after the fixture's first frame and yet sent as the score, so the value is read later
  // than at start.
  Prefs::SetInt("Gold", 1200);
  menu_->ShowScore();
  ASSERT_TRUE(WaitForTableReply());
  ASSERT_TRUE(menu_->btnSend->interactable());
  // The name is not confirmed yet, so this opens the keyboard and the name panel in state 32 and
  // sends nothing.
  menu_->PostScoresDataUI();
  EXPECT_EQ(menu_->menuState, 32);
  EXPECT_TRUE(keyboard_->game_object().active_self());
  EXPECT_TRUE(menu_->nameConfirmPanel->game_object().active_self());
  StepSeconds(0.5);
  EXPECT_TRUE(keyboard_->isVisible);
  EXPECT_TRUE(server_.uploads().empty());

  Keyboard::keyboardString = "";
  menu_->KeyboardEnter();
  EXPECT_EQ(Keyboard::keyboardString, "Player") << "an empty text takes the name back";
  EXPECT_TRUE(keyboard_->isVisible);
  EXPECT_EQ(menu_->menuState, 32);

  // The ampersand would split the query if it were not encoded; the server has to get the name
  // back whole.
  Keyboard::keyboardString = "Ana & Bo";
  menu_->KeyboardEnter();
  EXPECT_EQ(menu_->menuState, 3);
  EXPECT_EQ(KvGlobals::playerName, "Ana & Bo");
  EXPECT_EQ(Prefs::GetString("PlayerName"), "Ana & Bo");
  EXPECT_EQ(KvGlobals::nameChanged, 1);
  EXPECT_TRUE(result_->active_self() == false && waiting_->active_self());
  EXPECT_EQ(message_->text(), "Uploading");
  EXPECT_EQ(message_->color(), kGreen);
  ASSERT_TRUE(WaitForUploadReply());
  StepSeconds(0.5);
  EXPECT_FALSE(keyboard_->game_object().active_self());
  EXPECT_FALSE(menu_->nameConfirmPanel->game_object().active_self());

  // A copy of the list, so that q stays valid while the menu goes on working.
  const auto uploads = server_.uploads();
  ASSERT_EQ(uploads.size(), 1u);
  const auto& q = uploads[0];
  const std::string device = PluginScript::GetUUID();
  EXPECT_EQ(q.at("game"), "Harlowmead");
  EXPECT_EQ(q.at("name"), "Ana & Bo");
  EXPECT_EQ(q.at("score"), "1200");
  EXPECT_EQ(q.at("ver"), "1.0");
  EXPECT_EQ(q.at("device"), device);
  // The hash covers the plain name, not its encoded form, then score, salt, version and device
  // with no separators. Changing the order on one side breaks the match.
  EXPECT_EQ(q.at("hash"),
            MD5::MD5Sum("Ana & Bo1200" + engine::Settings::GetString("shell.salts.upload") + "1.0" +
                        device));
  EXPECT_EQ(message_->text(), "Uploaded");
  EXPECT_EQ(message_->color(), kGreen);
  EXPECT_TRUE(result_->active_self());
  EXPECT_FALSE(waiting_->active_self());
  EXPECT_EQ(KvGlobals::lastSendedScore, 1200);
  EXPECT_FALSE(menu_->btnSend->interactable());

  menu_->HideScore();
  StepSeconds(0.5);
  menu_->ShowScore();
  EXPECT_FALSE(menu_->btnSend->interactable()) << "nothing new to send";
  // Called directly, past the disabled button. With nameChanged at 1 the menu stays in state 3
  // instead of going to 32.
  menu_->PostScoresDataUI();
  EXPECT_EQ(menu_->menuState, 3) << "a confirmed name needs no second name step";
}

TEST_F(ScoreTest, TheEnterKeyOutsideTheNameStepsDoesNothing) {
  Keyboard::keyboardString = "Ana";
  menu_->KeyboardEnter();
  EXPECT_EQ(KvGlobals::playerName, "Player");
  EXPECT_EQ(KvGlobals::nameChanged, 0);
  StepSeconds(0.5);
  EXPECT_TRUE(server_.uploads().empty());

  // Editing the name outside an upload saves it and uploads nothing.
  menu_->SetMenuState(31);
  menu_->KeyboardEnter();
  EXPECT_EQ(KvGlobals::playerName, "Ana");
  EXPECT_EQ(KvGlobals::nameChanged, 1);
  StepSeconds(0.5);
  EXPECT_TRUE(server_.uploads().empty());
}

TEST_F(ScoreTest, AFailedUploadSaysSoAndLetsThePlayerSendAgain) {
  KvGlobals::nameChanged = 1;
  KvGlobals::bestScore = 700;
  menu_->btnSend->SetInteractable(true);
  for (const char* body : {"false", "TRUE01", "true0"}) {
    // The three rounds log the same address, so without clearing, a line from an earlier round
    // would satisfy the check below.
    host_.ClearLog();
    server_.SetUploadBody(body);
    menu_->PostScoresDataUI();
    ASSERT_TRUE(WaitForUploadReply()) << body;
    EXPECT_EQ(message_->text(), "Upload failed");
    EXPECT_EQ(message_->color(), kOrangeRed);
    EXPECT_EQ(KvGlobals::lastSendedScore, 0);
    EXPECT_TRUE(menu_->btnSend->interactable());
    const std::string device = PluginScript::GetUUID();
    const std::string hash = MD5::MD5Sum(
        "Player700" + engine::Settings::GetString("shell.salts.upload") + "1.0" + device);
    EXPECT_TRUE(host_.HasLogLine("POST SCORES TEST: " + server_.url("/upload") +
                                 "?game=Harlowmead&name=Player&score=700&ver=1.0&device=" + device +
                                 "&hash=" + hash))
        << "the full address goes to the log: " << body;
    // The window takes 0.12 s to scale out; the wait lets it close before the next round opens it
    // again.
    menu_->UploadConfirmHide();
    StepSeconds(0.25);
  }
}

TEST_F(ScoreTest, TheUploadWindowScalesInAndOutAndItsCloseFetchesThePeriodOnShow) {
  menu_->ShowPostError();
  EXPECT_TRUE(menu_->uploadWindow->game_object().active_self());
  EXPECT_FLOAT_EQ(panel_->local_scale().x, 0);
  EXPECT_EQ(message_->text(), "Upload failed");
  StepSeconds(0.0625);
  // The scale grows evenly over 0.12 s, so after 0.0625 s it is about 0.52. The next 0.125 s pass
  // the end, where it has to stop at 1.
  EXPECT_NEAR(panel_->local_scale().x, 0.0625f / 0.12f, 1e-4f);
  StepSeconds(0.125);
  EXPECT_FLOAT_EQ(panel_->local_scale().y, 1);
  EXPECT_FLOAT_EQ(panel_->local_scale().z, 1);

  menu_->UploadConfirmHide();  // nothing on show: no fetch
  StepSeconds(0.125);
  EXPECT_FLOAT_EQ(panel_->local_scale().x, 0);
  // Scale 0 comes first and the switch-off one frame later.
  host_.Step();
  EXPECT_FALSE(menu_->uploadWindow->game_object().active_self());
  StepSeconds(0.25);
  EXPECT_TRUE(server_.tables().empty());

  // With a period on show, closing the window fetches it again, although a tab would skip it.
  // State 2 is the month, hence last30days.
  menu_->leaderboardState = 2;
  menu_->UploadConfirmShow();
  menu_->UploadConfirmHide();
  ASSERT_TRUE(WaitFor([&] { return server_.tables().size() == 1; }));
  EXPECT_EQ(server_.table_periods(), std::vector<std::string>{"last30days"});
}

TEST_F(ScoreTest, UploadMessagesOfAnyOtherTypeAreWhiteAndLeaveTheChildren) {
  menu_->UploadConfirmShow();
  menu_->UploadConfirmMessage("x", 0);
  menu_->UploadConfirmMessage("note", 7);
  EXPECT_EQ(message_->text(), "note");
  EXPECT_EQ(message_->color(), kWhite);
  // Both children are built switched on, so the result being off comes from the calls above, not
  // from the fixture.
  EXPECT_TRUE(waiting_->active_self());
  EXPECT_FALSE(result_->active_self());
}

TEST_F(ScoreTest, ATabFetchEndsAnUploadStillWaitingForItsReply) {
  KvGlobals::nameChanged = 1;
  menu_->GetScoresDataUI("today");
  ASSERT_TRUE(WaitForTableReply());
  // The reply has to be held before the upload starts, or it could arrive before the tab call.
  // Waiting for the server to record the request makes sure that the upload is really under way by
  // then.
  server_.HoldUpload(true);
  menu_->PostScoresDataUI();
  ASSERT_TRUE(WaitFor([&] { return server_.uploads().size() == 1; }));
  menu_->GetScoresDataUI("alltime");
  server_.HoldUpload(false);
  ASSERT_TRUE(WaitForTableReply());
  // Leaves the released reply half a second of frames to show up, which would change the message
  // and the last sent score.
  StepSeconds(0.5);
  EXPECT_EQ(message_->text(), "Uploading") << "the reply is never read";
  EXPECT_EQ(KvGlobals::lastSendedScore, 0);
}

TEST_F(ScoreTest, TheSendButtonUpdateNeedsAPositiveScoreNotYetSent) {
  struct Case {
    int best, last;
    bool enabled;
  };
  // The pair 0 and -5 shows that exceeding the last sent score is not enough: the best score has
  // to be positive too.
  const Case cases[] = {{0, 0, false}, {0, -5, false}, {10, 10, false}, {11, 10, true}};
  for (const Case& c : cases) {
    KvGlobals::bestScore = c.best;
    KvGlobals::lastSendedScore = c.last;
    // Switched off first, so that the last case passes only if the update itself switches the
    // button on.
    menu_->btnSend->SetInteractable(false);
    menu_->UpdateBtnSend(menu_->btnSend.Get());
    EXPECT_EQ(menu_->btnSend->interactable(), c.enabled) << c.best << " " << c.last;
  }
}

TEST_F(ScoreTest, TheBestScoreLabelFollowsTheBestScore) {
  engine::Text& label = AddText(canvas(), "best");
  label.SetText("from the scene");
  label.game_object().AddComponent<ScoreLabelUpdater>();
  host_.Step(2);
  EXPECT_EQ(label.text(), "from the scene") << "a best score of 0 changes nothing";
  // Nothing tells the label about the change; it has to pick up the new value by itself within the
  // next frame.
  KvGlobals::bestScore = 1234;
  host_.Step();
  EXPECT_EQ(label.text(), "1 234");
}

}  // namespace
}  // namespace uikit::testing
