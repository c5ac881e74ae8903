/*
 * Implements the quaternion conversions and rotation, plus two scalar motion helpers; angles enter
 * and leave in degrees, and the vector SmoothDamp runs the scalar one per axis.
 */
#include "engine/core/math.h"

namespace engine {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  float half = degrees * math::kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// The rightmost factor acts on a vector first, hence Z, X, Y.
Quat Quat::Euler(float x_deg, float y_deg, float z_deg) {
  return (AngleAxis(y_deg, Vec3::Up()) * AngleAxis(x_deg, Vec3::Right()) *
          AngleAxis(z_deg, Vec3::Forward()))
      .Normalized();
}

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler(): q = Ry * Rx * Rz.
  float sinx = 2 * (w * x - y * z);
  // Rounding can push the sine just past 1, where asin would return NaN.
  sinx = std::clamp(sinx, -1.0f, 1.0f);
  float ex = std::asin(sinx);
  float ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
  float ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
  // Negative angles move up a turn: -90 becomes 270.
  auto wrap = [](float deg) { return deg < 0 ? deg + 360.0f : deg; };
  return {wrap(ex * math::kRad2Deg), wrap(ey * math::kRad2Deg), wrap(ez * math::kRad2Deg)};
}

// Rotates by two cross products instead of q * v * q^-1; this holds only for a unit quaternion.
Vec3 Quat::operator*(Vec3 v) const {
  Vec3 u{x, y, z};
  Vec3 t = Vec3::Cross(u, v) * 2.0f;
  return v + t * w + Vec3::Cross(u, t);
}

Quat Quat::Normalized() const {
  float len = std::sqrt(x * x + y * y + z * z + w * w);
  if (len < 1e-9f) return Identity();
  return {x / len, y / len, z / len, w / len};
}

namespace math {

float PingPong(float t, float length) {
  if (length <= 0) return 0;
  float period = length * 2;
  float r = std::fmod(t, period);
  // fmod keeps the sign of t: with length 3, t = -1 gives r = 5 and the result 1.
  if (r < 0) r += period;
  return length - std::fabs(r - length);
}

float SmoothDamp(float current, float target, float& velocity, float smooth_time, float max_speed,
                 float delta_time) {
  smooth_time = std::max(0.0001f, smooth_time);
  float omega = 2.0f / smooth_time;
  float x = omega * delta_time;
  // A polynomial approximation of e^-x.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original_target = target;
  // Bounds the distance chased, and so the speed: from 0 towards 100 with max_speed 10 and
  // smooth_time 0.5, the working target becomes 5.
  float max_change = max_speed * smooth_time;
  change = std::clamp(change, -max_change, max_change);
  target = current - change;
  float temp = (velocity + omega * change) * delta_time;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Never overshoot the target.
  if ((original_target - current > 0) == (output > original_target)) {
    // Going from 0 to 10, an output of 10.2 is pulled back to 10 and the velocity becomes 0.
    output = original_target;
    velocity = delta_time > 0 ? (output - original_target) / delta_time : 0;
  }
  return output;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smooth_time, float max_speed,
                float delta_time) {
  // max_speed applies to each axis separately, so a diagonal move can be faster overall.
  return {SmoothDamp(current.x, target.x, velocity.x, smooth_time, max_speed, delta_time),
          SmoothDamp(current.y, target.y, velocity.y, smooth_time, max_speed, delta_time),
          SmoothDamp(current.z, target.z, velocity.z, smooth_time, max_speed, delta_time)};
}

}  // namespace math
}  // namespace engine
