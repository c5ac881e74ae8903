// The autopilot's plan and its controls, without a physics world: a point-mass stand-in for the
// truck shows that it follows the plan.
#include "engine/physics/autopilot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/road.h"

namespace engine {
namespace {

std::vector<Vec3> StraightThenCurve() {
  RoadPath path;
  path.Straight(150).Curve(20, 90).Straight(100);
  return path.Centreline();
}

TEST(AutopilotTest, PlansSlowerInCurvesAndOnSteepDescentsAndStopsBeforeTheEnd) {
  AutopilotOptions options;
  Autopilot pilot(StraightThenCurve(), AutopilotVehicle{}, options);
  const float curve_mid = 150 + 20 * math::kPi / 4;
  EXPECT_FLOAT_EQ(pilot.SpeedLimitAt(60), options.cruise_speed_ms);
  EXPECT_NEAR(pilot.SpeedLimitAt(curve_mid), std::sqrt(options.lateral_accel * 20), 0.3f);
  EXPECT_EQ(pilot.SpeedLimitAt(pilot.stop_m() + 1), 0);
  EXPECT_LT(pilot.stop_m(), pilot.length_m() - AutopilotVehicle{}.length_m * 0.5f);
  // Every slowdown can be made at the planned deceleration.
  for (float s = 0; s + 1 < pilot.length_m(); s += 1) {
    float v0 = pilot.SpeedLimitAt(s), v1 = pilot.SpeedLimitAt(s + 1);
    EXPECT_LE((v0 * v0 - v1 * v1) / 2, options.decel + 0.01f) << "at " << s;
  }

  RoadPath hill;
  hill.Straight(50).Straight(200, -0.15f).Straight(50);
  Autopilot downhill(hill.Centreline(), AutopilotVehicle{}, options);
  EXPECT_LT(downhill.SpeedLimitAt(150), options.cruise_speed_ms * 0.9f);
}

TEST(AutopilotTest, PlannedTimeAddsUpTheDrive) {
  RoadPath path;
  path.Straight(400);
  AutopilotOptions options;
  Autopilot pilot(path.Centreline(), AutopilotVehicle{}, options);
  // From rest to cruise, cruise, and back to rest: the three phases by hand.
  const float v = options.cruise_speed_ms;
  const float up = v * v / (2 * options.accel), down = v * v / (2 * options.decel);
  const double expected = v / options.accel + (pilot.stop_m() - up - down) / v + v / options.decel;
  EXPECT_NEAR(pilot.PlannedTime(), expected, 1.0);
  EXPECT_NEAR(pilot.PlannedTime(up), v / options.accel, 0.5);
}

// A vehicle that turns like a bicycle and speeds up by its throttle and brake: enough to show
// that the controls steer onto the path and keep to the plan.
struct PointTruck {
  AutopilotVehicle v;
  Vec3 position, forward{0, 0, 1};
  float speed = 0;

  AutopilotPose pose() const { return {position, forward, Vec3::Up(), forward * speed}; }
  void Step(const DriveControls& c, float dt) {
    float force = c.throttle * v.engine_force_n - c.brake * v.brake_force_n * (speed > 0 ? 1 : 0) -
                  v.drag * speed * speed;
    speed = std::max(0.0f, speed + force / v.mass_kg * dt);
    float steer = c.steer * v.max_steer_deg * math::kDeg2Rad;
    float yaw_rate = speed * std::tan(steer) / v.wheelbase_m;
    forward = Quat::AngleAxis(yaw_rate * dt * math::kRad2Deg, Vec3::Up()) * forward;
    position += forward * (speed * dt);
  }
};

TEST(AutopilotTest, DrivesAStandInAlongThePathAndStops) {
  Autopilot pilot(StraightThenCurve(), AutopilotVehicle{});
  PointTruck truck;
  truck.position = {2, 0, 0};  // two metres to the right of the path's start
  float worst_cross = 0, worst_over = 0;
  float last_accel = 0, last_speed = 0, worst_jerk = 0;
  const float dt = 0.02f;
  int steps = 0;
  for (; steps < 5000 && !pilot.finished(); ++steps) {
    truck.Step(pilot.Update(truck.pose(), dt), dt);
    if (steps > 500) worst_cross = std::max(worst_cross, std::fabs(pilot.cross_track_m()));
    worst_over = std::max(worst_over, truck.speed - pilot.SpeedLimitAt(pilot.progress_m()));
    float accel = (truck.speed - last_speed) / dt;
    if (steps > 0 && truck.speed > 0.5f)
      worst_jerk = std::max(worst_jerk, std::fabs(accel - last_accel) / dt);
    last_accel = accel, last_speed = truck.speed;
  }
  ASSERT_TRUE(pilot.finished());
  EXPECT_NEAR(pilot.progress_m(), pilot.stop_m(), 1.5f);
  EXPECT_LT(worst_cross, 1.0f);  // once it has found the path
  EXPECT_LT(worst_over, 1.0f);   // never much faster than planned
  EXPECT_LT(worst_jerk, 20.0f);  // no kicks in the throttle or brake
  EXPECT_NEAR(steps * dt, pilot.PlannedTime(), pilot.PlannedTime() * 0.1);
}

TEST(AutopilotTest, APathOfOnePointHoldsTheVehicleStill) {
  const float nan = std::nanf("");
  for (const std::vector<Vec3>& path :
       {std::vector<Vec3>{}, std::vector<Vec3>{{1, 0, 1}}, std::vector<Vec3>{{1, 0, 1}, {1, 0, 1}},
        std::vector<Vec3>{{1, 0, 1}, {nan, 0, 50}, {1, nan, 80}}}) {
    Autopilot pilot(path, AutopilotVehicle{});
    DriveControls c{};
    for (int i = 0; i < 100; ++i) c = pilot.Update({{}, {0, 0, 1}, Vec3::Up(), {}}, 0.02f);
    EXPECT_EQ(c.throttle, 0);
    EXPECT_GT(c.brake, 0);
    EXPECT_TRUE(pilot.finished());
    EXPECT_EQ(pilot.PlannedTime(), 0);
  }
}

}  // namespace
}  // namespace engine
