#include "utils/safe_int.h"

#include <random>

#include "engine/core/application.h"

namespace g::utils {
namespace {

constexpr int kMinOffset = -100000;
constexpr int kMaxOffset = 100000;  // excluded

// The engine's draw when an engine runs (so a test's seed fixes it); otherwise a generator of
// this thread, so a SafeInt works outside the game too.
int32_t DrawOffset() {
  if (engine::Engine::CurrentOrNull()) return engine::Random::Range(kMinOffset, kMaxOffset);
  thread_local std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int32_t>(kMinOffset, kMaxOffset - 1)(generator);
}

}  // namespace

SafeInt::SafeInt(int32_t value) : offset(DrawOffset()) {
  this->value = Wrap(int64_t{value} + offset);
}

}  // namespace g::utils
