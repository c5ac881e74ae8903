// The physics world: fixed steps, Bullet objects built from the components, contact reports.
#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/script.h"
#include "engine/physics/physics.h"
#include "engine/physics/truck_physics.h"
#include "engine/physics/world_impl.h"

namespace engine {
namespace detail {
namespace {

// A solid pair counts as touching from this contact distance on; Bullet keeps points a little
// apart too, and those keep a begun contact alive without starting one.
constexpr float kTouchDistance = 0.005f;
// Sums of frame steps are not exact; a step is due when the accumulator is this close to it.
constexpr double kStepEpsilon = 1e-9;
constexpr int kSolverIterations = 6;

// Bullet forms a pair only when each side's mask accepts the other's group. Static objects skip
// each other, kinematic bodies and triggers, which leaves out pairs that no force could move
// apart.
constexpr int kStaticMask = kMaskAll & ~(kGroupStatic | kGroupKinematic | kGroupTrigger);
// Unlike the static mask this one keeps triggers, so a kinematic body can set off a trigger.
constexpr int kKinematicMask = kMaskAll & ~(kGroupStatic | kGroupKinematic);
// Triggers see moving bodies only: a static trigger against a static road would report
// nothing useful and costs a pair for every trigger.
constexpr int kTriggerMask = kMaskAll & ~(kGroupStatic | kGroupTrigger);

// Carries no scale: MakeShape works the object's scale into the shape itself.
btTransform PoseOf(const SceneObject& o) {
  return ToBt(o.transform().position(), o.transform().rotation());
}

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Bullet keeps a margin inside boxes; a margin larger than a small box would bloat it.
void FitMargin(btBoxShape& box, Vec3 half) {
  // A box with half extents 0.5, 0.1 and 1 gets a margin of 0.1 * 0.2 = 0.02; one with 0.5 on
  // every side would get 0.1 and is held to 0.04.
  float smallest = std::min({half.x, half.y, half.z});
  box.setMargin(std::min(0.04f, smallest * 0.2f));
}

// Returns an empty string for a usable mesh. The index check matters most: Bullet reads the
// vertices through raw pointers, and an index past the end would read foreign memory.
std::string DescribeMeshProblem(const TriangleMesh* mesh) {
  if (!mesh) return "it has no mesh";
  if (mesh->positions.empty() || mesh->indices.empty()) return "the mesh is empty";
  if (mesh->indices.size() % 3 != 0) return "its index count is not a multiple of 3";
  for (size_t i = 0; i < mesh->positions.size(); ++i) {
    Vec3 p = mesh->positions[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return "vertex " + std::to_string(i) + " is not a finite position";
  }
  for (uint32_t i : mesh->indices)
    if (i >= mesh->positions.size())
      return "index " + std::to_string(i) + " is beyond its " +
             std::to_string(mesh->positions.size()) + " vertices";
  return {};
}

template <class Fn>
void ForEachScript(SceneObject& object, Fn&& fn) {
  // Index loop: a handler may add components to the object.
  for (size_t i = 0; i < object.components().size(); ++i) {
    auto* script = dynamic_cast<Script*>(object.components()[i].get());
    // Tested right before each call, so a script that an earlier handler disabled is passed over.
    if (!script || !script->is_active_and_enabled()) continue;
    // An exception ends only the handler that threw it; the remaining scripts and reports still
    // get their turn.
    try {
      fn(*script);
    } catch (const std::exception& e) {
      Log::Line(std::string("Error in a contact report of ") + object.name() + ": " + e.what());
    }
  }
}

// The receivers of one side's report: the collider's object, and its body's object when the
// collider sits on a child, so a script on the body hears every part of it.
template <class Fn>
void ForEachReceiver(Collider& self, RigidBody* self_body, Fn&& fn) {
  SceneObject& own = self.game_object();
  ForEachScript(own, fn);
  // The address comparison keeps a script from hearing the same contact twice when the collider
  // sits on the body's own object.
  if (self_body && &self_body->game_object() != &own) ForEachScript(self_body->game_object(), fn);
}

// Maps a contact's child index back to a collider. The index counts children only for a compound,
// whose colliders BuildBody stores in child order; for other shapes it is ignored. A slot is null
// once its collider was removed, and then the first remaining collider answers, or nullptr if none
// is left.
Collider* ColliderAt(const PhysicsRecord& r, int child) {
  if (r.compound && child >= 0 && child < static_cast<int>(r.colliders.size()) &&
      r.colliders[child])
    return r.colliders[child];
  for (Collider* c : r.colliders)
    if (c) return c;
  return nullptr;
}

}  // namespace

PhysicsImpl::PhysicsImpl(PhysicsWorld& w) : world(w) {
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  // The Bullet world keeps plain pointers to the four objects made above, so they must outlive it.
  bt_world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                       solver.get(), config.get());
  bt_world->setGravity(btVector3(0, -9.81f, 0));
  // Static and sleeping objects keep their bounds; we refresh those we move ourselves.
  bt_world->setForceUpdateAllAabbs(false);
  // With one friction direction per contact, a box on a turning bed creeps outwards under
  // forces well below its grip, and stacked cargo walks off in long curves.
  bt_world->getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
  // With friction anchors, six iterations hold stacked cargo as well as Bullet's ten within a
  // few millimetres, and the solver is most of a step's cost.
  bt_world->getSolverInfo().m_numIterations = kSolverIterations;
}

PhysicsImpl::~PhysicsImpl() {
  // Rigs go first, while the bodies they were built on still exist.
  for (TruckPhysics* t : vehicles) t->ReleaseRig();
  while (!records.empty()) DestroyRecord(records.back().get());
  // Components can outlive the world. With world_ cleared, their destructors and setters no longer
  // reach into it.
  for (Collider* c : colliders) c->world_ = nullptr;
  for (RigidBody* b : bodies) b->world_ = nullptr;
  for (TruckPhysics* t : vehicles) t->world_ = nullptr;
  // Reset by hand so that the world goes before the solver, broadphase and dispatcher it points
  // to.
  bt_world.reset();
}

// --- registration ---

void PhysicsImpl::AddCollider(Collider& c) {
  // Keys count up and are not reused, so a component that is enabled again gets a new identity and
  // its contacts count as new. The first key is 1, which leaves 0 free to mean no owner. Contact
  // reports are also sorted by these keys.
  c.key_ = ++next_key;
  c.dirty_ = true;
  colliders.push_back(&c);
  dirty = true;
}

void PhysicsImpl::RemoveCollider(Collider& c) {
  std::erase(colliders, &c);
  if (PhysicsRecord* r = c.record_) {
    // A body's record is shared by its colliders, so only this one's slot is blanked. The list is
    // not shortened, because the other colliders' child indexes must stay valid; Reconcile later
    // sees that the list differs from the members and rebuilds the body. A static or trigger
    // record has this collider alone and goes at once.
    if (r->kind == RecordKind::kBody) {
      if (c.child_index_ >= 0 && c.child_index_ < static_cast<int>(r->colliders.size()))
        r->colliders[c.child_index_] = nullptr;
    } else {
      DestroyRecord(r);
    }
  }
  c.record_ = nullptr;
  c.child_index_ = -1;
  dirty = true;
}

void PhysicsImpl::AddBody(RigidBody& b) {
  b.key_ = ++next_key;
  b.dirty_ = true;
  bodies.push_back(&b);
  dirty = true;
}

void PhysicsImpl::RemoveBody(RigidBody& b) {
  std::erase(bodies, &b);
  if (b.record_) {
    // Read before the record is destroyed, so that a body enabled again carries on at the same
    // speed. DestroyRecord then clears record_ and marks the colliders dirty, and they turn static
    // or join a body higher up.
    b.velocity_ = FromBt(b.record_->rigid()->getLinearVelocity());
    b.angular_velocity_ = FromBt(b.record_->rigid()->getAngularVelocity());
    DestroyRecord(b.record_);
  }
  dirty = true;
}

void PhysicsImpl::AddVehicle(TruckPhysics& t) {
  vehicles.push_back(&t);
  dirty = true;
}

void PhysicsImpl::RemoveVehicle(TruckPhysics& t) {
  t.ReleaseRig();
  std::erase(vehicles, &t);
}

// Searches the collider's own object first and then its parents, so the nearest body wins. A
// disabled body has no world_ and is passed over, which hands its colliders to the next enabled
// body above.
RigidBody* PhysicsImpl::OwnerBody(const Collider& c) const {
  for (SceneObject* o = &c.game_object(); o; o = o->parent()) {
    for (const auto& comp : o->components()) {
      auto* b = dynamic_cast<RigidBody*>(comp.get());
      if (b && b->world_) return b;
    }
  }
  return nullptr;
}

// --- building ---

btTransform PhysicsImpl::ColliderPose(const Collider& c) {
  const Transform& t = c.transform();
  Quat rot = t.rotation();
  // The centre is scaled first and rotated second: a centre of (1, 0, 0) on an object scaled by 2
  // lies 2 m along the object's turned x axis.
  Vec3 pos = t.position() + rot * Vec3::Scale(t.lossy_scale(), c.center());
  return ToBt(pos, rot);
}

// Returns nullptr when the collider has to be left out, after logging the reason for a mesh. The
// callers then set unusable_, which stops further attempts until a setting changes. `record` takes
// ownership of the mesh data the shape points into.
std::unique_ptr<btCollisionShape> PhysicsImpl::MakeShape(Collider& c, PhysicsRecord& record,
                                                         Vec3 scale, bool allow_mesh) {
  if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
    // Abs handles mirrored objects: size 2 at scale -1 gives a half extent of 1. The floor on the
    // next step keeps a flat box from having no thickness at all.
    Vec3 half = Abs(Vec3::Scale(box->size(), scale)) * 0.5f;
    half = {std::max(half.x, 0.001f), std::max(half.y, 0.001f), std::max(half.z, 0.001f)};
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    FitMargin(*shape, half);
    return shape;
  }
  auto* mesh_collider = dynamic_cast<MeshCollider*>(&c);
  if (!mesh_collider) return nullptr;
  if (!allow_mesh) {
    Log::Line("MeshCollider on " + c.game_object().name() +
              " is left out of its dynamic body: triangle meshes collide only as static or "
              "kinematic colliders; use BoxColliders on moving bodies");
    return nullptr;
  }
  const TriangleMesh* mesh = mesh_collider->mesh().get();
  if (std::string problem = DescribeMeshProblem(mesh); !problem.empty()) {
    Log::Line("MeshCollider on " + c.game_object().name() + " is left out: " + problem);
    return nullptr;
  }
  // Bullet does not copy mesh data but keeps pointers into these arrays. They must be completely
  // filled before data() is taken below, as a later reallocation would leave the pointers
  // dangling.
  auto storage = std::make_unique<MeshStorage>();
  storage->vertices.reserve(mesh->positions.size() * 3);
  for (Vec3 p : mesh->positions) {
    // Scaled copies of the vertices are needed because the mesh is shared between colliders and
    // the pose holds no scale.
    Vec3 s = Vec3::Scale(p, scale);
    storage->vertices.insert(storage->vertices.end(), {s.x, s.y, s.z});
  }
  storage->indices.assign(mesh->indices.begin(), mesh->indices.end());
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(storage->indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(storage->indices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = static_cast<int>(mesh->positions.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(storage->vertices.data());
  part.m_vertexStride = 3 * sizeof(float);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  storage->interface = std::make_unique<btTriangleIndexVertexArray>();
  storage->interface->addIndexedMesh(part, PHY_INTEGER);
  auto shape = std::make_unique<btBvhTriangleMeshShape>(storage->interface.get(), true, true);
  // Moving the owning pointer leaves the storage itself where it is, so the addresses given to
  // Bullet stay valid for as long as the record lives.
  record.meshes.push_back(std::move(storage));
  return shape;
}

void PhysicsImpl::BuildStatic(Collider& c) {
  auto record = std::make_unique<PhysicsRecord>();
  PhysicsRecord& r = *record;
  r.kind = c.is_trigger() ? RecordKind::kTrigger : RecordKind::kStatic;
  r.key = c.key_;
  r.object = &c.game_object();
  r.colliders = {&c};
  r.shape = MakeShape(c, r, c.transform().lossy_scale(), true);
  if (!r.shape) {
    // Without this mark every later Reconcile would try the shape again and log the same problem.
    // The unfinished record is simply dropped here.
    c.unusable_ = true;
    return;
  }
  r.bt_object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *r.bt_object;
  o.setCollisionShape(r.shape.get());
  o.setWorldTransform(ColliderPose(c));
  o.setFriction(c.friction());
  o.setRestitution(c.restitution());
  // Contacts and ray hits find their way back to the record through this pointer. The record is on
  // the heap, so its address holds when ownership moves into the list below.
  o.setUserPointer(&r);
  o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
  int group = kGroupStatic, mask = kStaticMask;
  if (r.kind == RecordKind::kTrigger) {
    // Bullet still finds contacts for such an object but applies no forces for them.
    o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    group = kGroupTrigger;
    mask = kTriggerMask;
    if (RigidBody* owner = OwnerBody(c)) {
      // Rides on a body: moved every step, so it stays awake to have its bounds refreshed.
      r.follows_parent = true;
      r.owner_body_key = owner->key_;
    }
  }
  o.setActivationState(r.follows_parent ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  bt_world->addCollisionObject(&o, group, mask);
  // Notes the transform's current state, so SyncIn does not take the pose just used for a later
  // move by hand.
  r.synced_changes = r.object->transform().change_count();
  c.record_ = &r;
  c.child_index_ = 0;
  c.dirty_ = false;
  records.push_back(std::move(record));
}

// Makes or replaces the Bullet body. `members` are the solid colliders Reconcile assigned to it;
// those without a usable shape are marked and left out, so r.colliders can be shorter than
// `members`.
void PhysicsImpl::BuildBody(RigidBody& b, std::vector<Collider*> members) {
  btVector3 lin = ToBt(b.velocity_), ang = ToBt(b.angular_velocity_);
  bool was_sleeping = b.sleep_requested_;
  if (b.record_) {
    // A live body's motion is in Bullet and the fields may be old, so velocity and sleep state are
    // read before the record is destroyed.
    lin = b.record_->rigid()->getLinearVelocity();
    ang = b.record_->rigid()->getAngularVelocity();
    was_sleeping = b.record_->rigid()->getActivationState() == ISLAND_SLEEPING;
    DestroyRecord(b.record_);
  }
  auto record = std::make_unique<PhysicsRecord>();
  PhysicsRecord& r = *record;
  r.kind = RecordKind::kBody;
  r.key = b.key_;
  r.object = &b.game_object();
  r.body = &b;

  const btTransform pose = PoseOf(*r.object);
  const btTransform inverse = pose.inverse();
  std::vector<std::pair<Collider*, btTransform>> parts;
  for (Collider* c : members) {
    auto shape = MakeShape(*c, r, c->transform().lossy_scale(), b.is_kinematic());
    if (!shape) {
      c->unusable_ = true;
      continue;
    }
    // The shape's pose as seen from the body: with the body at (10, 0, 0) and a collider at (12,
    // 0, 0), neither of them turned, the part sits at (2, 0, 0).
    parts.emplace_back(c, inverse * ColliderPose(*c));
    r.child_shapes.push_back(std::move(shape));
    r.colliders.push_back(c);
  }
  int mask = b.is_kinematic() ? kKinematicMask : kMaskAll;
  // True for a part within about 0.01 mm of the pivot and practically unrotated. Only the vector
  // part of the quaternion is tested, because q and -q are the same rotation.
  auto at_pivot = [](const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < 1e-10f &&
           q.x() * q.x() + q.y() * q.y() + q.z() * q.z() < 1e-10f;
  };
  const bool single = parts.size() == 1 && at_pivot(parts[0].second);
  if (parts.empty()) {
    // A body with no colliders still falls and carries velocity, but touches nothing.
    r.shape = std::make_unique<btSphereShape>(0.05f);
    // With an empty mask no pair is accepted; the small sphere is there only to give the body a
    // shape and an inertia.
    mask = 0;
  } else if (single) {
    // A lone shape at the pivot needs no offset, so it is used directly without a compound around
    // it.
    r.shape = std::move(r.child_shapes[0]);
    r.child_shapes.clear();
  } else {
    // Children are added in the order of r.colliders, which ColliderAt relies on.
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i)
      compound->addChildShape(parts[i].second, r.child_shapes[i].get());
    r.shape = std::move(compound);
    r.compound = true;
  }

  // Bullet treats a body of zero mass as not dynamic, and its inertia stays zero too.
  const float mass = b.is_kinematic() ? 0.0f : b.mass();
  btVector3 inertia(0, 0, 0);
  if (mass > 0) r.shape->calculateLocalInertia(mass, inertia);
  // There is no motion state: SyncIn writes the pose to the body and SyncOut reads it back
  // directly.
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, r.shape.get(), inertia);
  info.m_startWorldTransform = pose;
  info.m_linearDamping = b.linear_damping();
  info.m_angularDamping = b.angular_damping();
  if (!r.colliders.empty()) {
    info.m_friction = r.colliders[0]->friction();
    info.m_restitution = r.colliders[0]->restitution();
  }
  auto rigid = std::make_unique<btRigidBody>(info);
  rigid->setUserPointer(&r);
  int group = kGroupDynamic;
  if (b.is_kinematic()) {
    rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // A sleeping kinematic body would no longer have its bounds and velocity refreshed as its
    // object moves.
    rigid->setActivationState(DISABLE_DEACTIVATION);
    group = kGroupKinematic;
  }
  // Friction anchors keep a contact point where it first touched while the friction holds, so
  // resting cargo sticks to a turning bed instead of creeping a little every step.
  rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_HAS_FRICTION_ANCHOR);
  // The flag must be set before the body is added, since Bullet hands the world's gravity to a
  // body at that moment. It also shields the body from later changes of that gravity.
  if (!b.use_gravity()) rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  bt_world->addRigidBody(rigid.get(), group, mask);
  if (!b.use_gravity()) rigid->setGravity(btVector3(0, 0, 0));
  if (!b.is_kinematic()) {
    // The velocities come first and the impulse is added to them; the other way round, setting the
    // velocity would wipe the impulse out. Sleep comes last, so that nothing after it changes the
    // state.
    rigid->setLinearVelocity(lin);
    rigid->setAngularVelocity(ang);
    if (b.pending_impulse_.Length() > 0) rigid->applyCentralImpulse(ToBt(b.pending_impulse_));
    if (was_sleeping) rigid->setActivationState(ISLAND_SLEEPING);
  }
  // Cleared for kinematic bodies too, so an old impulse cannot surface after a later switch to
  // dynamic.
  b.pending_impulse_ = {};
  r.bt_object = std::move(rigid);
  for (size_t i = 0; i < r.colliders.size(); ++i) {
    r.colliders[i]->record_ = &r;
    r.colliders[i]->child_index_ = static_cast<int>(i);
    r.colliders[i]->dirty_ = false;
  }
  r.synced_changes = r.object->transform().change_count();
  b.record_ = &r;
  b.dirty_ = false;
  records.push_back(std::move(record));
}

// Takes a record out of everything that points to it and frees it. Rigs and back pointers are
// released first, then the Bullet object leaves the world. `r` is invalid after the erase from
// `records`.
void PhysicsImpl::DestroyRecord(PhysicsRecord* r) {
  if (r->kind == RecordKind::kBody) {
    for (TruckPhysics* t : vehicles)
      if (t->rig_record() == r) t->ReleaseRig();
    if (r->body) r->body->record_ = nullptr;
  }
  for (Collider* c : r->colliders) {
    // A blanked slot, or a collider that already belongs to another record, must be left alone.
    if (!c || c->record_ != r) continue;
    c->record_ = nullptr;
    c->child_index_ = -1;
    // The collider still exists, so it is marked to get a new record at the next Reconcile.
    c->dirty_ = true;
  }
  if (r->bt_object) {
    if (r->kind == RecordKind::kBody)
      bt_world->removeRigidBody(r->rigid());
    else
      bt_world->removeCollisionObject(r->bt_object.get());
  }
  // `moving` holds raw pointers into `records`, so the entry must go before the record is freed.
  std::erase(moving, r);
  std::erase_if(records, [r](const auto& owned) { return owned.get() == r; });
  dirty = true;
}

void PhysicsImpl::DropRecordsOf(SceneObject& object) {
  // Walks backwards because DestroyRecord erases from this list: the entries that shift have
  // already been looked at.
  for (size_t i = records.size(); i-- > 0;)
    if (records[i]->object == &object) DestroyRecord(records[i].get());
}

// Brings the Bullet objects in line with the components: sorts each collider under its body or as
// static, rebuilds whatever changed, then refreshes the vehicle rigs and the list of moving
// records. It returns at once when nothing is marked, so calling it before each step or ray is
// cheap.
void PhysicsImpl::Reconcile() {
  if (!dirty) return;
  dirty = false;
  // Each body notes its place in the list, so a collider finds its body's member list without a
  // search.
  for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->slot_ = i;
  std::vector<std::vector<Collider*>> members(bodies.size());
  for (Collider* c : colliders) {
    if (c->unusable_) continue;
    RigidBody* owner = c->is_trigger() ? nullptr : OwnerBody(*c);
    PhysicsRecord* r = c->record_;
    if (owner) {
      // The collider was static or a trigger until now; its own object must go, or it would
      // collide beside the body's shape.
      if (r && r->kind != RecordKind::kBody) DestroyRecord(r);
      members[owner->slot_].push_back(c);
      continue;
    }
    if (r && r->kind == RecordKind::kBody) {
      // Left its body (the body went, or the collider became a trigger).
      r->colliders[c->child_index_] = nullptr;
      c->record_ = nullptr;
      r = nullptr;
    }
    if (r && c->dirty_) {
      DestroyRecord(r);
      r = nullptr;
    }
    if (r && r->kind == RecordKind::kTrigger) {
      // Triggers keep their own object even when riding on a body, so a change of body shows only
      // in the key. The key also differs when the same body was disabled and enabled again.
      RigidBody* rider_of = OwnerBody(*c);
      uint64_t key = rider_of ? rider_of->key_ : 0;
      if (key != r->owner_body_key) {
        DestroyRecord(r);
        r = nullptr;
      }
    }
    if (!r) BuildStatic(*c);
  }
  for (size_t i = 0; i < bodies.size(); ++i) {
    RigidBody& b = *bodies[i];
    // The member lists are compared in order, so an added, removed or blanked collider triggers a
    // rebuild. Unusable colliders are missing from both lists and do not cause one every time.
    bool rebuild = !b.record_ || b.dirty_ || b.record_->colliders != members[i];
    for (Collider* c : members[i]) rebuild = rebuild || c->dirty_;
    if (rebuild) BuildBody(b, members[i]);
  }
  // Done after the bodies, because replacing a body's record above releases the rig that hung on
  // it.
  for (TruckPhysics* t : vehicles)
    if (!t->rig_record()) t->BuildRig(*this);
  // Collected anew, since records may have been added or destroyed above.
  moving.clear();
  for (const auto& r : records)
    if (r->kind == RecordKind::kBody || r->follows_parent) moving.push_back(r.get());
  // Building may have marked records as changed; they are all current now.
  dirty = false;
}

// --- one step ---

void PhysicsImpl::SyncIn() {
  // Carries moves made on scene objects into Bullet before the step. A change count that differs
  // from synced_changes means that someone other than SyncOut wrote the transform.
  for (const auto& owned : records) {
    PhysicsRecord& r = *owned;
    const Transform& t = r.object->transform();
    if (r.kind == RecordKind::kBody) {
      btRigidBody* body = r.rigid();
      if (t.change_count() != r.synced_changes) {
        // Moved by hand: the body jumps there and keeps its velocity.
        btTransform pose = PoseOf(*r.object);
        body->setWorldTransform(pose);
        // For a kinematic body the previous pose is left in place: Bullet derives its velocity
        // from the difference between the two, and that velocity carries the things resting on it.
        if (!r.body->is_kinematic()) {
          body->setInterpolationWorldTransform(pose);
          body->activate(true);
        }
        // Bullet refreshes the bounds of active objects only, so an object moved here gets its own
        // refresh.
        bt_world->updateSingleAabb(body);
        r.synced_changes = t.change_count();
      }
      // Kept for the collision reports: the solver changes velocities on impact, and a script
      // wants the speed before it.
      r.pre_step_velocity = body->getLinearVelocity();
    } else if (r.follows_parent) {
      // Moved without comparing counts. No bounds refresh is needed, as BuildStatic keeps these
      // triggers awake.
      r.bt_object->setWorldTransform(ColliderPose(*r.colliders[0]));
    } else if (t.change_count() != r.synced_changes) {
      r.bt_object->setWorldTransform(ColliderPose(*r.colliders[0]));
      bt_world->updateSingleAabb(r.bt_object.get());
      r.synced_changes = t.change_count();
    }
  }
}

void PhysicsImpl::SyncOut() {
  for (PhysicsRecord* r : moving) {
    // Kinematic bodies take their pose from the scene object, so writing it back would turn the
    // direction round.
    if (r->kind != RecordKind::kBody || r->body->is_kinematic()) continue;
    btRigidBody* body = r->rigid();
    // A sleeping body has not moved, and leaving its transform untouched saves the write.
    if (!body->isActive()) continue;
    const btTransform& pose = body->getWorldTransform();
    Transform& t = r->object->transform();
    t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    // Writing the transform raises its change count; without noting the new value, SyncIn would
    // treat the body's own motion as a teleport and wake it each step.
    r->synced_changes = t.change_count();
  }
}

// The order matters. Rebuilding comes first, so that poses are written to current objects;
// vehicles act just before Bullet steps; transforms are written back before any script runs, so
// handlers see the poses after the step.
void PhysicsImpl::Step(float dt) {
  Reconcile();
  SyncIn();
  for (TruckPhysics* t : vehicles) t->BeforeStep(dt);
  // With 0 substeps Bullet takes exactly one step of dt, without keeping its own time or
  // interpolating. OnPhysics does the accumulating.
  bt_world->stepSimulation(dt, 0, dt);
  SyncOut();
  for (TruckPhysics* t : vehicles) t->AfterStep();
  GatherContacts();
  Deliver();
}

// Turns Bullet's manifolds into one sample per touching pair, compares the pairs with those of the
// last step and queues a report for each new one. No script is called here, so Bullet's lists
// cannot change during the walk.
void PhysicsImpl::GatherContacts() {
  samples.clear();
  const int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    // Bullet keeps a manifold while two bounds overlap, even with no contact point in it.
    if (points == 0) continue;
    auto* r0 = static_cast<PhysicsRecord*>(m->getBody0()->getUserPointer());
    auto* r1 = static_cast<PhysicsRecord*>(m->getBody1()->getUserPointer());
    if (!r0 || !r1 || r0 == r1) continue;
    const bool trigger = r0->kind == RecordKind::kTrigger || r1->kind == RecordKind::kTrigger;
    // A trigger that rides on a body would otherwise report that same body.
    if (trigger && (r0->owner_body_key == r1->key || r1->owner_body_key == r0->key)) continue;
    int deepest = 0;
    for (int p = 1; p < points; ++p)
      if (m->getContactPoint(p).getDistance() < m->getContactPoint(deepest).getDistance())
        deepest = p;
    const btManifoldPoint& pt = m->getContactPoint(deepest);
    ContactSample s;
    s.trigger = trigger;
    s.distance = pt.getDistance();
    s.point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
    // The lower key always becomes `a`, so a pair has one form whichever way Bullet holds it. With
    // r0 at key 7 and r1 at key 3, r1 becomes `a`, the child indexes swap and the normal is
    // negated, so it still points from b to a.
    if (r0->key < r1->key) {
      s.a = r0, s.b = r1, s.child_a = pt.m_index0, s.child_b = pt.m_index1;
      s.normal_on_b = pt.m_normalWorldOnB;
    } else {
      s.a = r1, s.b = r0, s.child_a = pt.m_index1, s.child_b = pt.m_index0;
      s.normal_on_b = -pt.m_normalWorldOnB;
    }
    s.key_a = s.a->key;
    s.key_b = s.b->key;
    samples.push_back(s);
  }
  // Sorted by pair, deepest first, so reports come in the same order on every run.
  std::sort(samples.begin(), samples.end(), [](const ContactSample& x, const ContactSample& y) {
    if (x.key_a != y.key_a) return x.key_a < y.key_a;
    if (x.key_b != y.key_b) return x.key_b < y.key_b;
    return x.distance < y.distance;
  });
  next_contacts.clear();
  pending.clear();
  for (size_t i = 0; i < samples.size(); ++i) {
    const ContactSample& s = samples[i];
    // Sorting put the deepest sample of a pair first; the others add nothing and would report the
    // contact again.
    if (i > 0 && samples[i - 1].key_a == s.key_a && samples[i - 1].key_b == s.key_b) continue;
    PairKey key{s.key_a, s.key_b};
    // The binary search works because `contacts` was filled from sorted samples on the last step.
    const bool was = std::binary_search(contacts.begin(), contacts.end(), key);
    // Starting needs a closer contact than staying. A solid pair at 0.008 m does not begin; one
    // that began at 0.004 m and drifts to 0.008 m goes on, so a jittering box is not reported
    // again and again. A trigger overlap begins at a distance of 0 or less.
    const bool touching = s.distance <= (s.trigger ? 0.0f : kTouchDistance);
    if (!was && !touching) continue;
    next_contacts.push_back(key);
    if (was) continue;
    Collider* ca = ColliderAt(*s.a, s.child_a);
    Collider* cb = ColliderAt(*s.b, s.child_b);
    // The pair already counts as begun at this point, but without a collider on both sides there
    // is nobody to report.
    if (!ca || !cb) continue;
    PendingContact e;
    e.trigger = s.trigger;
    e.collider_a = ca;
    e.collider_b = cb;
    if (s.a->kind == RecordKind::kBody) {
      e.body_a = s.a->body;
      e.velocity_a = FromBt(s.a->pre_step_velocity);
    }
    if (s.b->kind == RecordKind::kBody) {
      e.body_b = s.b->body;
      e.velocity_b = FromBt(s.b->pre_step_velocity);
    }
    e.point = FromBt(s.point);
    e.normal_on_b = FromBt(s.normal_on_b);
    pending.push_back(e);
  }
  // Pairs that are absent now have ended, and a later touch reports them anew. Swapping lets both
  // lists keep their memory.
  contacts.swap(next_contacts);
}

void PhysicsImpl::Deliver() {
  std::vector<PendingContact> reports;
  // The queue is emptied into a local list first, so nothing a handler does to `pending` can
  // disturb this loop.
  reports.swap(pending);
  for (const PendingContact& e : reports) {
    for (int side = 0; side < 2; ++side) {
      // Looked up again for each side, because a handler on the first side may have destroyed one
      // of the colliders; the second side then gets no report.
      Collider* self = side == 0 ? e.collider_a.Get() : e.collider_b.Get();
      Collider* other = side == 0 ? e.collider_b.Get() : e.collider_a.Get();
      if (!self || !other) break;
      RigidBody* self_body = side == 0 ? e.body_a.Get() : e.body_b.Get();
      if (e.trigger) {
        ForEachReceiver(*self, self_body, [&](Script& s) { s.OnTriggerEnter(*other); });
        continue;
      }
      Collision c;
      c.game_object = &other->game_object();
      c.collider = other;
      c.rigidbody = side == 0 ? e.body_b.Get() : e.body_a.Get();
      c.point = e.point;
      // normal_on_b points from b to a, which is already towards side a; side b needs the
      // opposite. If a hits a static b at 5 m/s, a is told 5 m/s along its motion and b the same
      // speed reversed.
      c.normal = side == 0 ? e.normal_on_b : -e.normal_on_b;
      c.relative_velocity = side == 0 ? e.velocity_a - e.velocity_b : e.velocity_b - e.velocity_a;
      ForEachReceiver(*self, self_body, [&](Script& s) { s.OnCollisionEnter(c); });
    }
  }
}

std::optional<RaycastHit> PhysicsImpl::Raycast(Vec3 origin, Vec3 direction, float max_distance) {
  // Settings changed since the last step count for the ray. Objects that were only moved by hand
  // keep their old place in Bullet until SyncIn runs in the next step.
  Reconcile();
  Vec3 dir = direction.Normalized();
  // A direction without length gives no ray, and the negated test also turns away a NaN distance.
  if (dir.Length() == 0 || !(max_distance > 0)) return std::nullopt;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * max_distance);
  ClosestSolidHit hit(from, to, nullptr);
  bt_world->rayTest(from, to, hit);
  if (!hit.hasHit()) return std::nullopt;
  auto* r = static_cast<PhysicsRecord*>(hit.m_collisionObject->getUserPointer());
  RaycastHit out;
  out.point = FromBt(hit.m_hitPointWorld);
  out.normal = FromBt(hit.m_hitNormalWorld).Normalized();
  // The fraction runs from 0 to 1 along the ray: 0.25 of a 40 m ray is a hit at 10 m.
  out.distance = hit.m_closestHitFraction * max_distance;
  out.collider = r ? ColliderAt(*r, hit.part) : nullptr;
  return out;
}

}  // namespace detail

