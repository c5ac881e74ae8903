// The game's scenes: the menu scene (build index 0) and the level scenes ("1" to "25").
#pragma once

#include "engine/core/engine.h"

namespace scenes {

// Registers every scene of the game with the engine.
void RegisterGameScenes(engine::Engine& engine);

}  // namespace scenes
