// A model of a person driving the truck with the keys: gas, brake, left and right are each either
// down or up, a key goes down at most a few times a second, and what the driver does follows
// what they saw a moment ago. The driver aims at a point of the road ahead and picks a speed by
// eye from the bends coming up; nothing of the autopilot's speed plan is used.
#pragma once

#include <deque>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/math.h"

namespace engine {
class TruckPhysics;
}

namespace engine::testing {

struct KeyboardStyle {
  float tap_rate_hz = 5;         // key presses a second, at most
  float reaction_s = 0.3f;       // how late the driver acts on what they see
  float cruise_ms = 13;          // the speed the driver likes on open road
  float curve_accel = 3;         // sideways acceleration the driver takes bends at, m/s^2
  float aim_s = 1.1f;            // the steering aims this many seconds of travel ahead
  float preview_s = 3.5f;        // bends are judged this many seconds of travel ahead
  float steer_deadband = 0.12f;  // a steering wish smaller than this share of lock is let be
};

// `count` styles spread evenly over the ranges a new player shows: 4 to 6 taps a second, 0.2 to
// 0.4 s late, cruising at 11 to 16 m/s, bends at 2.5 to 4 m/s^2, aiming 1 to 1.5 s ahead.
std::vector<KeyboardStyle> KeyboardStyles(int count);

struct KeyboardKeys {
  bool gas = false, brake = false, left = false, right = false;
};

class KeyboardDriver {
 public:
  // `road`: the centreline from the truck's start to the road's end, points a few metres apart.
  KeyboardDriver(const std::vector<Vec3>& road, const TruckPhysics& truck, KeyboardStyle style);

  // Once a frame, before the engine's frame at game time `now`: looks, decides when a tap is
  // due, and writes the keys into `input` as the on-screen buttons would.
  KeyboardKeys Update(double now, InputState& input);

  const KeyboardKeys& keys() const { return keys_; }
  // Key presses so far (each key going down counts once).
  int presses() const { return presses_; }

 private:
  struct Seen {
    double time;
    Vec3 position, forward;
    float speed;
    float steer_share;  // the front wheels' angle as a share of the lock of the moment
  };
  size_t Locate(Vec3 position);
  float CurvatureAt(size_t i) const;
  void Decide(const Seen& seen, double now);

  KeyboardStyle style_;
  const TruckPhysics& truck_;
  std::vector<Vec3> points_;  // the road every metre
  std::vector<float> curvature_;
  size_t index_ = 0;
  std::deque<Seen> seen_;
  double next_tap_ = 0;
  double steer_until_ = 0;
  double brake_until_ = 0;
  int steer_dir_ = 0;
  double gas_until_ = 0;
  KeyboardKeys keys_;
  int presses_ = 0;
};

}  // namespace engine::testing
