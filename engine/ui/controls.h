// Controls of the UI: buttons and their bindings, the UI input object, input fields and scroll
// views.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/geometry.h"

namespace engine {

class RectTransform;
class Text;

// The bindings of one control event. A binding may pass a fixed integer, the way the scenes
// bind one operation to several buttons (level slots 1 to 5).
class UiEvent {
 public:
  void AddListener(std::function<void()> fn);
  void AddListener(std::function<void(int)> fn, int argument);
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listener_count() const { return listeners_.size(); }
  // Calls every binding in the order added. A binding that throws is logged and the rest still
  // run; bindings added meanwhile wait for the next time.
  void Invoke() const;

 private:
  std::vector<std::function<void()>> listeners_;
};

// Tints multiplied into the colour of the button's own graphic.
struct ColorBlock {
  Color normal{1, 1, 1, 1};
  Color pressed{0.784f, 0.784f, 0.784f, 1};
  Color disabled{0.784f, 0.784f, 0.784f, 0.502f};
};

// A control that runs its bindings when a press and release both land on it. Presses reach it
// through the graphics of its object and its children (a caption's text counts as the button).
class Button : public Component {
 public:
  Button() = default;
  // Copies the bindings and the look; not whether it is held.
  Button(const Button& other);

  void OnDisable() override { pressed_ = false; }

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  // Its own flag and that of every canvas group above it.
  bool IsInteractable() const;
  // Whether a press that began on it is still held.
  bool pressed() const { return pressed_; }

  // Press and release on the button.
  UiEvent& on_click() { return on_click_; }
  // The pointer went down on the button; it came up again (wherever it is then).
  UiEvent& on_down() { return on_down_; }
  UiEvent& on_up() { return on_up_; }

  const ColorBlock& colors() const { return colors_; }
  void SetColors(const ColorBlock& c) { colors_ = c; }
  bool tints_graphic() const { return tints_graphic_; }
  void SetTintsGraphic(bool on) { tints_graphic_ = on; }
  // The tint for the present state.
  Color CurrentTint() const;

 private:
  friend class UiSystem;
  bool interactable_ = true;
  UiEvent on_click_, on_down_, on_up_;
  ColorBlock colors_;
  bool tints_graphic_ = true;
  bool pressed_ = false;  // runtime
};

// The UI input object: the canvases that name it take pointer presses only while its object is
// active.
class EventSystem : public Component {
 public:
  EventSystem() = default;
  EventSystem(const EventSystem& other) : Component(other) {}
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool registered_ = false;
};

// A one-line text entry. Its text shows in the child "Text" (the first text below it when
// there is no child of that name).
class InputField : public Component {
 public:
  InputField() = default;
  InputField(const InputField&) = default;

  const std::string& text() const { return text_; }
  // Takes the text, cut to the character limit, and shows it.
  void SetText(std::string text);
  // Characters (code points) at most; 0 for no limit.
  int character_limit() const { return character_limit_; }
  void SetCharacterLimit(int limit);
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  Text* text_component() const;

 private:
  std::string text_;
  int character_limit_ = 0;
  bool interactable_ = true;
};

// A scroll view: moves its content (the child "Viewport/Content" by default) inside the
// viewport, keeps it from leaving the viewport and glides on after a fling.
class ScrollRect : public Component {
 public:
  ScrollRect() = default;
  // Copies the configuration, not the motion.
  ScrollRect(const ScrollRect& other);

  void OnEnable() override;
  void OnDisable() override;

  // The path of the content below this object, names joined by '/'.
  const std::string& content_path() const { return content_path_; }
  void SetContentPath(std::string path) { content_path_ = std::move(path); }
  RectTransform* content() const;
  bool horizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool vertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  bool inertia() const { return inertia_; }
  void SetInertia(bool on) { inertia_ = on; }
  // The share of the velocity left after one second.
  float deceleration_rate() const { return deceleration_rate_; }
  void SetDecelerationRate(float r) { deceleration_rate_ = r; }

  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  // Stops the glide at once.
  void StopMovement() { velocity_ = {}; }
  // Moves the content by `delta` canvas units on the enabled axes, kept inside the viewport.
  void Scroll(Vec2 delta);
  // The glide of one frame; the UI system calls it.
  void Advance(double dt_s);

 private:
  std::string content_path_ = "Viewport/Content";
  bool horizontal_ = false;
  bool vertical_ = true;
  bool inertia_ = true;
  float deceleration_rate_ = 0.135f;
  Vec2 velocity_;  // runtime
  bool registered_ = false;
};

}  // namespace engine
