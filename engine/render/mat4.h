// 4x4 matrices for the renderer, column-major as OpenGL reads them.
#pragma once

#include <array>

#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace engine {

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
  float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }
  const float* data() const { return m.data(); }

  Mat4 operator*(const Mat4& o) const;
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 TransformVector(Vec3 v) const;
  // A point through the whole matrix, w kept: x, y, z, w before the divide.
  std::array<float, 4> TransformHomogeneous(Vec3 p) const;
  // Negative where the matrix turns space inside out, as a mirror does.
  float Determinant() const;

  static Mat4 Translation(Vec3 t);
  static Mat4 Rotation(Quat q);
  static Mat4 Scale(Vec3 s);
  static Mat4 Trs(Vec3 t, Quat q, Vec3 s) { return Translation(t) * Rotation(q) * Scale(s); }
  // Right-handed OpenGL projection looking down -z; `fov_y_deg` is the vertical angle.
  static Mat4 Perspective(float fov_y_deg, float aspect, float near_clip, float far_clip);
  // The engine's eye space (left-handed, +z forward) seen by the camera at this pose, turned into
  // OpenGL's (right-handed, -z forward) by flipping z.
  static Mat4 View(Vec3 eye, Quat rotation);
};

// An object's world matrix: its transform and every parent's, scale included.
Mat4 WorldMatrix(const Transform& t);
// The upper 3x3 of the inverse transpose, for normals, as nine floats column-major.
std::array<float, 9> NormalMatrix(const Mat4& m);

}  // namespace engine
