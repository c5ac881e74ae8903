// The ads' scene objects: the ad manager, which the menu scene holds, and the developer's test
// panel of the secondary video network.
#pragma once

#include "engine/core/engine.h"

namespace engine {
class EventSystem;
}
class videoAds_sample;

namespace scenes {

// The ad manager's object. The first one keeps itself for the process; the copies that later
// loads of the scene bring remove themselves. With the setting "ads.sample_panel" on, the test
// panel comes too.
void BuildAdObjects(engine::Engine& engine);
// The test panel with a video-network wrapper of its own, on a canvas that takes its input from
// `events`.
videoAds_sample& BuildVideoAdsSample(engine::Engine& engine, engine::EventSystem& events);

}  // namespace scenes