// --- PhysicsWorld ---

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), impl_(std::make_unique<detail::PhysicsImpl>(*this)) {}

// Defined here because the header only declares PhysicsImpl, and destroying the unique_ptr needs
// the full type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnPhysics(double game_dt) {
  // Zero, negative and NaN times all end here, so the accumulator cannot be spoilt.
  if (!(game_dt > 0)) return;
  accumulator_ += game_dt;
  int steps = 0;
  // A frame of 0.05 s runs two steps and leaves 0.01 s for the next frame. With the cap at 10, a
  // frame of 0.51 s runs ten steps, and of the remaining 0.31 s only about 0.01 s is kept.
  while (accumulator_ >= kFixedStep - detail::kStepEpsilon && steps < max_steps_per_frame_) {
    accumulator_ -= kFixedStep;
    Step();
    ++steps;
  }
  // Behind by more than the cap allows: the rest of the time is dropped.
  if (accumulator_ >= kFixedStep) accumulator_ = std::fmod(accumulator_, kFixedStep);
  // A step taken a hair early, within kStepEpsilon, leaves a tiny negative rest.
  if (accumulator_ < 0) accumulator_ = 0;
}

void PhysicsWorld::Step() {
  // Counted before the step runs, so a contact handler reading step_count() sees the step it
  // belongs to.
  ++step_count_;
  impl_->Step(static_cast<float>(kFixedStep));
}

