/*
 * Keeps the callbacks in a function-local static, so static initialisers in other files can
 * register whatever order they run in.
 */
#include "engine/core/static_reset.h"

#include <vector>

namespace engine {
namespace {
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace

bool RegisterStaticReset(std::function<void()> reset) {
  Resets().push_back(std::move(reset));
  return true;
}

void ResetStatics() {
  for (auto& reset : Resets()) reset();
}

}  // namespace engine
