// The ground of every level meets its road: along the centre line, every 2 m, the ground at each
// edge lies at the road's surface or falls away from it on an embankment no steeper than 45
// degrees, and nowhere does it rise through the road.
#include "scenes/terrain.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>

#include "scenes/level_data.h"

namespace scenes {
namespace {

using engine::Mesh;
using engine::Vec3;

// The highest surface of a mesh over a point of the map, from its triangles sorted into cells.
class HeightQuery {
 public:
  explicit HeightQuery(const Mesh& mesh) : mesh_(mesh) {
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      const Vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                 c = mesh.positions[mesh.indices[t + 2]];
      const int x0 = Cell(std::min({a.x, b.x, c.x})), x1 = Cell(std::max({a.x, b.x, c.x}));
      const int z0 = Cell(std::min({a.z, b.z, c.z})), z1 = Cell(std::max({a.z, b.z, c.z}));
      for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) cells_[Key(x, z)].push_back(t);
    }
  }

  std::optional<float> At(float x, float z) const {
    auto it = cells_.find(Key(Cell(x), Cell(z)));
    if (it == cells_.end()) return std::nullopt;
    std::optional<float> top;
    for (size_t t : it->second) {
      const Vec3 a = mesh_.positions[mesh_.indices[t]], b = mesh_.positions[mesh_.indices[t + 1]],
                 c = mesh_.positions[mesh_.indices[t + 2]];
      const float det = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
      if (std::fabs(det) < 1e-9f) continue;
      const float l1 = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / det;
      const float l2 = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / det;
      const float l3 = 1 - l1 - l2;
      constexpr float kEps = -1e-4f;
      if (l1 < kEps || l2 < kEps || l3 < kEps) continue;
      const float y = l1 * a.y + l2 * b.y + l3 * c.y;
      if (!top || y > *top) top = y;
    }
    return top;
  }

 private:
  static int Cell(float v) { return static_cast<int>(std::floor(v / 4)); }
  static int64_t Key(int x, int z) { return (static_cast<int64_t>(x) << 32) ^ (z & 0xFFFFFFFF); }
  const Mesh& mesh_;
  std::unordered_map<int64_t, std::vector<size_t>> cells_;
};

// The ground that bounds the world, or the ground as it is drawn from afar: each piece in its far
// version where it has one.
enum class Seen { kCollider, kFromAfar };

Mesh GroundAs(const TerrainMeshes& terrain, Seen seen) {
  if (seen == Seen::kCollider) return *terrain.collision;
  Mesh all;
  for (const TerrainPiece& piece : terrain.pieces) all.Append(piece.far ? *piece.far : *piece.mesh);
  return all;
}

const char* Name(Seen seen) { return seen == Seen::kCollider ? "collider" : "far ground"; }

using Edge = std::array<float, 6>;

// An edge by its ends' positions, the same whichever way round it is given.
Edge EdgeOf(Vec3 a, Vec3 b) {
  if (std::tie(b.x, b.y, b.z) < std::tie(a.x, a.y, a.z)) std::swap(a, b);
  return {a.x, a.y, a.z, b.x, b.y, b.z};
}

// Edges that only one triangle of the mesh uses, each with the corner across from it.
std::map<Edge, Vec3> OpenEdges(const Mesh& mesh) {
  std::map<Edge, std::pair<int, Vec3>> uses;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    for (int e = 0; e < 3; ++e) {
      auto& [count, across] = uses[EdgeOf(mesh.positions[mesh.indices[t + e]],
                                          mesh.positions[mesh.indices[t + (e + 1) % 3]])];
      ++count;
      across = mesh.positions[mesh.indices[t + (e + 2) % 3]];
    }
  std::map<Edge, Vec3> open;
  for (const auto& [edge, use] : uses)
    if (use.first == 1) open.emplace(edge, use.second);
  return open;
}

