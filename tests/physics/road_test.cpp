// Roads from a centreline: where the pieces end, the mesh's width, banking and winding, and the
// road as a collider.
#include "engine/physics/road.h"

#include <gtest/gtest.h>

#include "engine/testing/host.h"
#include "tests/physics/contact_recorder.h"

namespace engine {
namespace {

TEST(RoadTest, PathPiecesEndWhereTheirGeometrySays) {
  struct Case {
    const char* label;
    float heading_deg;
    std::function<void(RoadPath&)> lay;
    Vec3 end;
    float end_heading_deg;
  };
  const Case cases[] = {
      {"straight along +z", 0, [](RoadPath& p) { p.Straight(100); }, {0, 0, 100}, 0},
      {"straight along +x", 90, [](RoadPath& p) { p.Straight(50); }, {50, 0, 0}, 90},
      {"right quarter turn", 0, [](RoadPath& p) { p.Curve(20, 90); }, {20, 0, 20}, 90},
      {"left quarter turn", 0, [](RoadPath& p) { p.Curve(20, -90); }, {-20, 0, 20}, -90},
      {"hairpin", 0, [](RoadPath& p) { p.Curve(15, 180); }, {30, 0, 0}, 180},
      {"s-bend",
       0,
       [](RoadPath& p) {
         p.Curve(30, 45);
         p.Curve(30, -45);
       },
       {2 * 30 * (1 - 0.70710678f), 0, 2 * 30 * 0.70710678f},
       0},
  };
  for (const Case& c : cases) {
    RoadPath path({0, 0, 0}, c.heading_deg);
    c.lay(path);
    EXPECT_NEAR(path.end().x, c.end.x, 0.05f) << c.label;
    EXPECT_NEAR(path.end().y, c.end.y, 0.05f) << c.label;
    EXPECT_NEAR(path.end().z, c.end.z, 0.05f) << c.label;
    float turn = std::remainder(path.heading_deg() - c.end_heading_deg, 360.0f);
    EXPECT_NEAR(turn, 0, 0.05f) << c.label;
  }
}

TEST(RoadTest, GradesRiseOverTheRunAndChangeSmoothly) {
  RoadPath path;
  path.Straight(100, 0.1f).Straight(100);
  // The grade eases in over the first metres, so the climb is a little under 10 m; then flat.
  EXPECT_GT(path.end().y, 9.0f);
  EXPECT_LT(path.end().y, 10.0f);
  EXPECT_NEAR(path.length_m(), 200, 1e-3f);
  EXPECT_NEAR(path.PointAt(150).y, path.end().y, 0.01f);
  // No step in the slope anywhere: an abrupt change would differ by 0.2 between neighbours.
  const auto& pts = path.points();
  float last_rise = 0, worst = 0;
  for (size_t i = 1; i < pts.size(); ++i) {
    float rise = pts[i].position.y - pts[i - 1].position.y;
    worst = std::max(worst, std::fabs(rise - last_rise));
    last_rise = rise;
  }
  EXPECT_LT(worst, 0.05f);
}

TEST(RoadTest, MeshSpansTheWidthFacesUpAndBanksIntoCurves) {
  RoadPath path({0, 0, 0}, 0, 10);
  path.Straight(20).Curve(40, 90, 0, 6).Straight(20);
  TriangleMesh mesh = BuildRoadMesh(path.points());
  const size_t n = path.points().size();
  ASSERT_EQ(mesh.positions.size(), 2 * n);
  ASSERT_EQ(mesh.normals.size(), 2 * n);
  ASSERT_EQ(mesh.uvs.size(), 2 * n);
  ASSERT_EQ(mesh.indices.size(), 6 * (n - 1));
  for (size_t i = 0; i < n; ++i)
    EXPECT_NEAR(Vec3::Distance(mesh.positions[2 * i], mesh.positions[2 * i + 1]), 10, 1e-3f);
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    Vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
         c = mesh.positions[mesh.indices[t + 2]];
    ASSERT_GT(Vec3::Cross(b - a, c - a).y, 0) << "triangle " << t / 3 << " faces down";
  }
  // Halfway round the right-hand curve the outside (left) edge is the higher one, by the bank.
  size_t mid = n / 2;
  float rise = mesh.positions[2 * mid].y - mesh.positions[2 * mid + 1].y;
  EXPECT_NEAR(rise, 10 * std::sin(6 * math::kDeg2Rad), 0.05f);
  EXPECT_GT(mesh.normals[2 * mid].x, 0.05f);  // tilted towards the curve's centre
  // On the straights the surface is level.
  EXPECT_NEAR(mesh.positions[0].y, mesh.positions[1].y, 1e-4f);
  EXPECT_NEAR(mesh.positions[2 * n - 2].y, mesh.positions[2 * n - 1].y, 1e-4f);
}

TEST(RoadTest, AFewPointsAreNoRoad) {
  EXPECT_TRUE(BuildRoadMesh({}).indices.empty());
  EXPECT_TRUE(BuildRoadMesh({RoadPoint{}}).indices.empty());
  RoadPath path;
  path.Straight(-5).Curve(0, 90).Curve(-3, 45);  // nothing sensible to lay
  EXPECT_EQ(path.points().size(), 1u);
  EXPECT_EQ(path.end(), Vec3{});
}

TEST(RoadTest, ARoadObjectHoldsWhatFallsOnIt) {
  testing::Host host;
  Engine& e = host.engine();
  RoadPath path({0, 0, 0}, 0, 8);
  path.Straight(30, 0.05f);
  SceneObject& road = AddRoad(e, path.points());
  ASSERT_NE(road.GetComponent<MeshCollider>(), nullptr);
  EXPECT_EQ(road.GetComponent<MeshCollider>()->mesh()->indices.size(),
            BuildRoadMesh(path.points()).indices.size());
  SceneObject& box = e.CreateObject("box");
  Vec3 over = path.PointAt(20);
  box.transform().SetPosition(over + Vec3{0, 3, 0});
  box.AddComponent<BoxCollider>();
  box.AddComponent<RigidBody>();
  auto& log = box.AddComponent<testing::ContactRecorder>();
  host.StepSeconds(2);
  ASSERT_EQ(log.collisions(), 1);
  EXPECT_EQ(log.entries[0].name, "road");
  EXPECT_NEAR(box.transform().position().y, over.y + 0.5f, 0.1f);
}

}  // namespace
}  // namespace engine
