// Whole games through the real program, driven by scripted runs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/testing/host.h"

namespace {

struct Outcome {
  int status;
  std::string out;
};

class ScriptedRuns : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = engine::testing::MakeTempDir("hm-script"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the program on a script, with this test's data directory (or `data_dir`); `options` go
  // on the command line, `before` comes ahead of the command (a change of folder, the environment).
  Outcome Play(const std::string& script, const std::string& data_dir = "",
               const std::string& before = "", const std::string& options = "") {
    auto file = dir_ / ("script" + std::to_string(++runs_) + ".txt");
    std::ofstream(file) << script;
    std::string cmd = before + std::string(HM_APP_BIN) + " --headless " + options +
                      " --data-dir '" + (data_dir.empty() ? (dir_ / "data").string() : data_dir) +
                      "' --script " + file.string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
    return {WEXITSTATUS(pclose(p)), out};
  }
  // The "key=type:value" lines of a "dump prefs", as key to value.
  static std::map<std::string, std::string> Prefs(const std::string& out) {
    std::map<std::string, std::string> prefs;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      auto eq = line.find('='), colon = line.find(':');
      if (eq != std::string::npos && colon != std::string::npos && colon > eq)
        prefs[line.substr(0, eq)] = line.substr(colon + 1);
    }
    return prefs;
  }

  std::filesystem::path dir_;
  int runs_ = 0;
};

constexpr const char* kToLevel1 = R"(
tap play
wait 0.5
tap bolum1
wait 2.1
expect scene 1
)";

TEST_F(ScriptedRuns, FirstLaunchFinishesLevelOneAndComesBackToTheMenu) {
  Outcome first = Play(std::string(R"(
expect scene menu
expect pref kacincigiris 2
expect nopref hangibolumleracik
)") + kToLevel1 + R"(
autopilot on
wait 60
expect active finishimage
expect inactive loadfellimage
expect pref hangibolumleracik 2
tap nextlevel
wait 2.1
expect scene 2
autopilot off
tap pause
expect active pauseimage
tap pausemenu
wait 2.1
expect scene menu
tap play
wait 0.5
expect active bestscore1
expect inactive bestscore2
# The second visit: the first level button shows the rate page.
tap bolum1
expect active ratepage
tap rateno
expect inactive ratepage
dump prefs
)");
  ASSERT_EQ(first.status, 0) << first.out;
  auto prefs = Prefs(first.out);
  ASSERT_TRUE(prefs.count("besttime1")) << first.out;
  const int best = std::stoi(prefs["besttime1"]);
  EXPECT_GT(best, 10);
  EXPECT_LT(best, 65) << "within 85% of level 1's time limit";
  EXPECT_EQ(prefs["kacincigiris"], "3");

  // A new launch shows the best time in its box.
  char shown[16];
  std::snprintf(shown, sizeof shown, "%02d:%02d", best / 60, best % 60);
  // The second launch opens with the shell's rate prompt.
  Outcome second = Play(std::string(R"(
wait 0.5
expect active ratescreen
tap ratelater
wait 0.5
expect inactive ratescreen
tap play
wait 0.5
expect text bestscoretext1 ")") +
                        shown + R"("
tap bolum2
wait 2.1
expect scene 2
)");
  EXPECT_EQ(second.status, 0) << second.out;
}

TEST_F(ScriptedRuns, AHardBrakeThrowsTheLoadAndTheLevelRestarts) {
  // Level 6 is the first with a box stacked on the others; the autopilot earns it.
  std::string script = kToLevel1;
  script += "autopilot on\n";
  for (int level = 1; level <= 5; ++level)
    script += "wait 70\nexpect active finishimage\ntap nextlevel\nwait 2.1\n";
  script += R"(
expect scene 6
wait 8
autopilot off
drive 0 0 1
wait 3
expect active loadfellimage
expect inactive finishimage
drive 0 0 0
tap fellrestart
expect active loadingimage
wait 2.1
expect scene 6
expect inactive loadfellimage
expect active gameplaycanvas
expect nopref besttime6
)";
  Outcome r = Play(script);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("road"), std::string::npos) << "the box's landing is logged: " << r.out;
}