TEST(Terrain, EveryLevelsRoadLiesOnTheGround) {
  for (const LevelData& level : GameLevels()) {
    const engine::RoadPath path = BuildRoadPath(level);
    TerrainOptions options;
    options.seed = static_cast<uint32_t>(level.level);
    const TerrainMeshes terrain = BuildTerrain(path.points(), options);
    const Mesh road = engine::BuildRoadMesh(path.points());
    const HeightQuery ground(*terrain.collision), surface(road);
    const float half = level.road_width / 2;
    int failures = 0;
    for (float s = 0; s <= path.length_m() && failures < 5; s += 2) {
      const Vec3 c = path.PointAt(s);
      const float heading = path.HeadingAt(s) * engine::math::kDeg2Rad;
      const Vec3 right{std::cos(heading), 0, -std::sin(heading)};
      auto at = [&](const HeightQuery& q, float offset) {
        const Vec3 p = c + right * offset;
        return q.At(p.x, p.z);
      };
      const std::string where = "level " + std::to_string(level.level) + " at " +
                                std::to_string(static_cast<int>(s)) + " m";
      // Nothing of the ground shows through the road.
      for (float o = -half + 0.3f; o <= half - 0.3f; o += 0.5f) {
        const auto g = at(ground, o), r = at(surface, o);
        ASSERT_TRUE(r) << where;
        if (g && *g > *r + 0.02f) {
          ADD_FAILURE() << where << ": the ground is " << *g - *r << " m above the road at " << o
                        << " m across";
          ++failures;
        }
      }
      for (float sign : {-1.0f, 1.0f}) {
        const float edge = sign * (half - 0.05f);
        const auto road_edge = at(surface, edge);
        ASSERT_TRUE(road_edge) << where;
        // Just beyond the edge: within 0.5 m of the road's surface, or below it with an
        // embankment down to there.
        std::optional<float> prev = at(ground, sign * (half + 0.05f));
        if (!prev || *prev > *road_edge + 0.5f) {
          ADD_FAILURE() << where << ": no ground at the " << (sign < 0 ? "left" : "right")
                        << " edge, or above it";
          ++failures;
          continue;
        }
        // Outwards, while the ground lies below the road, it falls by at most 1 m a metre.
        for (float o = half + 0.55f; o <= half + 20 && *prev < *road_edge; o += 0.5f) {
          const auto g = at(ground, sign * o);
          if (!g) break;
          if (*prev - *g > 0.5f * 1.02f) {
            ADD_FAILURE() << where << ": the " << (sign < 0 ? "left" : "right")
                          << " embankment falls " << (*prev - *g) / 0.5f << " m a metre at " << o
                          << " m";
            ++failures;
            break;
          }
          prev = g;
        }
      }
    }
    EXPECT_EQ(failures, 0) << "level " << level.level;
  }
}

// Beside every road the ground is whole: each point of the map within 40 m of the road lies over
// the ground, under the road too, so no sky shows through a crack where they meet, nor in under
// a road edge that a low view slips beneath.
TEST(Terrain, TheGroundHasNoHolesNearTheRoad) {
  for (const LevelData& level : GameLevels()) {
    const engine::RoadPath path = BuildRoadPath(level);
    const TerrainMeshes terrain = BuildTerrain(path.points(), {.seed = 1});
    const Mesh road = engine::BuildRoadMesh(path.points());
    for (const Vec3& v : terrain.collision->positions)
      ASSERT_TRUE(std::isfinite(v.y)) << "level " << level.level;
    for (Seen seen : {Seen::kCollider, Seen::kFromAfar}) {
      const Mesh mesh = GroundAs(terrain, seen);
      const HeightQuery ground(mesh), surface(road);
      int holes = 0;
      std::string first;
      for (float s = 0; s <= path.length_m(); s += 0.5f) {
        const Vec3 c = path.PointAt(s);
        const float heading = path.HeadingAt(s) * engine::math::kDeg2Rad;
        const Vec3 right{std::cos(heading), 0, -std::sin(heading)};
        for (float o = -40; o <= 40; o += 0.37f) {
          const Vec3 p = c + right * o;
          const auto g = ground.At(p.x, p.z), r = surface.At(p.x, p.z);
          if (g && (!r || *g < *r)) continue;
          if (holes++ < 1 || holes % 10 == 0)
            first += " at " + std::to_string(s) + " m, " + std::to_string(o) + " m across (" +
                     std::to_string(p.x) + ", " + std::to_string(p.z) + ")";
        }
      }
      EXPECT_EQ(holes, 0) << Name(seen) << ", level " << level.level << first << " (" << holes
                          << " in all)";
    }
  }
}

