// Three small pieces of the UI kit: screen captures on the C key, a group of objects hidden and
// later restored to their own states, and a script that does nothing.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/script.h"

// Writes a PNG of the whole screen into the persistent data directory when the C key goes
// down, at most once per 0.2 s of real time and never while a capture is under way.
class CapScreen : public engine::Script {
 public:
  // A capture has been started and has not finished yet.
  bool isCapturing = false;
  // When the last accepted press started a capture, seconds of the real-time clock.
  float lastPressTime = 0;

  void Start() override;
  // A capture stopped on its way (the object switched off) is over, so keys work again.
  void OnDisable() override { isCapturing = false; }
  // Starts a capture on an accepted press of C.
  void Update() override;
  // The capture: waits for the end of the frame, reads the rendered screen and writes it.
  engine::Routine doCapture();

  // "screencapture_" and the local time as yyyy-MM-dd HH-mm-ss-ffff (ten-thousandths of a
  // second), then ".png".
  static std::string CaptureFileName(std::chrono::system_clock::time_point when);
};

// A group of scene objects that is hidden, and later restored to the states each member had.
class Elements {
 public:
  std::vector<engine::Ref<engine::SceneObject>> element;
  // The group is in its shown state.
  bool isShowed = true;
  // Each member's own active flag as the last hide found it.
  std::vector<bool> oldState;

  // false hides the group, true restores it; nothing when it is in that state already.
  void Show(bool state);
};

class VkHider : public engine::Script {
 public:
  void Start() override {}
};
