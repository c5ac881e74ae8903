// The game against hostile servers on the loopback: for the score table, the upload, the
// promotion checksum, the promotion list and the icons, a body without end, a huge body, a
// trickle, a silent server, a reset connection, malformed replies and a picture bomb. In every
// case frames keep coming (none longer than 50 ms of work), the failure the game gives is shown
// or logged, nothing is written outside the data directory, and the process's peak memory
// stays under 200 MB.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/settings.h"
#include "engine/net/web_request.h"
#include "engine/testing/host.h"
#include "engine/ui/ui.h"
#include "localisation/gtxt_storage_loc.h"
#include "localisation/lang.h"
#include "promo/game_info_page.h"
#include "promo/more_game_checker.h"
#include "promo/more_game_loader.h"
#include "scenes/scenes.h"
#include "shell/kv_globals.h"
#include "tests/peers/hostile_peers.h"
#include "ui/menu2d.h"

namespace peers {
namespace {

namespace fs = std::filesystem;
using engine::testing::Host;
using g::txt::Lang;

constexpr double kMaxFrameMs = 50;
// On the wall clock a loaded machine may preempt a frame; a frame that waits for a transfer
// (the fault this guards against took 0.9 s and more) is still far beyond this.
constexpr double kMaxWallFrameMs = 250;
constexpr size_t kMaxPeakBytes = 200u << 20;
constexpr int kTimeoutS = 2;

// The process's peak resident memory since the last reset, bytes.
size_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stoul(line.substr(6)) * 1024;
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

enum class Target { kScoreTable, kUpload, kChecksum, kList, kIcons };

const char* NameOf(Target t) {
  constexpr const char* kNames[] = {"score table", "upload", "checksum", "list", "icons"};
  return kNames[static_cast<int>(t)];
}

// The peers every case may point at, and the good replies around the hostile one.
struct Peers {
  HostileServer http;
  RawPeer silent{RawPeer::Mode::kSilent};
  RawPeer reset{RawPeer::Mode::kReset};
};

// Stands for the failure message of the score screens, in the language of the run.
constexpr const char* kFailureMessage = "<failure message>";

struct Case {
  std::string what;
  Target target;
  std::string url;
  // What the game must show or log (the start of a log line); empty: only a failure with
  // nothing stored.
  std::string shown;
};

class HostileServerTest : public ::testing::Test {
 protected:
  HostileServerTest() {
    // Writes with a relative path would land here.
    outside_ = engine::testing::MakeTempDir("hm-outside");
    old_cwd_ = fs::current_path();
    fs::current_path(outside_);
    const std::string list = R"([{"id": "Orchard", "status": "1", "title_en": "Orchard",)"
                             R"( "title_zh": "", "desc_en": "", "desc_zh": "", "apple_id": "1",)"
                             R"( "icon": "ICON"}])";
    peers_.http.Serve("/md5", "v1");
    peers_.http.Serve("/list.json", list);
    peers_.http.Serve("/bad.json", R"([{"id": 1e999, "status": "1"}])");
    peers_.http.Serve("/deep.json", std::string(1000000, '['));
    std::string empties = "[{}";
    while (empties.size() < 1000000) empties += ",{}";
    peers_.http.Serve("/empties.json", empties + "]");
    // 256 entries of 16 keys: a list as large as the limits let one be.
    std::string full = "[";
    for (int e = 0; e < 256; ++e) {
      full += e ? ",{" : "{";
      for (int k = 0; k < 16; ++k)
        full += (k ? ",\"" : "\"") + std::to_string(k) + std::string(50, 'k') + "\": \"" +
                std::string(60, 'v') + "\"";
      full += "}";
    }
    peers_.http.Serve("/full.json", full + "]");
    peers_.http.Serve("/feeds", "true01" + std::string(900 << 10, '\n'));
    peers_.http.Serve("/hashes", "true01" + std::string(900 << 10, '#'));
    peers_.http.Serve("/false", "false");
    peers_.http.Serve("/bomb.png", PictureBomb(16384, 16384));
    peers_.http.Serve("/notapicture.png", "<html>no picture</html>");
    peers_.http.Serve("/cut.png", PictureBomb(64, 64).substr(0, 30));
    list_template_ = list;
  }
  ~HostileServerTest() override {
    fs::current_path(old_cwd_);
    fs::remove_all(outside_);
  }

