// The level scenes: level N is the scene named "N" at build index N.
#pragma once

#include "engine/core/engine.h"
#include "scenes/level_data.h"

namespace scenes {

// Builds one level: road, truck with its cargo, finish, camera and both canvases.
void BuildLevelScene(engine::Engine& engine, const LevelData& level);
// Registers the 25 levels of assets/levels.json.
void RegisterLevelScenes(engine::Engine& engine);

}  // namespace scenes
