// Two small animations on the game clock: a loading spinner that turns in fixed angle steps and
// a blinking text caret. Both compute their frame from the game clock alone, so every spinner
// and caret of a scene is in the same phase, and both stand still while the clock is stopped.
#pragma once

#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace engine {
class Image;
}

class LoadIndicator : public engine::Script {
 public:
  // Size of one step, degrees.
  float angle = 45;
  // Steps per second.
  float speed = 10;

  void Start() override {}
  // Turns the object's rect about z to the step of the present game time.
  void Update() override;
  void Main() {}
};

class TextCaret : public engine::Script {
 public:
  engine::Ref<engine::Image> m_Image;

  // Takes the image of its own object.
  void Start() override;
  // Shown (opacity 0.6) for 0.4 s and hidden for 0.4 s in turn.
  void Update() override;
};
