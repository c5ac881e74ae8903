/*
 * Computes easing curves and forwards the static tween calls to the UiSystem of the object's
 * engine, which holds the running tweens; nothing is stored here.
 */
#include "engine/ui/tween.h"

#include "engine/core/scene_object.h"
#include "engine/ui/ui_system.h"

namespace engine {

float EaseValue(Ease ease, float t) {
  t = math::Clamp01(t);
  switch (ease) {
    case Ease::kLinear:
      return t;
    case Ease::kInCubic:
      return t * t * t;
    case Ease::kOutCubic: {
      const float u = 1 - t;
      return 1 - u * u * u;
    }
    // Two cubic halves that meet at 0.5: t = 0.25 gives 0.0625, and t = 0.75 gives u = 0.5 and so
    // 0.9375.
    case Ease::kInOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      const float u = -2 * t + 2;
      return 1 - u * u * u / 2;
    }
  }
  return t;
}

uint64_t Tween::MoveLocal(SceneObject& object, Vec3 destination, double duration_s, Ease ease) {
  return UiSystem::Of(object.engine()).MoveLocal(object, destination, duration_s, ease);
}

uint64_t Tween::Fade(SceneObject& object, float alpha, double duration_s) {
  return UiSystem::Of(object.engine()).Fade(object, alpha, duration_s);
}

void Tween::Cancel(SceneObject& object) { UiSystem::Of(object.engine()).CancelTweens(object); }

bool Tween::IsTweening(const SceneObject& object) {
  // Without a UiSystem the answer is simply false.
  const auto* ui = object.engine().FindModule<UiSystem>();
  return ui && ui->IsTweening(object);
}

}  // namespace engine
