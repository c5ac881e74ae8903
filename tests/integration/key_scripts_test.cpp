// Levels 1, 13 and 25 driven with the keys through the real program: the keyboard model drives
// each level in the game's own script runner, what its fingers do is written down as a script of
// `hold` lines, and the program plays that script and finishes the level with every box. The
// same scripts drive the window (HM_KEY_SCRIPTS=DIR keeps them in DIR).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/script_runner.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"
#include "tests/support/keyboard_levels.h"

namespace {

// From the menu of a game with every level open to the level's button, as the scripts tap it.
std::string ToLevel(int level) {
  std::ostringstream s;
  s << "tap play\nwait 0.5\n";
  for (int page = 1; page < (level - 1) / 5 + 1; ++page) s << "tap sagbutton\nwait 0.5\n";
  s << "tap bolum" << (level - 1) % 5 + 1 << "\nwait 2.1\nexpect scene " << level << "\n";
  return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A data directory whose game has every level open.
void OpenEveryLevel(const std::filesystem::path& dir) {
  engine::testing::Host host({.data_dir = dir});
  engine::Prefs::SetInt("hangibolumleracik", 25);
}

struct Recording {
  bool finished = false;
  std::string script;
};

// Plays the level in the script runner with the keyboard model and writes down its keys.
Recording Record(int level, const engine::testing::KeyboardStyle& style,
                 const std::filesystem::path& data_dir) {
  engine::testing::Host host({.data_dir = data_dir, .register_scenes = scenes::RegisterGameScenes});
  engine::Engine& e = host.engine();
  host.LoadScene(0);
  app::ScriptUi ui;
  ui.tap = [](engine::Engine& en, const std::string& name) {
    engine::TapResult r = engine::UiSystem::Of(en).Tap(name);
    return r.ok() ? std::string() : r.message;
  };
  std::ostringstream log;
  app::ScriptRunner runner(e, host.dt(), ui, log);
  const std::string prefix = ToLevel(level);
  Recording rec;
  if (!runner.Run(Lines(prefix)).ok()) return rec;

  engine::SceneObject* truck = e.FindByName("Truck");
  engine::testing::KeyboardDriver driver(truck->GetComponent<scenes::AutopilotSwitch>()->path,
                                         *truck->GetComponent<engine::TruckPhysics>(), style);
  std::ostringstream script;
  script << prefix;
  engine::testing::KeyboardKeys held;
  long frames = 0;
  auto flush = [&] {
    if (frames > 0) script << "frames " << frames << "\n";
    frames = 0;
  };
  auto change = [&](bool was, bool now, const char* key) {
    if (was == now) return;
    flush();
    script << "hold " << key << (now ? " down" : " up") << "\n";
  };
  const double start = engine::Time::time();
  const int limit = scenes::GameLevels()[static_cast<size_t>(level - 1)].time_limit;
  const oyunkontrol* c = oyunkontrol::Instance.Get();
  while (!c->oyunbittimi && !c->yukdustumu && !c->surebittimi &&
         engine::Time::time() - start < limit + 5) {
    engine::InputState scratch;  // the script's keys set the game's input
    const engine::testing::KeyboardKeys keys = driver.Update(engine::Time::time(), scratch);
    change(held.gas, keys.gas, "Up");
    change(held.brake, keys.brake, "Down");
    change(held.left, keys.left, "Left");
    change(held.right, keys.right, "Right");
    held = keys;
    e.input().throttle = scratch.throttle;
    e.input().brake = scratch.brake;
    e.input().steer = scratch.steer;
    host.Step();
    ++frames;
  }
  rec.finished = c->oyunbittimi;
  flush();
  change(held.gas, false, "Up");
  change(held.brake, false, "Down");
  change(held.left, false, "Left");
  change(held.right, false, "Right");
  script << "wait 1\nexpect active finishimage\n";
  rec.script = script.str();
  return rec;
}

TEST(KeyScripts, KeysWrittenDownFromTheModelFinishLevels1_13And25InTheProgram) {
  const char* keep = std::getenv("HM_KEY_SCRIPTS");
  for (int level : {1, 13, 25}) {
    const auto dir = engine::testing::MakeTempDir("hm-keys");
    OpenEveryLevel(dir / "recorded");
    OpenEveryLevel(dir / "played");
    // The first of the styles that brings the load home.
    Recording rec;
    for (const auto& style : engine::testing::KeyboardStyles(20)) {
      std::filesystem::remove_all(dir / "recorded");
      OpenEveryLevel(dir / "recorded");
      rec = Record(level, style, dir / "recorded");
      if (rec.finished) break;
    }
    ASSERT_TRUE(rec.finished) << "level " << level;
    const auto file = dir / ("level" + std::to_string(level) + ".txt");
    std::ofstream(file) << rec.script;
    if (keep) std::ofstream(std::filesystem::path(keep) / file.filename()) << rec.script;

    const std::string cmd = std::string(HM_APP_BIN) + " --headless --data-dir " +
                            (dir / "played").string() + " --script " + file.string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
    EXPECT_EQ(WEXITSTATUS(pclose(p)), 0) << "level " << level << ": " << out;
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