// Every open edge of the ground and of the road, anywhere inside the map, has ground just beyond
// it: the strips, the grid around them and the ground under the road overlap wherever they meet,
// so no crack opens between them however far from the road, however thin.
TEST(Terrain, EveryOpenEdgeOfTheGroundIsCoveredBeyond) {
  for (const LevelData& level : GameLevels()) {
    const engine::RoadPath path = BuildRoadPath(level);
    const TerrainMeshes terrain = BuildTerrain(path.points(), {.seed = 1});
    const Mesh road = engine::BuildRoadMesh(path.points());
    for (Seen seen : {Seen::kCollider, Seen::kFromAfar}) {
      const Mesh ground = GroundAs(terrain, seen);
      const HeightQuery ground_at(ground);
      float min_x = 1e30f, max_x = -1e30f, min_z = 1e30f, max_z = -1e30f;
      for (const Vec3& v : ground.positions) {
        min_x = std::min(min_x, v.x), max_x = std::max(max_x, v.x);
        min_z = std::min(min_z, v.z), max_z = std::max(max_z, v.z);
      }
      int holes = 0;
      std::string first;
      for (const Mesh* mesh : {&ground, &road}) {
        for (const auto& [edge, c] : OpenEdges(*mesh)) {
          const Vec3 a{edge[0], edge[1], edge[2]}, b{edge[3], edge[4], edge[5]};
          engine::Vec2 normal{b.z - a.z, a.x - b.x};
          const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y);
          if (length < 1e-4f) continue;
          normal = normal * (1 / length);
          // Outwards: away from the triangle's third corner.
          if (normal.x * (c.x - a.x) + normal.y * (c.z - a.z) > 0) normal = normal * -1.0f;
          const int steps = static_cast<int>(std::ceil(length / 0.1f));
          for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            const float x = a.x + (b.x - a.x) * t + normal.x * 0.02f;
            const float z = a.z + (b.z - a.z) * t + normal.y * 0.02f;
            // The map's own border.
            if (x < min_x + 0.5f || x > max_x - 0.5f || z < min_z + 0.5f || z > max_z - 0.5f)
              continue;
            if (ground_at.At(x, z)) continue;
            if (holes++ < 3)
              first += " at (" + std::to_string(x) + ", " + std::to_string(z) + ")" +
                       (mesh == &road ? " beside the road" : "");
          }
        }
      }
      EXPECT_EQ(holes, 0) << Name(seen) << ", level " << level.level << first << " (" << holes
                          << " in all)";
    }
  }
}

