// The physics world: fixed steps, bodies and their objects, and the contact reports.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/physics/physics.h"
#include "engine/testing/host.h"
#include "tests/physics/contact_recorder.h"

namespace engine {
namespace {

using testing::ContactRecorder;
using testing::Host;

// A static slab, as it has no RigidBody. It is 1 m thick and centred at y -0.5, which puts its top
// at y 0, so the resting heights below can be read as heights above the ground.
SceneObject& Ground(Engine& e, std::string name = "ground") {
  SceneObject& g = e.CreateObject(std::move(name));
  g.set_tag("Terrain");
  g.transform().SetPosition({0, -0.5f, 0});
  g.AddComponent<BoxCollider>(Vec3{50, 1, 50});
  return g;
}

// The default collider is a 1 m cube, so a box at rest on the ground has its centre at y 0.5. The
// position is the centre too: a box made at y 3 has 2.5 m to fall.
SceneObject& Box(Engine& e, std::string name, Vec3 position, float mass = 1) {
  SceneObject& b = e.CreateObject(std::move(name));
  b.transform().SetPosition(position);
  b.AddComponent<BoxCollider>();
  b.AddComponent<RigidBody>(mass);
  return b;
}

PhysicsWorld& World(Host& host) { return host.engine().Module<PhysicsWorld>(); }

// The underside falls 2.5 m, which takes sqrt(2 * 2.5 / 9.81), about 0.71 s, and ends at about 7
// m/s. The first 1.5 s therefore hold the landing and some rest after it.
TEST(PhysicsWorldTest, BoxLandingReportsOneCollisionNamingTheGroundAndNoneWhileItRests) {
  Host host;
  Engine& e = host.engine();
  auto& ground_log = Ground(e).AddComponent<ContactRecorder>();
  SceneObject& box = Box(e, "box", {0, 3, 0});
  auto& box_log = box.AddComponent<ContactRecorder>();

  host.StepSeconds(1.5);
  ASSERT_EQ(box_log.collisions(), 1);
  EXPECT_EQ(box_log.entries[0].name, "ground");
  EXPECT_EQ(box_log.entries[0].tag, "Terrain");
  EXPECT_GT(box_log.entries[0].normal.y, 0.9f);              // pointing up, out of the ground
  EXPECT_LT(box_log.entries[0].relative_velocity.y, -5.0f);  // it was falling at ~7 m/s
  ASSERT_EQ(ground_log.collisions(), 1);
  EXPECT_EQ(ground_log.entries[0].name, "box");
  // Each side gets the normal from its own point of view: up for the box, down for the ground.
  EXPECT_LT(ground_log.entries[0].normal.y, -0.9f);

  // Resting, then asleep: the contact lasts but is not reported again.
  host.StepSeconds(4);
  EXPECT_EQ(box_log.collisions(), 1);
  EXPECT_EQ(ground_log.collisions(), 1);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
  EXPECT_TRUE(box.GetComponent<RigidBody>()->sleeping());
}

TEST(PhysicsWorldTest, ObjectsFollowTheirBodiesAndAMoveByHandTeleportsTheBody) {
  Host host;
  Engine& e = host.engine();
  SceneObject& box = Box(e, "box", {0, 20, 0});
  host.StepSeconds(1);
  // Free fall for about a second: 20 - g/2.
  EXPECT_NEAR(box.transform().position().y, 20 - 9.81f / 2, 0.3f);
  auto& body = *box.GetComponent<RigidBody>();
  EXPECT_NEAR(body.velocity().y, -9.81f, 0.3f);

  // Writing the transform of an object with a body must move the body as well; otherwise the next
  // step would carry the object back to where the body was.
  box.transform().SetPosition({10, 30, 0});
  // Two default frames are 2/60 s, about 0.033 s, which is longer than the 0.02 s fixed step.
  host.Step(2);  // at least one fixed step
  EXPECT_NEAR(body.position().x, 10, 1e-4f);
  // The body goes on falling at about 10 m/s after the move, some 0.2 m per fixed step, hence the
  // wide tolerance.
  EXPECT_NEAR(body.position().y, 30, 0.5f);
  EXPECT_LT(body.velocity().y, -9.5f);  // a teleport keeps the velocity
}

TEST(PhysicsWorldTest, NoStepsWhileTheGameClockIsStopped) {
  Host host;
  Engine& e = host.engine();
  SceneObject& box = Box(e, "box", {0, 20, 0});
  e.SetTimeScale(0);
  host.Step(60);
  EXPECT_EQ(World(host).step_count(), 0);
  // Compared exactly: with no step taken, nothing may have touched the position.
  EXPECT_EQ(box.transform().position().y, 20);
  e.SetTimeScale(1);
  host.Step(60);
  // One second of game time at 0.02 s per step is 50 steps. A higher count would mean that the
  // stopped frames had been saved up and caught up afterwards.
  EXPECT_EQ(World(host).step_count(), 50);
  EXPECT_LT(box.transform().position().y, 20);
}

TEST(PhysicsWorldTest, FixedStepsFromTheGameClockWithACapOnCatchingUp) {
  // One run of the clock: frames of frame_dt seconds at a time scale of rate, with at most cap
  // fixed steps in a frame, and the total number of steps expected.
  struct Case {
    double frame_dt;
    int frames;
    double rate;
    int cap;
    int64_t steps;
  };
  const Case cases[] = {
      {1.0 / 60, 60, 1, 10, 50},    // a second of frames: fifty steps
      {0.02, 7, 1, 10, 7},          // one step per frame when frames match the step
      {1.0 / 60, 60, 0.5, 10, 25},  // slow motion: half the steps
      {1.0 / 3, 1, 1, 3, 3},        // a long frame catches up by the cap only
      {1.0 / 3, 1, 1, 20, 16},      // ... or fully when the cap allows
  };
  for (const Case& c : cases) {
    testing::HostOptions options;
    options.dt = c.frame_dt;
    Host host(options);
    Box(host.engine(), "box", {0, 5, 0});
    // The cap and the rate must be in place before the first frame. A frame of 1/3 s holds 16
    // whole steps of 0.02 s (0.333 / 0.02 = 16.7): a cap of 20 lets all 16 run, a cap of 3 stops
    // after three.
    World(host).set_max_steps_per_frame(c.cap);
    host.engine().SetTimeScale(c.rate);
    host.Step(c.frames);
    EXPECT_EQ(World(host).step_count(), c.steps) << "frame " << c.frame_dt << " rate " << c.rate;
  }
}

TEST(PhysicsWorldTest, TriggerReportsOnceOnEachSideAndNeverPushes) {
  Host host;
  Engine& e = host.engine();
  SceneObject& zone = e.CreateObject("zone");
  zone.transform().SetPosition({0, 0, 10});
  // The zone reaches from z 8 to z 12. The mover's front face is 0.5 m ahead of its centre, so at
  // 5 m/s it touches the zone when the centre is at z 7.5, after 1.5 s.
  auto& trigger = zone.AddComponent<BoxCollider>(Vec3{6, 6, 4});
  trigger.set_is_trigger(true);
  auto& zone_log = zone.AddComponent<ContactRecorder>();
  // A static collider inside the trigger is not reported: triggers only see moving bodies.
  SceneObject& post = e.CreateObject("post");
  post.transform().SetPosition({2, 0, 10});
  post.AddComponent<BoxCollider>();

  SceneObject& mover = Box(e, "mover", {0, 0, 0});
  auto& body = *mover.GetComponent<RigidBody>();
  // Without gravity the mover keeps a straight line and a constant speed, so any change in its
  // velocity would have to come from the trigger.
  body.set_use_gravity(false);
  body.SetVelocity({0, 0, 5});
  auto& mover_log = mover.AddComponent<ContactRecorder>();

  host.StepSeconds(2.5);  // into the zone and halfway through
  ASSERT_EQ(zone_log.triggers(), 1);
  EXPECT_EQ(zone_log.entries[0].name, "mover");
  ASSERT_EQ(mover_log.triggers(), 1);
  EXPECT_EQ(mover_log.entries[0].name, "zone");
  EXPECT_NEAR(body.velocity().z, 5, 1e-3f);
  EXPECT_EQ(zone_log.collisions() + mover_log.collisions(), 0);

  // Out the far side, then back in from the start: a second report.
  host.StepSeconds(2);
  // Leaving the zone adds no entry; only entering is recorded.
  EXPECT_EQ(zone_log.triggers(), 1);
  // The teleport keeps the 5 m/s, so the mover makes the same pass again without a new push.
  mover.transform().SetPosition({0, 0, 0});
  host.StepSeconds(2.5);
  EXPECT_EQ(zone_log.triggers(), 2);
  EXPECT_EQ(mover_log.triggers(), 2);
}

TEST(PhysicsWorldTest, ABodyMadeOfChildCollidersHearsEveryPart) {
  Host host;
  Engine& e = host.engine();
  auto& ground_log = Ground(e).AddComponent<ContactRecorder>();
  SceneObject& cart = e.CreateObject("cart");
  cart.transform().SetPosition({0, 2, 0});
  // The cart has a body but no collider of its own. The foot has a collider but no body, and it
  // attaches to the nearest one above it, the cart's.
  cart.AddComponent<RigidBody>(10);
  auto& cart_log = cart.AddComponent<ContactRecorder>();
  SceneObject& foot = e.CreateObject("foot", &cart);
  foot.transform().SetLocalPosition({0, -0.5f, 0});
  foot.AddComponent<BoxCollider>(Vec3{2, 0.2f, 2});

  host.StepSeconds(2);
  ASSERT_EQ(cart_log.collisions(), 1);  // the body's object hears its child's contact
  EXPECT_EQ(cart_log.entries[0].name, "ground");
  // The two sides name different objects: the cart's script hears for the whole body, while the
  // ground is told which child touched it.
  ASSERT_EQ(ground_log.collisions(), 1);
  EXPECT_EQ(ground_log.entries[0].name, "foot");  // the part that touched
  // The foot (0.2 high, 0.5 below the pivot) rests on the ground.
  EXPECT_NEAR(cart.transform().position().y, 0.6f, 0.05f);
  EXPECT_EQ(foot.GetComponent<BoxCollider>()->attached_rigidbody(), cart.GetComponent<RigidBody>());
}

TEST(PhysicsWorldTest, ClonesCopySettingsAndBuildTheirOwnBodies) {
  Host host;
  Engine& e = host.engine();
  Ground(e);
  SceneObject& original = Box(e, "crate", {0, 1, 0}, 3);
  // Resized after the collider was added, so the clone must copy the current size and not the
  // default. At y 1 the 2 m crate already stands on the ground.
  original.GetComponent<BoxCollider>()->set_size({2, 2, 2});
  host.StepSeconds(1);

  SceneObject& copy = e.Clone(original, {5, 4, 0}, Quat::Identity());
  auto* copy_body = copy.GetComponent<RigidBody>();
  ASSERT_NE(copy_body, nullptr);
  EXPECT_EQ(copy_body->mass(), 3);
  EXPECT_EQ(copy.GetComponent<BoxCollider>()->size(), (Vec3{2, 2, 2}));
  host.StepSeconds(2);
  // A clone that had fallen back to the default 1 m cube would rest at 0.5 instead.
  EXPECT_NEAR(copy.transform().position().y, 1.0f, 0.05f);  // landed on its own 2 m box
  EXPECT_NEAR(copy.transform().position().x, 5.0f, 0.05f);
  EXPECT_NEAR(original.transform().position().x, 0.0f, 0.05f);
}

TEST(PhysicsWorldTest, SwitchingAnObjectOffTakesItOutAndBackInReportsAgain) {
  Host host;
  Engine& e = host.engine();
  Ground(e);
  SceneObject& box = Box(e, "box", {0, 0.6f, 0});
  auto& log = box.AddComponent<ContactRecorder>();
  host.StepSeconds(1);
  EXPECT_EQ(log.collisions(), 1);
  // The ray starts above the box and points down, so it meets the box before the ground. The
  // ASSERT guards the dereference on the next line.
  ASSERT_TRUE(World(host).Raycast({0, 5, 0}, {0, -1, 0}, 10));
  EXPECT_EQ(World(host).Raycast({0, 5, 0}, {0, -1, 0}, 10)->collider->game_object().name(), "box");

  box.SetActive(false);
  host.Step();
  EXPECT_EQ(World(host).Raycast({0, 5, 0}, {0, -1, 0}, 10)->collider->game_object().name(),
            "ground");
  box.SetActive(true);
  host.StepSeconds(0.5);
  // Coming back counts as a new contact even though the box was already lying on the ground when
  // it was switched off.
  EXPECT_EQ(log.collisions(), 2);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
}

// Destroys itself and switches the other party off in the middle of the reports.
struct Wrecker : Script {
  void OnCollisionEnter(const Collision& c) override {
    // The other party is switched off first, while this script's own object has not yet been told
    // to go.
    c.game_object->SetActive(false);
    game_object().engine().Destroy(game_object());
  }
};

TEST(PhysicsWorldTest, HandlersMayDestroyAndSwitchOffObjectsDuringReports) {
  Host host;
  Engine& e = host.engine();
  SceneObject& ground = Ground(e);  // older, so it hears the report first
  ground.AddComponent<Wrecker>();
  // The Ref turns false once the object is destroyed, so it can still be tested after the steps,
  // when the plain reference must no longer be used.
  Ref<SceneObject> ground_ref = ground;
  SceneObject& box = Box(e, "box", {0, 2, 0});
  auto& box_log = box.AddComponent<ContactRecorder>();
  host.StepSeconds(1.5);
  EXPECT_FALSE(ground_ref);
  EXPECT_FALSE(box.active_self());
  // The box was switched off before its own report: it heard nothing.
  EXPECT_EQ(box_log.collisions(), 0);
  // With the ground gone, the box falls when it comes back.
  box.SetActive(true);
  host.StepSeconds(1);
  // The box comes back at about y 0.5 and a second of free fall covers nearly 5 m, so the bound is
  // passed with room to spare.
  EXPECT_LT(box.transform().position().y, -1.0f);
  // Only the box is left; a body kept for the destroyed ground would make this 2.
  EXPECT_EQ(World(host).collision_object_count(), 1u);
}

TEST(PhysicsWorldTest, MeshCollidersHoldBodiesAndBadMeshesAreLeftOutWithALogLine) {
  Host host;
  Engine& e = host.engine();
  auto quad = std::make_shared<TriangleMesh>();
  quad->positions = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, -5}, {5, 0, 5}};
  // Both triangles are wound so that Cross(b - a, c - a) points up, towards the box that lands on
  // them.
  quad->indices = {0, 1, 2, 2, 1, 3};
  SceneObject& floor = e.CreateObject("floor");
  floor.AddComponent<MeshCollider>(quad);
  SceneObject& held = Box(e, "held", {0, 2, 0});

