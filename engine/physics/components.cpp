// The collider and rigid-body components: settings, registration, and state read from Bullet.
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/world_impl.h"

namespace engine {

using detail::FromBt;
using detail::ToBt;

// --- Collider ---

Collider::Collider(const Collider& other)
    : Component(other),
      center_(other.center_),
      is_trigger_(other.is_trigger_),
      friction_(other.friction_),
      restitution_(other.restitution_) {}

// The world holds raw pointers to its colliders, so one destroyed while still registered must take
// itself off the lists. After OnDisable, or once the world itself is gone, world_ is null and
// there is nothing to undo.
Collider::~Collider() {
  if (world_) world_->impl().RemoveCollider(*this);
}

void Collider::Changed() {
  // A new setting may make a failed shape buildable, so Reconcile gets to try this collider again.
  unusable_ = false;
  if (!world_) return;
  dirty_ = true;
  world_->impl().MarkDirty();
}

void Collider::set_center(Vec3 center) {
  center_ = center;
  Changed();
}
void Collider::set_is_trigger(bool is_trigger) {
  is_trigger_ = is_trigger;
  Changed();
}
void Collider::set_friction(float friction) {
  friction_ = friction < 0 ? 0 : friction;
  Changed();
}
void Collider::set_restitution(float restitution) {
  restitution_ = math::Clamp01(restitution);
  Changed();
}

RigidBody* Collider::attached_rigidbody() const {
  if (!world_ || is_trigger_) return nullptr;
  return world_->impl().OwnerBody(*this);
}

void Collider::OnEnable() {
  world_ = &game_object().engine().Module<PhysicsWorld>();
  world_->impl().AddCollider(*this);
}

void Collider::OnDisable() {
  if (!world_) return;
  world_->impl().RemoveCollider(*this);
  world_ = nullptr;
}

// No world is attached during construction, so set_center only stores the value here; nothing is
// marked for a rebuild.
BoxCollider::BoxCollider(Vec3 size, Vec3 center) : size_(size) { Collider::set_center(center); }

void BoxCollider::set_size(Vec3 size) {
  size_ = size;
  Changed();
}

MeshCollider::MeshCollider(std::shared_ptr<const TriangleMesh> mesh) : mesh_(std::move(mesh)) {}

void MeshCollider::set_mesh(std::shared_ptr<const TriangleMesh> mesh) {
  mesh_ = std::move(mesh);
  Changed();
}

// --- RigidBody ---

RigidBody::RigidBody(float mass_kg) : mass_(mass_kg > 0 ? mass_kg : 1.0f) {}

// The velocities go through the accessors, so a copy of a built body takes its current speed from
// Bullet and not the stale fields. Pending impulses, a sleep request and the registration are not
// carried over.
RigidBody::RigidBody(const RigidBody& other)
    : Component(other),
      mass_(other.mass_),
      is_kinematic_(other.is_kinematic_),
      use_gravity_(other.use_gravity_),
      linear_damping_(other.linear_damping_),
      angular_damping_(other.angular_damping_),
      velocity_(other.velocity()),
      angular_velocity_(other.angular_velocity()) {}

RigidBody::~RigidBody() {
  if (world_) world_->impl().RemoveBody(*this);
}

void RigidBody::Changed() {
  if (!world_) return;
  dirty_ = true;
  world_->impl().MarkDirty();
}

void RigidBody::set_mass(float mass_kg) {
  // Written as a negated comparison so that NaN is refused along with zero and negative masses.
  if (!(mass_kg > 0)) {
    Log::Line("RigidBody mass must be above 0 kg; " +
              (attached() ? game_object().name() : std::string("a body")) + " keeps " +
              std::to_string(mass_));
    return;
  }
  mass_ = mass_kg;
  Changed();
}

void RigidBody::set_is_kinematic(bool kinematic) {
  if (kinematic == is_kinematic_) return;
  // Brings the stored velocities up to date while the current Bullet body can still be asked.
  velocity_ = velocity();
  angular_velocity_ = angular_velocity();
  is_kinematic_ = kinematic;
  Changed();
}

void RigidBody::set_use_gravity(bool use_gravity) {
  use_gravity_ = use_gravity;
  Changed();
}

void RigidBody::set_damping(float linear, float angular) {
  linear_damping_ = math::Clamp01(linear);
  angular_damping_ = math::Clamp01(angular);
  // Damping can be set on a live body, so no rebuild is requested; a body not built yet picks the
  // fields up in BuildBody.
  if (record_) record_->rigid()->setDamping(linear_damping_, angular_damping_);
}

Vec3 RigidBody::velocity() const {
  return record_ ? FromBt(record_->rigid()->getLinearVelocity()) : velocity_;
}

void RigidBody::SetVelocity(Vec3 velocity) {
  velocity_ = velocity;
  if (!record_) return;
  record_->rigid()->setLinearVelocity(ToBt(velocity));
  // Bullet does not wake a sleeping body when its velocity is set, so without this the new speed
  // would have no effect.
  record_->rigid()->activate(true);
}

Vec3 RigidBody::angular_velocity() const {
  return record_ ? FromBt(record_->rigid()->getAngularVelocity()) : angular_velocity_;
}

void RigidBody::SetAngularVelocity(Vec3 velocity) {
  angular_velocity_ = velocity;
  if (!record_) return;
  record_->rigid()->setAngularVelocity(ToBt(velocity));
  record_->rigid()->activate(true);
}

void RigidBody::AddImpulse(Vec3 impulse) {
  if (!record_) {
    // Impulses given before the body exists add up here, and BuildBody applies the sum once.
    pending_impulse_ += impulse;
    return;
  }
  record_->rigid()->applyCentralImpulse(ToBt(impulse));
  record_->rigid()->activate(true);
}

bool RigidBody::sleeping() const {
  if (!record_) return sleep_requested_;
  return record_->rigid()->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::Sleep() {
  // Remembered so that a body which is not built yet starts out asleep.
  sleep_requested_ = true;
  if (!record_ || is_kinematic_) return;
  btRigidBody* body = record_->rigid();
  // Cleared before sleeping, or the old speed would come back when something wakes the body.
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
  body->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp() {
  sleep_requested_ = false;
  if (record_) record_->rigid()->activate(true);
}

Vec3 RigidBody::position() const {
  if (!record_) return transform().position();
  return FromBt(record_->rigid()->getWorldTransform().getOrigin());
}

Quat RigidBody::rotation() const {
  if (!record_) return transform().rotation();
  return FromBt(record_->rigid()->getWorldTransform().getRotation());
}

void RigidBody::OnEnable() {
  world_ = &game_object().engine().Module<PhysicsWorld>();
  world_->impl().AddBody(*this);
}

void RigidBody::OnDisable() {
  if (!world_) return;
  // RemoveBody saves the Bullet velocities into the fields, so enabling the body again resumes its
  // motion. Clearing world_ afterwards keeps the destructor from unregistering twice.
  world_->impl().RemoveBody(*this);
  world_ = nullptr;
}

}  // namespace engine
