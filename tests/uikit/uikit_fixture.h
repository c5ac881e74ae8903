// A fresh engine with one canvas, stepping 1/64 s a frame: quarter seconds and the other times
// of the UI kit fall on exact frame boundaries, so "the first frame past 0.25 s" is one frame.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/testing/host.h"
#include "engine/ui/ui.h"

namespace uikit::testing {

inline constexpr double kDt = 1.0 / 64.0;

inline engine::testing::HostOptions KitHostOptions() {
  engine::testing::HostOptions options;
  options.dt = kDt;
  return options;
}

class KitTest : public ::testing::Test {
 protected:
  explicit KitTest(engine::testing::HostOptions options = KitHostOptions())
      : host_(std::move(options)), canvas_(engine::CreateCanvas(host_.engine(), "Canvas")) {}

  engine::Engine& engine() { return host_.engine(); }
  engine::SceneObject& canvas() { return canvas_.game_object(); }
  engine::RectTransform& Rect(const std::string& name, engine::Vec2 position = {},
                              engine::SceneObject* parent = nullptr,
                              engine::Vec2 size = {100, 100}) {
    return engine::CreateUiObject(parent ? *parent : canvas(), name, position, size);
  }
  // Frames of 1/64 s making up `seconds` (a multiple of 1/64).
  void StepSeconds(double seconds) { host_.Step(static_cast<int>(seconds / kDt + 0.5)); }

  engine::testing::Host host_;
  engine::Canvas& canvas_;
};

inline ::testing::AssertionResult Near(engine::Vec2 actual, engine::Vec2 expected,
                                       float tolerance = 1e-3f) {
  if (std::abs(actual.x - expected.x) <= tolerance && std::abs(actual.y - expected.y) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not ("
                                       << expected.x << ", " << expected.y << ")";
}

}  // namespace uikit::testing