void PhysicsWorld::OnSceneUnloading() {
  // The next scene starts its own clock of steps and its own contacts.
  accumulator_ = 0;
  impl_->ForgetContacts();
}

// Records hold a plain pointer to their scene object, so they must go when it is freed, or SyncIn
// would read a dead transform.
void PhysicsWorld::OnObjectFreed(SceneObject& object) { impl_->DropRecordsOf(object); }

size_t PhysicsWorld::collision_object_count() const {
  return static_cast<size_t>(impl_->bt_world->getNumCollisionObjects());
}

Vec3 PhysicsWorld::gravity() const { return detail::FromBt(impl_->bt_world->getGravity()); }

void PhysicsWorld::SetGravity(Vec3 gravity) {
  impl_->bt_world->setGravity(detail::ToBt(gravity));
  // Bodies copy the world's gravity when added; those present take the new value too.
  for (const auto& r : impl_->records)
    if (r->kind == detail::RecordKind::kBody && r->body->use_gravity()) {
      r->rigid()->setGravity(detail::ToBt(gravity));
      // A sleeping body would otherwise stay at rest under the old gravity until something touched
      // it.
      r->rigid()->activate(true);
    }
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float max_distance) {
  return impl_->Raycast(origin, direction, max_distance);
}

}  // namespace engine
