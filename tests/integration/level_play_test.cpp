// Whole levels, driven by the autopilot: every level can be finished in time with its load.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/host.h"
#include "gameplay/bolumbilgileri.h"
#include "gameplay/oyunkontrol.h"
#include "scenes/level_data.h"
#include "scenes/scenes.h"

namespace {

engine::testing::HostOptions GameHost() { return {.register_scenes = scenes::RegisterGameScenes}; }

TEST(AllLevels, TheAutopilotFinishesEachWithin85PercentOfItsTimeWithoutLosingABox) {
  engine::testing::Host host(GameHost());
  host.LoadScene(0);
  host.Step();
  const auto& levels = scenes::GameLevels();
  for (const auto& level : levels) {
    bolumbilgileri::Instance->bolumayarla(level.level);
    host.LoadScene(level.level);
    engine::Input::state().autopilot = true;
    const double start = engine::Time::time();
    bool finished = host.StepUntil(
        [] {
          return oyunkontrol::Instance &&
                 (oyunkontrol::Instance->oyunbittimi || oyunkontrol::Instance->yukdustumu ||
                  oyunkontrol::Instance->surebittimi);
        },
        level.time_limit + 5);
    ASSERT_TRUE(finished) << "level " << level.level;
    const oyunkontrol& c = *oyunkontrol::Instance;
    EXPECT_TRUE(c.oyunbittimi) << "level " << level.level;
    EXPECT_FALSE(c.yukdustumu) << "level " << level.level << " lost a box";
    const double took = engine::Time::time() - start;
    EXPECT_LE(took, 0.85 * level.time_limit) << "level " << level.level;
    std::printf("level %2d: %5.1f s of %3d (%.0f%%)\n", level.level, took, level.time_limit,
                100 * took / level.time_limit);
  }
}

}  // namespace
