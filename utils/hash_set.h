// A set of elements kept as the keys of a dictionary.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <ranges>
#include <stdexcept>
#include <unordered_map>

namespace g::utils {

// Not safe for use from several threads at once.
template <class T, class Hash = std::hash<T>, class Equal = std::equal_to<T>>
class HashSet {
 public:
  HashSet() = default;
  explicit HashSet(size_t capacity) { dictionary.reserve(capacity); }

  size_t Count() const { return dictionary.size(); }
  // Throws std::invalid_argument for a null element, which the dictionary cannot hold as a key.
  bool Contains(const T& t) const {
    RefuseNull(t);
    return dictionary.find(t) != dictionary.end();
  }
  // False, changing nothing, when `t` is in the set already.
  bool Add(const T& t) {
    if (Contains(t)) return false;
    dictionary.emplace(t, &FillObject);
    return true;
  }
  void Clear() { dictionary.clear(); }
  // The elements: a live view of the dictionary's keys, in its order.
  auto Values() const { return std::views::keys(dictionary); }

 private:
  // The value stored for every element; the set only looks at the keys.
  struct Fill {};

  static void RefuseNull(const T& t) {
    if constexpr (requires { t == nullptr; }) {
      if (t == nullptr) throw std::invalid_argument("a HashSet element cannot be null");
    }
  }

  static inline const Fill FillObject{};
  std::unordered_map<T, const Fill*, Hash, Equal> dictionary;
};

}  // namespace g::utils
