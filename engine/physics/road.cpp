/*
 * Chains straight and curved pieces into a sampled centreline, then turns the samples into a
 * ribbon of triangles for a collider. Straight and Curve both reduce to Lay, which picks up the
 * position, heading, grade and length the previous piece left, so the order of calls is the shape
 * of the road. Lay appends points and distances together, which lets PointAt search one list and
 * index the other.
 */
#include "engine/physics/road.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Grades change over this length at the start of a piece (a vertical curve).
constexpr float kGradeBlendM = 15;
// Banking fades in and out over this length at a curve's ends.
constexpr float kBankBlendM = 12;

float SmoothStep(float t) {
  t = math::Clamp01(t);
  return t * t * (3 - 2 * t);
}

Vec3 Direction(float heading) { return {std::sin(heading), 0, std::cos(heading)}; }

}  // namespace

RoadPath::RoadPath(Vec3 start, float heading_deg, float width_m, float spacing_m)
    : spacing_(std::max(0.25f, spacing_m)),
      width_(width_m),
      position_(start),
      heading_(heading_deg * math::kDeg2Rad) {
  // With the start stored here the point list is never empty, which PointAt relies on when it
  // calls front().
  points_.push_back({start, width_, 0});
  distances_.push_back(0);
}

RoadPath& RoadPath::Straight(float length_m, float grade) {
  Lay(length_m, 0, grade, 0);
  return *this;
}

RoadPath& RoadPath::Curve(float radius_m, float angle_deg, float grade, float bank_deg) {
  if (!(radius_m > 0)) return *this;
  const float length = std::fabs(angle_deg) * math::kDeg2Rad * radius_m;
  const float turn = angle_deg >= 0 ? 1.0f : -1.0f;
  // A left turn flips curvature and bank together, so a positive bank_deg raises the outer edge
  // either way. Radius 35 and 90 degrees give 1.571 * 35 = 55 m.
  Lay(length, turn / radius_m, grade, turn * bank_deg);
  return *this;
}

RoadPath& RoadPath::Width(float width_m) {
  if (width_m > 0) width_ = width_m;
  return *this;
}

void RoadPath::Lay(float length_m, float curvature, float grade, float bank_deg) {
  if (!(length_m > 0)) return;
  // Rounding up keeps a step within spacing_ while the steps still add up to the piece: 35 m at a
  // spacing of 2 becomes 18 steps of 1.94 m.
  const int steps = std::max(1, static_cast<int>(std::ceil(length_m / spacing_)));
  const float ds = length_m / static_cast<float>(steps);
  const float start_grade = grade_;
  // Short pieces shrink their blends: the grade arrives by halfway, and the two bank fades take at
  // most a third each.
  const float grade_blend = std::min(kGradeBlendM, length_m * 0.5f);
  const float bank_blend = std::min(kBankBlendM, length_m / 3);
  for (int i = 1; i <= steps; ++i) {
    const float s = ds * static_cast<float>(i);
    const float s_mid = s - ds * 0.5f;
    // Mid-step heading and grade keep arcs round and slopes at their length.
    const float heading_mid = heading_ + curvature * ds * 0.5f;
    // The blend averages half the change, so going from level to 0.08 over 35 m climbs about 0.08
    // * (35 - 7.5) = 2.2 m.
    const float g = start_grade + (grade - start_grade) * SmoothStep(s_mid / grade_blend);
    position_ += Direction(heading_mid) * ds + Vec3::Up() * (g * ds);
    heading_ += curvature * ds;
    const float fade = std::min({1.0f, s / bank_blend, (length_m - s) / bank_blend});
    points_.push_back({position_, width_, bank_deg * SmoothStep(fade)});
    distances_.push_back(length_m_ + s);
  }
  grade_ = grade;
  length_m_ += length_m;
}

std::vector<Vec3> RoadPath::Centreline(float lift_m) const {
  std::vector<Vec3> out;
  out.reserve(points_.size());
  for (const RoadPoint& p : points_) out.push_back(p.position + Vec3::Up() * lift_m);
  return out;
}