// Each piece's far version keeps every edge that the piece shares with another, so the two meet
// without a crack whichever version each is drawn in, and it draws far fewer triangles; under the
// strips the grid is drawn as it is.
TEST(Terrain, TheFarGroundMeetsEveryPieceBesideIt) {
  for (const LevelData& level : GameLevels()) {
    const engine::RoadPath path = BuildRoadPath(level);
    const TerrainMeshes terrain = BuildTerrain(path.points(), {.seed = 1});
    std::map<Edge, int> borders;  // open edges, by how many pieces have them
    std::vector<std::map<Edge, Vec3>> open;
    for (const TerrainPiece& piece : terrain.pieces) {
      open.push_back(OpenEdges(*piece.mesh));
      for (const auto& edge : open.back()) ++borders[edge.first];
    }
    size_t near_triangles = 0, far_triangles = 0;
    int missing = 0;
    for (size_t p = 0; p < terrain.pieces.size(); ++p) {
      const TerrainPiece& piece = terrain.pieces[p];
      near_triangles += piece.mesh->indices.size() / 3;
      if (!piece.far) {
        far_triangles += piece.mesh->indices.size() / 3;
        continue;
      }
      far_triangles += piece.far->indices.size() / 3;
      EXPECT_GT(piece.far_from_m, 0);
      std::set<Edge> edges;
      const Mesh& far = *piece.far;
      for (size_t t = 0; t + 2 < far.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e)
          edges.insert(EdgeOf(far.positions[far.indices[t + e]],
                              far.positions[far.indices[t + (e + 1) % 3]]));
      for (const auto& edge : open[p])
        if (borders[edge.first] > 1 && !edges.count(edge.first)) ++missing;
    }
    EXPECT_EQ(missing, 0) << "level " << level.level << ": shared edges the far ground leaves out";
    EXPECT_LT(far_triangles * 2, near_triangles) << "level " << level.level;

    // Where the strips lie over the grid, the far grid is the grid itself: were it lower, a low
    // view could slip in under a strip's edge and out through the hole beneath the strips.
    Mesh grid, far_grid;
    for (size_t p = terrain.strip_pieces; p < terrain.pieces.size(); ++p) {
      const TerrainPiece& piece = terrain.pieces[p];
      grid.Append(*piece.mesh);
      far_grid.Append(piece.far ? *piece.far : *piece.mesh);
    }
    const HeightQuery grid_at(grid), far_grid_at(far_grid);
    int apart = 0;
    for (size_t p = 0; p < terrain.strip_pieces; ++p)
      for (const Vec3& v : terrain.pieces[p].mesh->positions) {
        const auto a = grid_at.At(v.x, v.z), b = far_grid_at.At(v.x, v.z);
        if (a && (!b || std::fabs(*a - *b) > 1e-3f)) ++apart;
      }
    EXPECT_EQ(apart, 0) << "level " << level.level << ": points under the strips";
  }
}

// The ground is drawn from above only, so every triangle of every piece, near and far, faces up;
// a parapet stands upright and is seen from both sides, so each of its faces comes with its
// reverse.
TEST(Terrain, EveryDrawnTriangleFacesUpOrIsAnUprightFaceWithItsReverse) {
  for (const LevelData& level : GameLevels()) {
    const TerrainMeshes terrain = BuildTerrain(BuildRoadPath(level).points(), {.seed = 1});
    int down = 0, one_way = 0;
    for (const TerrainPiece& piece : terrain.pieces)
      for (const auto& mesh : {piece.mesh, piece.far}) {
        if (!mesh) continue;
        std::set<std::array<uint32_t, 3>> upright;
        for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
          const uint32_t a = mesh->indices[t], b = mesh->indices[t + 1], c = mesh->indices[t + 2];
          const Vec3 n = Vec3::Cross(mesh->positions[b] - mesh->positions[a],
                                     mesh->positions[c] - mesh->positions[a]);
          if (std::fabs(n.y) <= 1e-3f * n.Length())
            upright.insert({a, b, c});
          else
            down += n.y < 0;
        }
        for (const auto& [a, b, c] : upright)
          one_way += !upright.count({a, c, b}) && !upright.count({b, a, c}) &&
                     !upright.count({c, b, a});
      }
    EXPECT_EQ(down, 0) << "level " << level.level << ": triangles facing down";
    EXPECT_EQ(one_way, 0) << "level " << level.level << ": upright faces without their reverse";
  }
}

// The same road and seed give the same ground; another seed gives other hills.
TEST(Terrain, TheGroundIsTheSameOnEveryBuild) {
  const engine::RoadPath path = BuildRoadPath(GameLevels().front());
  const TerrainMeshes a = BuildTerrain(path.points(), {.seed = 4});
  const TerrainMeshes b = BuildTerrain(path.points(), {.seed = 4});
  const TerrainMeshes c = BuildTerrain(path.points(), {.seed = 5});
  EXPECT_EQ(a.collision->positions, b.collision->positions);
  EXPECT_EQ(a.collision->indices, b.collision->indices);
  EXPECT_NE(a.collision->positions, c.collision->positions);
}

}  // namespace
}  // namespace scenes
