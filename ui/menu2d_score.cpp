// The score screens of the screen manager: the score table with its period tabs, the name step
// before the first upload, the upload and its window.
#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/core/log.h"
#include "engine/net/web_request.h"
#include "engine/ui/ui.h"
#include "localisation/lang.h"
#include "services/plugin_script.h"
#include "shell/kv_globals.h"
#include "shell/score_protocol.h"
#include "shell/sys.h"
#include "ui/keyboard.h"
#include "ui/leaderboard.h"
#include "ui/menu2d.h"
#include "ui/ui_element.h"

namespace {

constexpr engine::Color kGreen{0.4f, 0.95f, 0.36f, 0.6f};
constexpr engine::Color kOrangeRed{1, 0.39f, 0, 0.7f};
constexpr engine::Color kWhite{1, 1, 1, 0.8f};
constexpr int32_t kNameStep = 32;
constexpr const char* kFetchRoutine = "GetScoresData";

constexpr int32_t State(MenuType type) { return static_cast<int32_t>(type); }

std::string Shared(const std::optional<std::string>& text) { return text.value_or(""); }

// Gives the leaderboardState number of a period, and 0 for an unknown name, which GetScoresDataUI
// takes as nothing to fetch.
int32_t PeriodState(const std::string& period) {
  if (period == shell::kPeriodAllTime) return 3;
  if (period == shell::kPeriodLast30Days) return 2;
  if (period == shell::kPeriodToday) return 1;
  return 0;
}

// White space as the number parser counts it: tab to carriage return, and space.
bool IsNumberSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A decimal 64-bit integer with white space around it and an optional sign; nullopt otherwise.
std::optional<int64_t> ParseInt64(const std::string& text) {
  size_t i = 0, end = text.size();
  while (i < end && IsNumberSpace(text[i])) ++i;
  while (end > i && IsNumberSpace(text[end - 1])) --end;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Empty text, blanks alone or a sign without digits end here.
  if (i == end) return std::nullopt;
  // The negative side reaches one further, 2^63, so the smallest 64-bit integer is accepted too.
  const uint64_t limit = negative ? uint64_t{1} << 63 : std::numeric_limits<int64_t>::max();
  uint64_t value = 0;
  for (; i < end; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
    // Tested before the multiplication, so value cannot overflow. For a positive number at
    // 922337203685477580, a next digit 7 gives exactly the limit and passes, while 8 lowers the
    // bound to 922337203685477579 and is refused.
    if (value > (limit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  // Negated while unsigned, because the magnitude 2^63 has no positive int64_t to negate.
  return negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
}

// The magnitude's digits in groups of three from the right, separated by spaces.
std::string GroupDigits(int64_t n) {
  // Unsigned arithmetic again, so the smallest 64-bit integer gets its magnitude without signed
  // overflow.
  const uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  const std::string digits = std::to_string(magnitude);
  std::string out = n < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    // A space goes in where the digits left are a multiple of three: 1234567 breaks with six and
    // three left, giving "1 234 567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

// Returns null for a missing parent or an index past the last child, so callers can chain lookups
// and test once.
engine::SceneObject* Child(engine::SceneObject* parent, size_t index) {
  if (!parent || parent->children().size() <= index) return nullptr;
  return parent->children()[index];
}

}  // namespace

void Menu2D::ShowScore() {
  ShowScreen(m_Score.Get());
  // When the all-time table is already on show this fetches nothing, and the rows from the last
  // visit stay.
  GetScoresDataUI(std::string(shell::kPeriodAllTime));
  menuState = State(MenuType::ScoreMenu);
}

void Menu2D::HideScore() { HideScreen(m_Score.Get()); }

void Menu2D::GetScoresDataUI(const std::string& tab) {
  const std::string period = tab == "month" ? std::string(shell::kPeriodLast30Days) : tab;
  const int32_t state = PeriodState(period);
  // An unknown tab, or the one on show or being fetched, returns before any running routine is
  // stopped.
  if (state == 0 || state == leaderboardState) return;
  // Ends every routine of the manager: the last tab fetch, an upload waiting for its reply, the
  // window's scaling and a fetch the window started.
  if (routineGetScores.valid()) StopAllRoutines();
  // Set before the fetch's first step, which runs at once: a fetch that fails in it clears it.
  leaderboardState = state;
  routineGetScores = StartRoutine(GetScoresData(period));
}

// The period is taken by value because the routine still needs it after waiting for the reply,
// when the caller's string may be gone.
engine::Routine Menu2D::GetScoresData(std::string period) {
  ClearLeaderboard();
  LeaderboardInfo(Shared(g::txt::Lang::strLoading), 0);
  // Whatever goes wrong on the way (a refused reply, the memory running out) ends on the
  // connection-failed line, never on the loading line.
  bool shown = false;
  try {
    auto request = engine::WebRequest::Get(
        shell::ScoreTableUrl(KvGlobals::ShowUserStats(), KvGlobals::GameTitle, period),
        engine::RequestLimits::Of("score_table"));
    co_await engine::WaitFor(*request);
    shown = FillLeaderboard(*request);
  } catch (const std::exception& e) {
    engine::Log::Line(std::string("Score table failed: ") + e.what());
  }
  if (shown) {
    LeaderboardInfo("", 0);
    co_return;
  }
  LeaderboardInfo(Shared(g::txt::Lang::strConnectionFiled), 1);
  // No table of this period is on show, so its tab (or reopening the screen) fetches again.
  if (leaderboardState == PeriodState(period)) leaderboardState = 0;
}

bool Menu2D::FillLeaderboard(const engine::WebRequest& request) {
  const std::string_view body = request.text_view();
  if (!shell::IsSuccessfulReply(request.error(), body)) return false;
  LeaderBoard* board = leaderboard ? leaderboard->GetComponent<LeaderBoard>() : nullptr;
  // Without a board no rows are asked for. The loop below relies on getting at most this many
  // back, since it indexes board->items by the same position.
  const size_t rows = board ? board->items.size() : 0;
  const std::vector<std::optional<shell::ScoreRow>> read = shell::ReadScoreTable(body, rows);
  for (size_t i = 0; i < read.size(); ++i) {
    LeaderBoardItem* item = board->items[i].Get();
    if (!item) continue;
    std::string name, score;
    // A position without a row keeps both strings empty, which blanks its cells.
    if (const std::optional<shell::ScoreRow>& row = read[i]) {
      const size_t n = i + 1;
      // Shorter ranks get more leading spaces so the names start near one column: rank 9 gets
      // five, rank 10 three and rank 100 none.
      const char* pad = n <= 9 ? "     " : (n <= 99 ? "   " : "");
      name = pad + std::to_string(n) + ".  " + LeaderBoardItem::ShownCell(row->name);
      // Grouped before the cut, so the parser sees the whole cell. A grouped 64-bit number has at
      // most 26 characters, so only text that is no number can reach the limit.
      score = LeaderBoardItem::ShownCell(FormatNum(row->score));
    }
    if (item->Name) item->Name->SetText(name);
    if (item->Score) item->Score->SetText(score);
  }
  return true;
}

std::string Menu2D::FormatNum(const std::string& str) {
  // Three characters or fewer never need a separator, so they skip the parser.
  if (str.size() <= 3) return str;
  // A cell that is no 64-bit decimal integer shows as the service wrote it.
  const std::optional<int64_t> n = ParseInt64(str);
  return n ? GroupDigits(*n) : str;
}

void Menu2D::ClearLeaderboard() {
  if (!leaderboard) return;
  // Ends any scrolling still under way, so the new table does not keep drifting from the old one.
  if (engine::SceneObject* view = leaderboard->parent())
    if (auto* scroll = view->GetComponent<engine::ScrollRect>()) scroll->StopMovement();
  if (auto* board = leaderboard->GetComponent<LeaderBoard>()) {
    for (const auto& item : board->items) {
      if (!item) continue;
      if (item->Name) item->Name->SetText("");
      if (item->Score) item->Score->SetText("");
    }
  }
}

engine::Text* Menu2D::InfoLine() const {
  // The info line is the second child of the table's parent, so reordering those children in the
  // scene breaks this lookup.
  engine::SceneObject* line = Child(leaderboard ? leaderboard->parent() : nullptr, 1);
  return line ? line->GetComponent<engine::Text>() : nullptr;
}

void Menu2D::LeaderboardInfo(const std::string& str, int32_t type) {
  engine::Text* line = InfoLine();
  if (!line) return;
  line->SetColor(type == 1 ? kOrangeRed : kGreen);
  line->SetText(str);
}

void Menu2D::ShowKeyboard() {
  if (!keyboard) return;
  keyboard->game_object().SetActive(true);
  keyboard->Show();
}

void Menu2D::PostScoresDataUI() {
  // The name step only opens the keyboard and the panel; the upload then starts from KeyboardEnter
  // once a name is entered.
  if (KvGlobals::nameChanged == 0) {
    ShowKeyboard();
    ShowScreen(nameConfirmPanel.Get());
    menuState = kNameStep;
  } else {
    StartRoutine(PostScoresData());
  }
}

void Menu2D::SaveName() { Sys::SaveName(); }

void Menu2D::KeyboardEnter() {
  // Enter on empty text puts the saved name back and stops, leaving the state as it was; a second
  // press then confirms that name.
  if (Keyboard::keyboardString.empty()) {
    Keyboard::keyboardString = KvGlobals::playerName;
    return;
  }
  if (menuState == kNameStep) {
    // Stored before the upload starts, because PostScoresData reads the player name in its first
    // step.
    KvGlobals::playerName = Keyboard::keyboardString;
    SaveName();
    if (keyboard && keyboard->isVisible) keyboard->Hide();
    HideScreen(nameConfirmPanel.Get());
    // The name panel is no popup, so HideScreen leaves the state at 32 and it has to be set back
    // to the score screen here.
    menuState = State(MenuType::ScoreMenu);
    StartRoutine(PostScoresData());
  } else if (menuState == State(MenuType::KeyboardMenu)) {
    // Outside the name step, enter only saves the name and closes the keyboard; nothing is
    // uploaded.
    KvGlobals::playerName = Keyboard::keyboardString;
    SaveName();
    if (keyboard && keyboard->isVisible) keyboard->Hide();
  }
}

engine::Routine Menu2D::PostScoresData() {
  // The values are gathered before the wait, so a name or score that changes meanwhile does not
  // alter this request.
  shell::ScoreUpload upload;
  upload.base = KvGlobals::AddUserStats();
  upload.game = KvGlobals::GameTitle;
  upload.name = KvGlobals::playerName;
  upload.score = KvGlobals::bestScore;
  upload.version = KvGlobals::version;
  // Read once, so the hash and the address carry the same id.
  upload.device = PluginScript::GetUUID();
  upload.salt = shell::UploadSalt();
  const std::string url = shell::ScoreUploadUrl(upload);
  // Whatever goes wrong on the way ends on the upload-failed message, never on "uploading".
  bool accepted = false, answered = false, window_up = false;
  try {
    auto request = engine::WebRequest::Get(url, engine::RequestLimits::Of("score_upload"));
    UploadConfirmShow();
    // Tells the handler below whether the window still has to be opened: if creating the request
    // throws, the failure message would otherwise have no window to appear in.
    window_up = true;
    UploadConfirmMessage(Shared(g::txt::Lang::strUploading), 0);
    co_await engine::WaitFor(*request);
    // A request error leaves both flags false; a reply without the success marker counts as
    // answered but not accepted.
    answered = request->error().empty();
    accepted = answered && request->text_view().starts_with(shell::kSuccessMarker);
  } catch (const std::exception& e) {
    engine::Log::Line(std::string("Score upload failed: ") + e.what());
    if (!window_up) UploadConfirmShow();
  }
  if (accepted) {
    UploadConfirmMessage(Shared(g::txt::Lang::strUploadComplete), 1);
    SendScore();
    co_return;
  }
  UploadConfirmMessage(Shared(g::txt::Lang::strUploadFiled), 2);
  if (answered) engine::Log::Line("POST SCORES TEST: " + url);
}

void Menu2D::ShowPostError() {
  UploadConfirmShow();
  UploadConfirmMessage(Shared(g::txt::Lang::strUploadFiled), 2);
}

void Menu2D::SendScore() {
  Sys::SaveSendScore();
  // Stays disabled until ShowScreen or UpdateBtnSend finds a best score above the last one sent.
  if (btnSend) btnSend->SetInteractable(false);
}

engine::RectTransform* Menu2D::UploadPanel() const {
  engine::SceneObject* panel = Child(uploadWindow ? &uploadWindow->game_object() : nullptr, 0);
  return panel ? panel->GetComponent<engine::RectTransform>() : nullptr;
}

void Menu2D::UploadConfirmShow() {
  if (!uploadWindow) return;
  uploadWindow->game_object().SetActive(true);
  if (engine::RectTransform* panel = UploadPanel()) StartRoutine(ScaleUIPanel(panel, true, 0.12f));
}

void Menu2D::UploadConfirmMessage(const std::string& str, int32_t type) {
  engine::RectTransform* panel = UploadPanel();
  if (!panel) return;
  engine::SceneObject& p = panel->game_object();
  engine::SceneObject* waiting = Child(&p, 1);
  engine::SceneObject* result = Child(&p, 2);
  engine::Text* message = nullptr;
  if (engine::SceneObject* m = Child(&p, 0)) message = m->GetComponent<engine::Text>();
  engine::Color colour = kWhite;
  // Types 0 to 2 choose between the waiting and the result object, children 1 and 2 of the panel;
  // any other type leaves both as they are and changes only the message.
  if (type >= 0 && type <= 2) {
    colour = type == 2 ? kOrangeRed : kGreen;
    if (waiting) waiting->SetActive(type == 0);
    if (result) result->SetActive(type != 0);
  }
  if (message) {
    message->SetColor(colour);
    message->SetText(str);
  }
}

void Menu2D::UploadConfirmHide() {
  // Only the fetch that an earlier close started; a tab's fetch runs on.
  StopRoutines(kFetchRoutine);
  // Indexed by leaderboardState. Slot 0 is a filler that the range test keeps from being used, so
  // with no table on show nothing is fetched. The fetch is started directly because
  // GetScoresDataUI would skip a period already on show.
  const char* periods[] = {nullptr, "today", "last30days", "alltime"};
  if (leaderboardState >= 1 && leaderboardState <= 3)
    StartRoutine(kFetchRoutine, GetScoresData(periods[leaderboardState]));
  if (engine::RectTransform* panel = UploadPanel()) StartRoutine(ScaleUIPanel(panel, false, 0.1f));
}

engine::Routine Menu2D::ScaleUIPanel(engine::Ref<engine::RectTransform> panel, bool isShow,
                                     float time) {
  const double start = uikit::Now();
  const float from = isShow ? 0.0f : 1.0f;
  const float to = isShow ? 1.0f : 0.0f;
  // Switched on before the first scale is set; closing leaves the panel switched off.
  if (isShow && panel) panel->game_object().SetActive(true);
  float s = from;
  bool done = false;
  while (!done) {
    // Tested again after each wait, since the panel may be destroyed between frames.
    if (!panel) co_return;
    // Progress comes from elapsed real time, not from counting frames: 0.06 s into a 0.12 s
    // opening, t is 0.5 and so is the scale. A time of zero or less finishes in the first pass.
    const float t = time > 0 ? static_cast<float>((uikit::Now() - start) / time) : 1.0f;
    s = engine::math::Lerp(from, to, t);
    panel->SetLocalScale({s, s, 1});
    done = engine::math::Clamp01(t) >= 1;
    // The pass that reaches the end scale waits a frame too, so closing switches the objects off
    // one frame after the panel has shrunk to nothing.
    co_await engine::NextFrame();
  }
  if (!panel) co_return;
  panel->SetLocalScale({s, s, 1});
  if (!isShow) {
    panel->game_object().SetActive(false);
    if (uploadWindow) uploadWindow->game_object().SetActive(false);
  }
}

void Menu2D::UpdateBtnSend(engine::Button* btn) {
  // A best score of zero does not enable the button, whatever was sent last. Nothing here disables
  // it, so a button already enabled stays so.
  if (btn && KvGlobals::bestScore > KvGlobals::lastSendedScore && KvGlobals::bestScore > 0)
    btn->SetInteractable(true);
}
