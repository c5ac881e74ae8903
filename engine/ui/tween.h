// The tweening facility: moves a scene object to a local position and fades a scene object,
// both on the real-time clock, so they run on while the game clock is stopped.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class SceneObject;

enum class Ease : uint8_t { kLinear, kInCubic, kOutCubic, kInOutCubic };

// The eased fraction for an elapsed fraction t (clamped to 0..1); kInCubic is t^3.
float EaseValue(Ease ease, float t);

class Tween {
 public:
  // Moves the object's local position (in its parent's space) from where it is to
  // `destination` over `duration_s` seconds of real time. A later move of the same object
  // replaces this one; a duration of 0 or less jumps at once.
  static uint64_t MoveLocal(SceneObject& object, Vec3 destination, double duration_s,
                            Ease ease = Ease::kLinear);
  // Fades the object alone (not its children' own graphics) to `alpha`: its canvas group when it
  // has one, otherwise its graphic's colour. A later fade of the same object replaces this one.
  static uint64_t Fade(SceneObject& object, float alpha, double duration_s);
  // Stops every tween of the object where it is.
  static void Cancel(SceneObject& object);
  static bool IsTweening(const SceneObject& object);
};

}  // namespace engine
