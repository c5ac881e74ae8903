/*
 * Generates pseudo-random numbers with a linear congruential generator whose whole state is
 * `seed`. The drawing methods all go through next, which advances the state and returns its upper
 * bits, so equal seeds give equal results only if the calls come in the same order.
 */
#include "utils/grandom.h"

#include <stdexcept>

namespace g::utils {

const int64_t GRandom::seedUnique = 8682522807148012LL;

GRandom::GRandom(int64_t seed) : seed((seed ^ multiplier) & mask) {}

void GRandom::setSeed(int64_t seed) {
  this->seed = (seed ^ multiplier) & mask;
  haveNextNextGaussian = false;
}

int64_t GRandom::initialScramble(int64_t seed) { return (seed ^ multiplier) & mask; }

int64_t GRandom::seedUniquifier() {
  // Unsigned, so the product wraps on 64 bits as intended.
  return static_cast<int64_t>(static_cast<uint64_t>(seedUnique) * 181783497276652981ULL);
}

int32_t GRandom::next(int bits) {
  uint64_t state = static_cast<uint64_t>(seed) * static_cast<uint64_t>(multiplier) + addend;
  seed = static_cast<int64_t>(state & static_cast<uint64_t>(mask));
  // Takes the top bits of a 48-bit state. With 32 bits the result may be negative; with fewer it
  // cannot be.
  return static_cast<int32_t>(static_cast<uint64_t>(seed) >> (48 - bits));
}

int32_t GRandom::nextInt() { return next(32); }

int32_t GRandom::nextInt(int32_t n) {
  if (n <= 0) throw std::invalid_argument("GRandom::nextInt needs a positive bound");
  // A power of two takes the high bits of the draw: for n = 8 this is the draw shifted right by
  // 28.
  if ((n & -n) == n) return static_cast<int32_t>((int64_t{n} * next(31)) >> 31);
  int32_t u, r;
  do {
    u = next(31);
    r = u % n;
    // The sum overflows 32 bits exactly when u falls in the last, incomplete run of n values.
  } while (static_cast<int32_t>(static_cast<uint32_t>(u) - static_cast<uint32_t>(r) +
                                static_cast<uint32_t>(n - 1)) < 0);
  return r;
}

bool GRandom::nextBoolean() { return next(1) != 0; }

float GRandom::nextFloat() { return static_cast<float>(next(24)) / static_cast<float>(1 << 24); }

double GRandom::nextDouble() {
  // Two separate statements fix the order of the draws; 26 + 27 bits fill a double's 53-bit
  // precision.
  int64_t high = int64_t{next(26)} << 27;
  int64_t low = next(27);
  return static_cast<double>(high + low) * (1.0 / static_cast<double>(int64_t{1} << 53));
}

void GRandom::nextBytes(std::span<uint8_t> bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    int32_t r = nextInt();
    for (int n = INT_SIZE / BYTE_SIZE; n > 0 && i < bytes.size(); --n) {
      bytes[i++] = static_cast<uint8_t>(r);
      r >>= BYTE_SIZE;
    }
  }
}

}  // namespace g::utils
