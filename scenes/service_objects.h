// The menu scene's platform services and cross-promotion: the analytics session, the reminders,
// the promotion list's sync and loader, and the more-games page with the button that opens it
// (off until a promotion list with games has been read).
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/controls.h"

namespace scenes {

void BuildServiceObjects(engine::Engine& engine, engine::EventSystem& events);

}  // namespace scenes