  // The promotion list naming `icon` as every game's icon.
  std::string ListWithIcon(const std::string& icon) const {
    std::string list = list_template_;
    list.replace(list.find("ICON"), 4, icon);
    return list;
  }

  // Frames until `done` or `wall_s` of wall-clock time, noting the longest frame: by this
  // thread's processor time, which a busy machine does not stretch, and by the wall clock,
  // which also shows a frame that blocks.
  bool Run(Host& host, const std::function<bool()>& done, double wall_s = 3 * kTimeoutS) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wall_s);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      const auto start = std::chrono::steady_clock::now();
      const double cpu_start = ThreadSeconds();
      host.Step();
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - start;
      longest_frame_ms_ = std::max(longest_frame_ms_, (ThreadSeconds() - cpu_start) * 1e3);
      longest_wall_ms_ = std::max(longest_wall_ms_, took.count());
      ++frames_;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  static double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }

  static bool Logged(const Host& host, const std::string& start) {
    for (const std::string& line : host.log_lines())
      if (line.starts_with(start)) return true;
    return false;
  }
  static const std::string& TextOf(Host& host, const char* name) {
    return host.engine().FindAnyByName(name)->GetComponent<engine::Text>()->text();
  }
  static size_t Transfers(Host& host) {
    return host.engine().Module<engine::WebClient>().active_count();
  }
  static fs::path PromoFolder(const Host& host) {
    return host.data_dir() / "pembervoltia.data" / "moregame";
  }
  static std::set<std::string> PromoFiles(const Host& host) {
    std::set<std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(PromoFolder(host), ec))
      files.insert(entry.path().filename().string());
    return files;
  }

  void RunCase(const Case& c);

  Peers peers_;
  fs::path outside_, old_cwd_;
  std::string list_template_;
  double longest_frame_ms_ = 0, longest_wall_ms_ = 0;
  int frames_ = 0;
};

