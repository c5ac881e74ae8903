/*
 * Moves a panel by interpolating its anchored position, and runs timed routines that fade it or
 * switch it off. Show and Hide do no moving themselves: they record two end points and a start
 * time and set `action`, and Update then moves the rect until the time is up. Both end points
 * derive from the rest position, so Init has to run before they are computed. The screen helpers
 * pass a Show or Hide on to the children of a screen.
 */
#include "ui/ui_element.h"

#include <vector>

#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "ui/button2d.h"

namespace {

constexpr float kSlideDistance = 200;
// A slide lasts a quarter of a second.
constexpr double kSlideRate = 4;

}  // namespace

namespace uikit {

double Now() { return engine::Time::realtime_since_startup(); }

engine::Vec3 AnchoredOf(const engine::RectTransform& rect) {
  const engine::Vec2 p = rect.anchored_position();
  return {p.x, p.y, 0};
}

void SetAnchored(engine::RectTransform& rect, engine::Vec3 p) {
  rect.SetAnchoredPosition({p.x, p.y});
}

engine::Vec3 Normalised(engine::Vec3 v) {
  const engine::Vec2 n = engine::Vec2{v.x, v.y}.Normalized();
  return {n.x, n.y, 0};
}

void ShowScreenChildren(engine::SceneObject& screen) {
  // Copied: a child's step may not change the list being walked.
  const std::vector<engine::SceneObject*> children = screen.children();
  for (engine::SceneObject* child : children) {
    if (auto* panel = child->GetComponent<UiElement>()) {
      panel->Show();
    } else if (auto* button = child->GetComponent<Button2D>()) {
      button->Show();
    }
  }
}

void HideScreenChildren(engine::SceneObject& screen) {
  const std::vector<engine::SceneObject*> children = screen.children();
  for (engine::SceneObject* child : children) {
    if (auto* panel = child->GetComponent<UiElement>()) {
      panel->Hide();
    } else if (auto* button = child->GetComponent<Button2D>()) {
      button->Hide();
    }
  }
}

}  // namespace uikit

void UiElement::Start() { Init(); }

void UiElement::Init() {
  // Show or Hide may come before Start. Taking the position again later could record a point in
  // mid-slide as the rest position.
  if (init) return;
  init = true;
  auto* rect = game_object().GetComponent<engine::RectTransform>();
  startPosition = targetPos = rect ? uikit::AnchoredOf(*rect) : engine::Vec3{};
}

engine::Vec3 UiElement::SlideOffset() const {
  if (!vector) return {};
  // Only the marker's direction counts, not its distance: a marker at (0, -50) gives the offset
  // (0, -200).
  return uikit::Normalised(uikit::AnchoredOf(*vector)) * kSlideDistance;
}

void UiElement::Show() {
  Init();
  action = true;
  startTimeHide = static_cast<float>(uikit::Now());
  // Starts from the full offset even when the panel is partly on screen, unlike Hide, which goes
  // on from the current position.
  currentPos = startPosition + SlideOffset();
  targetPos = startPosition;
}

void UiElement::Hide() {
  Init();
  action = true;
  startTimeHide = static_cast<float>(uikit::Now());
  auto* rect = game_object().GetComponent<engine::RectTransform>();
  currentPos = rect ? uikit::AnchoredOf(*rect) : startPosition;
  targetPos = startPosition + SlideOffset();
}

void UiElement::Update() {
  if (!action) return;
  // At 0.1 s into a slide t is 0.4, so the panel stands at 40% of the way.
  const double t = (uikit::Now() - startTimeHide) * kSlideRate;
  // Without a rect nothing moves, but the slide still runs out and clears `action`.
  if (auto* rect = game_object().GetComponent<engine::RectTransform>()) {
    const float f = engine::math::Clamp01(static_cast<float>(t));
    uikit::SetAnchored(*rect, currentPos + (targetPos - currentPos) * f);
  }
  // Cleared after the position is written, so the last step has already put the panel on its
  // target.
  if (t > 1) action = false;
}

engine::Routine UiElement::CanvasGroupAlpha(float alpha, float delay) {
  engine::Ref<engine::CanvasGroup> group = game_object().GetComponent<engine::CanvasGroup>();
  if (!group) co_return;
  // A fade always starts from one end, whatever the opacity is now.
  const bool fade_in = alpha >= 0.5f;
  const float from = fade_in ? 0.0f : 1.0f;
  const float to = fade_in ? 1.0f : 0.0f;
  const double start = uikit::Now();
  while (true) {
    // A zero delay would make the first step 0 * infinity.
    const double t = delay > 0 ? (uikit::Now() - start) * (1.0 / delay) : 1.0;
    if (!group) co_return;
    group->SetAlpha(engine::math::Lerp(from, to, static_cast<float>(t)));
    if (t >= 1) {
      // The interpolation runs to 0 or 1, so an alpha of 0.7 fades in towards 1 and is set to 0.7
      // here.
      group->SetAlpha(alpha);
      co_await engine::NextFrame();
      co_return;
    }
    co_await engine::NextFrame();
  }
}

engine::Routine UiElement::SwitchOffAfter(float delay, bool switch_on_first) {
  if (switch_on_first) game_object().SetActive(true);
  const double end = uikit::Now() + delay;
  bool passed = false;
  while (true) {
    // The frame after the one that first sees the end passed.
    if (passed) {
      game_object().SetActive(false);
      co_return;
    }
    // The flag is only acted on after another wait, so even a zero delay leaves at least one frame
    // before the switch-off.
    if (uikit::Now() > end) passed = true;
    co_await engine::NextFrame();
  }
}

engine::Routine UiElement::DisableDelay(float delay) { return SwitchOffAfter(delay, false); }

void UiElement::DisableDelayUI(float delay) { StartRoutine(DisableDelay(delay)); }

engine::Routine UiElement::FreezeInput(float delay) { return SwitchOffAfter(delay, true); }
