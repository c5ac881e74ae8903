// A 48-bit linear congruential generator whose draws are reproducible from a seed.
#pragma once

#include <cstdint>
#include <span>

namespace g::utils {

// Not safe for use from several threads at once.
class GRandom {
 public:
  explicit GRandom(int64_t seed);

  // Restarts the sequence: afterwards the draws repeat those of GRandom(seed).
  void setSeed(int64_t seed);
  // Any 32-bit integer.
  int32_t nextInt();
  // An integer from 0 to n - 1. Throws std::invalid_argument for a bound of 0 or less.
  int32_t nextInt(int32_t n);
  bool nextBoolean();
  // From 0 up to but not including 1, in steps of 2^-24.
  float nextFloat();
  // From 0 up to but not including 1, in steps of 2^-53.
  double nextDouble();
  // Fills the whole array, four bytes per draw, least significant byte first.
  void nextBytes(std::span<uint8_t> bytes);

 protected:
  // One step of the generator: the top `bits` (1 to 32) bits of the new state.
  int32_t next(int bits);

 private:
  friend struct GRandomTestAccess;

  static int64_t initialScramble(int64_t seed);
  static int64_t seedUniquifier();

  int64_t seed;
  static constexpr int64_t multiplier = 0x5DEECE66DLL;
  static constexpr int64_t addend = 0xBLL;
  static constexpr int64_t mask = (int64_t{1} << 48) - 1;
  static constexpr int32_t INT_SIZE = 32;
  static constexpr int32_t BYTE_SIZE = 8;
  static const int64_t seedUnique;
  [[maybe_unused]] double nextNextGaussian = 0;
  bool haveNextNextGaussian = false;
};

}  // namespace g::utils
