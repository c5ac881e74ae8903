#include "scenes/scenes.h"

#include "engine/core/log.h"

namespace scenes {

void RegisterGameScenes(engine::Engine& engine) {
  engine.RegisterScene(0, "menu", [](engine::Engine&) {
    engine::Log::Line("The menu scene is not built yet: scene 0 is an empty placeholder");
  });
}

}  // namespace scenes
