// A fresh engine with one canvas on a 1280 x 720 screen (one canvas unit to the pixel).
#pragma once

#include <gtest/gtest.h>

#include "engine/testing/host.h"
#include "engine/ui/ui.h"

namespace engine {

// Compares field by field, so a failure shows which of the four is off; the tolerance absorbs
// float rounding.
inline void ExpectRectNear(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.width, expected.width, tolerance);
  EXPECT_NEAR(actual.height, expected.height, tolerance);
}

class UiTest : public ::testing::Test {
 protected:
  UiTest() : canvas_(CreateCanvas(host_.engine(), "Canvas")) {}

  Engine& engine() { return host_.engine(); }
  UiSystem& ui() { return UiSystem::Of(host_.engine()); }
  SceneObject& canvas_object() { return canvas_.game_object(); }
  // With no parent given, the object goes directly under the canvas.
  RectTransform& Add(std::string name, Vec2 position = {}, Vec2 size = {100, 100},
                     SceneObject* parent = nullptr) {
    return CreateUiObject(parent ? *parent : canvas_object(), std::move(name), position, size);
  }
  // A button with an image, its clicks counted.
  Button& AddButton(std::string name, Vec2 position, Vec2 size, int* clicks,
                    SceneObject* parent = nullptr) {
    SceneObject& o = Add(std::move(name), position, size, parent).game_object();
    o.AddComponent<Image>();
    Button& b = o.AddComponent<Button>();
    // The listener keeps the bare pointer, so the counter must outlive every click on the button.
    // A null pointer adds no listener.
    if (clicks) b.on_click().AddListener([clicks] { ++*clicks; });
    return b;
  }
  EventSystem& AddEventSystem() {
    return engine().CreateObject("EventSystem").AddComponent<EventSystem>();
  }

  // Must stay declared before canvas_: members are initialised in declaration order, and canvas_
  // is created from this host's engine. The canvas is only referenced here, not owned.
  testing::Host host_;
  Canvas& canvas_;
};

}  // namespace engine