  // One way to break a good mesh: the object's name, the change made to a copy of the quad, and
  // the log line that must name both the object and the fault.
  struct Broken {
    const char* name;
    std::function<void(TriangleMesh&)> spoil;
    const char* line;
  };
  const Broken broken[] = {
      {"far index", [](TriangleMesh& m) { m.indices[4] = 9; },
       "MeshCollider on far index is left out: index 9 is beyond its 4 vertices"},
      {"odd count", [](TriangleMesh& m) { m.indices.pop_back(); },
       "MeshCollider on odd count is left out: its index count is not a multiple of 3"},
      {"not finite", [](TriangleMesh& m) { m.positions[2].y = std::nanf(""); },
       "MeshCollider on not finite is left out: vertex 2 is not a finite position"},
      {"empty", [](TriangleMesh& m) { m = {}; },
       "MeshCollider on empty is left out: the mesh is empty"},
  };
  std::vector<SceneObject*> dropped;
  float x = 20;
  for (const Broken& b : broken) {
    // A fresh copy for each case, so that the damage reaches neither the good floor, which shares
    // quad, nor the next case.
    auto mesh = std::make_shared<TriangleMesh>(*quad);
    b.spoil(*mesh);
    SceneObject& bad = e.CreateObject(b.name);
    bad.transform().SetPosition({x, 0, 0});
    bad.AddComponent<MeshCollider>(mesh);
    dropped.push_back(&Box(e, std::string("over ") + b.name, {x, 2, 0}));
    // The quads are 10 m wide, so 20 m between centres leaves a gap and each box has only its own
    // floor beneath it.
    x += 20;
  }
  SceneObject& no_mesh = e.CreateObject("no mesh");
  no_mesh.AddComponent<MeshCollider>();

