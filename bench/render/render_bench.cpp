// Frames per second of the real game in the window at 1280x720 on whatever OpenGL the machine
// has (Mesa's software renderer here): the menu and levels 1 and 25 at quality 0 (smoothed edges
// and shadows), 1 (shadows) and 2 (neither, shorter draw distance). One frame is the whole frame of
// the game: input, simulation, drawing and showing. Without a display the SDL offscreen driver is
// used.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/render/front_end.h"
#include "engine/ui/ui.h"
#include "localisation/gtxt_storage_loc.h"
#include "scenes/scenes.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

struct Game {
  std::filesystem::path dir;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::FrontEnd> front;

  Game() {
    engine::Log::SetEcho(false);
    engine::Settings::EnsureLoaded();
    dir = std::filesystem::temp_directory_path() / "hm-render-bench";
    std::filesystem::remove_all(dir);
    engine::EngineConfig config;
    config.data_dir = dir;
    config.random_seed = 7;
    engine = std::make_unique<engine::Engine>(config);
    engine::UiSystem::Of(*engine);
    engine::WindowOptions window;
    window.hidden = true;
    front = engine::FrontEnd::Open(*engine, window);
    scenes::RegisterGameScenes(*engine);
    g::txt::GTXTManager::GetInstance().Init();
    // The menu makes the objects that live through the levels.
    engine->LoadSceneNow(0);
    Frame();
  }
  ~Game() {
    front.reset();
    engine.reset();
    std::filesystem::remove_all(dir);
  }
  void Frame() {
    front->PollEvents(kDt);
    engine->Frame(kDt);
    front->Present();
  }
};

Game& TheGame() {
  static Game game;
  return game;
}

void BM_Frame(benchmark::State& state) {
  Game& game = TheGame();
  const int scene = static_cast<int>(state.range(0));
  const int quality = static_cast<int>(state.range(1));
  game.engine->input().autopilot = scene > 0;
  game.engine->LoadSceneNow(scene);
  // The scene settles (the menu applies its saved quality at its start), the truck gets going.
  for (int i = 0; i < 90; ++i) game.Frame();
  game.engine->SetQualityLevel(quality);
  for (int i = 0; i < 10; ++i) game.Frame();
  timespec cpu_start{}, cpu_end{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu_start);
  for (auto _ : state) game.Frame();
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu_end);
  // The work of a frame on every thread, the software renderer's among them: steadier than the
  // frame's time when the machine is busy with other things.
  const double cpu_s = static_cast<double>(cpu_end.tv_sec - cpu_start.tv_sec) +
                       static_cast<double>(cpu_end.tv_nsec - cpu_start.tv_nsec) * 1e-9;
  state.counters["all_threads_ms"] = cpu_s * 1e3 / static_cast<double>(state.iterations());
  const auto& stats = game.front->renderer().stats();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["meshes"] = stats.meshes_drawn;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["glyphs"] = stats.glyphs;
  state.SetLabel((scene == 0 ? std::string("menu") : "level " + std::to_string(scene)) +
                 ", quality " + std::to_string(quality));
}
BENCHMARK(BM_Frame)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({25, 0})
    ->Args({25, 1})
    ->Args({25, 2})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!engine::MissingDisplayReason().empty()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  try {
    TheGame();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "render benchmark: %s\n", e.what());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
