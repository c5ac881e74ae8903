// Frame overhead, allocations per frame, routines and the preference store.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/host.h"

namespace {

using engine::testing::Host;

// The empty Update leaves only the engine's cost of calling a script.
struct Empty : engine::Script {
  void Update() override {}
};

// Keeps one endless routine and one repeating call alive, so steady frames include timed wake-ups.
struct Ticker : engine::Script {
  engine::Routine Loop() {
    for (;;) co_await engine::WaitSeconds(0.5);
  }
  void Start() override {
    StartRoutine(Loop());
    InvokeRepeating(
        "Tick", [] {}, 0, 1);
  }
};

// The inverted rate divides the time by iterations times n: a 50 µs frame with 10,000 scripts
// shows as 5n.
void BM_FramePerScript(benchmark::State& state) {
  Host host;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) host.engine().CreateObject("s").AddComponent<Empty>();
  // Runs outside the timed loop, so the scripts' first frames are not measured.
  host.Step(2);
  for (auto _ : state) host.engine().Frame(1.0 / 60);
  // Seconds per script, shown with an SI prefix ("5n" is 5 ns).
  state.counters["per_script"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramePerScript)->Arg(10000);

void BM_AllocationsPerSteadyFrame(benchmark::State& state) {
  Host host;
  for (int i = 0; i < 1000; ++i) host.engine().CreateObject("s").AddComponent<Ticker>();
  host.Step(120);
  // Read after the 120 warm-up frames, so that creating objects and starting routines does not
  // count.
  long before = bench::Allocations();
  long frames = 0;
  for (auto _ : state) {
    host.engine().Frame(1.0 / 60);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_AllocationsPerSteadyFrame);

engine::Routine OneWait() { co_await engine::NextFrame(); }

void BM_RoutineThroughOneWait(benchmark::State& state) {
  Host host;
  auto& owner = host.engine().CreateObject("owner").AddComponent<Empty>();
  host.Step();
  for (auto _ : state) {
    // Each iteration starts a routine that suspends once, then runs a frame. BM_EmptyFrame has the
    // same setup without the routine, so the difference is the routine's cost.
    owner.StartRoutine(OneWait());
    host.engine().Frame(1.0 / 60);
  }
}
BENCHMARK(BM_RoutineThroughOneWait);

void BM_EmptyFrame(benchmark::State& state) {
  Host host;
  host.engine().CreateObject("owner").AddComponent<Empty>();
  host.Step();
  for (auto _ : state) host.engine().Frame(1.0 / 60);
}
BENCHMARK(BM_EmptyFrame);

void BM_PrefsGetInt(benchmark::State& state) {
  Host host;
  engine::Prefs::SetInt("besttime7", 42);
  // DoNotOptimize keeps the compiler from dropping a read whose result is unused.
  for (auto _ : state) benchmark::DoNotOptimize(engine::Prefs::GetInt("besttime7"));
}
BENCHMARK(BM_PrefsGetInt);

void BM_PrefsSetInt(benchmark::State& state) {
  Host host;
  int i = 0;
  // The value changes each time, so no iteration stores the number already there.
  for (auto _ : state) engine::Prefs::SetInt("besttime7", ++i);
}
BENCHMARK(BM_PrefsSetInt);

}  // namespace

BENCHMARK_MAIN();
