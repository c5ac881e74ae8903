// The physics world and its components: colliders, rigid bodies, triggers and contact reports.
//
// One PhysicsWorld per engine (Engine::Module<PhysicsWorld>()), stepped in fixed 0.02 s steps of
// the game clock. Components register when they are enabled and leave when disabled; Bullet
// objects are (re)built lazily before the next step, so a component's settings may be changed
// right after AddComponent. Scene objects follow their bodies after every step; moving a body's
// object by hand teleports the body. Contacts that begin during a step are reported after it:
// Script::OnTriggerEnter on both sides of a trigger overlap, Script::OnCollisionEnter on both
// sides of a touch between two solid colliders; one report per pair when the contact begins.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/mesh.h"
#include "engine/core/scene_object.h"

namespace engine {

class RigidBody;
class PhysicsWorld;

namespace detail {
struct PhysicsImpl;
struct PhysicsRecord;
}  // namespace detail

// Roads and terrain hand the same triangles to their MeshCollider and to a renderer.
using TriangleMesh = Mesh;

// Base of the colliders. Solid colliders of an object with a RigidBody (or of its children) move
// with that body; colliders with no body above them are static. A trigger reports overlaps and
// never pushes anything; triggers see moving bodies only, not static colliders or other triggers.
class Collider : public Component {
 public:
  ~Collider() override;

  Vec3 center() const { return center_; }
  void set_center(Vec3 center);
  bool is_trigger() const { return is_trigger_; }
  void set_is_trigger(bool is_trigger);
  // Surface values; a body made of several colliders uses those of its first one.
  float friction() const { return friction_; }
  void set_friction(float friction);
  float restitution() const { return restitution_; }
  void set_restitution(float restitution);

  // The body this collider moves with, or nullptr for a static collider or a trigger.
  RigidBody* attached_rigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider() = default;
  // Copies settings only; the copy registers with the world when its object enables it.
  Collider(const Collider& other);
  // Marks the collider for a rebuild before the next step.
  void Changed();

 private:
  friend struct detail::PhysicsImpl;
  Vec3 center_;
  bool is_trigger_ = false;
  float friction_ = 0.6f;
  float restitution_ = 0.0f;
  // Runtime state, owned by the world and never copied.
  PhysicsWorld* world_ = nullptr;
  detail::PhysicsRecord* record_ = nullptr;  // static/trigger record, or the body's
  int child_index_ = -1;                     // place in its body's compound shape
  uint64_t key_ = 0;                         // identity in contact pairs
  bool dirty_ = false;
  bool unusable_ = false;  // its shape could not be built; retried after a change
};

// An axis-aligned box in the object's space, scaled with the object.
class BoxCollider : public Collider {
 public:
  explicit BoxCollider(Vec3 size = Vec3::One(), Vec3 center = {});
  BoxCollider(const BoxCollider& other) = default;

  Vec3 size() const { return size_; }
  void set_size(Vec3 size);

 private:
  Vec3 size_;
};

// A static triangle mesh (roads, terrain), scaled with the object. Under a moving body it is
// used only when that body is kinematic: triangle meshes cannot collide as dynamic bodies.
class MeshCollider : public Collider {
 public:
  MeshCollider() = default;
  explicit MeshCollider(std::shared_ptr<const TriangleMesh> mesh);
  MeshCollider(const MeshCollider& other) = default;

  const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
  void set_mesh(std::shared_ptr<const TriangleMesh> mesh);

 private:
  std::shared_ptr<const TriangleMesh> mesh_;  // shared by clones; never changed in place
};

// A moving body made of the solid colliders on its object and on children without a body of
// their own. Its object's pivot is its centre of mass.
class RigidBody : public Component {
 public:
  explicit RigidBody(float mass_kg = 1.0f);
  // Copies settings, velocity included; never the Bullet body.
  RigidBody(const RigidBody& other);
  ~RigidBody() override;

