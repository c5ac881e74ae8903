/*
 * Gives the controls their behaviour: running bindings, working out whether a button is usable and
 * how it is tinted, cutting entered text, and scrolling. A glide runs from Advance through Scroll,
 * which moves the content first, then closes any gap at the viewport's edges and stops the motion
 * on the corrected axis. Event systems and scroll views join the UI system when enabled and leave
 * it when disabled, with registered_ guarding against a removal that had no matching add.
 */
#include "engine/ui/controls.h"

#include <cmath>
#include <exception>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_measurer.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// How far content must move along one axis to stay over the viewport: content shorter than the
// viewport sits at its start edge (`align_high`: the top), longer content may not leave a gap.
float Correction(float c_min, float c_max, float v_min, float v_max, bool align_high) {
  // Returns an offset to add, not a position. Content from -250 to 50 over a viewport from 0 to
  // 100 is the longer one and leaves a gap at the high end, so the result is 50 and it ends up
  // from -200 to 100.
  if (c_max - c_min <= v_max - v_min) return align_high ? v_max - c_max : v_min - c_min;
  if (c_max < v_max) return v_max - c_max;
  if (c_min > v_min) return v_min - c_min;
  return 0;
}

}  // namespace

// --- UiEvent ---

void UiEvent::AddListener(std::function<void()> fn) {
  // Empty functions are dropped here, since calling one in Invoke would throw
  // std::bad_function_call.
  if (fn) listeners_.push_back(std::move(fn));
}

void UiEvent::AddListener(std::function<void(int)> fn, int argument) {
  if (fn) listeners_.push_back([fn = std::move(fn), argument] { fn(argument); });
}

void UiEvent::Invoke() const {
  const size_t n = listeners_.size();
  // The count taken beforehand keeps out bindings added during the run; the second test ends the
  // loop when a binding has cleared the list.
  for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
    // A copy, so a binding that clears or adds bindings does not pull its own code away.
    std::function<void()> fn = listeners_[i];
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Line(std::string("Error in a UI binding: ") + e.what());
    } catch (...) {
      Log::Line("Error in a UI binding: unknown error");
    }
  }
}

// --- Button ---

Button::Button(const Button& other)
    : Component(other),
      interactable_(other.interactable_),
      on_click_(other.on_click_),
      on_down_(other.on_down_),
      on_up_(other.on_up_),
      colors_(other.colors_),
      tints_graphic_(other.tints_graphic_) {}

bool Button::IsInteractable() const {
  if (!interactable_) return false;
  // With no object there are no groups to ask, so the button's own flag decides.
  if (!attached()) return true;
  for (const SceneObject* o = &game_object(); o; o = o->parent()) {
    const CanvasGroup* g = o->GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    if (!g->interactable()) return false;
    // Tested after the group's own flag: a group that ignores its parents can still block the
    // button, but those above it no longer count.
    if (g->ignore_parent_groups()) break;
  }
  return true;
}

Color Button::CurrentTint() const {
  if (!IsInteractable()) return colors_.disabled;
  return pressed_ ? colors_.pressed : colors_.normal;
}

// --- EventSystem ---

void EventSystem::OnEnable() {
  UiSystem::Of(game_object().engine()).Add(*this);
  registered_ = true;
}

void EventSystem::OnDisable() {
  if (!registered_) return;
  registered_ = false;
  if (auto* ui = game_object().engine().FindModule<UiSystem>()) ui->Remove(*this);
}

// --- InputField ---

void InputField::SetText(std::string text) {
  if (character_limit_ > 0 && CodePointCount(text) > static_cast<size_t>(character_limit_)) {
    std::string_view rest = text;
    // Each call takes one code point off the front, leaving the surplus in `rest`, so the cut
    // never splits a character. With a limit of 2, "aéb" is 4 bytes in UTF-8, `rest` keeps 1 and
    // the text shrinks to 3.
    for (int i = 0; i < character_limit_; ++i) NextCodePoint(rest);
    text.resize(text.size() - rest.size());
  }
  text_ = std::move(text);
  if (Text* shown = text_component()) shown->SetText(text_);
}

