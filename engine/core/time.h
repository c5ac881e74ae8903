// The clocks of the running engine: the game clock (scaled by its rate, stopped at 0) and real
// time since start-up.
#pragma once

#include "engine/core/engine.h"

namespace engine {

struct Time {
  static double time() { return Engine::Current().time(); }
  static double delta_time() { return Engine::Current().delta_time(); }
  static double unscaled_delta_time() { return Engine::Current().unscaled_delta_time(); }
  static double realtime_since_startup() { return Engine::Current().realtime(); }
  static double time_scale() { return Engine::Current().time_scale(); }
  static void SetTimeScale(double scale) { Engine::Current().SetTimeScale(scale); }
  static int64_t frame_count() { return Engine::Current().frame_count(); }
  // The local date and time on the wall clock (not the game's clocks).
  static std::chrono::local_seconds local_now() { return Engine::Current().local_now(); }
};

}  // namespace engine
