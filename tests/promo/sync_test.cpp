// The promotion list's sync against a loopback promotion server, and the loader that follows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/testing/host.h"
#include "promo/more_game_checker.h"
#include "promo/more_game_loader.h"
#include "promo_fixture.h"
#include "promo_scene.h"
#include "promo_server.h"

namespace promo::testing {
namespace {

// The two lists differ in their first id and in length, so a test can tell from either which one
// is in use.
constexpr const char* kOldList = R"([{"id": "Old", "status": "1"}])";
constexpr const char* kNewList = R"([{"id": "New", "status": "1"}, {"id": "Two", "status": "1"}])";

struct Reply {
  int status;
  std::string body;
};

// One row of the table. No value in stored_list or stored_md5 means the file is not written before
// the check; no value in list_after or md5_after means ReadFile must find no such file.
struct SyncCase {
  const char* name;
  std::optional<std::string> stored_list, stored_md5;
  Reply md5, list;
  // After the check:
  int list_requests;
  std::optional<std::string> list_after, md5_after;
  bool has_games;
  std::optional<std::string> log;  // the one line the check logs, if any
};

TEST(PromoSync, TheListIsDownloadedOnlyWhenTheChecksumDiffers) {
  // The stored checksum decides, and only together with its list. With "v1" stored and "v2"
  // answered, the list is requested once and both files change; with "v1" answered, it is not
  // requested, though the server would give a new one. A "v1" whose list is missing still leads to
  // a download. When the list request itself fails, neither file changes, and nothing is logged.
  const SyncCase cases[] = {
      {"first run",
       std::nullopt,
       std::nullopt,
       {200, "v2"},
       {200, kNewList},
       1,
       kNewList,
       "v2",
       true,
       "MoreGame check done!"},
      {"the stored list is the latest",
       kOldList,
       "v1",
       {200, "v1"},
       {200, kNewList},
       0,
       kOldList,
       "v1",
       true,
       "allreay the latest! No need to update!"},
      {"a changed list",
       kOldList,
       "v1",
       {200, "v2"},
       {200, kNewList},
       1,
       kNewList,
       "v2",
       true,
       "MoreGame check done!"},
      {"a stored list without its checksum",
       kOldList,
       std::nullopt,
       {200, "v1"},
       {200, kNewList},
       1,
       kNewList,
       "v1",
       true,
       "MoreGame check done!"},
      {"a checksum without its list",
       std::nullopt,
       "v1",
       {200, "v1"},
       {200, kNewList},
       1,
       kNewList,
       "v1",
       true,
       "MoreGame check done!"},
      {"an empty reply with nothing stored",
       std::nullopt,
       std::nullopt,
       {200, ""},
       {200, kNewList},
       0,
       std::nullopt,
       std::nullopt,
       true,
       "allreay the latest! No need to update!"},
      {"the checksum fails, a list is stored",
       kOldList,
       "v1",
       {404, "missing"},
       {200, kNewList},
       0,
       kOldList,
       "v1",
       true,
       "check md5 failed: HTTP 404"},
      {"the checksum fails, nothing stored",
       std::nullopt,
       std::nullopt,
       {500, "oops"},
       {200, kNewList},
       0,
       std::nullopt,
       std::nullopt,
       false,
       "check md5 failed: HTTP 500"},
      {"the list fails, a list is stored",
       kOldList,
       "v1",
       {200, "v2"},
       {404, "missing"},
       1,
       kOldList,
       "v1",
       true,
       std::nullopt},
      {"the list fails, nothing stored",
       std::nullopt,
       std::nullopt,
       {200, "v2"},
       {503, "busy"},
       1,
       std::nullopt,
       std::nullopt,
       false,
       std::nullopt},
  };
  for (const SyncCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case starts its counts at zero. Declared before the host, it is
    // destroyed after it, so it still answers while the host shuts down.
    PromoServer server;
    server.Serve("/promo/list.md5", c.md5.body, c.md5.status);
    server.Serve("/promo/list.json", c.list.body, c.list.status);
    // The scene holds a checker alone, with no loader or observer, because the log is compared as
    // a whole below.
    engine::testing::Host host({.register_scenes = [](engine::Engine& e) {
      e.RegisterScene(0, "menu", [](engine::Engine& e) {
        e.CreateObject("checker").AddComponent<MoreGameChecker>();
      });
    }});
    SetAddresses(server.url("/promo/list.json"), server.url("/promo/list.md5"));
    // The stored files bear the last part of the addresses as their names, here list.json and
    // list.md5. They have to be in place before LoadScene, which sets the check going.
    const auto folder = PromoFolder(host);
    if (c.stored_list) WriteFile(folder / "list.json", *c.stored_list);
    if (c.stored_md5) WriteFile(folder / "list.md5", *c.stored_md5);

    host.LoadScene(0);
    // RunUntil tests its condition before the first frame, so this waits only because LoadScene
    // has already started the check's routine.
    ASSERT_TRUE(RunRoutinesOut(host));
    // Exactly one checksum request in every case, so a 404 or 500 is not retried.
    EXPECT_EQ(server.hits("/promo/list.md5"), 1);
    EXPECT_EQ(server.hits("/promo/list.json"), c.list_requests);
    EXPECT_EQ(ReadFile(folder / "list.json"), c.list_after);
    EXPECT_EQ(ReadFile(folder / "list.md5"), c.md5_after);
    // HasGames is static and outlives each host. Rows expecting false come after rows that left it
    // true, so a value carried over from the case before would fail here.
    EXPECT_EQ(MoreGameChecker::HasGames, c.has_games);
    if (c.log) {
      // Comparing the whole vector also fails on a second, unexpected line.
      EXPECT_EQ(host.log_lines(), std::vector<std::string>{*c.log});
    } else {
      // The message is built only when the expectation fails, so the index is not used on an empty
      // log.
      EXPECT_TRUE(host.log_lines().empty()) << host.log_lines()[0];
    }
    EXPECT_TRUE(host.engine().FindByName("checker")->persistent());
  }
}

TEST(PromoSync, AListThatCannotBeStoredLeavesTheOldFilesAndNoNewChecksum) {
  PromoServer server;
  server.Serve("/promo/list.md5", "v2");
  server.Serve("/promo/list.json", kNewList);
  engine::testing::Host host(PromoSceneHost());
  SetAddresses(server.url("/promo/list.json"), server.url("/promo/list.md5"));
  const auto folder = PromoFolder(host);
  WriteFile(folder / "list.json", kOldList);
  WriteFile(folder / "list.md5", "v1");
  // A folder where the new list's bytes would go first makes its write fail.
  std::filesystem::create_directories(folder / ("list.json.part-" + std::to_string(getpid())));
  host.LoadScene(0);
  // The wait is for the button, not for the routines: the old list must still reach the loader and
  // the observer after the failed write.
  ASSERT_TRUE(RunUntil(host, [&] { return MoreButton(host)->active_self(); }));
  EXPECT_EQ(ReadFile(folder / "list.json"), kOldList);
  // Had "v2" been stored beside the old list, the next check would find the checksums equal and
  // keep the old list for good.
  EXPECT_EQ(ReadFile(folder / "list.md5"), "v1") << "the next check tries again";
  EXPECT_FALSE(host.HasLogLine("MoreGame check done!"));
  // Only the start of the line is compared, since the path after it changes with the temporary
  // folder and the process id.
  bool reported = false;
  for (const std::string& line : host.log_lines())
    reported |= line.starts_with("MoreGame save failed: cannot write ");
  EXPECT_TRUE(reported);
  EXPECT_EQ(MoreGameLoader::GameList->at(0).at("id"), "Old");
}

TEST(PromoSync, OneCheckAProcessWhateverTheScenesThatFollow) {
  PromoServer server;
  server.Serve("/promo/list.md5", "v1");
  server.Serve("/promo/list.json", kNewList);
  engine::testing::Host host(PromoSceneHost());
  SetAddresses(server.url("/promo/list.json"), server.url("/promo/list.md5"));
  host.LoadScene(0);
  ASSERT_TRUE(RunRoutinesOut(host));
  // A later change of the settings does not reach the checker or its stored list's path.
  SetAddresses(server.url("/other/list2.json"), server.url("/other/list2.md5"));
  // Each load builds the scene again with a checker of its own, which must not start a second
  // check.
  for (int load = 0; load < 2; ++load) {
    host.LoadScene(0);
    host.Step(5);
  }
  EXPECT_EQ(server.hits("/promo/list.md5"), 1);
  // The server counts unset paths as well, so a request to the new address would show up here even
  // though it answers 404.
  EXPECT_EQ(server.hits("/other/list2.md5"), 0);
  // Still list.json and not list2.json: the path was settled by the first check.
  EXPECT_EQ(MoreGameChecker::GetLocalApple(), (PromoFolder(host) / "list.json").string());
  // Three loads make three checkers. The first is persistent and stays, the second goes with its
  // scene, and the third belongs to the scene now running, which leaves two, one of them
  // persistent.
  int persistent = 0, checkers = 0;
  for (engine::SceneObject* o : host.engine().AllObjects()) {
    if (!o->GetComponent<MoreGameChecker>()) continue;
    ++checkers;
    if (o->persistent()) ++persistent;
  }
  EXPECT_EQ(checkers, 2) << "the first, kept, and the running scene's own, doing nothing";
  EXPECT_EQ(persistent, 1);
}

TEST(PromoSync, AFirstRunShowsTheButtonsAtTheNextPollAndTheNextLaunchUsesTheStoredList) {
  PromoServer server;
  server.Serve("/promo/list.md5", "v1");
  server.Serve("/promo/list.json", kNewList);
  // Both launches share this folder, so the second finds what the first stored.
  const auto data_dir = engine::testing::MakeTempDir("hm-promo");
  auto launch = [&] {
    return engine::testing::HostOptions{
        .data_dir = data_dir,
        .register_scenes = [](engine::Engine& e) { e.RegisterScene(0, "menu", BuildPromoScene); }};
  };
  {
    // The block's end destroys this host, as leaving the program would, before the second one
    // starts on the same folder.
    engine::testing::Host host(launch());
    SetAddresses(server.url("/promo/list.json"), server.url("/promo/list.md5"));
    host.LoadScene(0);
    // The button starts switched off, so seeing it active means the check, the loader and the
    // observer have all done their part.
    ASSERT_TRUE(RunUntil(host, [&] { return MoreButton(host)->active_self(); }));
    EXPECT_TRUE(host.HasLogLine("MoreGame check done!"));
    EXPECT_TRUE(host.HasLogLine("Load MoreGame Done!"));
    ASSERT_TRUE(MoreGameLoader::GameList.has_value());
    ASSERT_EQ(MoreGameLoader::GameList->size(), 2u);
    EXPECT_EQ(MoreGameLoader::GameList->at(1).at("id"), "Two");
  }
  // The next launch finds the server down: the stored list serves.
  server.Serve("/promo/list.md5", "", 500);
  {
    // The checksum on disk is still "v1" and the server now answers 500, so the list shown can
    // only come from the folder.
    engine::testing::Host host(launch());
    SetAddresses(server.url("/promo/list.json"), server.url("/promo/list.md5"));
    host.LoadScene(0);
    ASSERT_TRUE(RunUntil(host, [&] { return MoreButton(host)->active_self(); }));
    EXPECT_TRUE(host.HasLogLine("check md5 failed: HTTP 500"));
  }
  // One server counts for both launches, so 1 means that the second did not ask for the list.
  EXPECT_EQ(server.hits("/promo/list.json"), 1);
  std::filesystem::remove_all(data_dir);
}

}  // namespace
}  // namespace promo::testing
