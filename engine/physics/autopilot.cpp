#include "engine/physics/autopilot.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
// Curvature is measured over this many metres on each side, so point spacing does not matter.
constexpr int kCurvatureWindow = 4;
// A search window for the nearest segment, in resampled points.
constexpr size_t kSearchBack = 3;
constexpr size_t kSearchAhead = 40;
// Stopped within this distance of the stop counts as arrived.
constexpr float kStopTolerance = 1.5f;

float Heading(Vec3 d) { return std::atan2(d.x, d.z); }

float WrapAngle(float a) {
  while (a > math::kPi) a -= 2 * math::kPi;
  while (a < -math::kPi) a += 2 * math::kPi;
  return a;
}

float Approach(float current, float target, float max_delta) {
  if (target > current) return std::min(target, current + max_delta);
  return std::max(target, current - max_delta);
}

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

Autopilot::Autopilot(const std::vector<Vec3>& path, AutopilotVehicle vehicle,
                     AutopilotOptions options)
    : vehicle_(vehicle), options_(options) {
  Resample(path);
  PlanSpeeds();
}

void Autopilot::Resample(const std::vector<Vec3>& path) {
  std::vector<Vec3> clean;
  for (Vec3 p : path) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
    if (clean.empty() || Vec3::Distance(clean.back(), p) > 0.01f) clean.push_back(p);
  }
  if (clean.size() < 2) {
    // Nothing to follow: a single point holds the vehicle where it is.
    points_ = {clean.empty() ? Vec3{} : clean[0], clean.empty() ? Vec3{0, 0, 0.01f} : clean[0]};
    length_m_ = 0;
    return;
  }
  points_.clear();
  points_.push_back(clean[0]);
  float carried = 0;  // distance since the last emitted point
  for (size_t i = 1; i < clean.size(); ++i) {
    Vec3 a = clean[i - 1], b = clean[i];
    float seg = Vec3::Distance(a, b);
    float t = kSpacing - carried;
    while (t <= seg) {
      points_.push_back(a + (b - a) * (t / seg));
      t += kSpacing;
    }
    carried = seg - (t - kSpacing);
    length_m_ += seg;
  }
  if (Vec3::Distance(points_.back(), clean.back()) > 0.01f) points_.push_back(clean.back());
}

void Autopilot::PlanSpeeds() {
  const size_t n = points_.size();
  limit_.assign(n, std::min(options_.cruise_speed_ms, vehicle_.max_speed_ms));
  if (n < 3) {
    std::fill(limit_.begin(), limit_.end(), 0.0f);
    return;
  }
  auto dir = [&](size_t i) {  // direction of segment i (i .. i+1)
    i = std::min(i, n - 2);
    return points_[i + 1] - points_[i];
  };
  auto pitch = [&](size_t i) {
    Vec3 d = dir(i);
    return std::atan2(d.y, Flat(d).Length());
  };
  const int w = kCurvatureWindow;
  for (size_t i = 0; i < n; ++i) {
    size_t lo = i >= static_cast<size_t>(w) ? i - w : 0;
    size_t hi = std::min(n - 2, i + w);
    if (hi <= lo) continue;
    float span = static_cast<float>(hi - lo) * kSpacing;
    float turn = std::fabs(WrapAngle(Heading(dir(hi)) - Heading(dir(lo)))) / span;
    float bend = (pitch(hi) - pitch(lo)) / span;  // > 0 in a dip, < 0 over a crest
    float v = limit_[i];
    if (turn > 1e-5f) v = std::min(v, std::sqrt(options_.lateral_accel / turn));
    if (std::fabs(bend) > 1e-5f)
      v = std::min(v, std::sqrt(options_.vertical_accel / std::fabs(bend)));
    // Steep grades: downhill the brakes work against gravity, uphill the load leans back.
    float grade = std::tan(pitch(i));
    float factor = 1.0f - 1.5f * std::max(0.0f, -grade) - 0.5f * std::max(0.0f, grade - 0.08f);
    v = std::min(v, limit_[i] * std::clamp(factor, 0.4f, 1.0f));
    limit_[i] = std::max(v, options_.crawl_speed_ms);
  }
  stop_m_ = length_m_;
  if (options_.stop_at_end) {
    stop_m_ = std::max(0.0f, length_m_ - vehicle_.length_m * 0.5f - 1.0f);
    for (size_t i = static_cast<size_t>(std::ceil(stop_m_ / kSpacing)); i < n; ++i) limit_[i] = 0;
  }
  for (size_t i = n - 1; i-- > 0;)
    limit_[i] = std::min(limit_[i],
                         std::sqrt(limit_[i + 1] * limit_[i + 1] + 2 * options_.decel * kSpacing));
}

