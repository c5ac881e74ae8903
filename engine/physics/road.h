// Roads built from a centreline: a path builder (straights, curves, grades, banking), the road's
// triangle mesh for collision and drawing, and a road object with its MeshCollider.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/physics/physics.h"

namespace engine {

struct RoadPoint {
  Vec3 position;  // on the centre of the surface
  float width_m = 8;
  // Roll of the surface about the road's direction; positive lifts the left edge (the outside
  // of a right-hand curve).
  float bank_deg = 0;
};

// Lays out a centreline piece by piece. Headings are degrees from +z towards +x (0 along +z, 90
// along +x); positive curve angles turn right. Grades are rise over horizontal run (0.1 is 10%)
// and change smoothly at the start of each piece; a curve's banking fades in and out.
class RoadPath {
 public:
  explicit RoadPath(Vec3 start = {}, float heading_deg = 0, float width_m = 8, float spacing_m = 2);

  RoadPath& Straight(float length_m, float grade = 0);
  RoadPath& Curve(float radius_m, float angle_deg, float grade = 0, float bank_deg = 0);
  // Width of the points laid from now on.
  RoadPath& Width(float width_m);

  const std::vector<RoadPoint>& points() const { return points_; }
  // The centre positions, raised by `lift_m` (an autopilot path sits on the surface).
  std::vector<Vec3> Centreline(float lift_m = 0) const;
  // Horizontal length laid so far.
  float length_m() const { return length_m_; }
  Vec3 end() const { return position_; }
  float heading_deg() const { return heading_ * math::kRad2Deg; }
  float grade() const { return grade_; }
  // The centre point and heading at a horizontal distance along the path (clamped to it).
  Vec3 PointAt(float s_m) const;
  float HeadingAt(float s_m) const;

 private:
  void Lay(float length_m, float curvature, float grade, float bank_deg);

  float spacing_;
  float width_;
  Vec3 position_;
  float heading_;  // radians
  float grade_ = 0;
  float length_m_ = 0;
  std::vector<RoadPoint> points_;
  std::vector<float> distances_;  // horizontal distance of each point
};

struct RoadMeshOptions {
  float uv_length_m = 8;  // road length one texture repeat covers
};

// Two vertices per point (left, right edge), triangles wound so that Cross(b - a, c - a) points
// out of the surface, uvs across (0 left, 1 right) and along the road.
TriangleMesh BuildRoadMesh(const std::vector<RoadPoint>& points,
                           const RoadMeshOptions& options = {});

// A square of level ground (two triangles facing up) around `centre`, as a static object with a
// MeshCollider: under roads a mesh is cheaper and more exact for wheel rays than a huge box.
SceneObject& AddGround(Engine& engine, Vec3 centre, float size_m, std::string name = "ground",
                       float friction = 0.8f);

// A static road object at the world origin holding the mesh in a MeshCollider.
SceneObject& AddRoad(Engine& engine, const std::vector<RoadPoint>& points,
                     std::string name = "road", const RoadMeshOptions& options = {},
                     float friction = 0.9f);

}  // namespace engine