  float mass() const { return mass_; }
  // Mass in kilograms, above 0; other values are refused with a log line.
  void set_mass(float mass_kg);
  // A kinematic body follows its object's transform and pushes dynamic bodies.
  bool is_kinematic() const { return is_kinematic_; }
  void set_is_kinematic(bool kinematic);
  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool use_gravity);
  float linear_damping() const { return linear_damping_; }
  float angular_damping() const { return angular_damping_; }
  void set_damping(float linear, float angular);

  Vec3 velocity() const;
  void SetVelocity(Vec3 velocity);
  Vec3 angular_velocity() const;  // radians per second, world axes
  void SetAngularVelocity(Vec3 velocity);
  // An impulse (N s) through the centre of mass, applied at the next step.
  void AddImpulse(Vec3 impulse);
  // Resting bodies fall asleep after a while; a push, a teleport or a contact wakes them.
  bool sleeping() const;
  void Sleep();
  void WakeUp();
  // The body's pose after the last step (its object's world pose while not yet built).
  Vec3 position() const;
  Quat rotation() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct detail::PhysicsImpl;
  void Changed();

  float mass_;
  bool is_kinematic_ = false;
  bool use_gravity_ = true;
  float linear_damping_ = 0.0f;
  float angular_damping_ = 0.05f;
  // Values for a body not built yet; a built body answers from Bullet.
  Vec3 velocity_;
  Vec3 angular_velocity_;
  Vec3 pending_impulse_;
  bool sleep_requested_ = false;
  // Runtime state.
  PhysicsWorld* world_ = nullptr;
  detail::PhysicsRecord* record_ = nullptr;
  uint64_t key_ = 0;
  bool dirty_ = false;
  size_t slot_ = 0;  // scratch index while the world rebuilds
};

// A collision that began: the other party, as seen from the script that receives it. The data
// lives for the call only; keep a Ref to anything needed later.
struct Collision {
  SceneObject* game_object = nullptr;  // the other collider's object
  Collider* collider = nullptr;        // the other collider
  RigidBody* rigidbody = nullptr;      // the other body, or nullptr when it is static
  Vec3 point;                          // world position of the deepest contact point
  Vec3 normal;                         // unit, pointing from the other party towards this one
  Vec3 relative_velocity;              // this party's velocity minus the other's, before impact

  const std::string& name() const { return game_object->name(); }
  const std::string& tag() const { return game_object->tag(); }
  bool CompareTag(std::string_view tag) const { return game_object->CompareTag(tag); }
};

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Collider* collider = nullptr;
};

class PhysicsWorld : public EngineModule {
 public:
  static constexpr double kFixedStep = 0.02;

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Runs the fixed steps that `game_dt` seconds of game clock add up to, each followed by its
  // contact reports. Nothing moves while the game clock's rate is 0.
  void OnPhysics(double game_dt) override;
  void OnSceneUnloading() override;
  void OnObjectFreed(SceneObject& object) override;

  // One fixed step at once, with its reports (tests and benchmarks).
  void Step();

  Vec3 gravity() const;
  void SetGravity(Vec3 gravity);
  // The most fixed steps one frame may run; time beyond that is dropped, so a slow frame does not
  // make the next one slower still.
  int max_steps_per_frame() const { return max_steps_per_frame_; }
  void set_max_steps_per_frame(int steps) { max_steps_per_frame_ = steps < 1 ? 1 : steps; }

  int64_t step_count() const { return step_count_; }
  // Bullet objects in the world: one per body, static collider and trigger.
  size_t collision_object_count() const;
  double simulated_time() const { return step_count_ * kFixedStep; }

  // The nearest solid collider along a ray (triggers are not hit).
  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float max_distance);

  Engine& engine() const { return engine_; }
  detail::PhysicsImpl& impl() { return *impl_; }

 private:
  Engine& engine_;
  std::unique_ptr<detail::PhysicsImpl> impl_;
  double accumulator_ = 0;
  int max_steps_per_frame_ = 10;
  int64_t step_count_ = 0;
};

}  // namespace engine