float Autopilot::SpeedLimitAt(float s_m) const {
  if (limit_.empty()) return 0;
  float f = std::clamp(s_m / kSpacing, 0.0f, static_cast<float>(limit_.size() - 1));
  size_t i = static_cast<size_t>(f);
  if (i + 1 >= limit_.size()) return limit_.back();
  return limit_[i] + (limit_[i + 1] - limit_[i]) * (f - static_cast<float>(i));
}

double Autopilot::PlannedTime(float s_m) const {
  if (limit_.size() < 2) return 0;
  size_t end =
      s_m < 0 ? limit_.size() : std::min(limit_.size(), static_cast<size_t>(s_m / kSpacing) + 1);
  // Forward pass from rest: the limits cannot be reached faster than the planned acceleration.
  double total = 0;
  float v = 0;
  for (size_t i = 1; i < end; ++i) {
    if (limit_[i] <= 0 && v <= 0) break;  // the stop
    float reachable = std::sqrt(v * v + 2 * options_.accel * kSpacing);
    float next = std::min(limit_[i], reachable);
    float mean = std::max(0.5f * (v + next), 0.3f);
    total += kSpacing / mean;
    v = next;
  }
  return total;
}

Vec3 Autopilot::PointAt(float s_m) const {
  float f = std::clamp(s_m / kSpacing, 0.0f, static_cast<float>(points_.size() - 1));
  size_t i = static_cast<size_t>(f);
  if (i + 1 >= points_.size()) {
    // Past the end: carry on along the last segment.
    Vec3 d = (points_.back() - points_[points_.size() - 2]).Normalized();
    return points_.back() + d * (s_m - static_cast<float>(points_.size() - 1) * kSpacing);
  }
  return math::Lerp(points_[i], points_[i + 1], f - static_cast<float>(i));
}

