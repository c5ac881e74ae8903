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
    auto k = driver.Update(engine::Time::time(), e.input());
    if (std::getenv("TRACE") && e.frame_count() % 6 == 0) {
      auto* tp = truck->GetComponent<engine::TruckPhysics>();
      auto p = truck->transform().position();
      std::printf(
          "t=%.2f pos=%.1f,%.1f,%.1f v=%.2f keys g%d b%d l%d r%d steer=%.2f brake=%.2f slip=%.1f\n",
          engine::Time::time() - start, p.x, p.y, p.z, tp->forward_speed(), k.gas, k.brake, k.left,
          k.right, tp->controls().steer, tp->controls().brake, tp->rear_slip_angle_deg());
    }
    host.Step();
  }
  const oyunkontrol& c = *oyunkontrol::Instance;
  run.finished = c.oyunbittimi;
  run.fell = c.yukdustumu;
  run.time_up = c.surebittimi;
  run.seconds = engine::Time::time() - start;
  run.presses = driver.presses();
  if (std::getenv("TRACE_END")) {
    auto* tp = truck->GetComponent<engine::TruckPhysics>();
    int on = 0;
    for (auto* b : e.FindAllWithTag("kutular")) on += tp->IsOnBed(b->transform().position());
    auto p = truck->transform().position();
    std::printf("END %s t=%.1f pos=%.1f,%.1f,%.1f v=%.1f boxes on bed %d up=%.2f\n", Outcome(run),
                run.seconds, p.x, p.y, p.z, tp->forward_speed(), on, truck->transform().up().y);
  }
  e.input().throttle = e.input().brake = e.input().steer = 0;
  return run;
}

}  // namespace keyboard_levels
