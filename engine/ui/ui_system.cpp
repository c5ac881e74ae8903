/*
 * Advances tweens, animators and scroll views once a frame, then rebuilds the layout and draw list
 * from the result. Components register themselves in lists kept here, and rects go in a table
 * indexed by their object's slot. Tweens are entries in one vector: starting, finishing and
 * cancelling only write or mark entries, and the next advance erases the finished ones. Free
 * functions at the end create UI objects and look them up by path or by shown text.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/ui.h"

namespace engine {
namespace {

// The alpha a fade of this object acts on: its canvas group's, else its graphic's colour.
bool ReadAlpha(const SceneObject& object, float& alpha) {
  if (const auto* g = object.GetComponent<CanvasGroup>()) {
    alpha = g->alpha();
    return true;
  }
  if (const auto* g = object.GetComponent<Graphic>()) {
    alpha = g->color().a;
    return true;
  }
  return false;
}

void WriteAlpha(SceneObject& object, float alpha) {
  // Chooses in the same order as ReadAlpha, so a fade writes to the component its starting value
  // came from.
  if (auto* g = object.GetComponent<CanvasGroup>()) {
    g->SetAlpha(alpha);
  } else if (auto* g = object.GetComponent<Graphic>()) {
    Color c = g->color();
    c.a = alpha;
    g->SetColor(c);
  }
}

}  // namespace

UiSystem::UiSystem(Engine& engine)
    : engine_(engine), measurer_(StbTextMeasurer::Load(ConfiguredFontPath())) {}

UiSystem::~UiSystem() = default;

// Rebuild comes last so that the draw list shows the positions and alphas set by the three steps
// before it.
void UiSystem::OnLateUpdate() {
  AdvanceTweens();
  AdvanceAnimators();
  AdvanceScrollRects();
  Rebuild();
}

const DrawCommand* UiSystem::FindDraw(const SceneObject& object) const {
  for (const DrawCommand& d : draws_)
    if (d.object == object.id()) return &d;
  return nullptr;
}

void UiSystem::SetTextMeasurer(std::unique_ptr<TextMeasurer> measurer) {
  // A null measurer is ignored, as measurer() dereferences the pointer unchecked.
  if (!measurer) return;
  measurer_ = std::move(measurer);
  ++measurer_serial_;
}

EventSystem* UiSystem::current_event_system() const {
  return event_systems_.empty() ? nullptr : event_systems_.front();
}

// --- registration ---

void UiSystem::Add(RectTransform& rect) {
  const uint32_t slot = rect.game_object().id().index;
  if (slot >= rects_by_slot_.size()) rects_by_slot_.resize(slot + 1, nullptr);
  rects_by_slot_[slot] = &rect;
}

void UiSystem::Remove(RectTransform& rect) {
  const uint32_t slot = rect.game_object().id().index;
  // The slot is cleared only while it still holds this rect; another rect registered there since
  // must stay.
  if (slot < rects_by_slot_.size() && rects_by_slot_[slot] == &rect) rects_by_slot_[slot] = nullptr;
}

RectTransform* UiSystem::RectOf(const SceneObject& object) const {
  const uint32_t slot = object.id().index;
  RectTransform* r = slot < rects_by_slot_.size() ? rects_by_slot_[slot] : nullptr;
  // The slot index alone doesn't identify an object, so the rect's owner is compared with the one
  // asked for.
  return r && &r->game_object() == &object ? r : nullptr;
}

void UiSystem::Add(Canvas& canvas) {
  // Counts up on every registration, so a canvas switched off and on again gets a higher number
  // than all those enabled before.
  canvas.enable_serial_ = ++canvas_enable_serial_;
  canvases_.push_back(&canvas);
}

void UiSystem::Remove(Canvas& canvas) { std::erase(canvases_, &canvas); }

// --- tweens ---

uint64_t UiSystem::StartTween(SceneObject& object, TweenProperty property, Vec3 from, Vec3 to,
                              double duration_s, Ease ease) {
  TweenEntry entry{next_tween_id_++,   object.id(), &object, property, from, to,
                   engine_.realtime(), duration_s,  ease,    false};
  // An unfinished tween of the same object and property is overwritten in place, under a new id. A
  // move and a fade of one object therefore run side by side, but two moves don't.
  auto same = std::find_if(tweens_.begin(), tweens_.end(), [&](const TweenEntry& t) {
    return !t.done && t.object == entry.object && t.property == property;
  });
  TweenEntry& slot = same != tweens_.end() ? (*same = entry) : tweens_.emplace_back(entry);
  // The end value is applied within this call. The finished entry stays in the vector, and in
  // tween_count(), until the next AdvanceTweens.
  if (duration_s <= 0) {
    ApplyTween(slot, 1);
    slot.done = true;
  }
  return entry.id;
}

uint64_t UiSystem::MoveLocal(SceneObject& object, Vec3 destination, double duration_s, Ease ease) {
  return StartTween(object, TweenProperty::kLocalPosition, object.transform().local_position(),
                    destination, duration_s, ease);
}

uint64_t UiSystem::Fade(SceneObject& object, float alpha, double duration_s) {
  float from = 0;
  if (!ReadAlpha(object, from)) {
    Log::Line("Fade of \"" + object.name() + "\": it has no canvas group and no graphic");
    // 0 is never a tween's id, since ids start at 1.
    return 0;
  }
  return StartTween(object, TweenProperty::kAlpha, {from, 0, 0}, {math::Clamp01(alpha), 0, 0},
                    duration_s, Ease::kLinear);
}

// An alpha travels in the x of the vectors, so both properties share one interpolation.
void UiSystem::ApplyTween(TweenEntry& t, float eased) {
  const Vec3 v = t.from + (t.to - t.from) * eased;
  if (t.property == TweenProperty::kLocalPosition)
    t.target->transform().SetLocalPosition(v);
  else
    WriteAlpha(*t.target, v.x);
}

void UiSystem::AdvanceTweens() {
  const double now = engine_.realtime();
  for (TweenEntry& t : tweens_) {
    if (t.done) continue;
    // Must come before ApplyTween, which dereferences the raw target pointer; the id tells whether
    // the object still exists.
    if (!engine_.IsAlive(t.object)) {
      t.done = true;
      continue;
    }
    // Started at 10 s for 2 s, a tween at 10.5 s has f = 0.25, which kInCubic eases to 0.015625.
    // From f = 1 on, the easing is skipped and the end value applied.
    const double f = t.duration_s > 0 ? std::clamp((now - t.start_s) / t.duration_s, 0.0, 1.0) : 1;
    ApplyTween(t, f >= 1 ? 1.0f : EaseValue(t.ease, static_cast<float>(f)));
    if (f >= 1) t.done = true;
  }
  std::erase_if(tweens_, [](const TweenEntry& t) { return t.done; });
}

void UiSystem::CancelTweens(const SceneObject& object) {
  // Marks both the move and the fade, leaving the object at the values last applied.
  for (TweenEntry& t : tweens_)
    if (t.object == object.id()) t.done = true;
}

bool UiSystem::IsTweening(const SceneObject& object) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const TweenEntry& t) { return !t.done && t.object == object.id(); });
}

// --- animators and scroll views ---

void UiSystem::AdvanceAnimators() {
  // A copy: a state that switches objects on and off adds and removes animators meanwhile.
  animators_scratch_.assign(animators_.begin(), animators_.end());
  for (Animator* a : animators_scratch_) {
    // Checked at each turn because an animator earlier in the copy may have switched this one off.
    if (a->is_active_and_enabled()) a->Advance();
  }
}

void UiSystem::AdvanceScrollRects() {
  scroll_scratch_.assign(scroll_rects_.begin(), scroll_rects_.end());
  for (ScrollRect* s : scroll_scratch_)
    if (s->is_active_and_enabled()) s->Advance(engine_.unscaled_delta_time());
}

// --- helpers ---

SceneObject* FindByPath(SceneObject& root, std::string_view path) {
  if (path.empty()) return &root;
  // For a single name, a direct child wins over a deeper descendant.
  if (path.find('/') == std::string_view::npos) {
    for (SceneObject* child : root.children())
      if (child->name() == path) return child;
    return root.FindChild(path);
  }
  SceneObject* at = &root;
  // Takes one name per turn and looks among direct children only: "a/b" finds a under root, then b
  // under a. The first child of a name is taken without going back, so a later sibling also called
  // "a" isn't tried when the first has no b. A missing name makes `at` null and ends the loop.
  while (at && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    SceneObject* next = nullptr;
    for (SceneObject* child : at->children())
      if (child->name() == name) {
        next = child;
        break;
      }
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at;
}

Canvas& CreateCanvas(Engine& engine, std::string name) {
  SceneObject& o = engine.CreateObject(std::move(name));
  o.AddComponent<RectTransform>();
  return o.AddComponent<Canvas>();
}

RectTransform& CreateUiObject(SceneObject& parent, std::string name, Vec2 anchored_position,
                              Vec2 size) {
  SceneObject& o = parent.engine().CreateObject(std::move(name), &parent);
  RectTransform& rect = o.AddComponent<RectTransform>();
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(anchored_position);
  return rect;
}

const std::string* ShownText(const SceneObject& object) {
  if (const auto* t = object.GetComponent<Text>()) return &t->text();
  if (const auto* t = object.GetComponent<InputField>()) return &t->text();
  if (const auto* t = object.GetComponent<GuiText>()) return &t->text();
  if (const auto* t = object.GetComponent<TextMesh>()) return &t->text();
  return nullptr;
}

}  // namespace engine