void HostileServerTest::RunCase(const Case& c) {
  SCOPED_TRACE(std::string(NameOf(c.target)) + ": " + c.what);
  ResetPeak();
  longest_frame_ms_ = longest_wall_ms_ = 0;
  frames_ = 0;
  Host host({.register_scenes = scenes::RegisterGameScenes});
  engine::Settings::Override("net.timeout_s", kTimeoutS);
  const std::string good_list = peers_.http.url("/list.json");
  engine::Settings::Override("shell.more_game_md5_url",
                             c.target == Target::kChecksum ? c.url : peers_.http.url("/md5"));
  engine::Settings::Override("shell.more_game_url", c.target == Target::kList ? c.url : good_list);
  if (c.target == Target::kIcons) peers_.http.Serve("/list.json", ListWithIcon(c.url));
  engine::Settings::Override("shell.show_user_stats",
                             c.target == Target::kScoreTable ? c.url : peers_.http.url("/false"));
  engine::Settings::Override("shell.add_user_stats",
                             c.target == Target::kUpload ? c.url : peers_.http.url("/false"));
  g::txt::GTXTManager::GetInstance().Init();
  host.LoadScene(0);
  // The scene's first frames run every start step; the exchanges are what is measured.
  host.Step(3);
  ASSERT_TRUE(Lang::strConnectionFiled);

  const bool failure_message = c.shown == kFailureMessage;
  switch (c.target) {
    case Target::kScoreTable:
      Menu2D::Instance->ShowScore();
      ASSERT_TRUE(Run(host, [&] { return TextOf(host, "scoreinfo") != *Lang::strLoading; }));
      EXPECT_EQ(TextOf(host, "scoreinfo"), failure_message ? *Lang::strConnectionFiled : c.shown);
      if (failure_message) {
        EXPECT_EQ(Menu2D::Instance->leaderboardState, 0);
      }
      break;
    case Target::kUpload:
      KvGlobals::nameChanged = 1;
      KvGlobals::bestScore = 10;
      Menu2D::Instance->PostScoresDataUI();
      ASSERT_TRUE(Run(host, [&] { return TextOf(host, "uploadmessage") != *Lang::strUploading; }));
      EXPECT_EQ(TextOf(host, "uploadmessage"), *Lang::strUploadFiled);
      break;
    case Target::kChecksum:
      ASSERT_TRUE(Run(host, [&] { return Logged(host, "check md5 failed: "); }));
      EXPECT_TRUE(Logged(host, "check md5 failed: " + c.shown)) << host.log_lines().back();
      EXPECT_FALSE(MoreGameChecker::HasGames);
      break;
    case Target::kList:
      if (c.shown.empty()) {
        ASSERT_TRUE(Run(host, [&] { return Transfers(host) == 0; }));
        EXPECT_FALSE(MoreGameChecker::HasGames) << "no list was stored";
        EXPECT_EQ(PromoFiles(host), std::set<std::string>{});
      } else {
        ASSERT_TRUE(Run(host, [&] { return Logged(host, c.shown); }));
        EXPECT_EQ(MoreGameLoader::GameList.has_value(), !c.shown.starts_with("MoreGame list rej"))
            << "a bad list is not taken";
      }
      break;
    case Target::kIcons: {
      ASSERT_TRUE(Run(host, [&] { return MoreGameLoader::GameList.has_value(); }));
      engine::SceneObject* page = host.engine().FindAnyByName("moregamepage");
      page->SetActive(true);
      host.Step();
      ASSERT_TRUE(Run(host, [&] { return Transfers(host) == 0; }));
      host.Step(2);
      auto* slot = page->GetComponent<GameInfoPage>()->m_Items[0].Get();
      ASSERT_TRUE(slot->m_RawImage->texture());
      EXPECT_EQ(slot->m_RawImage->texture()->name(), "null_game") << "the placeholder stays";
      if (!c.shown.empty()) {
        EXPECT_TRUE(Logged(host, c.shown));
      }
      EXPECT_EQ(PromoFiles(host), (std::set<std::string>{"list.json", "md5"}))
          << "no icon file was stored";
      break;
    }
  }
  EXPECT_LE(longest_frame_ms_, kMaxFrameMs) << "over " << frames_ << " frames";
  EXPECT_LE(longest_wall_ms_, kMaxWallFrameMs) << "over " << frames_ << " frames";
  EXPECT_LT(PeakResidentBytes(), kMaxPeakBytes);
  EXPECT_TRUE(fs::is_empty(outside_)) << "something was written outside the data directory";
  std::printf("%-12s %-24s %5d frames, longest %5.1f ms (wall %5.1f ms), peak %5.1f MB\n",
              NameOf(c.target), c.what.c_str(), frames_, longest_frame_ms_, longest_wall_ms_,
              PeakResidentBytes() / 1e6);
}

// What the game shows or logs for each of the misbehaviours every exchange meets.
struct Shown {
  std::string endless, huge, trickle, silent, reset;
};

std::vector<Case> Misbehaviours(Peers& peers, Target t, const Shown& shown) {
  return {
      {"a body without end", t, peers.http.url("/endless"), shown.endless},
      {"a huge declared body", t, peers.http.url("/huge"), shown.huge},
      {"a slow trickle", t, peers.http.url("/trickle"), shown.trickle},
      {"a silent server", t, peers.silent.url("/peer"), shown.silent},
      {"a reset connection", t, peers.reset.url("/peer"), shown.reset},
  };
}

std::string TooLarge(const char* use) {
  return engine::WebRequest::TooLargeError(engine::RequestLimits::Of(use).max_bytes);
}