  host.StepSeconds(2);
  EXPECT_NEAR(held.transform().position().y, 0.5f, 0.05f);
  for (size_t i = 0; i < dropped.size(); ++i) {
    // dropped was filled in the order of broken, so the same index gives a box and the mesh it
    // should have fallen through.
    EXPECT_LT(dropped[i]->transform().position().y, -5.0f) << broken[i].name;
    EXPECT_TRUE(host.HasLogLine(broken[i].line)) << broken[i].line;
  }
  EXPECT_TRUE(host.HasLogLine("MeshCollider on no mesh is left out: it has no mesh"));
}

TEST(PhysicsWorldTest, SceneLoadsFreeEveryBodyOfTheOldScene) {
  testing::HostOptions options;
  options.register_scenes = [](Engine& e) {
    e.RegisterScene(0, "menu", [](Engine& e) { Box(e, "box", {0, 5, 0}); });
    e.RegisterScene(1, "1", [](Engine& e) {
      Ground(e);
      Box(e, "box", {0, 2, 0});
    });
  };
  Host host(options);
  host.LoadScene(0);
  // Ten frames are about 0.17 s: the menu's box is still in the air, with a live body, when the
  // next scene replaces it.
  host.Step(10);
  host.LoadScene(1);
  host.StepSeconds(2);
  ASSERT_NE(host.engine().FindByName("box"), nullptr);
  EXPECT_NEAR(host.engine().FindByName("box")->transform().position().y, 0.5f, 0.05f);
  // The ground and the new box. The menu's box has the same name, so only this count would show
  // that its body had stayed behind.
  EXPECT_EQ(World(host).collision_object_count(), 2u);
}

}  // namespace
}  // namespace engine
