// The harlowmead program: builds the engine, loads the menu scene and runs the frame loop.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <thread>

#include "app/options.h"
#include "app/script_runner.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"
#include "localisation/gtxt_storage_loc.h"
#include "scenes/scenes.h"

#ifdef HM_WITH_WINDOW
#include "engine/render/front_end.h"
#endif

namespace {

// The signal that asked the program to stop, or 0. The run ends at the next frame, so the store
// and the log close as at any other exit; a second signal of the kind ends it at once.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int signal) {
  g_stop = signal;
  std::signal(signal, SIG_DFL);
}
// The shell's status for a program ended by a signal.
int StoppedStatus() { return 128 + g_stop; }

std::filesystem::path DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::filesystem::path base = (xdg && *xdg) ? std::filesystem::path(xdg)
                               : home        ? std::filesystem::path(home) / ".local" / "share"
                                             : std::filesystem::temp_directory_path();
  return base / "harlowmead";
}

void DumpPrefs() {
  for (const auto& [key, value] : engine::Prefs::store().values())
    std::cout << engine::FormatPref(key, value) << "\n";
}

// Reads the window's input before a frame and shows its picture after it; a plain frame when
// headless.
struct FrameDriver {
  std::function<bool(double dt)> before;  // false once the window is closed
  std::function<void()> after;

  void Frame(engine::Engine& engine, double dt) const {
    if (before && !before(dt)) engine.Quit();
    engine.Frame(dt);
    if (after) after();
  }
};

int RunScript(engine::Engine& engine, const app::Options& options,
              const std::vector<std::string>& lines, const FrameDriver& driver) {
  app::ScriptUi ui;
  ui.tap = [](engine::Engine& e, const std::string& name) -> std::string {
    engine::TapResult r = engine::UiSystem::Of(e).Tap(name);
    return r.ok() ? std::string() : r.message;
  };
  ui.read_text = [](engine::Engine& e, const std::string& name, std::string* text) {
    for (engine::SceneObject* o : e.AllObjects()) {
      if (o->name() != name || o->destroyed()) continue;
      if (auto* label = o->GetComponentInChildren<engine::Text>()) {
        *text = label->text();
        return true;
      }
    }
    return false;
  };
  ui.frame = [&driver](engine::Engine& e, double dt) { driver.Frame(e, dt); };
  ui.interrupted = [] { return g_stop != 0; };
  app::ScriptRunner runner(engine, options.dt, std::move(ui), std::cout);
  app::ScriptFailure failure = runner.Run(lines);
  if (failure.interrupted) {
    std::cerr << "harlowmead: stopped by a signal at " << options.script << ":" << failure.line
              << "\n";
    return StoppedStatus();
  }
  if (!failure.ok()) {
    std::cerr << options.script << ":" << failure.line << ": " << failure.reason << "\n";
    return 1;
  }
  return 0;
}

int Run(const app::Options& options, const std::vector<std::string>& script) {
  engine::Settings::EnsureLoaded();

  engine::EngineConfig config;
  config.data_dir =
      options.data_dir.empty() ? DefaultDataDir() : std::filesystem::path(options.data_dir);
  config.headless = true;
  std::filesystem::create_directories(config.data_dir);
  engine::Log::SetFile((config.data_dir / "harlowmead.log").string());

  engine::Engine engine(config);
  // Headless runs lay out and tap on a screen of the window's size; a window resets it to its
  // drawable's.
  engine.SetScreenSize(options.window_width, options.window_height);
  // The desktop's system language is the user's locale.
  engine.SetSystemLanguage(app::SystemLanguageFromLocale(app::MessageLocale()));
  // The UI loads its font now, so a missing one stops the program with its path.
  engine::UiSystem::Of(engine);

  FrameDriver driver;
  bool windowed = false, fallback = false, vsync = false;
  int refresh_hz = 60;
#ifdef HM_WITH_WINDOW
  std::unique_ptr<engine::FrontEnd> front;
  if (!options.headless) {
    engine::WindowOptions window;
    window.width = options.window_width;
    window.height = options.window_height;
    window.fullscreen = options.fullscreen;
    try {
      front = engine::FrontEnd::Open(engine, window);
    } catch (const engine::DisplayUnavailable& e) {
      // On stderr, so what a run prints (preferences, script output) stays clean.
      std::cerr << "harlowmead: " << e.what() << "; running headless"
                << (options.script.empty() && options.frames < 0 ? "; press Ctrl+C to stop" : "")
                << std::endl;
      fallback = true;
    }
  }
  if (front) {
    windowed = true;
    vsync = front->vsync();
    refresh_hz = front->refresh_hz();
    driver.before = [f = front.get()](double dt) { return f->PollEvents(dt); };
    driver.after = [f = front.get()] { f->Present(); };
  }
#else
  if (!options.headless) {
    std::cerr << "harlowmead: this build has no window; running headless" << std::endl;
    fallback = true;
  }
#endif
  scenes::RegisterGameScenes(engine);
  engine.input().autopilot = options.autopilot;
  g::txt::GTXTManager::GetInstance().Init();
  engine.LoadSceneNow(0);

  int status = 0;
  if (!options.script.empty()) {
    status = RunScript(engine, options, script, driver);
  } else if (options.frames >= 0) {
    // Fast-forward: fixed steps, no waiting.
    for (long i = 0; i < options.frames && !engine.quit_requested() && !g_stop; ++i)
      driver.Frame(engine, options.dt);
  } else {
    if (!windowed && !fallback)
      std::cout << "harlowmead: running headless; press Ctrl+C to stop" << std::endl;
    using Clock = std::chrono::steady_clock;
    // Without vsync the clock paces the frames; the simulation's fixed steps do not depend on it.
    const auto pace = std::chrono::microseconds(1000000 / std::max(1, refresh_hz));
    auto last = Clock::now();
    while (!engine.quit_requested() && !g_stop) {
      auto now = Clock::now();
      driver.Frame(engine, std::chrono::duration<double>(now - last).count());
      last = now;
      if (!vsync) std::this_thread::sleep_until(now + pace);
    }
  }
  if (g_stop && status == 0) status = StoppedStatus();
  if (options.dump_prefs) DumpPrefs();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  app::Options options;
  try {
    options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const app::UsageError& e) {
    std::cerr << "harlowmead: " << e.what() << "\n" << app::Usage();
    return 2;
  }
  if (options.help) {
    std::cout << app::Usage();
    return 0;
  }
  // From here on, so that a signal during start-up too ends the run cleanly at its first frame.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::vector<std::string> script;
  if (!options.script.empty()) {
    std::string error;
    auto lines = app::ReadScript(options.script, &error);
    if (!lines) {
      std::cerr << "harlowmead: the script " << options.script << " " << error << "\n"
                << app::Usage();
      return 2;
    }
    script = *std::move(lines);
  }
  try {
    return Run(options, script);
  } catch (const engine::SettingsError& e) {
    std::cerr << "harlowmead: bad settings: " << e.what() << "\n";
    return 2;
#ifdef HM_WITH_WINDOW
  } catch (const engine::GraphicsUnavailable& e) {
    std::cerr << "harlowmead: " << e.what() << "\n"
              << "harlowmead: run with --headless to play without a window\n";
    return 3;
#endif
  } catch (const engine::FontError& e) {
    std::cerr << "harlowmead: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "harlowmead: " << e.what() << "\n";
    return 1;
  }
}