void InputField::SetCharacterLimit(int limit) {
  character_limit_ = limit > 0 ? limit : 0;
  // Runs the present text through the cut again; raising the limit later does not bring back what
  // was removed.
  if (character_limit_ > 0) SetText(text_);
}

Text* InputField::text_component() const {
  if (!attached()) return nullptr;
  for (SceneObject* child : game_object().children())
    if (child->name() == "Text")
      if (Text* t = child->GetComponent<Text>()) return t;
  for (SceneObject* child : game_object().children())
    if (Text* t = child->GetComponentInChildren<Text>()) return t;
  return nullptr;
}

// --- ScrollRect ---

ScrollRect::ScrollRect(const ScrollRect& other)
    : Component(other),
      content_path_(other.content_path_),
      horizontal_(other.horizontal_),
      vertical_(other.vertical_),
      inertia_(other.inertia_),
      deceleration_rate_(other.deceleration_rate_) {}

void ScrollRect::OnEnable() {
  UiSystem::Of(game_object().engine()).Add(*this);
  registered_ = true;
}

void ScrollRect::OnDisable() {
  // Dropped before the registration check, so a view that is enabled again does not resume an old
  // glide.
  velocity_ = {};
  if (!registered_) return;
  registered_ = false;
  if (auto* ui = game_object().engine().FindModule<UiSystem>()) ui->Remove(*this);
}

RectTransform* ScrollRect::content() const {
  if (!attached()) return nullptr;
  SceneObject* o = FindByPath(game_object(), content_path_);
  return o ? o->GetComponent<RectTransform>() : nullptr;
}

void ScrollRect::Scroll(Vec2 delta) {
  RectTransform* content = this->content();
  if (!content) return;
  if (!horizontal_) delta.x = 0;
  if (!vertical_) delta.y = 0;
  Vec2 pos = content->anchored_position() + delta;
  // Set before measuring, because the extents below are read back from the moved content.
  content->SetAnchoredPosition(pos);
  // Kept over the viewport, which is the content's parent (this object when it is the parent).
  const RectTransform* viewport = content->parent_rect();
  if (!viewport) return;
  const Rect view = viewport->rect();
  const Rect own = content->rect();
  const Vec3 at = content->local_position();
  const Vec3 scale = content->local_scale();
  // The content's edges in its parent's space, scale included: at 10 with its own rect from -50 to
  // 50 and a scale of 2, it spans -90 to 110.
  const float x0 = at.x + own.x_min() * scale.x, x1 = at.x + own.x_max() * scale.x;
  const float y0 = at.y + own.y_min() * scale.y, y1 = at.y + own.y_max() * scale.y;
  Vec2 fix{horizontal_ ? Correction(x0, x1, view.x_min(), view.x_max(), false) : 0,
           vertical_ ? Correction(y0, y1, view.y_min(), view.y_max(), true) : 0};
  if (fix.x != 0) velocity_.x = 0;
  if (fix.y != 0) velocity_.y = 0;
  if (fix.x != 0 || fix.y != 0) content->SetAnchoredPosition(pos + fix);
}

void ScrollRect::Advance(double dt_s) {
  if (velocity_ == Vec2{} || dt_s <= 0) return;
  if (!inertia_) {
    velocity_ = {};
    return;
  }
  Scroll(velocity_ * static_cast<float>(dt_s));
  // Raising the rate to the frame time makes the decay independent of the frame rate: at 0.135,
  // two frames of 0.5 s each leave about 0.367, together the same 0.135 as one second.
  velocity_ = velocity_ * static_cast<float>(std::pow(deceleration_rate_, dt_s));
  // The decay alone would only creep towards zero; below 1 unit a second the glide ends and later
  // calls return early.
  if (velocity_.Length() < 1) velocity_ = {};
}

}  // namespace engine
