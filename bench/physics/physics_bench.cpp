// Simulated seconds per wall second: the test track driven to the finish by the autopilot, with
// the truck and 8 boxes on its bed, through whole engine frames.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/physics/test_track.h"
#include "engine/testing/host.h"

namespace engine {
namespace {

constexpr int kBoxes = 8;

struct TrackRun {
  explicit TrackRun(double frame_dt) : host(Options(frame_dt)) {
    TestTrackOptions options;
    options.boxes = kBoxes;
    track = BuildTestTrack(host.engine(), options);
    // A frame may be a long one here; all of its steps run.
    host.engine().Module<PhysicsWorld>().set_max_steps_per_frame(64);
    track.truck_physics->EngageAutopilot(track.path);
  }
  static testing::HostOptions Options(double frame_dt) {
    testing::HostOptions o;
    o.dt = frame_dt;
    return o;
  }
  PhysicsWorld& world() { return host.engine().Module<PhysicsWorld>(); }
  testing::Host host;
  TestTrack track;
};

// The whole drive, start to stop, in frames of `frame_dt` seconds.
void BM_TestTrackDrive(benchmark::State& state) {
  const double frame_dt = state.range(0) / 1000.0;
  double simulated = 0;
  int boxes_kept = kBoxes;
  std::unique_ptr<TrackRun> run;
  for (auto _ : state) {
    // Building and tearing down the scene are not what is measured.
    state.PauseTiming();
    run.reset();
    run = std::make_unique<TrackRun>(frame_dt);
    const Autopilot& pilot = *run->track.truck_physics->autopilot();
    state.ResumeTiming();
    while (!pilot.finished() && run->host.engine().time() < 120) run->host.Step();
    simulated += run->world().simulated_time();
    boxes_kept = std::min(boxes_kept, run->track.BoxesOnBed());
  }
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["boxes_kept"] = boxes_kept;
}
BENCHMARK(BM_TestTrackDrive)->Arg(20)->Arg(1000 / 60)->Unit(benchmark::kMillisecond)->UseRealTime();

// One fixed step of the same scene, the truck under way.
void BM_FixedStep(benchmark::State& state) {
  TrackRun run(0.02);
  run.host.StepSeconds(5);
  PhysicsWorld& world = run.world();
  for (auto _ : state) {
    world.Step();
    if (run.track.truck_physics->autopilot()->finished()) {
      state.PauseTiming();
      run.host.StepSeconds(0);
      state.ResumeTiming();
    }
  }
  state.counters["steps"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FixedStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace engine

BENCHMARK_MAIN();
