/*
 * Works out where UI rects lie, from anchors, pivot, size and anchored position, and how canvas
 * units map to screen pixels. A position lives both here and in the object's Transform;
 * written_local_ holds the value they last agreed on, so a difference means the Transform was
 * moved directly. Setters therefore sync first, then change their value, then write back where the
 * position depends on it. Queries climb the parents up to the canvas root, whose area is the
 * screen size divided by the canvas scale.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

// --- RectTransform ---

RectTransform::RectTransform(const RectTransform& other)
    : Component(other),
      anchor_min_(other.anchor_min_),
      anchor_max_(other.anchor_max_),
      pivot_(other.pivot_),
      anchored_position_(other.anchored_position()),
      size_delta_(other.size_delta_),
      anchored_set_(true) {}

void RectTransform::OnEnable() {
  game_object().engine().Module<UiSystem>().Add(*this);
  registered_ = true;
}

void RectTransform::OnDisable() {
  if (!registered_) return;
  registered_ = false;
  if (auto* ui = game_object().engine().FindModule<UiSystem>()) ui->Remove(*this);
}

// Filled once and reused until the number of components changes. The first component of each kind
// wins, and only pointers are kept, so callers still ask enabled() themselves.
const RectTransform::Siblings& RectTransform::siblings() const {
  const auto& components = game_object().components();
  if (siblings_.component_count == components.size()) return siblings_;
  Siblings s;
  s.component_count = components.size();
  for (const auto& c : components) {
    Component* p = c.get();
    if (!s.graphic) s.graphic = dynamic_cast<Graphic*>(p);
    if (!s.group) s.group = dynamic_cast<CanvasGroup*>(p);
    if (!s.button) s.button = dynamic_cast<Button*>(p);
    if (!s.fitter) s.fitter = dynamic_cast<ContentSizeFitter*>(p);
    if (!s.outline) s.outline = dynamic_cast<Outline*>(p);
    if (!s.canvas) s.canvas = dynamic_cast<Canvas*>(p);
    if (!s.mask) s.mask = dynamic_cast<RectMask2D*>(p);
    if (!s.scroll) s.scroll = dynamic_cast<ScrollRect*>(p);
  }
  siblings_ = s;
  return siblings_;
}

RectTransform* RectTransform::parent_rect() const {
  SceneObject* p = game_object().parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

bool RectTransform::IsCanvasRoot() const {
  const Canvas* c = siblings().canvas;
  return c && c->enabled() && c->is_root();
}

// Each enabled canvas on the way up replaces the one found before, so the outermost wins; null
// when there is none.
Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  for (const RectTransform* r = this; r; r = r->parent_rect()) {
    Canvas* c = r->siblings().canvas;
    if (c && c->enabled()) found = c;
  }
  return found;
}

Rect RectTransform::ParentRect() const {
  if (IsCanvasRoot()) {
    Vec2 size = siblings().canvas->size();
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  }
  const RectTransform* p = parent_rect();
  return p ? p->rect() : Rect{};
}

// size_delta_ is what the rect has beyond its anchor span: anchors 0 to 1 in a parent 800 wide
// with a delta of -20 give a width of 780, from -390 to 390 around a centred pivot.
Rect RectTransform::RectIn(const Rect& parent) const {
  Vec2 size = size_delta_ + Mul(anchor_max_ - anchor_min_, parent.size());
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const {
  // A canvas root covers its canvas; other rects need their parent only when stretched.
  if (IsCanvasRoot()) return ParentRect();
  if (anchor_min_ == anchor_max_) return RectIn(Rect{});
  return RectIn(ParentRect());
}

// The point in the parent that anchored positions count from, the pivot's share of the way between
// the anchors. In a parent from -400 to 400, anchors 0.25 and 0.75 lie at -200 and 200, and a
// pivot of 0.5 gives 0.
Vec2 RectTransform::AnchorReference(const Rect& parent) const {
  Vec2 lo = parent.min() + Mul(anchor_min_, parent.size());
  Vec2 hi = parent.min() + Mul(anchor_max_, parent.size());
  return lo + Mul(hi - lo, pivot_);
}

// Turns a move of the Transform back into an anchored position: a local x of 50 against a
// reference of 20 gives 30. It measures with the current anchors and pivot, so it must run before
// those change.
void RectTransform::SyncFromTransform(const Rect& parent) const {
  const Vec3 local = transform().local_position();
  if (!bound_) {
    bound_ = true;
    written_local_ = local;
    // The first look keeps a given anchored position; a rect placed only through its
    // Transform takes its position from there.
    if (anchored_set_ || transform().change_count() == 0) return;
  } else if (local == written_local_) {
    return;
  }
  const Vec2 ref = AnchorReference(parent);
  anchored_position_ = {local.x - ref.x, local.y - ref.y};
  written_local_ = local;
}

void RectTransform::WriteTransform(const Rect& parent) {
  const Vec2 p = AnchorReference(parent) + anchored_position_;
  Vec3 local = transform().local_position();
  if (local.x != p.x || local.y != p.y) {
    local = {p.x, p.y, local.z};
    transform().SetLocalPosition(local);
  }
  // Remembered so that the next sync doesn't take this write for a move from outside.
  written_local_ = local;
  bound_ = true;
}

Vec2 RectTransform::anchored_position() const {
  if (attached() && bound_ && transform().local_position() != written_local_)
    SyncFromTransform(ParentRect());
  return anchored_position_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  if (!attached()) {
    anchored_position_ = p;
    anchored_set_ = true;
    return;
  }
  const Rect parent = ParentRect();
  SyncFromTransform(parent);
  anchored_position_ = p;
  anchored_set_ = true;
  WriteTransform(parent);
}

void RectTransform::SetAnchorMin(Vec2 v) { SetAnchors(v, anchor_max_); }
void RectTransform::SetAnchorMax(Vec2 v) { SetAnchors(anchor_min_, v); }

// The anchored position is kept, so the rect moves with its anchors. A pending move of the
// Transform has to be read against the old anchors first.
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  if (attached()) SyncFromTransform(ParentRect());
  anchor_min_ = min;
  anchor_max_ = max;
  if (attached()) WriteTransform(ParentRect());
}

void RectTransform::SetPivot(Vec2 v) {
  if (attached()) SyncFromTransform(ParentRect());
  pivot_ = v;
  // The parent rect is asked for again because a canvas root's depends on the pivot.
  if (attached()) WriteTransform(ParentRect());
}

// No write follows: the size has no part in the anchor reference, so the rect grows about its
// pivot.
void RectTransform::SetSizeDelta(Vec2 s) {
  if (attached()) SyncFromTransform(ParentRect());
  size_delta_ = s;
}

// Solves RectIn for the delta: a width of 300 in a parent of 800 with an anchor span of 0.5 needs
// 300 - 400 = -100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const Rect parent = ParentRect();
  Vec2 s = size_delta_;
  if (axis == Axis::kHorizontal)
    s.x = size - (anchor_max_.x - anchor_min_.x) * parent.width;
  else
    s.y = size - (anchor_max_.y - anchor_min_.y) * parent.height;
  SetSizeDelta(s);
}

// Rotations about x or y show as their flattened projection, the way a flip looks on the screen.
Affine2 RectTransform::LocalMatrix(Vec2 position) const {
  const Vec3 s = transform().local_scale();
  const Quat q = transform().local_rotation();
  if (q == Quat::Identity()) return {s.x, 0, 0, s.y, position.x, position.y};
  const Vec3 ax = q * Vec3{s.x, 0, 0};
  const Vec3 ay = q * Vec3{0, s.y, 0};
  return {ax.x, ax.y, ay.x, ay.y, position.x, position.y};
}

// A canvas root ignores its own Transform and is placed by screen and scale, with the same formula
// as LayOutCanvas; the two must agree, or screen rects would differ from what is drawn. Other
// rects chain their local matrix onto the parent's.
Affine2 RectTransform::WorldMatrix() const {
  if (IsCanvasRoot()) {
    const Canvas& c = *siblings().canvas;
    const Engine& e = game_object().engine();
    const float scale = c.ScaleFor(e.screen_width(), e.screen_height());
    const Vec2 at{pivot_.x * e.screen_width(), pivot_.y * e.screen_height()};
    return Affine2::Translation(at) * Affine2::Scale(scale);
  }
  const Rect parent = ParentRect();
  const Affine2 local = LocalMatrix(AnchorReference(parent) + anchored_position());
  const RectTransform* p = parent_rect();
  return p ? p->WorldMatrix() * local : local;
}

Quad RectTransform::ScreenCorners() const { return MapRect(WorldMatrix(), rect()); }
Rect RectTransform::ScreenRect() const { return Bounds(ScreenCorners()); }

// --- Canvas ---

Canvas::Canvas(const Canvas& other)
    : Component(other),
      sort_order_(other.sort_order_),
      scale_mode_(other.scale_mode_),
      reference_resolution_(other.reference_resolution_),
      match_(other.match_),
      scale_factor_(other.scale_factor_),
      event_system_(other.event_system_),
      names_event_system_(other.names_event_system_) {}

void Canvas::Awake() {
  if (!game_object().GetComponent<RectTransform>()) game_object().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  game_object().engine().Module<UiSystem>().Add(*this);
  registered_ = true;
}

void Canvas::OnDisable() {
  if (!registered_) return;
  registered_ = false;
  if (auto* ui = game_object().engine().FindModule<UiSystem>()) ui->Remove(*this);
}

float Canvas::ScaleFor(int screen_width, int screen_height) const {
  if (scale_mode_ == CanvasScaleMode::kConstantPixelSize)
    return scale_factor_ > 0 ? scale_factor_ : 1;
  if (reference_resolution_.x <= 0 || reference_resolution_.y <= 0 || screen_width <= 0 ||
      screen_height <= 0)
    return 1;
  if (scale_mode_ == CanvasScaleMode::kExpand)
    return std::min(screen_width / reference_resolution_.x,
                    screen_height / reference_resolution_.y);
  // Blending the logarithms weighs doubling and halving alike. For a screen twice the reference
  // width and equal in height, a match of 0 gives 2, 1 gives 1 and 0.5 about 1.41; kExpand would
  // give 1.
  const float log_w = std::log2(screen_width / reference_resolution_.x);
  const float log_h = std::log2(screen_height / reference_resolution_.y);
  const float m = math::Clamp01(match_);
  return std::exp2(log_w + (log_h - log_w) * m);
}

Vec2 Canvas::size() const {
  if (!attached()) return reference_resolution_;
  const Engine& e = game_object().engine();
  const float s = ScaleFor(e.screen_width(), e.screen_height());
  return {e.screen_width() / s, e.screen_height() / s};
}

void Canvas::SetEventSystem(EventSystem* event_system) {
  event_system_ = event_system;
  names_event_system_ = event_system != nullptr;
}

// A canvas that was given an event system depends on that one alone: when it is gone or off, input
// stops instead of falling back to the current one.
bool Canvas::TakesInput() const {
  if (names_event_system_) {
    const EventSystem* es = event_system_.Get();
    return es && es->is_active_and_enabled();
  }
  const auto* ui = attached() ? game_object().engine().FindModule<UiSystem>() : nullptr;
  return ui && ui->current_event_system();
}

// Looks at every ancestor, so a rect further up counts even with plain objects in between, where
// parent_rect would find nothing.
bool Canvas::is_root() const {
  for (SceneObject* p = game_object().parent(); p; p = p->parent())
    if (p->GetComponent<RectTransform>()) return false;
  return true;
}

}  // namespace engine
