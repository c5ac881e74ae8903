// The shell's screens on the shell object's scene: a bar of shell buttons on the main menu, and
// the popup screens of the screen manager (score table with its name step, keyboard and upload
// window, quit confirmation, rate prompt, more-games screen), wired into the shell object's
// Menu2D. Also the screen-capture key.
#pragma once

#include "engine/core/engine.h"

namespace engine {
class EventSystem;
}

namespace scenes {

// `events` is the main menu's UI input object, which the bar uses. The popup screens get a UI
// input object of their own, which the screen manager switches on only while one is up.
// `shell` carries Menu2D and KvGlobals; a Menu2D is added when it has none.
void BuildShellScreens(engine::Engine& engine, engine::EventSystem& events,
                       engine::SceneObject& shell);

}  // namespace scenes