Vec3 RoadPath::PointAt(float s_m) const {
  if (points_.size() < 2) return points_.front().position;
  s_m = std::clamp(s_m, 0.0f, length_m_);
  // Finds the first point beyond s_m; at the path's end there is none, so the index drops back to
  // the last point. With points every 2 m, 9 falls between 8 and 10 and t is 0.5.
  auto it = std::upper_bound(distances_.begin(), distances_.end(), s_m);
  size_t i = std::min(static_cast<size_t>(it - distances_.begin()), points_.size() - 1);
  if (i == 0) return points_.front().position;
  const float span = distances_[i] - distances_[i - 1];
  const float t = span > 0 ? (s_m - distances_[i - 1]) / span : 0;
  return math::Lerp(points_[i - 1].position, points_[i].position, t);
}

float RoadPath::HeadingAt(float s_m) const {
  // Takes the chord over 1 m around the spot; at either end PointAt's clamp halves it, but it
  // still gives a direction.
  Vec3 a = PointAt(s_m - 0.5f), b = PointAt(s_m + 0.5f);
  return std::atan2(b.x - a.x, b.z - a.z) * math::kRad2Deg;
}

TriangleMesh BuildRoadMesh(const std::vector<RoadPoint>& points, const RoadMeshOptions& options) {
  TriangleMesh mesh;
  const size_t n = points.size();
  if (n < 2) return mesh;
  const float uv_length = options.uv_length_m > 0 ? options.uv_length_m : 8;
  float along = 0;
  for (size_t i = 0; i < n; ++i) {
    const RoadPoint& p = points[i];
    const Vec3 prev = points[i > 0 ? i - 1 : i].position;
    const Vec3 next = points[i + 1 < n ? i + 1 : i].position;
    Vec3 tangent = (next - prev).Normalized();
    Vec3 flat = Vec3{tangent.x, 0, tangent.z}.Normalized();
    // Built from the flattened tangent, so a slope does not tilt the cross direction; only the
    // bank does.
    Vec3 right = Vec3::Cross(Vec3::Up(), flat).Normalized();
    const float bank = p.bank_deg * math::kDeg2Rad;
    // A positive bank lowers the right edge and lifts the left one.
    Vec3 across = right * std::cos(bank) - Vec3::Up() * std::sin(bank);
    Vec3 normal = Vec3::Cross(tangent, across).Normalized();
    // Measured along the slope, unlike the path's horizontal distances, so the texture does not
    // stretch on grades.
    if (i > 0) along += Vec3::Distance(points[i - 1].position, p.position);
    const float half = p.width_m * 0.5f;
    const float v = along / uv_length;
    // Left goes in first: point i owns vertices 2i and 2i + 1, which the index loop below counts
    // on.
    mesh.positions.push_back(p.position - across * half);
    mesh.positions.push_back(p.position + across * half);
    mesh.normals.insert(mesh.normals.end(), {normal, normal});
    mesh.uvs.insert(mesh.uvs.end(), {Vec2{0, v}, Vec2{1, v}});
  }
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
    mesh.indices.insert(mesh.indices.end(), {l0, l1, r0, r0, l1, r1});
  }
  return mesh;
}

SceneObject& AddGround(Engine& engine, Vec3 centre, float size_m, std::string name,
                       float friction) {
  const float h = size_m * 0.5f;
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->positions = {{-h, 0, -h}, {-h, 0, h}, {h, 0, -h}, {h, 0, h}};
  mesh->normals.assign(4, Vec3::Up());
  mesh->uvs = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  mesh->indices = {0, 1, 2, 2, 1, 3};
  SceneObject& ground = engine.CreateObject(std::move(name));
  ground.transform().SetPosition(centre);
  ground.AddComponent<MeshCollider>(std::move(mesh)).set_friction(friction);
  return ground;
}

SceneObject& AddRoad(Engine& engine, const std::vector<RoadPoint>& points, std::string name,
                     const RoadMeshOptions& options, float friction) {
  // The points already carry world positions, so the transform is left alone; moving the object
  // would offset the road.
  SceneObject& road = engine.CreateObject(std::move(name));
  auto mesh = std::make_shared<const TriangleMesh>(BuildRoadMesh(points, options));
  road.AddComponent<MeshCollider>(std::move(mesh)).set_friction(friction);
  return road;
}

}  // namespace engine
