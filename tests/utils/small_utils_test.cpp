/*
 * Tests four small helpers: a seeded random generator, an atomic counter, a hash set and an
 * integer stored behind a random offset. The generator is held to exact known values, so a change
 * to its algorithm shows up at once. Integer arithmetic is expected to wrap at the 32-bit limits
 * instead of failing. The offsets of SafeInt come from the engine's random draw, so the test that
 * needs them repeatable runs its own host with a fixed seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/host.h"
#include "utils/atomic_integer.h"
#include "utils/grandom.h"
#include "utils/hash_set.h"
#include "utils/safe_int.h"

namespace g::utils {

// Passes two static helpers of GRandom on to the tests. It stands outside the unnamed namespace,
// so it has a name that other files can refer to.
struct GRandomTestAccess {
  static int64_t seedUniquifier() { return GRandom::seedUniquifier(); }
  static int64_t initialScramble(int64_t seed) { return GRandom::initialScramble(seed); }
};

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(GRandomTest, KnownDraws) {
  EXPECT_EQ(GRandom(0).nextInt(), -1155484576);
  EXPECT_EQ(GRandom(42).nextInt(), -1170105035);
  EXPECT_EQ(GRandom(42).nextInt(10), 0);
  EXPECT_TRUE(GRandom(0).nextBoolean());
  EXPECT_FLOAT_EQ(GRandom(0).nextFloat(), 0.73096776f);
  EXPECT_NEAR(GRandom(0).nextDouble(), 0.730967787376657, 1e-15);

  GRandom power_of_two(0);
  std::vector<int> draws;
  // For a power of two the result is the top bits of the draw. The first draw for seed 0 is
  // -1155484576, or 0xBB20B460, whose top four bits are 0xB, the 11 expected first.
  for (int i = 0; i < 5; ++i) draws.push_back(power_of_two.nextInt(16));
  EXPECT_EQ(draws, (std::vector<int>{11, 13, 3, 9, 10}));

  std::array<uint8_t, 6> bytes{};
  GRandom(0).nextBytes(bytes);
  // Bytes come out lowest first: 0xBB20B460 gives 60 B4 20 BB, and the last two bytes come from a
  // second draw.
  EXPECT_EQ(bytes, (std::array<uint8_t, 6>{0x60, 0xB4, 0x20, 0xBB, 0x38, 0x51}));
}

TEST(GRandomTest, SeedHelpers) {
  EXPECT_EQ(GRandomTestAccess::seedUniquifier(), 8006678197202707420LL);
  // The second call must match the first: the helper does not advance between calls.
  EXPECT_EQ(GRandomTestAccess::seedUniquifier(), 8006678197202707420LL);
  EXPECT_EQ(GRandomTestAccess::initialScramble(0), 0x5DEECE66DLL);
  // The seed is XORed with a constant and cut to 48 bits. Seed 0 shows the constant itself, and -1
  // shows its complement within those bits.
  EXPECT_EQ(GRandomTestAccess::initialScramble(-1), 0xFFFA21131992LL);  // only 48 bits kept
}

TEST(GRandomTest, SetSeedRepeatsTheSequence) {
  for (int64_t seed : {int64_t{0}, int64_t{42}, int64_t{-7}, std::numeric_limits<int64_t>::max()}) {
    SCOPED_TRACE(seed);
    GRandom fresh(seed);
    GRandom reseeded(12345);
    // Advances the generator first, so setSeed has to discard real progress and not just the
    // constructor's seed.
    reseeded.nextDouble();
    reseeded.setSeed(seed);
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(fresh.nextInt(), reseeded.nextInt());
      EXPECT_EQ(fresh.nextInt(1000), reseeded.nextInt(1000));
    }
  }
}

TEST(GRandomTest, BoundedDrawsStayInRange) {
  GRandom r(99);
  // Mixes powers of two, 1 included, with other bounds up to the largest int, since the two kinds
  // of bound are drawn differently.
  for (int32_t n : {1, 2, 3, 7, 10, 1 << 30, kMax}) {
    SCOPED_TRACE(n);
    for (int i = 0; i < 200; ++i) {
      int32_t v = r.nextInt(n);
      EXPECT_GE(v, 0);
      EXPECT_LT(v, n);
    }
  }
  EXPECT_THROW(r.nextInt(0), std::invalid_argument);
  EXPECT_THROW(r.nextInt(-5), std::invalid_argument);
}

TEST(AtomicIntegerTest, Operations) {
  // The expectations form a chain, so the order of the lines matters: 4, 6, 10, 11, 10, 11, 10,
  // -5, -2.
  AtomicInteger a(4);
  EXPECT_FALSE(a.CompareAndSet(5, 6));
  EXPECT_EQ(a.Get(), 4);
  EXPECT_TRUE(a.CompareAndSet(4, 6));
  EXPECT_EQ(a.GetAndSet(10), 6);
  EXPECT_EQ(a.GetAndIncrement(), 10);
  EXPECT_EQ(a.GetAndDecrement(), 11);
  EXPECT_EQ(a.IncrementAndGet(), 11);
  EXPECT_EQ(a.DecrementAndGet(), 10);
  EXPECT_EQ(a.GetAndAdd(-15), 10);
  EXPECT_EQ(a.AddAndGet(3), -2);
  EXPECT_EQ(a.ToString(), "-2");
  a.Set(kMax);
  EXPECT_EQ(a.Get(), kMax);
  EXPECT_EQ(AtomicInteger().Get(), 0);
}

TEST(AtomicIntegerTest, AdditionsWrap) {
  EXPECT_EQ(AtomicInteger(kMax).IncrementAndGet(), kMin);
  EXPECT_EQ(AtomicInteger(kMin).DecrementAndGet(), kMax);
  // The true sum is 2^32 - 2, which wraps to -2.
  EXPECT_EQ(AtomicInteger(kMax).AddAndGet(kMax), -2);
  AtomicInteger a(kMin);
  EXPECT_EQ(a.GetAndAdd(-1), kMin);
  EXPECT_EQ(a.Get(), kMax);
}

// Eight threads counting together: the total is exact and every result was handed out once.
TEST(AtomicIntegerTest, EightThreadsIncrementExactly) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 50000;
  AtomicInteger counter;
  // Sized before any thread starts, so the outer vector never moves, and each thread appends to
  // its own inner vector without a lock.
  std::vector<std::vector<int32_t>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index t is captured by value because the loop changes it while earlier threads may still
    // be running.
    threads.emplace_back([&, t] {
      seen[t].reserve(kPerThread);
      for (int i = 0; i < kPerThread; ++i) seen[t].push_back(counter.IncrementAndGet());
    });
  }
  // The joins must come before the results are read; until then the threads may still be writing
  // to them.
  for (auto& th : threads) th.join();
  EXPECT_EQ(counter.Get(), kThreads * kPerThread);
  // Indexed by the value itself, 1 to 400000, hence the extra slot. The range checks below have to
  // run before the indexing.
  std::vector<bool> handed_out(kThreads * kPerThread + 1, false);
  for (const auto& values : seen) {
    for (int32_t v : values) {
      ASSERT_GE(v, 1);
      ASSERT_LE(v, kThreads * kPerThread);
      ASSERT_FALSE(handed_out[v]) << "value " << v << " returned twice";
      handed_out[v] = true;
    }
  }
}

TEST(HashSetTest, AddContainsCountClear) {
  HashSet<std::string> set(4);
  EXPECT_TRUE(set.Add("a"));
  EXPECT_FALSE(set.Add("a"));
  EXPECT_EQ(set.Count(), 1u);
  EXPECT_TRUE(set.Add("b"));
  EXPECT_TRUE(set.Contains("b"));
  EXPECT_FALSE(set.Contains("c"));
  auto values = set.Values();
  // Copied into an ordered set, so the comparison does not depend on the hash set's iteration
  // order.
  std::set<std::string> got(values.begin(), values.end());
  EXPECT_EQ(got, (std::set<std::string>{"a", "b"}));
  set.Clear();
  EXPECT_EQ(set.Count(), 0u);
  EXPECT_FALSE(set.Contains("a"));
  EXPECT_TRUE(set.Add("a"));
}

TEST(HashSetTest, ValuesIsLive) {
  HashSet<int> set;
  // Taken while the set is empty; it must still show the two elements added afterwards.
  auto values = set.Values();
  set.Add(3);
  set.Add(5);
  EXPECT_EQ(std::ranges::distance(values), 2);
}

TEST(HashSetTest, NullElementsAreRefused) {
  HashSet<const int*> set;
  int x = 1;
  EXPECT_TRUE(set.Add(&x));
  EXPECT_THROW(set.Add(nullptr), std::invalid_argument);
  // A null is refused in lookups as well, not merely reported as absent.
  EXPECT_THROW(set.Contains(nullptr), std::invalid_argument);
  EXPECT_EQ(set.Count(), 1u);
}

TEST(SafeIntTest, HoldsItsValueHidden) {
  for (int32_t v : {7, 0, -1, kMax, kMin}) {
    SCOPED_TRACE(v);
    SafeInt s(v);
    EXPECT_EQ(s.GetValue(), v);
    EXPECT_EQ(static_cast<int32_t>(s), v);
    EXPECT_EQ(s.ToString(), std::to_string(v));
    // The range is half open, -100000 to 99999, which gives 200000 possible offsets.
    EXPECT_GE(s.raw_offset(), -100000);
    EXPECT_LT(s.raw_offset(), 100000);
    // Clears the stored number together with its offset effect, so both the decoded and the raw
    // value read 0.
    s.Dispose();
    EXPECT_EQ(s.GetValue(), 0);
    EXPECT_EQ(s.raw_value(), 0);
  }
}

TEST(SafeIntTest, FreshOffsetsDiffer) {
  std::set<std::pair<int32_t, int32_t>> pairs;
  for (int i = 0; i < 10; ++i) {
    SafeInt s(5);
    pairs.insert({s.raw_offset(), s.raw_value()});
  }
  // Ten equal pairs from a draw of 200000 values would take a broken generator.
  EXPECT_GT(pairs.size(), 1u);
}

TEST(SafeIntTest, ArithmeticWrapsAndRedraws) {
  EXPECT_EQ((SafeInt(kMax) + SafeInt(1)).GetValue(), kMin);
  EXPECT_EQ((SafeInt(-20) + SafeInt(5)).GetValue(), -15);
  SafeInt s(kMax);
  // The postfix form returns the value from before the step, while the prefix form further down
  // returns the new one.
  SafeInt before = s++;
  EXPECT_EQ(before.GetValue(), kMax);
  EXPECT_EQ(s.GetValue(), kMin);
  --s;
  EXPECT_EQ(s.GetValue(), kMax);
  SafeInt m(kMin);
  EXPECT_EQ((--m).GetValue(), kMax);
}

TEST(SafeIntTest, OffsetsComeFromTheEnginesDraw) {
  auto offsets = [] {
    // The host lives for one call of the lambda, so the second call starts a new host from the
    // same seed and must draw the same five offsets.
    engine::testing::HostOptions options;
    options.random_seed = 77;
    engine::testing::Host host(options);
    std::vector<int32_t> out;
    for (int i = 0; i < 5; ++i) out.push_back(SafeInt(1).raw_offset());
    return out;
  };
  EXPECT_EQ(offsets(), offsets());
}

}  // namespace
}  // namespace g::utils
