/*
 * Keeps the scene tree and works out what follows from it: where an object stands in the world and
 * whether it is active. Transforms store local values only; a world read climbs the parents
 * afresh, and a world setter converts to the parent's space and ends in the local setters, which
 * count the change. Activity is stored instead, so SetActive and SetParent push it down the
 * subtree before the engine hears of it.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

// --- Transform ---

void Transform::SetLocalPosition(Vec3 p) {
  local_position_ = p;
  Touch();
}
void Transform::SetLocalRotation(Quat q) {
  local_rotation_ = q.Normalized();
  Touch();
}
void Transform::SetLocalScale(Vec3 s) {
  local_scale_ = s;
  Touch();
}

Transform* Transform::parent() const {
  SceneObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(local_position_) : local_position_;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? (p->rotation() * local_rotation_).Normalized() : local_rotation_;
}

Vec3 Transform::lossy_scale() const {
  const Transform* p = parent();
  return p ? Vec3::Scale(p->lossy_scale(), local_scale_) : local_scale_;
}

Vec3 Transform::TransformPoint(Vec3 local_point) const {
  return position() + rotation() * Vec3::Scale(lossy_scale(), local_point);
}

Vec3 Transform::InverseTransformPoint(Vec3 world_point) const {
  Vec3 s = lossy_scale();
  // Undoes TransformPoint in reverse order: at (10, 0, 0) with scale 2 and no rotation, the world
  // point (12, 0, 0) comes back as (1, 0, 0).
  Vec3 v = rotation().Inverse() * (world_point - position());
  // An axis scaled to 0 has lost its coordinate, so it answers 0 instead of dividing.
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

void Transform::SetPosition(Vec3 world_position) {
  const Transform* p = parent();
  SetLocalPosition(p ? p->InverseTransformPoint(world_position) : world_position);
}

void Transform::SetRotation(Quat world_rotation) {
  const Transform* p = parent();
  SetLocalRotation(p ? p->rotation().Inverse() * world_rotation : world_rotation);
}

void Transform::SetPositionAndRotation(Vec3 world_position, Quat world_rotation) {
  SetPosition(world_position);
  SetRotation(world_rotation);
}

void Transform::Translate(Vec3 delta, Space space) {
  if (space == Space::kSelf) delta = rotation() * delta;
  SetPosition(position() + delta);
}

void Transform::Rotate(Vec3 euler_degrees, Space space) {
  Quat q = Quat::Euler(euler_degrees);
  if (space == Space::kSelf) {
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    SetLocalRotation(local_rotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::SetParent(Transform* parent, bool keep_world_pose) {
  owner_->SetParent(parent ? &parent->game_object() : nullptr, keep_world_pose);
}

size_t Transform::child_count() const { return owner_->children().size(); }
Transform& Transform::GetChild(size_t index) const {
  return owner_->children().at(index)->transform();
}

// --- Component ---

Transform& Component::transform() const { return object_->transform(); }

bool Component::is_active_and_enabled() const {
  return enabled_ && object_ && object_->active_in_hierarchy() && !object_->destroyed();
}

// --- SceneObject ---

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)) {
  transform_.owner_ = this;
}

SceneObject::~SceneObject() = default;

// The component is linked, marked and stored before the engine is told, so a step run from there
// can already reach its object and be found by GetComponent.
void SceneObject::Attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  component->is_script_ = dynamic_cast<Script*>(component.get()) != nullptr;
  Component& c = *component;
  components_.push_back(std::move(component));
  engine_->OnComponentAttached(c);
}

void SceneObject::SetActive(bool active) {
  if (active_self_ == active || destroyed_) return;
  active_self_ = active;
  // Under an inactive parent only the object's own flag changes, and no step runs until the parent
  // comes on.
  UpdateActiveInHierarchy(parent_ ? parent_->active_in_hierarchy_ : true);
}

void SceneObject::UpdateActiveInHierarchy(bool parent_active) {
  // The whole subtree takes its new state before any step runs, so a creation or enable step
  // already sees its children active.
  std::vector<SceneObject*> changed;
  CollectActiveChanges(parent_active, changed);
  for (SceneObject* o : changed) {
    // A step run earlier in this loop may have destroyed an object further on.
    if (o->destroyed_) continue;
    if (o->active_in_hierarchy_) engine_->OnObjectActivated(*o);
    else engine_->OnObjectDeactivated(*o);
  }
}

void SceneObject::CollectActiveChanges(bool parent_active, std::vector<SceneObject*>& changed) {
  bool now = parent_active && active_self_;
  // Children depend on this result and their own flag, so an unchanged object ends the walk: one
  // switched off by itself stays off, with its subtree, when its parent comes on.
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  changed.push_back(this);
  for (SceneObject* child : children_) child->CollectActiveChanges(now, changed);
}

void SceneObject::SetParent(SceneObject* parent, bool keep_world_pose) {
  if (parent == parent_ || parent == this) return;
  // Read under the old parent; once relinked, the same local values could give another world pose.
  Vec3 pos = transform_.position();
  Quat rot = transform_.rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keep_world_pose) {
    transform_.SetPosition(pos);
    transform_.SetRotation(rot);
  }
  // Counts the move even when the local values stay, since the world pose may have changed.
  transform_.Touch();
  UpdateActiveInHierarchy(parent_ ? parent_->active_in_hierarchy_ : true);
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
  for (SceneObject* child : children_) {
    if (child->name_ == name) return child;
    if (SceneObject* found = child->FindChild(name)) return found;
  }
  return nullptr;
}

namespace detail {
ObjectId IdOf(const SceneObject& object) { return object.id(); }
ObjectId IdOf(const Component& component) {
  return component.attached() ? component.game_object().id() : ObjectId{};
}
}  // namespace detail

}  // namespace engine
