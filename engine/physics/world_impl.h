// Inside the physics world: the Bullet objects behind the components. Not part of the module's
// surface; only engine/physics sources include it.
#pragma once

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/physics.h"

namespace engine {
class TruckPhysics;

namespace detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Both sides rotate vectors with the same formula, so components map one to one.
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

enum class RecordKind { kStatic, kTrigger, kBody };

// Bullet's triangle meshes point into arrays that must outlive them.
struct MeshStorage {
  std::vector<float> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> interface;
};

// One Bullet collision object: a static collider, a trigger, or a body with all its colliders.
struct PhysicsRecord {
  RecordKind kind = RecordKind::kStatic;
  uint64_t key = 0;               // the owning component's key: stable identity in pairs
  uint64_t owner_body_key = 0;    // a trigger under a body: that body (they never pair)
  SceneObject* object = nullptr;  // whose transform it follows or drives
  RigidBody* body = nullptr;
  std::vector<Collider*> colliders;  // by child index; nullptr once a collider left
  bool compound = false;
  std::unique_ptr<btCollisionObject> bt_object;  // a btRigidBody for kBody
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> child_shapes;
  std::vector<std::unique_ptr<MeshStorage>> meshes;  // the triangles its mesh shapes point at
  uint64_t synced_changes = 0;  // the transform's change count after our own last write
  bool follows_parent = false;  // a trigger or static collider that rides on a moving body
  btVector3 pre_step_velocity{0, 0, 0};

  btRigidBody* rigid() const { return static_cast<btRigidBody*>(bt_object.get()); }
};

struct ContactSample {
  uint64_t key_a = 0, key_b = 0;  // key_a < key_b
  PhysicsRecord* a = nullptr;
  PhysicsRecord* b = nullptr;
  float distance = 0;
  int child_a = -1, child_b = -1;
  btVector3 point{0, 0, 0};
  btVector3 normal_on_b{0, 0, 0};  // from b towards a
  bool trigger = false;
};

struct PairKey {
  uint64_t a = 0, b = 0;
  auto operator<=>(const PairKey&) const = default;
};

// A report waiting for delivery after the step. Holds handles, not pointers into Bullet.
struct PendingContact {
  bool trigger = false;
  Ref<Collider> collider_a, collider_b;
  Ref<RigidBody> body_a, body_b;
  Vec3 point, normal_on_b;
  Vec3 velocity_a, velocity_b;
};

struct PhysicsImpl {
  explicit PhysicsImpl(PhysicsWorld& world);
  ~PhysicsImpl();

  // Registration from the components.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(RigidBody& b);
  void RemoveBody(RigidBody& b);
  void AddVehicle(TruckPhysics& t);
  void RemoveVehicle(TruckPhysics& t);
  void MarkDirty() { dirty = true; }

  // Builds what changed since the last step.
  void Reconcile();
  void Step(float dt);
  void ForgetContacts() { contacts.clear(); }
  void DropRecordsOf(SceneObject& object);
  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float max_distance);
  static PhysicsRecord* RecordOf(const RigidBody& b) { return b.record_; }

  // Record building.
  RigidBody* OwnerBody(const Collider& c) const;
  std::unique_ptr<btCollisionShape> MakeShape(Collider& c, PhysicsRecord& record, Vec3 scale,
                                              bool allow_mesh);
  void BuildStatic(Collider& c);
  void BuildBody(RigidBody& b, std::vector<Collider*> colliders);
  void DestroyRecord(PhysicsRecord* record);
  static btTransform ColliderPose(const Collider& c);

  // The step's parts.
  void SyncIn();
  void SyncOut();
  void GatherContacts();
  void Deliver();

  PhysicsWorld& world;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> bt_world;

  std::vector<Collider*> colliders;  // registered, in registration order
  std::vector<RigidBody*> bodies;
  std::vector<TruckPhysics*> vehicles;
  std::vector<std::unique_ptr<PhysicsRecord>> records;
  std::vector<PhysicsRecord*> moving;  // body records and riders, for the per-step syncs
  bool dirty = false;
  uint64_t next_key = 0;

  std::vector<ContactSample> samples;
  std::vector<PairKey> contacts;  // pairs in contact after the last step, sorted
  std::vector<PairKey> next_contacts;
  std::vector<PendingContact> pending;
};

// The closest hit that is neither a trigger nor the caster's own body, with the part it hit.
struct ClosestSolidHit : btCollisionWorld::ClosestRayResultCallback {
  ClosestSolidHit(const btVector3& from, const btVector3& to, const btCollisionObject* skip)
      : ClosestRayResultCallback(from, to), skip_(skip) {
    // Bullet's default ray test against boxes loses precision on large ones (a ground plane of
    // a kilometre or more), and wheel rays then miss the ground now and then.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == skip_ || !obj->hasContactResponse()) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
  }
  const btCollisionObject* skip_;
  int part = -1;
};

// Bullet's collision filter groups as this world uses them.
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;
constexpr int kMaskAll = btBroadphaseProxy::AllFilter;

}  // namespace detail
}  // namespace engine
