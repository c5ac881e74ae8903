/*
 * Turns key and mouse events into the input state the game reads and into turns of the on-screen
 * wheel. Event handlers write pointers, steering and pedals at once, while tilt and the wheel
 * angle are worked out from the held flags in InputMapper::Advance. A left press goes either to
 * the wheel or to the pointer events, and the wheel's grab and mouse_touching_ remember which, so
 * the release ends the right one.
 */
#include "engine/render/input_mapper.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Stops exactly at the target: from 170 toward 180 with a step of 20 gives 180, so the wheel
// cannot swing past it.
float Approach(float from, float to, float step) {
  return from < to ? std::min(from + step, to) : std::max(from - step, to);
}

// Degrees of a point about a centre, clockwise positive on a screen whose y grows upward.
float ClockwiseDeg(Vec2 centre, Vec2 p) {
  return -std::atan2(p.y - centre.y, p.x - centre.x) * math::kRad2Deg;
}

}  // namespace

void SteeringWheel::SetVisible(bool visible) {
  visible_ = visible;
  // A hidden wheel must not keep steering, so it lets go and returns to the middle.
  if (!visible) {
    grabbed_ = false;
    angle_deg_ = 0;
  }
}

bool SteeringWheel::Press(Vec2 screen) {
  if (!visible_ || (screen - centre_).Length() > radius_) return false;
  grabbed_ = true;
  grab_pointer_deg_ = ClockwiseDeg(centre_, screen);
  return true;
}

void SteeringWheel::Drag(Vec2 screen) {
  // Within a pixel of the centre the angle jumps wildly with tiny moves, so such points are
  // ignored.
  if (!grabbed_ || (screen - centre_).Length() < 1) return;
  const float now = ClockwiseDeg(centre_, screen);
  // From 170 to -170 the raw difference is -340, which becomes a turn of 20 to the right.
  float delta = now - grab_pointer_deg_;
  // The shorter way round, so crossing the left side of the disc is no jump of a full turn.
  while (delta > 180) delta -= 360;
  while (delta < -180) delta += 360;
  // Stored even when the angle is held at its limit, so turning back takes effect at once.
  grab_pointer_deg_ = now;
  angle_deg_ = std::clamp(angle_deg_ + delta, -kMaxAngleDeg, kMaxAngleDeg);
}

void SteeringWheel::Advance(double dt_s, int key_target) {
  // While the mouse holds the wheel, neither the keys nor the spring move it.
  if (grabbed_) return;
  const float dt = static_cast<float>(dt_s);
  if (key_target != 0)
    angle_deg_ = Approach(angle_deg_, key_target * kMaxAngleDeg, kKeyRateDegS * dt);
  else
    angle_deg_ = Approach(angle_deg_, 0, kReturnRateDegS * dt);
}

namespace {

// Which driving value a key holds, if any.
enum class Axis { kNone, kLeft, kRight, kGas, kBrake, kTiltLeft, kTiltRight };

Axis AxisOf(Key key) {
  switch (key) {
    case Key::kLeft:
    case Key::kA:
      return Axis::kLeft;
    case Key::kRight:
    case Key::kD:
      return Axis::kRight;
    case Key::kUp:
    case Key::kW:
      return Axis::kGas;
    case Key::kDown:
    case Key::kS:
      return Axis::kBrake;
    case Key::kQ:
      return Axis::kTiltLeft;
    case Key::kE:
      return Axis::kTiltRight;
    default:
      return Axis::kNone;
  }
}

}  // namespace

void InputMapper::KeyDown(Key key, bool repeat) {
  if (repeat || key == Key::kNone) return;
  input_.PressKey(key);
  SetAxis(static_cast<int>(AxisOf(key)), true);
}

void InputMapper::KeyUp(Key key) {
  if (key == Key::kNone) return;
  input_.ReleaseKey(key);
  SetAxis(static_cast<int>(AxisOf(key)), false);
}

