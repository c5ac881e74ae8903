// Weak handles to scene objects and their components.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

class SceneObject;
class Component;

// Identifies one scene object for its whole life. Serials are never reused, across slots and
// across engines, so a stale id never answers for a newer object.
struct ObjectId {
  uint32_t index = 0;
  uint64_t serial = 0;
  constexpr bool operator==(const ObjectId&) const = default;
};

namespace detail {
// Whether the object with this id is still in the running engine's object table.
bool IsAlive(ObjectId id);
ObjectId IdOf(const SceneObject& object);
ObjectId IdOf(const Component& component);
}  // namespace detail

// A handle that tests false once its object is gone (at the end of the frame that destroyed it).
// Everything that outlives a frame holds one of these, never a raw pointer.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) id_ = detail::IdOf(*target);
  }
  Ref(T& target) : Ref(&target) {}
  template <class U>
  requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
      : id_(other.id()), ptr_(other.get_unchecked()) {}

  // The target, or nullptr when it has been destroyed.
  T* Get() const { return detail::IsAlive(id_) ? ptr_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const {
    T* p = Get();
    assert(p && "Ref used after its object was destroyed: test the Ref first");
    return p;
  }
  T& operator*() const { return *operator->(); }

  bool operator==(const Ref& other) const { return id_ == other.id_ && ptr_ == other.ptr_; }
  bool operator==(const T* other) const { return Get() == other; }

  ObjectId id() const { return id_; }
  T* get_unchecked() const { return ptr_; }

 private:
  ObjectId id_;
  T* ptr_ = nullptr;
};

}  // namespace engine
