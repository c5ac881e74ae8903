// The menu scene's frame, and whole levels driven headless by the autopilot and by the keyboard
// model.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "bench/alloc_counter.h"
#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/testing/host.h"
#include "gameplay/bolumbilgileri.h"
#include "gameplay/oyunkontrol.h"
#include "scenes/level_data.h"
#include "scenes/scenes.h"
#include "tests/support/keyboard_levels.h"

namespace {

using keyboard_levels::GameHost;

void BM_MenuFrame(benchmark::State& state) {
  engine::testing::Host host(GameHost());
  host.LoadScene(0);
  // Past the first traffic spawns, so the steady state holds a few vehicles.
  host.StepSeconds(12);
  long before = bench::Allocations();
  long frames = 0;
  for (auto _ : state) {
    host.engine().Frame(1.0 / 60);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_MenuFrame);

// One whole level by the autopilot; counters: simulated seconds per wall second, peak memory.
void BM_WholeLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    engine::testing::Host host(GameHost());
    host.LoadScene(0);
    host.Step();
    bolumbilgileri::Instance->bolumayarla(level);
    host.LoadScene(level);
    engine::Input::state().autopilot = true;
    auto start = std::chrono::steady_clock::now();
    const double t0 = engine::Time::time();
    host.StepUntil([] { return oyunkontrol::Instance && oyunkontrol::Instance->oyunbittimi; }, 300);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += engine::Time::time() - t0;
  }
  state.counters["x_real_time"] = simulated / wall;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_WholeLevel)->Arg(1)->Arg(25)->Unit(benchmark::kMillisecond)->Iterations(3);

// One level with the keys in 20 styles; counters: styles that finished with every box, simulated
// seconds per wall second.
void BM_KeyboardLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const auto styles = engine::testing::KeyboardStyles(20);
  int finished = 0;
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    engine::testing::Host host(GameHost());
    keyboard_levels::OpenMenu(host);
    finished = 0;
    auto start = std::chrono::steady_clock::now();
    for (const auto& style : styles) {
      const auto run = keyboard_levels::DriveLevelWithKeys(host, level, style);
      finished += run.finished ? 1 : 0;
      simulated += run.seconds;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["finished_of_20"] = finished;
  state.counters["x_real_time"] = simulated / wall;
}
BENCHMARK(BM_KeyboardLevel)->DenseRange(1, 25)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
