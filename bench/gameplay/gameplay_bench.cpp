// The menu scene's frame, and whole levels driven headless by the autopilot.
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

namespace {

engine::testing::HostOptions GameHost() { return {.register_scenes = scenes::RegisterGameScenes}; }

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

}  // namespace

BENCHMARK_MAIN();
