// Whole levels of the game driven headless by the keyboard model, for the level tests and the
// benchmarks.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/truck_physics.h"
#include "engine/testing/host.h"
#include "engine/testing/keyboard_driver.h"
#include "gameplay/bolumbilgileri.h"
#include "gameplay/oyunkontrol.h"
#include "scenes/level_data.h"
#include "scenes/scene_scripts.h"
#include "scenes/scenes.h"

namespace keyboard_levels {

inline engine::testing::HostOptions GameHost() {
  return {.register_scenes = scenes::RegisterGameScenes};
}

// A host on the menu scene, so the level information is there.
inline void OpenMenu(engine::testing::Host& host) {
  host.LoadScene(0);
  host.Step();
}

struct LevelRun {
  bool finished = false, fell = false, time_up = false;
  double seconds = 0;  // game time from the scene's start to its end
  int presses = 0;
};

// What ended a run, in one word.
inline const char* Outcome(const LevelRun& r) {
  return r.finished ? "finished" : r.fell ? "load fell" : r.time_up ? "time up" : "stuck";
}

// Plays `level` with the keys in `style` until it ends (finish, time up or a fallen load).
inline LevelRun DriveLevelWithKeys(engine::testing::Host& host, int level,
                                   const engine::testing::KeyboardStyle& style) {
  engine::Engine& e = host.engine();
  bolumbilgileri::Instance->bolumayarla(level);
  host.LoadScene(level);
  engine::SceneObject* truck = e.FindByName("Truck");
  LevelRun run;
  if (!truck) return run;
  const auto& route = truck->GetComponent<scenes::AutopilotSwitch>()->path;
  engine::testing::KeyboardDriver driver(route, *truck->GetComponent<engine::TruckPhysics>(),
                                         style);
  const double start = engine::Time::time();
  const int limit = scenes::GameLevels()[static_cast<size_t>(level - 1)].time_limit;
  auto ended = [] {
    const oyunkontrol* c = oyunkontrol::Instance.Get();
    return c && (c->oyunbittimi || c->yukdustumu || c->surebittimi);
  };
  while (!ended() && engine::Time::time() - start < limit + 5) {
    driver.Update(engine::Time::time(), e.input());
    host.Step();
  }
  const oyunkontrol& c = *oyunkontrol::Instance;
  run.finished = c.oyunbittimi;
  run.fell = c.yukdustumu;
  run.time_up = c.surebittimi;
  run.seconds = engine::Time::time() - start;
  run.presses = driver.presses();
  e.input().throttle = e.input().brake = e.input().steer = 0;
  return run;
}

}  // namespace keyboard_levels
