// Every level with the keys: the keyboard model in 20 styles finishes each level with its whole
// load in most of them. One case per level, so ctest runs them side by side.
#include "tests/support/keyboard_levels.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kStyles = 20;

class KeyboardLevels : public ::testing::TestWithParam<int> {};

TEST_P(KeyboardLevels, MostStylesFinishWithEveryBox) {
  const int level = GetParam();
  engine::testing::Host host(keyboard_levels::GameHost());
  keyboard_levels::OpenMenu(host);
  int finished = 0;
  double slowest = 0;
  std::string failures;
  for (const auto& style : engine::testing::KeyboardStyles(kStyles)) {
    const keyboard_levels::LevelRun run = keyboard_levels::DriveLevelWithKeys(host, level, style);
    if (run.finished) {
      ++finished;
      slowest = std::max(slowest, run.seconds);
      continue;
    }
    char line[160];
    std::snprintf(line, sizeof line,
                  "  %.1f taps/s, %.2f s late, %.1f m/s, %.1f m/s^2: %s after %.1f s\n",
                  style.tap_rate_hz, style.reaction_s, style.cruise_ms, style.curve_accel,
                  keyboard_levels::Outcome(run), run.seconds);
    failures += line;
  }
  std::printf("level %2d: %2d of %d styles finished, the slowest in %.0f s of %d\n%s", level,
              finished, kStyles, slowest, scenes::GameLevels()[level - 1].time_limit,
              failures.c_str());
  // The last level may be missed by more of the slower or later drivers.
  const int needed = level == 25 ? kStyles * 60 / 100 : kStyles * 80 / 100;
  EXPECT_GE(finished, needed) << "level " << level;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, KeyboardLevels, ::testing::Range(1, 26),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

}  // namespace