void InputMapper::SetAxis(int axis, bool held) {
  // Like the on-screen buttons, a key writes only its own value and only when it changes, so a
  // button held with the mouse keeps working while no key of its kind is touched.
  switch (static_cast<Axis>(axis)) {
    case Axis::kLeft:
      left_ = held;
      // Both flags enter the sum: left and right together give 0, and letting one go hands the
      // steering to the other.
      input_.steer = static_cast<float>(right_) - static_cast<float>(left_);
      break;
    case Axis::kRight:
      right_ = held;
      input_.steer = static_cast<float>(right_) - static_cast<float>(left_);
      break;
    case Axis::kGas:
      up_ = held;
      input_.throttle = held ? 1.0f : 0.0f;
      break;
    case Axis::kBrake:
      down_ = held;
      input_.brake = held ? 1.0f : 0.0f;
      break;
    case Axis::kTiltLeft:
      tilt_left_ = held;
      break;
    case Axis::kTiltRight:
      tilt_right_ = held;
      break;
    case Axis::kNone:
      break;
  }
}

void InputMapper::MouseDown(MouseButton button, Vec2 window_px) {
  const Vec2 screen = ToScreen(window_px);
  mouse_x_ = window_px.x;
  if (button == MouseButton::kRight) {
    right_button_ = true;
    return;
  }
  if (button != MouseButton::kLeft) return;
  // A press taken by the wheel never becomes a touch, so nothing beneath it is pressed as well.
  if (wheel_.Press(screen)) return;
  mouse_touching_ = true;
  input_.AddPointer({PointerPhase::kDown, screen});
}

void InputMapper::MouseUp(MouseButton button, Vec2 window_px) {
  const Vec2 screen = ToScreen(window_px);
  if (button == MouseButton::kRight) {
    right_button_ = false;
    return;
  }
  if (button != MouseButton::kLeft) return;
  // The wheel lets go wherever the pointer is, even off the disc.
  if (wheel_.grabbed()) {
    wheel_.Release();
    return;
  }
  if (!mouse_touching_) return;
  mouse_touching_ = false;
  input_.AddPointer({PointerPhase::kUp, screen});
}

void InputMapper::MouseMove(Vec2 window_px) {
  mouse_x_ = window_px.x;
  wheel_.Drag(ToScreen(window_px));
  if (mouse_touching_) input_.AddPointer({PointerPhase::kMove, ToScreen(window_px)});
}

void InputMapper::MouseWheel(Vec2 window_px, Vec2 notches) {
  if (notches == Vec2{}) return;
  input_.AddPointer({PointerPhase::kScroll, ToScreen(window_px), notches});
}

void InputMapper::Advance(double dt_s) {
  wheel_.Advance(dt_s, static_cast<int>(right_) - static_cast<int>(left_));
  input_.wheel_angle_deg = wheel_.angle_deg();
  // True when exactly one tilt key is held; both together cancel out and leave the tilt to the
  // mouse.
  if (tilt_left_ != tilt_right_) {
    input_.tilt = tilt_right_ ? 1.0f : -1.0f;
  } else if (right_button_ && width_ > 0) {
    // Maps the window's width to -1 to 1: in 1280 pixels, 960 gives 0.5. The clamp covers a mouse
    // outside the window.
    input_.tilt = std::clamp(mouse_x_ / static_cast<float>(width_) * 2 - 1, -1.0f, 1.0f);
  } else {
    input_.tilt = 0;
  }
}

void InputMapper::ReleaseAll() {
  for (int k = 1; k < static_cast<int>(Key::kCount); ++k) {
    // Going through KeyUp also clears the steering, pedal and tilt flags.
    if (input_.GetKey(static_cast<Key>(k))) KeyUp(static_cast<Key>(k));
  }
  right_button_ = false;
  wheel_.Release();
  if (mouse_touching_) {
    mouse_touching_ = false;
    // The touch is ended at a point off the screen, so it does not finish over anything visible.
    input_.AddPointer({PointerPhase::kUp, {-1, -1}});
  }
}

}  // namespace engine
