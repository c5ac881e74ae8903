#include "engine/render/mat4.h"

#include <cmath>

namespace engine {

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
  return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
          at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
          at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

float Mat4::Determinant() const {
  // Along the first column, each minor from the 2x2 determinants of the last two columns.
  auto d2 = [this](int r0, int r1) { return at(r0, 2) * at(r1, 3) - at(r0, 3) * at(r1, 2); };
  auto minor = [&](int skip) {
    int r[3], n = 0;
    for (int row = 0; row < 4; ++row)
      if (row != skip) r[n++] = row;
    return at(r[0], 1) * d2(r[1], r[2]) - at(r[1], 1) * d2(r[0], r[2]) +
           at(r[2], 1) * d2(r[0], r[1]);
  };
  return at(0, 0) * minor(0) - at(1, 0) * minor(1) + at(2, 0) * minor(2) - at(3, 0) * minor(3);
}

std::array<float, 4> Mat4::TransformHomogeneous(Vec3 p) const {
  std::array<float, 4> out{};
  for (int row = 0; row < 4; ++row)
    out[static_cast<size_t>(row)] =
        at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
  return out;
}

Vec3 Mat4::TransformVector(Vec3 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
          at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Mat4 Mat4::Translation(Vec3 t) {
  Mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::Rotation(Quat q) {
  // Columns are where the unit axes land, read from the engine's own rotation of vectors.
  const Vec3 x = q * Vec3::Right(), y = q * Vec3::Up(), z = q * Vec3::Forward();
  Mat4 r;
  const Vec3 cols[3] = {x, y, z};
  for (int c = 0; c < 3; ++c) {
    r.at(0, c) = cols[c].x;
    r.at(1, c) = cols[c].y;
    r.at(2, c) = cols[c].z;
  }
  return r;
}

Mat4 Mat4::Scale(Vec3 s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

Mat4 Mat4::Perspective(float fov_y_deg, float aspect, float n, float f) {
  const float t = 1.0f / std::tan(fov_y_deg * math::kDeg2Rad * 0.5f);
  Mat4 r;
  r.m.fill(0);
  r.at(0, 0) = t / aspect;
  r.at(1, 1) = t;
  r.at(2, 2) = (f + n) / (n - f);
  r.at(2, 3) = 2 * f * n / (n - f);
  r.at(3, 2) = -1;
  return r;
}

Mat4 Mat4::View(Vec3 eye, Quat rotation) {
  // The inverse of the camera's pose: the transposed rotation after moving the eye to the origin.
  const Mat4 rot = Rotation(rotation);
  Mat4 inv;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) inv.at(r, c) = rot.at(c, r);
  const Mat4 flip = Scale({1, 1, -1});
  return flip * inv * Translation(-eye);
}

Mat4 WorldMatrix(const Transform& t) {
  Mat4 local = Mat4::Trs(t.local_position(), t.local_rotation(), t.local_scale());
  const Transform* parent = t.parent();
  return parent ? WorldMatrix(*parent) * local : local;
}

std::array<float, 9> NormalMatrix(const Mat4& m) {
  const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
  const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
  const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  const float det = a * A + b * B + c * C;
  const float s = std::abs(det) > 1e-12f ? 1.0f / det : 0.0f;
  // The inverse is the adjugate (cofactors transposed) over the determinant; its transpose is
  // the cofactor matrix over the determinant, stored here column by column.
  return {A * s, D * s, G * s, B * s, E * s, H * s, C * s, F * s, I * s};
}

}  // namespace engine
