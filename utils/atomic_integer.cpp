/*
 * Builds each read-modify-write on compare-exchange: a new value is stored only if no other thread
 * has changed the old one meanwhile.
 */
#include "utils/atomic_integer.h"

namespace g::utils {
namespace {
// Adds as unsigned because signed overflow is undefined: 2147483647 + 1 gives -2147483648.
int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
}  // namespace

int32_t AtomicInteger::GetAndSet(int32_t newValue) {
  int32_t current = value.load();
  // A failed exchange reloads `current`, so the loop retries with the value another thread set.
  while (!value.compare_exchange_weak(current, newValue)) {
  }
  return current;
}

bool AtomicInteger::CompareAndSet(int32_t expect, int32_t update) {
  // The strong form never fails spuriously, so one attempt decides.
  return value.compare_exchange_strong(expect, update);
}

int32_t AtomicInteger::GetAndAdd(int32_t delta) {
  int32_t current = value.load();
  while (!value.compare_exchange_weak(current, WrappingAdd(current, delta))) {
  }
  return current;
}

int32_t AtomicInteger::AddAndGet(int32_t delta) {
  int32_t current = value.load();
  int32_t next = WrappingAdd(current, delta);
  while (!value.compare_exchange_weak(current, next)) next = WrappingAdd(current, delta);
  return next;
}

}  // namespace g::utils
