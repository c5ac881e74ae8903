// Each vehicle at the fastest its levels' time limits ask for, with the most boxes its levels
// load: a full brake on a straight and a held steering key both keep the whole load on the bed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "engine/physics/autopilot.h"
#include "engine/physics/road.h"
#include "engine/physics/truck_physics.h"
#include "engine/testing/host.h"
#include "scenes/level_data.h"
#include "tests/physics/contact_recorder.h"

namespace scenes {
namespace {

using engine::testing::ContactRecorder;
using engine::testing::Host;

// The fastest its levels ask of a vehicle: the least cruising speed at which a driver keeping to
// the autopilot's bend and crest speeds still finishes in time, for the hardest of its levels.
struct Demand {
  float speed_ms = 0;
  int boxes = 0;
};

Demand DemandOf(int vehicle) {
  Demand d;
  const engine::TruckPhysics truck(engine::VehiclePresetForPage(vehicle));
  for (const LevelData& level : GameLevels()) {
    if (level.vehicle != vehicle) continue;
    d.boxes = std::max(d.boxes, level.boxes);
    const auto path = BuildRoadPath(level).Centreline();
    float lo = 1, hi = truck.preset().max_speed_ms;
    for (int i = 0; i < 20; ++i) {
      const float mid = 0.5f * (lo + hi);
      engine::AutopilotOptions options;
      options.cruise_speed_ms = mid;
      const engine::Autopilot plan(path, truck.autopilot_vehicle(), options);
      (plan.PlannedTime() <= level.time_limit ? hi : lo) = mid;
    }
    d.speed_ms = std::max(d.speed_ms, hi);
  }
  return d;
}

// The keyboard model's quickest drivers cruise this fast; the load must ride that too.
constexpr float kFastestCruiseMs = 16;

struct LoadedTruck {
  Host host;
  engine::TruckPhysics* truck = nullptr;
  std::vector<ContactRecorder*> boxes;

  LoadedTruck(int vehicle, float speed, int box_count) {
    engine::Engine& e = host.engine();
    engine::RoadPath road({0, 0, 0}, 0, 9);
    road.Straight(600);
    engine::AddRoad(e, road.points());
    engine::AddGround(e, {0, -0.05f, 300}, 1200);  // under the road, and the turns off it
    engine::SceneObject& o =
        engine::BuildTruck(e, engine::VehiclePresetForPage(vehicle), {0, 0, 10}, 0);
    o.set_tag("Player");
    o.GetComponent<engine::RigidBody>()->SetVelocity({0, 0, speed});
    truck = o.GetComponent<engine::TruckPhysics>();
    for (engine::SceneObject* box : engine::LoadCargo(e, *truck, box_count)) {
      box->set_tag("kutular");
      boxes.push_back(&box->AddComponent<ContactRecorder>());
    }
    e.input().throttle = 0.2f;  // settle at speed
    host.StepSeconds(1);
    e.input().throttle = 0;
  }
  // Boxes off the bed, or that touched anything but the truck and the other boxes.
  int Lost() const {
    int lost = 0;
    for (const ContactRecorder* box : boxes) {
      bool touched = false;
      for (const auto& c : box->entries) touched |= c.tag != "Player" && c.tag != "kutular";
      lost += touched || !truck->IsOnBed(box->transform().position()) ? 1 : 0;
    }
    return lost;
  }
};

TEST(VehicleLimits, AFullBrakeFromTheFastestTheLevelsAskForKeepsTheLoadOnAStraight) {
  for (int vehicle = 1; vehicle <= engine::kVehiclePresetCount; ++vehicle) {
    const Demand d = DemandOf(vehicle);
    ASSERT_GT(d.boxes, 0) << "vehicle " << vehicle;
    for (float speed : {d.speed_ms, std::max(d.speed_ms, kFastestCruiseMs)}) {
      LoadedTruck run(vehicle, speed, d.boxes);
      run.host.engine().input().brake = 1;
      const bool stopped =
          run.host.StepUntil([&] { return run.truck->forward_speed() < 0.3f; }, 10);
      run.host.engine().input().brake = 0;
      run.host.StepSeconds(1);
      std::printf("%-12s %d boxes, brake from %4.1f m/s: %d lost\n",
                  run.truck->preset().name.c_str(), d.boxes, speed, run.Lost());
      EXPECT_TRUE(stopped) << "vehicle " << vehicle << " from " << speed;
      EXPECT_EQ(run.Lost(), 0) << "vehicle " << vehicle << " from " << speed << " m/s";
    }
  }
}

TEST(VehicleLimits, AHeldSteeringKeyAtThoseSpeedsKeepsTheLoadOnTheBed) {
  for (int vehicle = 1; vehicle <= engine::kVehiclePresetCount; ++vehicle) {
    const Demand d = DemandOf(vehicle);
    const float speed = std::max(d.speed_ms, kFastestCruiseMs);
    LoadedTruck run(vehicle, speed, d.boxes);
    engine::InputState& in = run.host.engine().input();
    in.steer = 1;
    for (int i = 0; i < 4 * 60; ++i) {  // four seconds round, holding the speed
      in.throttle = run.truck->forward_speed() < speed ? 1.0f : 0.0f;
      run.host.Step();
    }
    in.steer = -1;  // and the other way
    run.host.StepSeconds(2);
    EXPECT_EQ(run.Lost(), 0) << "vehicle " << vehicle << " at " << speed << " m/s";
    // The lock at speed keeps the turn within what the tyres hold: no slide.
    EXPECT_LT(run.truck->rear_slip_angle_deg(), 6) << "vehicle " << vehicle;
  }
}

}  // namespace
}  // namespace scenes
