// Keyboard and mouse in place of the phone's touches and tilt. The window turns its events into
// these calls; the mapper writes the engine's input the way the game reads it:
// - mouse presses are touches (pointer events in screen pixels from the bottom left), except
//   those that grab the on-screen wheel; moves with the left button held are the touch's drag,
//   and the mouse wheel scrolls what lies under the mouse;
// - the arrows or WASD hold the on-screen steering buttons (steer, throttle, brake) and turn the
//   on-screen wheel while held;
// - Q and E tilt left and right; holding the right mouse button tilts by the mouse's place
//   across the window;
// - every key also reaches the game as itself (Escape as the back key, which the game leaves
//   without an action; C for the screen capture).
#pragma once

#include "engine/core/input.h"
#include "engine/core/math.h"

namespace engine {

// The on-screen wheel: a disc the mouse turns, springing back when let go.
class SteeringWheel {
 public:
  // Centre and radius in screen pixels.
  void Place(Vec2 centre, float radius) {
    centre_ = centre;
    radius_ = radius;
  }
  void SetVisible(bool visible);
  bool visible() const { return visible_; }
  Vec2 centre() const { return centre_; }
  float radius() const { return radius_; }
  // Degrees, clockwise positive (a turn to the right), within +-kMaxAngleDeg.
  float angle_deg() const { return angle_deg_; }
  bool grabbed() const { return grabbed_; }

  // A press on the disc grabs it; false when the press is elsewhere.
  bool Press(Vec2 screen);
  void Drag(Vec2 screen);
  void Release() { grabbed_ = false; }
  // Turns toward `key_target` (-1, 0 or 1 full turns) while keys hold it, else back to the middle
  // while nothing holds it.
  void Advance(double dt_s, int key_target);

  static constexpr float kMaxAngleDeg = 180;
  static constexpr float kReturnRateDegS = 540;
  static constexpr float kKeyRateDegS = 360;

 private:
  Vec2 centre_;
  float radius_ = 0;
  bool visible_ = false;
  bool grabbed_ = false;
  float angle_deg_ = 0;
  float grab_pointer_deg_ = 0;  // the pointer's angle about the centre at the last drag
};

enum class MouseButton { kLeft, kRight, kOther };

class InputMapper {
 public:
  InputMapper(InputState& input, SteeringWheel& wheel) : input_(input), wheel_(wheel) {}

  void SetScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  // Keys by the engine's names; `repeat` for the keyboard's auto-repeat.
  void KeyDown(Key key, bool repeat);
  void KeyUp(Key key);
  // Window pixels with the origin at the top left, as windows report them.
  void MouseDown(MouseButton button, Vec2 window_px);
  void MouseUp(MouseButton button, Vec2 window_px);
  void MouseMove(Vec2 window_px);
  // The wheel turned `notches` (positive away from the user) with the mouse at `window_px`.
  void MouseWheel(Vec2 window_px, Vec2 notches);
  // Once a frame, before the engine's frame: the wheel turns and the tilt and wheel reach the
  // input.
  void Advance(double dt_s);
  // The window lost the keyboard: every held key lets go.
  void ReleaseAll();

 private:
  Vec2 ToScreen(Vec2 window_px) const {
    return {window_px.x, static_cast<float>(height_) - window_px.y};
  }
  void SetAxis(int axis, bool held);

  InputState& input_;
  SteeringWheel& wheel_;
  int width_ = 1280, height_ = 720;
  bool left_ = false, right_ = false, up_ = false, down_ = false;
  bool tilt_left_ = false, tilt_right_ = false;
  bool right_button_ = false;
  float mouse_x_ = 0;
  bool mouse_touching_ = false;  // a left press that went to the UI
};

}  // namespace engine
