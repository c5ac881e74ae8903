// Pointer input: hit tests against the latest layout, front-most first, and the press, release
// and click of buttons.
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/ui/ui_system.h"

namespace engine {

// Hits are stored in draw order, so the walk starts at the end of the list and the first match is
// the one drawn last, on top. The result points into hits_, which Rebuild clears, so callers must
// finish with it before the next layout.
const UiSystem::HitTarget* UiSystem::HitTest(Vec2 screen) const {
  for (size_t i = hits_.size(); i-- > 0;) {
    const HitTarget& h = hits_[i];
    if (h.clipped && !h.clip.Contains(screen)) continue;
    if (!h.local.Contains(h.inverse.Apply(screen))) continue;
    // A canvas that takes no input is passed over rather than ending the search, so the press can
    // reach what lies behind it.
    if (!h.canvas->TakesInput()) continue;
    return &h;
  }
  return nullptr;
}

// Climbs from the rect that was hit, so a press on a label finds the button around it. A disabled
// button is skipped and the climb goes on; it ends at a canvas root, once that object's own button
// was tried, or at a parent without a rect.
Button* UiSystem::ButtonFor(RectTransform& hit) const {
  for (RectTransform* r = &hit; r;) {
    const auto& sib = r->siblings();
    if (sib.button && sib.button->enabled()) return sib.button;
    if (sib.canvas && r->IsCanvasRoot()) break;
    SceneObject* parent = r->game_object().parent();
    r = parent ? RectOf(*parent) : nullptr;
  }
  return nullptr;
}

ScrollRect* UiSystem::ScrollFor(RectTransform& hit) const {
  for (SceneObject* o = &hit.game_object(); o; o = o->parent()) {
    auto* scroll = o->GetComponent<ScrollRect>();
    if (scroll && scroll->is_active_and_enabled()) return scroll;
    const RectTransform* r = RectOf(*o);
    if (!r || r->IsCanvasRoot()) break;
  }
  return nullptr;
}

void UiSystem::OnPoll() {
  const auto& events = engine_.input().pointer_events();
  if (events.empty()) return;
  // A copy: bindings may feed more input while these are routed.
  events_scratch_.assign(events.begin(), events.end());
  for (const PointerEvent& e : events_scratch_) {
    switch (e.phase) {
      case PointerPhase::kDown:
        PointerDown(e.screen_position);
        break;
      case PointerPhase::kUp:
        PointerUp(e.screen_position);
        break;
      case PointerPhase::kMove:
        PointerMove(e.screen_position);
        break;
      case PointerPhase::kScroll:
        ScrollWheel(e.screen_position, e.scroll);
        break;
    }
  }
}

void UiSystem::PointerDown(Vec2 screen) {
  // Laid out afresh, so the press meets what earlier bindings and steps left on the screen.
  Rebuild();
  drag_ = {};
  const HitTarget* hit = HitTest(screen);
  if (!hit) return;
  if (ScrollRect* scroll = ScrollFor(*hit->rect)) {
    scroll->StopMovement();
    drag_ = {scroll, screen, screen, false};
  }
  Button* button = ButtonFor(*hit->rect);
  if (!button || button->game_object().destroyed() || !button->IsInteractable()) return;
  if (Button* held = pressed_.Get()) held->pressed_ = false;
  pressed_ = button;
  button->pressed_ = true;
  button->on_down().Invoke();
}

void UiSystem::PointerMove(Vec2 screen) {
  ScrollRect* scroll = drag_.scroll.Get();
  if (!scroll || !scroll->is_active_and_enabled()) return;
  if (!drag_.active) {
    const float threshold = Settings::Has("ui.drag_threshold_px")
                                ? static_cast<float>(Settings::GetFloat("ui.drag_threshold_px"))
                                : 8.0f;
    // A press that stays within a few pixels is still a tap on what it pressed.
    if ((screen - drag_.start).Length() < threshold) return;
    // Once a drag starts the button gives up the press: it gets on_up, and with pressed_ cleared
    // PointerUp finds nothing to click.
    drag_.active = true;
    if (Button* held = pressed_.Get()) {
      pressed_ = nullptr;
      held->pressed_ = false;
      held->on_up().Invoke();
    }
  }
  // Screen pixels to the content's units: the viewport's height on the screen over its own.
  RectTransform* view = RectOf(scroll->game_object());
  // A viewport 300 units high that shows 600 pixels high gives 0.5, so a move of 10 pixels scrolls
  // 5 units. The height serves both axes, and a flat or missing viewport falls back to 1.
  const float own = view ? view->rect().height : 0;
  const float shown = view ? view->ScreenRect().height : 0;
  const float units = own > 0 && shown > 0 ? own / shown : 1;
  scroll->Scroll((screen - drag_.last) * units);
  // Left alone below the threshold, so the first scroll makes up the whole way since the press:
  // with a threshold of 8, a move of 5 pixels and then 5 more scrolls by 10 at once.
  drag_.last = screen;
}

// A click needs press and release on the same button. on_up runs first and may change the screen,
// so the layout is rebuilt before the hit test and the button's state is asked again before
// on_click.
void UiSystem::PointerUp(Vec2 screen) {
  drag_ = {};
  Button* button = pressed_.Get();
  pressed_ = nullptr;
  if (!button) return;
  button->pressed_ = false;
  button->on_up().Invoke();
  Rebuild();
  const HitTarget* hit = HitTest(screen);
  if (!hit || ButtonFor(*hit->rect) != button) return;
  if (!button->is_active_and_enabled() || !button->IsInteractable()) return;
  last_clicked_ = button;
  button->on_click().Invoke();
}

SceneObject* UiSystem::Raycast(Vec2 screen) {
  Rebuild();
  const HitTarget* hit = HitTest(screen);
  return hit ? &hit->rect->game_object() : nullptr;
}

// Unlike ScrollFor, the climb doesn't stop at a canvas root. The nearest active scroll view takes
// the whole delta, unconverted; false means none was found.
bool UiSystem::Scroll(Vec2 screen, Vec2 delta) {
  Rebuild();
  const HitTarget* hit = HitTest(screen);
  for (SceneObject* o = hit ? &hit->rect->game_object() : nullptr; o; o = o->parent()) {
    auto* scroll = o->GetComponent<ScrollRect>();
    if (scroll && scroll->is_active_and_enabled()) {
      scroll->Scroll(delta);
      return true;
    }
  }
  return false;
}

bool UiSystem::ScrollWheel(Vec2 screen, Vec2 notches) {
  const float step = Settings::Has("ui.wheel_step")
                         ? static_cast<float>(Settings::GetFloat("ui.wheel_step"))
                         : 120.0f;
  // A turn away from the user shows what lies above: the content moves down.
  return Scroll(screen, notches * -step);
}

// Goes through PointerDown and PointerUp at the button's middle instead of invoking on_click, so
// on_down and on_up run too. The checks come first, and the result names the first one that fails.
TapResult UiSystem::Click(Button& button) {
  const std::string name = button.attached() ? button.game_object().name() : std::string();
  const std::string quoted = "the button \"" + name + "\"";
  if (!button.is_active_and_enabled() || button.game_object().destroyed())
    return {TapStatus::kInactive, quoted + " is inactive"};
  if (!button.IsInteractable())
    return {TapStatus::kNotInteractable, quoted + " is not interactable"};
  RectTransform* rect = RectOf(button.game_object());
  Canvas* canvas = rect ? rect->canvas() : nullptr;
  if (!canvas) return {TapStatus::kInactive, quoted + " is on no active canvas"};
  if (!canvas->TakesInput())
    return {TapStatus::kNoInput, quoted + " is on a canvas whose UI input object is off"};
  Rebuild();
  const Vec2 middle = rect->WorldMatrix().Apply(rect->rect().center());
  const Rect screen{0, 0, static_cast<float>(engine_.screen_width()),
                    static_cast<float>(engine_.screen_height())};
  if (!screen.Contains(middle))
    return {TapStatus::kOffScreen, quoted + " has its middle at (" +
                                       std::to_string(static_cast<int>(std::lround(middle.x))) +
                                       ", " +
                                       std::to_string(static_cast<int>(std::lround(middle.y))) +
                                       "), outside the " + std::to_string(engine_.screen_width()) +
                                       "x" + std::to_string(engine_.screen_height()) + " screen"};
  const HitTarget* hit = HitTest(middle);
  // Compared by button, not by object: a label of the button lying over its middle doesn't count
  // as a cover.
  if (!hit || ButtonFor(*hit->rect) != &button) {
    const std::string cover = hit ? "\"" + hit->rect->game_object().name() + "\"" : "nothing";
    return {TapStatus::kBlocked, quoted + " is covered by " + cover + " at its middle"};
  }
  // Cleared so that an earlier click can't pass for this one. It stays empty when a handler takes
  // the button away between press and release.
  last_clicked_ = nullptr;
  PointerDown(middle);
  PointerUp(middle);
  if (last_clicked_ != &button)
    return {TapStatus::kBlocked, quoted + " went away before its release"};
  return {TapStatus::kClicked, {}};
}

Button* UiSystem::FindActiveButton(std::string_view object_name) const {
  for (SceneObject* o : engine_.AllObjects()) {
    if (o->name() != object_name || o->destroyed()) continue;
    Button* b = o->GetComponent<Button>();
    if (b && b->is_active_and_enabled()) return b;
  }
  return nullptr;
}

TapResult UiSystem::Tap(std::string_view object_name) {
  if (Button* b = FindActiveButton(object_name)) return Click(*b);
  const std::string quoted = "\"" + std::string(object_name) + "\"";
  // Reached only when no active button bears the name; this second pass tells an inactive button
  // from a missing one.
  for (SceneObject* o : engine_.AllObjects())
    if (o->name() == object_name && !o->destroyed() && o->GetComponent<Button>())
      return {TapStatus::kInactive, "the button " + quoted + " is inactive"};
  return {TapStatus::kNotFound, "no button on an object named " + quoted};
}

}  // namespace engine
