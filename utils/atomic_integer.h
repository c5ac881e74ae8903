// A 32-bit integer that threads may share: lock-free compare-exchange loops, additions wrapping.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace g::utils {

class AtomicInteger {
 public:
  AtomicInteger() = default;
  explicit AtomicInteger(int32_t initialValue) : value(initialValue) {}

  int32_t Get() const { return value.load(); }
  void Set(int32_t newValue) { value.store(newValue); }
  // Returns the value before.
  int32_t GetAndSet(int32_t newValue);
  // Sets `update` only when the value equals `expect`; true when it did.
  bool CompareAndSet(int32_t expect, int32_t update);
  int32_t GetAndIncrement() { return GetAndAdd(1); }
  int32_t GetAndDecrement() { return GetAndAdd(-1); }
  int32_t GetAndAdd(int32_t delta);
  int32_t IncrementAndGet() { return AddAndGet(1); }
  int32_t DecrementAndGet() { return AddAndGet(-1); }
  int32_t AddAndGet(int32_t delta);
  // The value as decimal text.
  std::string ToString() const { return std::to_string(Get()); }

 private:
  std::atomic<int32_t> value{0};
};

}  // namespace g::utils
