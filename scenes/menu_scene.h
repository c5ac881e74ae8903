// The menu scene, build index 0: the main menu, its road and traffic, and the objects that live
// for the whole process (level information, gameplay ads, message bubble, shell object).
#pragma once

#include "engine/core/engine.h"

namespace scenes {

void BuildMenuScene(engine::Engine& engine);

}  // namespace scenes