TEST_F(HostileServerTest, ScoreTableAndUpload) {
  const std::string f = kFailureMessage;
  for (Target t : {Target::kScoreTable, Target::kUpload}) {
    std::vector<Case> cases = Misbehaviours(peers_, t, {f, f, f, f, f});
    cases.push_back({"a refusal", t, peers_.http.url("/false"), f});
    for (const Case& c : cases) RunCase(c);
  }
  // Under the byte limit, nearly a megabyte of line feeds or of '#' is a table of blank rows.
  RunCase({"a table of line feeds", Target::kScoreTable, peers_.http.url("/feeds"), ""});
  RunCase({"a table of '#'", Target::kScoreTable, peers_.http.url("/hashes"), ""});
}

TEST_F(HostileServerTest, PromotionChecksumAndList) {
  const std::string large = TooLarge("promo_checksum"), timeout = "Timeout was reached";
  std::vector<Case> cases =
      Misbehaviours(peers_, Target::kChecksum, {large, large, timeout, timeout, ""});
  for (const Case& c : Misbehaviours(peers_, Target::kList, {})) cases.push_back(c);
  cases.push_back({"a number out of range", Target::kList, peers_.http.url("/bad.json"),
                   "MoreGame list rejected: "});
  cases.push_back({"a list nested 1 MB deep", Target::kList, peers_.http.url("/deep.json"),
                   "MoreGame list rejected: the list nests deeper"});
  cases.push_back({"330,000 empty entries", Target::kList, peers_.http.url("/empties.json"),
                   "MoreGame list rejected: the list has more than 256 entries"});
  cases.push_back({"a list at its limits", Target::kList, peers_.http.url("/full.json"),
                   "Load MoreGame Done!"});
  for (const Case& c : cases) RunCase(c);
}

TEST_F(HostileServerTest, Icons) {
  std::vector<Case> cases = Misbehaviours(peers_, Target::kIcons, {});
  const Case more[] = {
      {"no picture", Target::kIcons, peers_.http.url("/notapicture.png"), ""},
      {"a picture cut short", Target::kIcons, peers_.http.url("/cut.png"), ""},
      {"a picture bomb", Target::kIcons, peers_.http.url("/bomb.png"),
       "MoreGame icon refused: picture of 16384x16384 pixels is larger than 1024x1024"},
      {"a name that climbs out", Target::kIcons, peers_.http.url("/icons/.."), ""},
  };
  cases.insert(cases.end(), std::begin(more), std::end(more));
  for (const Case& c : cases) RunCase(c);
}

// Closing the more-games page ends its icon downloads at once: against a server that never
// answers, no connection is left open, however often the page is opened and closed.
TEST_F(HostileServerTest, ClosingThePageEndsItsIconDownloads) {
  Host host({.register_scenes = scenes::RegisterGameScenes});
  engine::Settings::Override("net.timeout_s", 30);
  engine::Settings::Override("shell.more_game_md5_url", peers_.http.url("/md5"));
  engine::Settings::Override("shell.more_game_url", peers_.http.url("/list.json"));
  peers_.http.Serve("/list.json", ListWithIcon(peers_.silent.url("/icon.png")));
  host.LoadScene(0);
  ASSERT_TRUE(Run(host, [&] { return MoreGameLoader::GameList.has_value(); }));
  engine::SceneObject* page = host.engine().FindAnyByName("moregamepage");
  for (int cycle = 0; cycle < 3; ++cycle) {
    page->SetActive(true);
    ASSERT_TRUE(Run(host, [&] { return peers_.silent.open_connections() == 1; })) << cycle;
    page->SetActive(false);
    EXPECT_EQ(Transfers(host), 0u) << cycle;
    ASSERT_TRUE(Run(
        host, [&] { return peers_.silent.open_connections() == 0; }, 2))
        << cycle;
  }
}

}  // namespace
}  // namespace peers
