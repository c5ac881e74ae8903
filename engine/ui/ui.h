// The engine's UI layer, the one header the game includes for it: canvases, UI rects, images,
// texts, buttons, canvas groups, outlines, fitters, input fields, scroll views, legacy and 3D
// texts, mesh renderers and materials, textures and sprites, tweens, animators, the UI input
// object and the UI system that lays them out, draws them and routes pointer presses.
#pragma once

#include <string>

#include "engine/ui/animator.h"
#include "engine/ui/controls.h"
#include "engine/ui/geometry.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scene_graphics.h"
#include "engine/ui/text_measurer.h"
#include "engine/ui/texture.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_system.h"

namespace engine {

// A root object with a canvas (and its RectTransform).
Canvas& CreateCanvas(Engine& engine, std::string name);
// A child object with a RectTransform at an anchored position and size (anchors and pivot in
// the middle).
RectTransform& CreateUiObject(SceneObject& parent, std::string name, Vec2 anchored_position = {},
                              Vec2 size = {100, 100});
// The text an object shows: its UI text, input field, legacy text or 3D text, in that order of
// preference; nullptr when it has none.
const std::string* ShownText(const SceneObject& object);

}  // namespace engine
