// Seeds that make the engine's next draw of 0..99 a chosen value.
#pragma once

#include <cstdint>
#include <random>

namespace testing_support {

// The first draw of 0..99 that engine::Random::Range gives after InitState(seed).
inline int FirstDraw(uint64_t seed) {
  std::mt19937_64 g(seed);
  return std::uniform_int_distribution<int>(0, 99)(g);
}

// A seed whose first draw is `draw`.
inline uint64_t SeedFor(int draw) {
  for (uint64_t seed = 1;; ++seed)
    if (FirstDraw(seed) == draw) return seed;
}

}  // namespace testing_support
