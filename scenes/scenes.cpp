#include "scenes/scenes.h"

#include "engine/core/log.h"
#include "shell/kv_globals.h"

namespace scenes {

void RegisterGameScenes(engine::Engine& engine) {
  engine.RegisterScene(0, "menu", [](engine::Engine& e) {
    // The shell object comes first so the launch counters are handled in every menu scene.
    e.CreateObject("Shell").AddComponent<KvGlobals>();
    engine::Log::Line("The menu scene is not built yet: scene 0 holds only the shell object");
  });
}

}  // namespace scenes
