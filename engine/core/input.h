// Input as the game sees it: keys, pointer presses and the steering axes. The front-end (window
// or scripted run) writes it before a frame; the engine clears the per-frame parts after it.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class Key : uint16_t {
  kNone = 0,
  kEscape,
  kReturn,
  kSpace,
  kBackspace,
  kTab,
  kLeft,
  kRight,
  kUp,
  kDown,
  // Letters and digits follow their ASCII order.
  kA = 'A',
  kB,
  kC,
  kD,
  kE,
  kF,
  kG,
  kH,
  kI,
  kJ,
  kK,
  kL,
  kM,
  kN,
  kO,
  kP,
  kQ,
  kR,
  kS,
  kT,
  kU,
  kV,
  kW,
  kX,
  kY,
  kZ,
  kCount = 128,
};

// A key by its name ("C", "Escape", "Left"); kNone for an unknown name.
Key KeyFromName(std::string_view name);

enum class PointerPhase : uint8_t {
  kDown,
  kUp,
  kMove,    // the pressed pointer moved (a drag)
  kScroll,  // the mouse wheel turned over the point by `scroll` notches (y up, away from the user)
};

struct PointerEvent {
  PointerPhase phase;
  Vec2 screen_position;  // pixels, origin at the bottom left
  Vec2 scroll;
};

struct InputState {
  // Steering as plain values: throttle 0..1, brake 0..1, steer -1 (left) .. 1 (right).
  float throttle = 0;
  float brake = 0;
  float steer = 0;
  float wheel_angle_deg = 0;  // the on-screen wheel's angle
  float tilt = 0;             // in place of the accelerometer's x, -1..1
  bool autopilot = false;

  void PressKey(Key k) {
    down_.set(static_cast<size_t>(k));
    held_.set(static_cast<size_t>(k));
  }
  void ReleaseKey(Key k) { held_.reset(static_cast<size_t>(k)); }
  bool GetKeyDown(Key k) const { return down_.test(static_cast<size_t>(k)); }
  bool GetKey(Key k) const { return held_.test(static_cast<size_t>(k)); }
  void AddPointer(PointerEvent e) { pointer_events_.push_back(e); }
  const std::vector<PointerEvent>& pointer_events() const { return pointer_events_; }

  // After a frame: key-down flags and pointer events belong to one frame only.
  void EndFrame() {
    down_.reset();
    pointer_events_.clear();
  }

 private:
  std::bitset<static_cast<size_t>(Key::kCount)> down_;
  std::bitset<static_cast<size_t>(Key::kCount)> held_;
  std::vector<PointerEvent> pointer_events_;
};

}  // namespace engine
