// Scene objects, their transforms and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Engine;
class SceneObject;

enum class Space { kSelf, kWorld };

// Position, rotation and scale relative to the parent, with world values derived on demand.
class Transform {
 public:
  Vec3 local_position() const { return local_position_; }
  Quat local_rotation() const { return local_rotation_; }
  Vec3 local_scale() const { return local_scale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossy_scale() const;
  void SetPosition(Vec3 world_position);
  void SetRotation(Quat world_rotation);
  void SetPositionAndRotation(Vec3 world_position, Quat world_rotation);
  Vec3 euler_angles() const { return rotation().EulerAngles(); }

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }

  // Moves along the object's own axes (kSelf) or the world's.
  void Translate(Vec3 delta, Space space = Space::kSelf);
  // Rotates by Euler degrees about the object's own axes (kSelf) or the world's.
  void Rotate(Vec3 euler_degrees, Space space = Space::kSelf);

  Vec3 TransformPoint(Vec3 local_point) const;
  Vec3 InverseTransformPoint(Vec3 world_point) const;

  // Counts every change made through the setters, so systems that copy poses (physics) can tell
  // a move by hand from their own writes.
  uint64_t change_count() const { return change_count_; }

  SceneObject& game_object() const { return *owner_; }
  Transform* parent() const;
  // Re-parents, keeping the world pose when asked.
  void SetParent(Transform* parent, bool keep_world_pose = true);
  size_t child_count() const;
  Transform& GetChild(size_t index) const;

 private:
  friend class SceneObject;
  void Touch() { ++change_count_; }

  SceneObject* owner_ = nullptr;
  Vec3 local_position_;
  Quat local_rotation_;
  Vec3 local_scale_ = Vec3::One();
  uint64_t change_count_ = 0;
};

// Base of every component. Engine modules' components (colliders, UI widgets) override the
// lifecycle steps to register with their systems; game behaviour derives from Script.
class Component {
 public:
  Component() = default;
  // Copies configuration only: a copy belongs to no object until the engine attaches it.
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  SceneObject& game_object() const { return *object_; }
  bool attached() const { return object_ != nullptr; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Active in hierarchy and enabled.
  bool is_active_and_enabled() const;

  // Creation step: once, when the object is first active in hierarchy.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  // Destroy step: when the object is removed at the end of a frame or by a scene load.
  virtual void OnDestroy() {}

 private:
  friend class Engine;
  friend class SceneObject;
  using CloneFn = std::unique_ptr<Component> (*)(const Component&);

  SceneObject* object_ = nullptr;
  CloneFn clone_fn_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enable_sent_ = false;  // OnEnable was called and no OnDisable since
  bool is_script_ = false;
};

// One object of the running scene: name, tag, active flag, transform, children and components.
class SceneObject {
 public:
  SceneObject(Engine& engine, std::string name);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  // Switching on runs the creation step of scripts never created; switching off stops their
  // timed routines.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  void SetParent(SceneObject* parent, bool keep_world_pose = true);

  // Adds a component. Its creation step runs at once when the object is active and no scene is
  // being built; otherwise when the scene build ends or the object is first switched on.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    if constexpr (std::is_copy_constructible_v<T>) {
      owned->clone_fn_ = [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
      };
    }
    Attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (SceneObject* child : children_)
      if (auto* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // The first descendant (depth first) with this name, or nullptr.
  SceneObject* FindChild(std::string_view name) const;

  ObjectId id() const { return id_; }
  Engine& engine() const { return *engine_; }
  bool persistent() const { return persistent_; }
  bool destroyed() const { return destroyed_; }

 private:
  friend class Engine;
  friend class Transform;
  void Attach(std::unique_ptr<Component> component);
  void UpdateActiveInHierarchy(bool parent_active);
  void CollectActiveChanges(bool parent_active, std::vector<SceneObject*>& changed);

  Engine* engine_;
  ObjectId id_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool persistent_ = false;
  bool destroyed_ = false;
  Transform transform_;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
