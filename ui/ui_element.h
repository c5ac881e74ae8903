// The panel script of the UI kit, its direction marker, and the way a screen manager shows and
// hides a screen. A panel slides 200 units in from, and out towards, the side its marker points
// to; it also fades its canvas group and switches itself off after a delay. Everything runs on
// the real-time clock, so panels move while the game clock is stopped.
#pragma once

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/script.h"

namespace engine {
class RectTransform;
}

// Marks a UI rect as a direction marker: its anchored position gives the direction of the
// slides and pushes of the panels and buttons that name it.
class Button2DVector : public engine::Script {
 public:
  void Start() override {}
};

class UiElement : public engine::Script {
 public:
  // The direction marker; none gives no slide offset.
  engine::Ref<engine::RectTransform> vector;
  // A slide is running.
  bool action = false;
  // Start point of the running slide, in anchored-position units (z always 0).
  engine::Vec3 currentPos;
  // The rest position has been taken.
  bool init = false;
  // The rest position: the anchored position when the panel was initialised.
  engine::Vec3 startPosition;
  // When the running slide started, seconds of the real-time clock.
  float startTimeHide = 0;
  // End point of the running slide.
  engine::Vec3 targetPos;

  void Start() override;
  // Advances the running slide.
  void Update() override;

  // Takes the rest position on the first call; later calls do nothing.
  void Init();
  // Slides in from the rest position plus the offset to the rest position.
  void Show();
  // Slides out from where the panel is to the rest position plus the offset.
  void Hide();
  // A routine that fades the canvas group in (alpha 0.5 or more) or out over `delay` seconds
  // and ends at exactly `alpha`; without a canvas group it ends at once.
  engine::Routine CanvasGroupAlpha(float alpha, float delay);
  // A routine that switches the panel off once `delay` seconds have passed.
  engine::Routine DisableDelay(float delay);
  // Starts DisableDelay(delay) on this panel.
  void DisableDelayUI(float delay);
  // A routine that switches the panel on at once and off once `delay` seconds have passed.
  engine::Routine FreezeInput(float delay);
  void Main() {}

 private:
  // 200 units along the marker, or zero without one.
  engine::Vec3 SlideOffset() const;
  engine::Routine SwitchOffAfter(float delay, bool switch_on_first);
};

namespace uikit {

// The screen steps the screen managers share: Show (or Hide) on each direct child that carries a
// panel, or else an animated button, in child order.
void ShowScreenChildren(engine::SceneObject& screen);
void HideScreenChildren(engine::SceneObject& screen);

// Reads and writes the x and y of a rect's anchored position; z stays 0.
engine::Vec3 AnchoredOf(const engine::RectTransform& rect);
void SetAnchored(engine::RectTransform& rect, engine::Vec3 p);
// The marker's anchored position as a plane vector, normalised (zero when very short).
engine::Vec3 Normalised(engine::Vec3 v);
// Seconds of the real-time clock.
double Now();

}  // namespace uikit
