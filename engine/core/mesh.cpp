/*
 * Builds triangle meshes as parallel lists with one entry per vertex, plus indices that point into
 * them. The box and cylinder builders note the vertex count before adding a piece and number its
 * triangles from there, and Append shifts a joined mesh's indices likewise. Smooth normals blend
 * only triangles that share an index, so vertices repeated at one place keep a hard edge.
 */
#include "engine/core/mesh.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Mesh> Mesh::Box(Vec3 size, Vec3 center) {
  auto m = std::make_shared<Mesh>();
  const Vec3 h = size * 0.5f;
  struct Face {
    Vec3 normal, u, v;
  };
  // Each face: its outward normal and two edge directions, wound counter-clockwise seen from
  // outside.
  const Face faces[] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Face& f : faces) {
    uint32_t base = static_cast<uint32_t>(m->positions.size());
    // Scaling by the half size keeps one axis of it: size (2, 4, 6) gives h (1, 2, 3), so the +x
    // face has centre (1, 0, 0), u (0, 0, 3), v (0, 2, 0) and first corner (1, -2, -3).
    Vec3 c = Vec3::Scale(f.normal, h);
    Vec3 u = Vec3::Scale(f.u, h), v = Vec3::Scale(f.v, h);
    for (Vec3 p : {c - u - v, c + u - v, c + u + v, c - u + v}) {
      m->positions.push_back(center + p);
      m->normals.push_back(f.normal);
    }
    m->uvs.insert(m->uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return m;
}

// Each facet adds 10 vertices and 12 indices of its own, so 16 sides make 160 and 192; with 0 or
// fewer the mesh stays empty.
std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float width, int sides) {
  auto m = std::make_shared<Mesh>();
  const float hx = width * 0.5f;
  for (int i = 0; i < sides; ++i) {
    float a0 = 2 * math::kPi * i / sides, a1 = 2 * math::kPi * (i + 1) / sides;
    Vec3 n0{0, std::sin(a0), std::cos(a0)}, n1{0, std::sin(a1), std::cos(a1)};
    uint32_t base = static_cast<uint32_t>(m->positions.size());
    // The tread.
    for (Vec3 p : {Vec3{-hx, 0, 0} + n0 * radius, Vec3{hx, 0, 0} + n0 * radius,
                   Vec3{hx, 0, 0} + n1 * radius, Vec3{-hx, 0, 0} + n1 * radius})
      m->positions.push_back(p);
    // Neighbouring facets get the same normal along their common edge, which makes the tread shade
    // as round.
    m->normals.insert(m->normals.end(), {n0, n0, n1, n1});
    m->indices.insert(m->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    // The two sides, as fans around their centres.
    for (float side : {-1.0f, 1.0f}) {
      uint32_t b = static_cast<uint32_t>(m->positions.size());
      Vec3 axis{side, 0, 0};
      m->positions.push_back(axis * hx);
      m->positions.push_back(axis * hx + n0 * radius);
      m->positions.push_back(axis * hx + n1 * radius);
      m->normals.insert(m->normals.end(), {axis, axis, axis});
      if (side > 0)
        m->indices.insert(m->indices.end(), {b, b + 1, b + 2});
      else
        m->indices.insert(m->indices.end(), {b, b + 2, b + 1});
    }
  }
  return m;
}

void Mesh::Append(const Mesh& other, Vec3 offset) {
  // Read before the positions grow, as it shifts the new indices: with 4 vertices here, the
  // other's index 2 becomes 6.
  const size_t base = positions.size();
  if (!other.colors.empty() && colors.size() < base) colors.resize(base, Color{1, 1, 1, 1});
  for (Vec3 p : other.positions) positions.push_back(p + offset);
  normals.insert(normals.end(), other.normals.begin(), other.normals.end());
  uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
  if (!colors.empty()) {
    colors.insert(colors.end(), other.colors.begin(), other.colors.end());
    colors.resize(positions.size(), Color{1, 1, 1, 1});
  }
  for (uint32_t i : other.indices) indices.push_back(static_cast<uint32_t>(base) + i);
}

void Mesh::Append(const Mesh& other, Vec3 offset, Color color) {
  const size_t base = positions.size();
  colors.resize(base, Color{1, 1, 1, 1});
  Append(other, offset);
  std::fill(colors.begin() + static_cast<long>(base), colors.end(), color);
}

void Mesh::ComputeNormals() { normals = SmoothNormals(positions, indices); }

std::vector<Vec3> SmoothNormals(std::span<const Vec3> positions,
                                std::span<const uint32_t> indices) {
  const size_t n = positions.size();
  std::vector<Vec3> normals(n);
  // Testing i + 2 keeps an empty list from wrapping below zero; leftover indices are dropped, so 7
  // make two triangles.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= n || b >= n || c >= n) continue;
    // The cross product's length is twice the triangle's area, which gives the weighting: a right
    // angle with legs of 2 counts four times one with legs of 1.
    const Vec3 face = Vec3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += face;
    normals[b] += face;
    normals[c] += face;
  }
  for (Vec3& v : normals) v = v.Normalized();
  return normals;
}

}  // namespace engine
