// Small helpers that build the scenes: panels, labels, pictures and buttons on a canvas of at
// least 1280 x 720 units (the reference fits inside every screen; the longer side gets more),
// drawn meshes and control bindings. Positions are from the canvas centre unless pinned to an
// edge or corner, where they are offsets from it.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "engine/core/mesh.h"
#include "engine/ui/ui.h"

namespace scenes::ui {

inline constexpr engine::Color kWhite{1, 1, 1, 1};
// Panels are opaque, so nothing behind a pop-up reads through it.
inline constexpr engine::Color kDark{0.08f, 0.09f, 0.11f, 1};
inline constexpr engine::Color kButton{0.16f, 0.45f, 0.78f, 1};
inline constexpr engine::Color kAccent{0.96f, 0.66f, 0.0f, 1};

// The reference resolution every canvas fits inside the screen.
inline constexpr engine::Vec2 kReference{1280, 720};
// The short side of every control in canvas units: 44 pixels on the smallest scale a canvas
// gets (a 720 x 1280 portrait screen, 720 / 1280 pixels to the unit).
inline constexpr float kMinControl = 80;

// Captions of the arrow buttons: triangles, which no writing direction turns round (the angle
// brackets would face inward in a right-to-left language).
inline constexpr const char* kArrowLeft = "\u25C0";
inline constexpr const char* kArrowRight = "\u25B6";

// Edges and corners of the parent's rect, as anchor and pivot.
inline constexpr engine::Vec2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1}, kLeft{0, 0.5f},
    kRight{1, 0.5f}, kBottomLeft{0, 0}, kBottomRight{1, 0};
// Anchors the object's rect at that point of its parent's rect, its own matching point there,
// `offset` away (inward offsets are positive x from the left, negative from the right).
void Pin(engine::SceneObject& o, engine::Vec2 where, engine::Vec2 offset);

// A root canvas with its UI input object.
engine::Canvas& MakeCanvas(engine::Engine& engine, const std::string& name, int sort_order,
                           engine::EventSystem& events);
engine::EventSystem& MakeEventSystem(engine::Engine& engine);
// A coloured rectangle.
engine::Image& Panel(engine::SceneObject& parent, const std::string& name, engine::Vec2 pos,
                     engine::Vec2 size, engine::Color color);
engine::Text& Label(engine::SceneObject& parent, const std::string& name, engine::Vec2 pos,
                    engine::Vec2 size, const std::string& text, int font_size,
                    engine::Color color = kWhite,
                    engine::TextAnchor anchor = engine::TextAnchor::kMiddleCenter);
// A button with a caption (empty: none) that runs `on_click`.
engine::Button& MakeButton(engine::SceneObject& parent, const std::string& name, engine::Vec2 pos,
                           engine::Vec2 size, const std::string& caption,
                           std::function<void()> on_click, engine::Color color = kButton);

// The smallest size a label shrinks to from its font size to fit its box.
int MinFitSize(int font_size);

// The label takes the text of `loc_id` from the loaded table at its start step.
void Localise(engine::Text& label, const std::string& loc_id);
struct LocalisedText {
  const char* object;  // a label, or a button whose caption it is
  const char* loc_id;
};
// Localises each named object below `root`.
void LocaliseTexts(engine::SceneObject& root, std::span<const LocalisedText> texts);

}  // namespace scenes::ui

namespace scenes {

// Gives the object a mesh to draw in a material of its own.
void Draw(engine::SceneObject& o, std::shared_ptr<const engine::Mesh> mesh, engine::Color color,
          const std::string& material);

// A control binding that reaches the script only while it lives.
template <class S>
std::function<void()> Call(S& script, void (S::*fn)()) {
  return [ref = engine::Ref<S>(script), fn] {
    if (S* s = ref.Get()) (s->*fn)();
  };
}
template <class S>
std::function<void()> CallWith(S& script, void (S::*fn)(int), int argument) {
  return [ref = engine::Ref<S>(script), fn, argument] {
    if (S* s = ref.Get()) (s->*fn)(argument);
  };
}

}  // namespace scenes