TEST_F(ScriptedRuns, BadCommandsAndFailedExpectationsNameTheirLine) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"frames 1\nfly away\n", ":2: unknown command \"fly\""},
      {"expect scene 3\n", ":1: expected scene 3, the scene is \"menu\""},
      {"# a comment\n\ntap nosuchbutton\n", ":3: "},
      {"drive 2 0\n", ":1: drive: throttle and brake go from 0 to 1, steer from -1 to 1"},
      {"expect text title \"unclosed\n", ":1: a quoted text is not closed"},
      // Counts that overflow on their way to the frame loop would run no frame at all.
      {"frames 1e300\n", ":1: frames needs a whole number from 0 to 9007199254740992"},
      {"frames 9.3e18\n", ":1: frames needs a whole number from 0 to 9007199254740992"},
      {"wait 1e300\n", ":1: wait: 1e300 seconds is too long"},
      {"screenshot /dev/full\n", ":1: screenshot: cannot write /dev/full: No space left on device"},
  };
  for (const Case& c : cases) {
    Outcome r = Play(c.script);
    EXPECT_EQ(r.status, 1) << c.script;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
}

// A relative data folder still reaches the promotion list through its local file address:
// the list is stored, read back, and the more-games button comes on.
TEST_F(ScriptedRuns, ARelativeDataFolderWorksForLocalFilesAndAnEmptyOneIsRefused) {
  const auto server = dir_ / "server";
  std::filesystem::create_directories(server);
  std::filesystem::create_directories(dir_ / "config" / "harlowmead");
  std::ofstream(server / "list.md5") << "v1";
  std::ofstream(server / "list.json")
      << R"([{"id": "Orchard", "status": "1", "title_en": "Orchard", "title_zh": "",)"
      << R"( "desc_en": "", "desc_zh": "", "apple_id": "1", "icon": ""}])";
  std::ofstream(dir_ / "config" / "harlowmead" / "settings.json")
      << R"({"shell": {"more_game_md5_url": "file://)" << (server / "list.md5").string()
      << R"(", "more_game_url": "file://)" << (server / "list.json").string() << R"("}})";
  const std::string in_dir =
      "cd '" + dir_.string() + "' && XDG_CONFIG_HOME='" + (dir_ / "config").string() + "' ";
  Outcome run = Play("wait 8\nexpect active moregamebutton\n", "rel", in_dir);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(
      std::filesystem::exists(dir_ / "rel" / "pembervoltia.data" / "moregame" / "list.json"));
  Outcome empty = Play("frames 1\n", "''");
  EXPECT_EQ(empty.status, 2) << empty.out;
  EXPECT_NE(empty.out.find("--data-dir needs a folder"), std::string::npos) << empty.out;
}

// A tap presses where a finger would: the button's middle, on the screen that --window sizes,
// and only when nothing lies over it there.
TEST_F(ScriptedRuns, ATapFailsWhereAFingerCouldNotPressTheButton) {
  struct Case {
    const char* window;
    const char* script;
    int status;
    const char* message;
  };
  const Case cases[] = {
      // The level panel waits below the screen until PLAY opens it.
      {"900x900", "tap bolum1\n", 1, ":1: the button \"bolum1\" has its middle at ("},
      {"900x900", "tap bolum1\n", 1, "outside the 900x900 screen"},
      {"900x900", "wait 1\ntap exit\nwait 0.5\ntap play\n", 1,
       ":4: the button \"play\" is covered by \"quitscreen"},
      // Every control of the way into a level and of driving is in reach, in a square window
      // and in a portrait one.
      {"900x900", "tap play\nwait 0.5\ntap bolum1\nwait 2.1\nexpect scene 1\ntap gas\ntap pause\n",
       0, ""},
      {"720x1280",
       "tap play\nwait 0.5\ntap bolum1\nwait 2.1\nexpect scene 1\ntap left\ntap gamemode\n", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + "\n" + c.script);
    std::filesystem::remove_all(dir_ / "data");
    Outcome r = Play(c.script, "", "", std::string("--window ") + c.window);
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
}

}  // namespace
