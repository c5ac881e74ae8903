// Process-wide statics of the game register a reset here, so a test host can start each test as
// if it were a new process.
#pragma once

#include <functional>

namespace engine {

// Registers `reset`; returns true so it can initialise a static:
//   static const bool kReset = engine::RegisterStaticReset([] { Foo::counter = 0; });
bool RegisterStaticReset(std::function<void()> reset);
// Runs every registered reset, in registration order.
void ResetStatics();

}  // namespace engine
