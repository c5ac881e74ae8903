/*
 * Checks how a promotion list is parsed, when it is read from the promotion folder and when the
 * buttons leading to the games come on. The steps are linked through static members: the checker
 * sets HasGames once a list is available, the loader polls that flag, reads the stored file into
 * GameList and switches on the buttons registered with it. GameList outlives a scene, so a later
 * loader takes it without reading the file. Tests therefore store the list before loading the
 * scene, then step the host through the check, the start step and the first poll.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/testing/host.h"
#include "promo/more_game_checker.h"
#include "promo/more_game_loader.h"
#include "promo_fixture.h"
#include "promo_scene.h"

namespace promo::testing {
namespace {

constexpr const char* kOneGame =
    R"([{"id": "Other", "status": "1", "title_zh": "T", "title_en": "T", "desc_zh": "D",)"
    R"( "desc_en": "D", "apple_id": "1", "icon": "http://127.0.0.1:9/i.png"}])";

TEST(GameList, ReadsAnArrayOfObjectsWithTextValues) {
  // The text opens with a UTF-8 byte order mark, which the parser must pass over. An empty object
  // still counts as an entry, and a key such as extra is kept.
  auto list = MoreGameLoader::ParseGameList(
      "\xEF\xBB\xBF"
      R"([{"id": "A", "status": "1", "extra": "kept"}, {}, {"title_zh": "卡车"}])");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].at("id"), "A");
  EXPECT_EQ(list[0].at("extra"), "kept");
  EXPECT_TRUE(list[1].empty());
  EXPECT_EQ(list[2].at("title_zh"), "卡车");
  EXPECT_TRUE(MoreGameLoader::ParseGameList("[]").empty());
}

TEST(GameList, RejectsEverythingElseWithItsReason) {
  struct Case {
    const char* text;
    const char* reason;  // a part of the error text
  } cases[] = {
      {"", "parse error"},
      {"[{\"id\": \"A\"}", "parse error"},
      {"<html>404</html>", "parse error"},
      {R"({"id": "A"})", "not a JSON array"},
      {R"(["A"])", "entry 0 is not a JSON object"},
      {R"([{"id": "A"}, {"id": "B", "status": 0}])", "entry 1, key \"status\": not a text"},
      {R"([{"icon": null}])", "entry 0, key \"icon\": not a text"},
      // Numbers the reader cannot hold fail outside its syntax errors.
      {R"([{"id": 1e999}])", "number overflow"},
      {R"([{"id": "A", "status": -1e400}])", "number overflow"},
      // Refused before the parse, which would take a microsecond a value on the main thread.
      {R"([[{"id": "A"}]])", "the list nests deeper than a list of entries"},
      {R"([{"id": {"x": "A"}}])", "the list nests deeper than a list of entries"},
  };
  for (const Case& c : cases) {
    // Only GameListError is caught: another exception type would leave the loop and fail the test,
    // so each refusal must come out as this one type, whichever stage found it.
    try {
      MoreGameLoader::ParseGameList(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const GameListError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
          << c.text << " -> " << e.what();
    }
  }
}

// The limits count entries and keys outside strings only.
TEST(GameList, EntriesAndKeysAreCountedAgainstTheLimits) {
  // Two entries, three keys each. The first text sits right at the entry limit although it has
  // five opening braces: three of them are inside strings, two of these behind an escaped quote
  // that must not end its string.
  const MoreGameLoader::ListLimits limits{2, 3};
  EXPECT_EQ(MoreGameLoader::ParseGameList(R"([{"a": "[{:", "b": "\"{{"}, {}])", limits).size(), 2u);
  try {
    MoreGameLoader::ParseGameList("[{}, {}, {}]", limits);
    ADD_FAILURE() << "three entries accepted";
  } catch (const GameListError& e) {
    EXPECT_STREQ(e.what(), "the list has more than 2 entries");
  }
  try {
    MoreGameLoader::ParseGameList(R"([{}, {"a": "", "b": "", "c": "", "d": ""}])", limits);
    ADD_FAILURE() << "four keys accepted";
  } catch (const GameListError& e) {
    EXPECT_STREQ(e.what(), "entry 1 has more than 3 keys");
  }
  const MoreGameLoader::ListLimits configured = MoreGameLoader::ListLimits::FromSettings();
  EXPECT_EQ(configured.max_entries, 256u);
  EXPECT_EQ(configured.max_keys, 16u);
}

class LoaderTest : public ::testing::Test {
 protected:
  LoaderTest() : host(PromoSceneHost()) {}

  // A stored list and a checksum address that fails at once: the check counts the stored
  // list as available, and no server is needed.
  void StoreList(const std::string& text) {
    SetAddresses("http://127.0.0.1:9/promo/list.json", "");
    WriteFile(PromoFolder(host) / "list.json", text);
  }
  bool Active(engine::SceneObject* o) { return o && o->active_self(); }

  engine::testing::Host host;
};

TEST_F(LoaderTest, PollsFromTheFrameAfterItsStartAndThenEveryThreeSeconds) {
  StoreList(kOneGame);
  host.LoadScene(0);
  // The check ends in the first frame; the loader's start step reads the clock in that frame,
  // so its first poll, one frame later, finds the stored list.
  host.Step();
  EXPECT_TRUE(MoreGameChecker::HasGames);
  const double started = engine::Time::realtime_since_startup();
  ASSERT_TRUE(RunUntil(host, [&] { return Active(MoreButton(host)); }));
  // Counted in frames: the first poll must not wait out an interval.
  EXPECT_LT(engine::Time::realtime_since_startup() - started, 5 * host.dt());
  EXPECT_TRUE(host.HasLogLine("Load MoreGame Done!"));

  // A loader whose first poll finds nothing to read polls again 3 s later.
  MoreGameLoader::GameList.reset();
  MoreGameChecker::HasGames = false;
  host.engine().CreateObject("lateloader").AddComponent<MoreGameLoader>();
  engine::SceneObject& button = host.engine().CreateObject("latebutton");
  button.SetActive(false);
  MoreGameLoader::Instance->RegisterLisenter(button);
  host.Step(2);  // the start step, then the first poll
  const double first_poll = engine::Time::realtime_since_startup();
  // The flag turns on one second after the empty poll, so the next poll is two seconds off. A
  // loader that reacted to the flag would read near 1 s, and one that counted from the flag near 4
  // s; both miss the range of 3 s plus five frames.
  host.StepSeconds(1);
  MoreGameChecker::HasGames = true;
  ASSERT_TRUE(RunUntil(host, [&] { return button.active_self(); }));
  const double read_at = engine::Time::realtime_since_startup();
  EXPECT_GT(read_at - first_poll, 3.0);
  EXPECT_LT(read_at - first_poll, 3.0 + 5 * host.dt());
}

TEST_F(LoaderTest, AFailedReadIsLoggedOnceAndLeavesTheButtonsOff) {
  SetAddresses("http://127.0.0.1:9/promo/list.json", "");
  WriteFile(PromoFolder(host) / "list.json", kOneGame);
  host.LoadScene(0);
  host.Step();
  // Removed after the check has counted the stored list and before the first poll, so the loader
  // finds the flag set but no file.
  std::filesystem::remove(PromoFolder(host) / "list.json");
  // Long enough for polls at about 0, 3, 6 and 9 seconds, of which only the first may read.
  host.StepSeconds(10);
  int errors = 0;
  for (const std::string& line : host.log_lines())
    if (line == "Couldn't read a file:// file") ++errors;
  EXPECT_EQ(errors, 1) << "the loader reads at most once";
  EXPECT_FALSE(Active(MoreButton(host)));
  EXPECT_FALSE(MoreGameLoader::GameList.has_value());
}

TEST_F(LoaderTest, ARejectedListIsLoggedAndChangesNothing) {
  StoreList(R"([{"id": "A", "status": 1}])");
  host.LoadScene(0);
  host.StepSeconds(3.5);
  EXPECT_TRUE(host.HasLogLine("MoreGame list rejected: entry 0, key \"status\": not a text"));
  EXPECT_FALSE(host.HasLogLine("Load MoreGame Done!"));
  EXPECT_FALSE(MoreGameLoader::GameList.has_value());
  EXPECT_FALSE(Active(MoreButton(host)));
}

TEST_F(LoaderTest, AnEmptyListIsReadSilentlyAndKeptForLaterScenes) {
  StoreList("[]");
  host.LoadScene(0);
  host.Step();
  host.ClearLog();
  host.StepSeconds(3.5);
  // An empty list is a value of its own: has_value() tells a list that was read from none at all,
  // and it is what spares the next scene's loader a read.
  ASSERT_TRUE(MoreGameLoader::GameList.has_value());
  EXPECT_TRUE(MoreGameLoader::GameList->empty());
  EXPECT_FALSE(Active(MoreButton(host)));
  EXPECT_TRUE(host.log_lines().empty()) << host.log_lines()[0];

  // The next scene's loader takes the list it has and reads no file.
  std::filesystem::remove(PromoFolder(host) / "list.json");
  host.LoadScene(0);
  host.StepSeconds(7);
  EXPECT_TRUE(host.log_lines().empty()) << host.log_lines()[0];
}

TEST_F(LoaderTest, ReturningToASceneSwitchesItsButtonsOnAtTheStartStep) {
  StoreList(kOneGame);
  host.LoadScene(0);
  ASSERT_TRUE(RunUntil(host, [&] { return Active(MoreButton(host)); }));
  std::filesystem::remove(PromoFolder(host) / "list.json");
  host.LoadScene(0);
  // Loading the scene again brings the button back switched off; the list, being static, is still
  // there, so the first step is enough and no poll is needed.
  EXPECT_FALSE(Active(MoreButton(host)));
  host.Step();
  EXPECT_TRUE(Active(MoreButton(host)));
  EXPECT_FALSE(host.HasLogLine("Couldn't read a file:// file"));
}

TEST_F(LoaderTest, ButtonsAreRegisteredOnceAndSwitchedOnOnlyWithAListOfGames) {
  host.LoadScene(0);
  host.Step();
  MoreGameLoader& loader = *MoreGameLoader::Instance;
  engine::SceneObject& twice = host.engine().CreateObject("twice");
  engine::SceneObject& later = host.engine().CreateObject("later");
  twice.SetActive(false);
  later.SetActive(false);
  // Two registrations and one removal must leave nothing, which shows that a button is held once
  // however often it is registered.
  loader.RegisterLisenter(twice);
  loader.RegisterLisenter(twice);
  loader.UnRegisterLisenter(twice);
  loader.UnRegisterLisenter(later);  // never registered: ignored

  // The row that switches buttons on comes last, so the rows expecting off start with a button
  // that is still off.
  struct Case {
    std::optional<MoreGameLoader::GameListData> list;
    bool on;
  } cases[] = {
      {std::nullopt, false},
      {MoreGameLoader::GameListData{}, false},
      {MoreGameLoader::GameListData{{{"id", "A"}}}, true},
  };
  for (const Case& c : cases) {
    MoreGameLoader::GameList = c.list;
    loader.ShowButton();
    EXPECT_FALSE(twice.active_self()) << "registered twice, unregistered once: gone";
    EXPECT_EQ(Active(MoreButton(host)), c.on);
  }
  // With a list of games read, a button registered now comes on at once, unless switching is
  // off.
  MoreGameLoader::bSwitch = false;
  loader.RegisterLisenter(later);
  EXPECT_FALSE(later.active_self());
  MoreGameLoader::bSwitch = true;
  loader.RegisterLisenter(later);
  EXPECT_TRUE(later.active_self());
}

// No checker has been made in this host, so both paths are nullopt and asking for them leaves a
// log line.
TEST(MoreGameCheckerPath, IsUnsetUntilAChecker) {
  engine::testing::Host host;
  EXPECT_EQ(MoreGameChecker::GetLocalPath(), std::nullopt);
  EXPECT_EQ(MoreGameChecker::GetLocalApple(), std::nullopt);
  EXPECT_TRUE(host.HasLogLine("You need use 'MoreGameChecker' to check first!"));
}

TEST(MoreGameCheckerPath, TheDefaultEmptyChecksumAddressFailsAndShowsNothing) {
  engine::testing::Host host(PromoSceneHost());
  host.LoadScene(0);
  ASSERT_TRUE(RunRoutinesOut(host));
  EXPECT_TRUE(host.HasLogLine("check md5 failed: URL using bad/illegal format or missing URL"));
  // With no stored list to fall back on, a failed check leaves the flag off; in LoaderTest the
  // same empty address with a stored list turns it on.
  EXPECT_FALSE(MoreGameChecker::HasGames);
  host.StepSeconds(4);
  EXPECT_FALSE(MoreButton(host)->active_self());
  EXPECT_TRUE(std::filesystem::is_directory(PromoFolder(host)));
  EXPECT_EQ(MoreGameChecker::GetLocalPath(), PromoFolder(host).string());
}

}  // namespace
}  // namespace promo::testing
