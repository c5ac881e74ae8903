#include "engine/testing/keyboard_driver.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/truck_physics.h"

namespace engine::testing {
namespace {

constexpr float kSpacing = 1;        // the road is looked at every metre
constexpr int kCurvatureWindow = 5;  // metres on each side
constexpr size_t kSearchAhead = 40;
// The shortest press a finger makes.
constexpr double kShortestPress = 0.05;
// Seconds of press a driver gives for a whole lock's worth of difference, turning in and back.
constexpr double kPressPerShare = 0.7;
constexpr double kUnwindPressPerShare = 0.25;
// Seconds of gas a driver gives for each m/s below the speed they want.
constexpr double kGasPressPerMs = 0.1;

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

// The radical inverse of `i` in `base`: evenly spread fractions for the styles.
float Spread(int i, int base) {
  float f = 1, r = 0;
  for (int n = i; n > 0; n /= base) {
    f /= static_cast<float>(base);
    r += f * static_cast<float>(n % base);
  }
  return r;
}

}  // namespace

std::vector<KeyboardStyle> KeyboardStyles(int count) {
  std::vector<KeyboardStyle> styles;
  for (int i = 0; i < count; ++i) {
    KeyboardStyle s;
    s.tap_rate_hz = 4 + 2 * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    s.reaction_s = 0.2f + 0.2f * Spread(i + 1, 2);
    s.cruise_ms = 11 + 5 * Spread(i + 1, 3);
    s.curve_accel = 2.5f + 1.5f * Spread(i + 1, 5);
    s.aim_s = 1.0f + 0.5f * Spread(i + 1, 7);
    styles.push_back(s);
  }
  return styles;
}

KeyboardDriver::KeyboardDriver(const std::vector<Vec3>& road, const TruckPhysics& truck,
                               KeyboardStyle style)
    : style_(style), truck_(truck) {
  for (size_t i = 0; i + 1 < road.size(); ++i) {
    const Vec3 a = road[i], b = road[i + 1];
    const float length = Vec3::Distance(a, b);
    for (float t = 0; t < length; t += kSpacing) points_.push_back(math::Lerp(a, b, t / length));
  }
  if (!road.empty()) points_.push_back(road.back());
  if (points_.size() < 2) points_ = {Vec3{}, Vec3::Forward()};
  curvature_.resize(points_.size());
  for (size_t i = 0; i < points_.size(); ++i) curvature_[i] = CurvatureAt(i);
}

float KeyboardDriver::CurvatureAt(size_t i) const {
  const size_t w = kCurvatureWindow;
  const size_t lo = i > w ? i - w : 0, hi = std::min(points_.size() - 2, i + w);
  if (hi <= lo) return 0;
  auto heading = [&](size_t k) {
    const Vec3 d = points_[k + 1] - points_[k];
    return std::atan2(d.x, d.z);
  };
  float turn = heading(hi) - heading(lo);
  if (turn > math::kPi) turn -= 2 * math::kPi;
  if (turn < -math::kPi) turn += 2 * math::kPi;
  return std::fabs(turn) / (static_cast<float>(hi - lo) * kSpacing);
}

size_t KeyboardDriver::Locate(Vec3 position) {
  const size_t lo = index_ > 3 ? index_ - 3 : 0;
  const size_t hi = std::min(points_.size() - 1, index_ + kSearchAhead);
  float best = 1e30f;
  size_t best_i = index_;
  for (size_t i = lo; i <= hi; ++i) {
    const float d = (Flat(points_[i] - position)).Length();
    if (d < best) best = d, best_i = i;
  }
  index_ = best_i;
  return best_i;
}

KeyboardKeys KeyboardDriver::Update(double now, InputState& input) {
  const Pose pose = truck_.chassis_pose();
  const float lock = truck_.SteerLockDeg(truck_.velocity().Length());
  const float steer_share = truck_.controls().steer * truck_.preset().max_steer_deg / lock;
  seen_.push_back(
      {now, pose.position, pose.rotation * Vec3::Forward(), truck_.forward_speed(), steer_share});
  // What the driver acts on now is what was there a reaction time ago.
  while (seen_.size() > 1 && seen_[1].time <= now - style_.reaction_s) seen_.pop_front();
  if (now >= next_tap_) {
    Decide(seen_.front(), now);
    next_tap_ = now + 1.0 / style_.tap_rate_hz;
  }
  KeyboardKeys keys;
  keys.gas = now < gas_until_;
  keys.brake = now < brake_until_;
  keys.left = steer_dir_ < 0 && now < steer_until_;
  keys.right = steer_dir_ > 0 && now < steer_until_;
  presses_ += (keys.gas && !keys_.gas) + (keys.brake && !keys_.brake) + (keys.left && !keys_.left) +
              (keys.right && !keys_.right);
  keys_ = keys;
  input.throttle = keys.gas ? 1.0f : 0.0f;
  input.brake = keys.brake ? 1.0f : 0.0f;
  input.steer = static_cast<float>(keys.right) - static_cast<float>(keys.left);
  return keys;
}

void KeyboardDriver::Decide(const Seen& seen, double now) {
  const size_t at = Locate(seen.position);
  const float speed = std::max(seen.speed, 0.0f);
  const double period = 1.0 / style_.tap_rate_hz;

  // Steering: aim at a point of the road ahead and wish for the wheel angle that would reach it
  // (pure pursuit from the rear axle), as a share of the lock a held key gives.
  const float aim_m = std::max(8.0f, style_.aim_s * speed);
  const size_t aim = std::min(points_.size() - 1, at + static_cast<size_t>(aim_m / kSpacing));
  const Vec3 forward = Flat(seen.forward).Normalized();
  const Vec3 right = Vec3::Cross(Vec3::Up(), forward).Normalized();
  const float wheelbase = truck_.preset().wheelbase;
  const Vec3 rear = seen.position - forward * (wheelbase * 0.5f);
  Vec3 to_aim = Flat(points_[aim] - rear);
  if (aim + 1 >= points_.size()) to_aim = to_aim + forward * aim_m;  // past the end: straight on
  const float lx = Vec3::Dot(to_aim, right), lz = Vec3::Dot(to_aim, forward);
  const float dist = std::max(1.0f, std::sqrt(lx * lx + lz * lz));
  const float wanted_deg =
      std::atan(2 * wheelbase * std::sin(std::atan2(lx, lz)) / dist) * math::kRad2Deg;
  const float lock = std::max(1.0f, truck_.SteerLockDeg(speed));
  const float wanted = wanted_deg / lock;
  // The driver knows how far the keys have turned the wheels and taps toward the wish: that
  // way for more turn, a shorter tap of the other key for less (it turns them back quicker).
  const float err = wanted - seen_.back().steer_share;
  steer_dir_ = 0;
  if (std::fabs(err) >= style_.steer_deadband) {
    steer_dir_ = err > 0 ? 1 : -1;
    const bool unwinding = seen_.back().steer_share * err < 0;
    const double hold =
        static_cast<double>(std::fabs(err)) * (unwinding ? kUnwindPressPerShare : kPressPerShare);
    steer_until_ = now + std::clamp(hold, kShortestPress, period + 0.02);
  }

  // Speed: the tightest bend within sight sets what the driver wants, at their own taste.
  const size_t sight =
      std::min(points_.size() - 1, at + static_cast<size_t>((10 + style_.preview_s * speed)));
  float target = style_.cruise_ms;
  for (size_t i = at; i <= sight; ++i) {
    if (curvature_[i] < 1e-4f) continue;
    // A bend further off may be met a little faster now: the driver slows on the way.
    const float ahead = static_cast<float>(i - at) * kSpacing;
    const float in_bend = std::sqrt(style_.curve_accel / curvature_[i]);
    target = std::min(target, std::sqrt(in_bend * in_bend + 2 * 1.5f * ahead));
  }
  // Too fast: on the brake until the next look. Slow: on the gas, all the way when far below,
  // in taps when close, so the truck does not run past the wanted speed.
  brake_until_ = gas_until_ = 0;
  if (speed > target + 1.0f) {
    brake_until_ = now + period + 0.02;
  } else if (speed < target - 0.3f) {
    const double hold = static_cast<double>(target - speed) * kGasPressPerMs;
    gas_until_ = now + std::clamp(hold, kShortestPress, period + 0.02);
  }
}

}  // namespace engine::testing