float Autopilot::Locate(Vec3 position) {
  size_t lo = index_ > kSearchBack ? index_ - kSearchBack : 0;
  size_t hi = std::min(points_.size() - 1, index_ + kSearchAhead);
  float best = 1e30f, best_s = progress_m_;
  for (size_t i = lo; i < hi; ++i) {
    Vec3 a = points_[i], ab = points_[i + 1] - a;
    float len2 = Vec3::Dot(ab, ab);
    float t = len2 > 0 ? std::clamp(Vec3::Dot(position - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    Vec3 closest = a + ab * t;
    float d = (position - closest).Length();
    if (d < best) {
      best = d;
      best_s = (static_cast<float>(i) + t) * kSpacing;
      index_ = i;
      Vec3 right = Vec3::Cross(Vec3::Up(), Flat(ab)).Normalized();
      cross_track_m_ = Vec3::Dot(position - closest, right);
    }
  }
  // Past the last point, progress keeps growing along the final direction.
  if (index_ + 2 >= points_.size()) {
    Vec3 a = points_[points_.size() - 2], d = (points_.back() - a).Normalized();
    best_s = std::max(
        best_s, static_cast<float>(points_.size() - 2) * kSpacing + Vec3::Dot(position - a, d));
  }
  return best_s;
}

float Autopilot::PreviewLimit(float s_m, float speed) const {
  // The controller reacts with some lag, so it looks a little ahead of the truck.
  // It never looks past the stop, where the limit is 0, or it would halt short of it.
  float ahead = std::min(std::max(2.0f, speed * 0.6f), stop_m_ - kStopTolerance - s_m);
  float v = SpeedLimitAt(s_m);
  for (float d = 1; d <= ahead; d += 1) v = std::min(v, SpeedLimitAt(s_m + d));
  return v;
}

DriveControls Autopilot::Update(const AutopilotPose& pose, float dt) {
  progress_m_ = Locate(pose.position);
  const float speed = Vec3::Dot(pose.velocity, pose.forward);
  const float remaining = stop_m_ - progress_m_;
  if (options_.stop_at_end ? remaining < kStopTolerance && std::fabs(speed) < 0.5f : remaining <= 0)
    finished_ = true;

  // Speed: a jerk-limited acceleration towards the planned limit.
  target_speed_ = finished_ && options_.stop_at_end ? 0 : PreviewLimit(progress_m_, speed);
  float error = target_speed_ - speed;
  speed_integral_ = std::clamp(speed_integral_ + 0.3f * error * dt, -0.6f, 0.6f);
  // Where the plan slows down ahead, its own deceleration is the starting point, so the truck
  // keeps to the plan instead of trailing it.
  // Looking ahead by the time the jerk limit needs to build that deceleration.
  float ahead = progress_m_ + 0.5f + std::max(0.0f, speed) * (options_.decel / options_.jerk);
  float v0 = SpeedLimitAt(ahead), v1 = SpeedLimitAt(ahead + kSpacing);
  float planned = std::min(0.0f, (v1 * v1 - v0 * v0) / (2 * kSpacing));
  if (speed < target_speed_ - 0.5f) planned = 0;
  float wanted = planned + 0.9f * error + speed_integral_;
  // The last metres: the deceleration that stops at the stop, which the plan's crawl hides.
  if (options_.stop_at_end && speed > 0) {
    float room = std::max(remaining - 0.5f * kStopTolerance, 0.2f);
    float need = speed * speed / (2 * room);
    if (need > 0.5f * options_.decel) wanted = std::min(wanted, -need);
  }
  // Catching up with the plan may brake a little harder than the plan itself.
  wanted = std::clamp(wanted, -1.5f * options_.decel, options_.accel);
  accel_cmd_ = Approach(accel_cmd_, wanted, options_.jerk * dt);

  // Forces that give that acceleration on this slope, against the drag.
  const float sin_pitch = std::clamp(pose.forward.y, -1.0f, 1.0f);
  float force = vehicle_.mass_kg * (accel_cmd_ + kGravity * sin_pitch) +
                vehicle_.drag * speed * std::fabs(speed);
  DriveControls c;
  if (force >= 0)
    c.throttle = std::clamp(force / vehicle_.engine_force_n, 0.0f, 1.0f);
  else
    c.brake = std::clamp(-force / vehicle_.brake_force_n, 0.0f, 1.0f);
  // Arrived: hold still; the truck's own standstill brake does the rest.
  if (target_speed_ <= 0 && std::fabs(speed) < 0.5f)
    c.throttle = 0, c.brake = std::max(c.brake, 0.3f);
  c.throttle = Approach(last_.throttle, c.throttle, 2.5f * dt);
  c.brake = Approach(last_.brake, c.brake, 2.5f * dt);

  // Steering: pure pursuit of a point ahead, measured from the rear axle.
  const float lookahead =
      std::clamp(options_.min_lookahead_m + options_.lookahead_s * std::fabs(speed),
                 options_.min_lookahead_m, 30.0f);
  Vec3 forward = Flat(pose.forward).Normalized();
  Vec3 right = Vec3::Cross(Vec3::Up(), forward).Normalized();
  Vec3 rear = pose.position - forward * (vehicle_.wheelbase_m * 0.5f);
  Vec3 to_target = Flat(PointAt(progress_m_ + lookahead) - rear);
  float lx = Vec3::Dot(to_target, right), lz = Vec3::Dot(to_target, forward);
  float alpha = std::atan2(lx, lz);
  float dist = std::max(1.0f, std::sqrt(lx * lx + lz * lz));
  float delta = std::atan(2 * vehicle_.wheelbase_m * std::sin(alpha) / dist);
  float wanted_steer = std::clamp(delta / (vehicle_.max_steer_deg * math::kDeg2Rad), -1.0f, 1.0f);
  c.steer = Approach(last_.steer, wanted_steer, options_.steer_rate * dt);
  last_ = c;
  return c;
}

}  // namespace engine
