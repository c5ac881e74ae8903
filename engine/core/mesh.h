// Triangle meshes in an object's own space, and the component that gives an object its shape
// for drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace engine {

struct Mesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // one per position; may be empty
  std::vector<Vec2> uvs;      // one per position; may be empty
  // One per position, multiplying the material's colour; may be empty (white).
  std::vector<Color> colors;
  std::vector<uint32_t> indices;  // three per triangle

  // A box of this size centred on `center`, with flat normals.
  static std::shared_ptr<Mesh> Box(Vec3 size, Vec3 center = {});
  // A cylinder along the x axis (a wheel), with `sides` facets.
  static std::shared_ptr<Mesh> Cylinder(float radius, float width, int sides = 16);
  // Appends another mesh moved by `offset`; colours where only one of the two has them come out
  // white on the other's vertices.
  void Append(const Mesh& other, Vec3 offset = {});
  // Appends another mesh in one colour.
  void Append(const Mesh& other, Vec3 offset, Color color);
  // Smooth normals from the faces (SmoothNormals).
  void ComputeNormals();
};

// Each corner gets the area-weighted sum of the normals of the faces around it.
std::vector<Vec3> SmoothNormals(std::span<const Vec3> positions, std::span<const uint32_t> indices);

// The shape an object's mesh renderer draws.
class MeshFilter : public Component {
 public:
  MeshFilter() = default;
  explicit MeshFilter(std::shared_ptr<const Mesh> mesh) : mesh_(std::move(mesh)) {}
  MeshFilter(const MeshFilter&) = default;
  const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }
  // A simpler mesh of the same surface, drawn instead once all of the mesh lies at least
  // `from_m` from the camera. It is only drawn: colliders and bounds keep to the mesh.
  void SetFarMesh(std::shared_ptr<const Mesh> mesh, float from_m) {
    far_mesh_ = std::move(mesh);
    far_from_m_ = from_m;
  }
  const std::shared_ptr<const Mesh>& far_mesh() const { return far_mesh_; }
  float far_from_m() const { return far_from_m_; }

 private:
  std::shared_ptr<const Mesh> mesh_;  // shared by clones; never changed in place
  std::shared_ptr<const Mesh> far_mesh_;
  float far_from_m_ = 0;
};

// A camera the renderer draws the scene from: its object's pose, looking along +z.
class Camera : public Component {
 public:
  float field_of_view_deg = 60;
  float near_clip = 0.3f;
  float far_clip = 1000;
  // The sky at the horizon, and the colour of the fog.
  Color background{0.55f, 0.72f, 0.9f, 1};
  // The sky straight up, blended from the horizon's colour; with alpha 0 the sky is the
  // background alone.
  Color zenith{0, 0, 0, 0};
};

}  // namespace engine
