/*
 * Registers the menu's builder under index 0, then hands over to the level registration.
 */
#include "scenes/scenes.h"

#include "scenes/level_scene.h"
#include "scenes/menu_scene.h"

namespace scenes {

void RegisterGameScenes(engine::Engine& engine) {
  engine.RegisterScene(0, "menu", [](engine::Engine& e) { BuildMenuScene(e); });
  RegisterLevelScenes(engine);
}

}  // namespace scenes
