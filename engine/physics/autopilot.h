// The autopilot of headless runs: drives a vehicle along a path of points at a speed that keeps
// loose cargo on the bed, with smooth throttle, brake and steering.
//
// The path is resampled every metre and a speed limit is planned along it once: each point's
// limit comes from the curvature ahead (sideways acceleration), crests and dips (vertical
// acceleration) and the grade, and a backward pass makes every slowdown reachable at a gentle
// deceleration. Each fixed step then follows the limit with a jerk-limited acceleration turned
// into throttle or brake by the vehicle's own forces, and steers by pure pursuit.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

// Throttle 0..1, brake 0..1, steer -1 (full left) .. 1 (full right).
struct DriveControls {
  float throttle = 0;
  float brake = 0;
  float steer = 0;
};

// What the autopilot needs to know of the vehicle it drives.
struct AutopilotVehicle {
  float wheelbase_m = 3;
  float max_steer_deg = 32;
  float mass_kg = 2000;
  float engine_force_n = 7000;  // at full throttle
  float brake_force_n = 18000;  // at full brake
  float drag = 0.4f;            // N per (m/s)^2
  float max_speed_ms = 28;
  float length_m = 4.4f;  // bumper to bumper: it stops with its front short of the path's end
};

struct AutopilotOptions {
  float cruise_speed_ms = 15;
  float lateral_accel = 2.2f;   // m/s^2 allowed in curves
  float vertical_accel = 2.0f;  // m/s^2 allowed over crests and through dips
  float accel = 1.4f;           // m/s^2 when speeding up
  float decel = 1.8f;           // m/s^2 planned for slowing down
  float jerk = 3.0f;            // m/s^3: how fast the acceleration may change
  float min_lookahead_m = 4;
  float lookahead_s = 0.5f;     // steering target distance per m/s of speed
  float steer_rate = 1.6f;      // full steering range per second
  float crawl_speed_ms = 2.5f;  // the least target speed before the last stretch
  bool stop_at_end = true;
};

struct AutopilotPose {
  Vec3 position;  // the vehicle's centre
  Vec3 forward;   // unit
  Vec3 up;        // unit
  Vec3 velocity;
};

class Autopilot {
 public:
  // `path` needs at least two points more than a centimetre apart; points that are not finite
  // are left out.
  Autopilot(const std::vector<Vec3>& path, AutopilotVehicle vehicle, AutopilotOptions options = {});

  // The controls for the next fixed step of `dt` seconds.
  DriveControls Update(const AutopilotPose& pose, float dt);

  // Reached the end of the path and stopped (or passed the end when not stopping there).
  bool finished() const { return finished_; }
  float progress_m() const { return progress_m_; }
  float length_m() const { return length_m_; }
  float target_speed() const { return target_speed_; }
  // Sideways distance from the path at the last update.
  float cross_track_m() const { return cross_track_m_; }
  // The planned speed limit at a distance along the path.
  float SpeedLimitAt(float s_m) const;
  // Seconds from the start (at rest) to `s_m` along the path at the planned speeds; the whole
  // path when `s_m` is negative. A guide for a level's time limit.
  double PlannedTime(float s_m = -1) const;
  // Where the vehicle's centre comes to rest: a little more than half its length before the end.
  float stop_m() const { return stop_m_; }
  const AutopilotOptions& options() const { return options_; }

 private:
  void Resample(const std::vector<Vec3>& path);
  void PlanSpeeds();
  float Locate(Vec3 position);
  Vec3 PointAt(float s_m) const;
  float PreviewLimit(float s_m, float speed) const;

  AutopilotVehicle vehicle_;
  AutopilotOptions options_;
  static constexpr float kSpacing = 1.0f;
  std::vector<Vec3> points_;  // every kSpacing metres along the path
  std::vector<float> limit_;  // speed limit at each point
  float length_m_ = 0;
  float stop_m_ = 0;
  size_t index_ = 0;  // segment of the last location
  float progress_m_ = 0;
  float cross_track_m_ = 0;
  float target_speed_ = 0;
  float accel_cmd_ = 0;
  float speed_integral_ = 0;
  DriveControls last_;
  bool finished_ = false;
};

}  // namespace engine
