// Whole levels, driven by the autopilot: every level can be finished in time with its load, and
// the camera that follows the truck never dips into the ground (the ground is drawn only from
// above).
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/host.h"
#include "gameplay/bolumbilgileri.h"
#include "gameplay/oyunkontrol.h"
#include "scenes/level_data.h"
#include "scenes/scenes.h"

namespace {

// Only the scene registration is set; the other host options keep their defaults.
engine::testing::HostOptions GameHost() { return {.register_scenes = scenes::RegisterGameScenes}; }

// Takes the first camera whose object is not destroyed, so a camera of the level just left is
// passed over. Gives null when there is none.
const engine::Camera* FindCamera(engine::Engine& e) {
  for (engine::SceneObject* o : e.AllObjects())
    if (const auto* camera = o->GetComponent<engine::Camera>(); camera && !o->destroyed())
      return camera;
  return nullptr;
}

TEST(AllLevels, TheAutopilotFinishesEachWithin85PercentOfItsTimeWithoutLosingABox) {
  engine::testing::Host host(GameHost());
  host.LoadScene(0);
  // The loop dereferences bolumbilgileri::Instance without a check, so it has to exist by the end
  // of this step.
  host.Step();
  const auto& levels = scenes::GameLevels();
  for (const auto& level : levels) {
    bolumbilgileri::Instance->bolumayarla(level.level);
    host.LoadScene(level.level);
    // Set again after each load, before the first step of the level.
    engine::Input::state().autopilot = true;
    const double start = engine::Time::time();
    // Looked up anew for each level, since the camera belongs to the scene that was just loaded.
    const engine::Camera* camera = FindCamera(host.engine());
    ASSERT_NE(camera, nullptr) << "level " << level.level;
    auto& physics = host.engine().Module<engine::PhysicsWorld>();
    int under_ground = 0;
    double first_under = 0;
    bool finished = host.StepUntil(
        [&] {
          // Straight up from the eye, the ground is hit only from beneath.
          const engine::Vec3 eye = camera->transform().position();
          // The counter goes up only when the ray hits something tagged terrain, and the
          // comparison holds only for the first such step, so first_under keeps the earliest time.
          // The run goes on, to count all the steps.
          if (auto hit = physics.Raycast(eye, {0, 1, 0}, 2000);
              hit && hit->collider->game_object().CompareTag("terrain") && under_ground++ == 0)
            first_under = engine::Time::time() - start;
          // Any of the three endings stops the run, a lost load or a spent clock too; the checks
          // below tell which one it was.
          return oyunkontrol::Instance &&
                 (oyunkontrol::Instance->oyunbittimi || oyunkontrol::Instance->yukdustumu ||
                  oyunkontrol::Instance->surebittimi);
        },
        level.time_limit + 5);
    ASSERT_TRUE(finished) << "level " << level.level;
    EXPECT_EQ(under_ground, 0) << "level " << level.level << ": the camera is under the ground "
                               << under_ground << " steps, first after " << first_under << " s";
    const oyunkontrol& c = *oyunkontrol::Instance;
    EXPECT_TRUE(c.oyunbittimi) << "level " << level.level;
    EXPECT_FALSE(c.yukdustumu) << "level " << level.level << " lost a box";
    const double took = engine::Time::time() - start;
    // With a limit of 100 s the run may take 85 s at most.
    EXPECT_LE(took, 0.85 * level.time_limit) << "level " << level.level;
    std::printf("level %2d: %5.1f s of %3d (%.0f%%)\n", level.level, took, level.time_limit,
                100 * took / level.time_limit);
  }
}

}  // namespace
