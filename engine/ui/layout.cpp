// The layout walk: every root canvas, then its tree depth first in child order (the draw order),
// settling fitters, placing rects on the screen, multiplying canvas groups and collecting the
// draw list and the hit targets.
#include <cmath>

#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// Pixels per canvas unit squared below which a rect counts as flat.
constexpr float kMinArea = 1e-8f;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
float AxisLength(float x, float y) { return std::sqrt(x * x + y * y); }

// Where a box of `size` lies for a text anchored at `point` (the box's corner, edge middle or
// middle that the anchor names).
Rect AnchoredBox(Vec2 point, Vec2 size, TextAnchor anchor) {
  const int column = static_cast<int>(anchor) % 3;  // left, centre, right
  const int row = static_cast<int>(anchor) / 3;     // upper, middle, lower
  const float x = point.x - size.x * 0.5f * column;
  const float y = point.y - size.y * (1.0f - 0.5f * row);
  return {x, y, size.x, size.y};
}

}  // namespace

void UiSystem::Rebuild() {
  draws_.clear();
  hits_.clear();
  EmitGuiTexts();
  SortCanvases();
  for (Canvas* canvas : sorted_canvases_) {
    if (!canvas->is_active_and_enabled() || !canvas->is_root()) continue;
    if (RectTransform* rect = RectOf(canvas->game_object())) LayOutCanvas(*canvas, *rect);
  }
}

void UiSystem::SortCanvases() {
  // Insertion sort: a handful of canvases, and no allocation once the list has its size.
  sorted_canvases_.assign(canvases_.begin(), canvases_.end());
  for (size_t i = 1; i < sorted_canvases_.size(); ++i) {
    Canvas* c = sorted_canvases_[i];
    size_t j = i;
    for (; j > 0; --j) {
      const Canvas* p = sorted_canvases_[j - 1];
      if (p->sort_order_ < c->sort_order_ ||
          (p->sort_order_ == c->sort_order_ && p->enable_serial_ < c->enable_serial_))
        break;
      sorted_canvases_[j] = sorted_canvases_[j - 1];
    }
    sorted_canvases_[j] = c;
  }
}

void UiSystem::LayOutCanvas(Canvas& canvas, RectTransform& rect) {
  const float w = static_cast<float>(engine_.screen_width());
  const float h = static_cast<float>(engine_.screen_height());
  const float scale = canvas.ScaleFor(engine_.screen_width(), engine_.screen_height());
  const Vec2 size{w / scale, h / scale};
  const Vec2 pivot = rect.pivot();
  Frame f;
  f.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  f.world = Affine2::Translation({pivot.x * w, pivot.y * h}) * Affine2::Scale(scale);
  f.canvas = &canvas;
  VisitContent(rect, f);
}

void UiSystem::Visit(RectTransform& rect, const Frame& parent) {
  const auto& sib = rect.siblings();
  rect.SyncFromTransform(parent.rect);
  if (sib.fitter && sib.fitter->enabled()) {
    using Fit = ContentSizeFitter::FitMode;
    const Vec2 preferred =
        sib.graphic && sib.graphic->enabled() ? sib.graphic->preferred_size() : Vec2{};
    const ContentSizeFitter& fit = *sib.fitter;
    const Vec2 span = rect.anchor_max_ - rect.anchor_min_;
    if (fit.horizontal_fit() != Fit::kUnconstrained)
      rect.size_delta_.x = (fit.horizontal_fit() == Fit::kPreferredSize ? preferred.x : 0) -
                           span.x * parent.rect.width;
    if (fit.vertical_fit() != Fit::kUnconstrained)
      rect.size_delta_.y = (fit.vertical_fit() == Fit::kPreferredSize ? preferred.y : 0) -
                           span.y * parent.rect.height;
  }
  rect.WriteTransform(parent.rect);
  Frame f = parent;
  f.rect = rect.RectIn(parent.rect);
  f.world =
      parent.world * rect.LocalMatrix(rect.AnchorReference(parent.rect) + rect.anchored_position_);
  VisitContent(rect, f);
}

void UiSystem::VisitContent(RectTransform& rect, Frame f) {
  const auto& sib = rect.siblings();
  if (sib.group && sib.group->enabled()) {
    const CanvasGroup& g = *sib.group;
    const bool fresh = g.ignore_parent_groups();
    f.alpha = (fresh ? 1.0f : f.alpha) * g.alpha();
    f.blocks = (fresh || f.blocks) && g.blocks_raycasts();
    f.interactable = (fresh || f.interactable) && g.interactable();
  }
  Emit(rect, f);
  // A scroll view takes presses anywhere over its viewport, also between its rows, so a drag can
  // start there.
  const bool target = (sib.graphic && sib.graphic->enabled() && sib.graphic->raycast_target()) ||
                      (sib.button && sib.button->enabled()) ||
                      (sib.scroll && sib.scroll->enabled());
  // A rect squashed flat (a panel scaled to 0 on its way in) covers nothing and takes nothing.
  if (f.blocks && target && std::abs(f.world.Determinant()) > kMinArea)
    hits_.push_back({&rect, f.world.Inverse(), f.rect, f.clipped, f.clip, f.canvas});
  if (sib.mask && sib.mask->enabled()) {
    const Rect bounds = Bounds(MapRect(f.world, f.rect));
    f.clip = f.clipped ? Rect::Intersect(f.clip, bounds) : bounds;
    f.clipped = true;
  }
  for (SceneObject* child : rect.game_object().children())
    if (RectTransform* c = RectOf(*child)) Visit(*c, f);
}

void UiSystem::Emit(const RectTransform& rect, const Frame& f) {
  const auto& sib = rect.siblings();
  const Graphic* g = sib.graphic;
  if (!g || !g->enabled()) return;
  const Text* text = g->kind() == GraphicKind::kText ? static_cast<const Text*>(g) : nullptr;
  if (text && text->text().empty()) return;

  DrawCommand& cmd = draws_.emplace_back();
  cmd.object = rect.game_object().id();
  cmd.corners = MapRect(f.world, f.rect);
  cmd.bounds = Bounds(cmd.corners);
  Color color = g->color();
  if (const Button* b = sib.button; b && b->enabled() && b->tints_graphic()) {
    const ColorBlock& tints = b->colors();
    color = Multiply(color, !(f.interactable && b->interactable()) ? tints.disabled
                            : b->pressed()                         ? tints.pressed
                                                                   : tints.normal);
  }
  color.a *= f.alpha;
  cmd.color = color;
  cmd.clipped = f.clipped;
  cmd.clip = f.clip;

  switch (g->kind()) {
    case GraphicKind::kImage: {
      const auto& sprite = static_cast<const Image*>(g)->sprite();
      if (sprite && sprite->texture()) {
        cmd.kind = DrawKind::kImage;
        cmd.texture = sprite->texture().get();
        cmd.uv = sprite->uv();
      }
      break;
    }
    case GraphicKind::kRawImage: {
      const auto* raw = static_cast<const RawImage*>(g);
      if (raw->texture()) {
        cmd.kind = DrawKind::kImage;
        cmd.texture = raw->texture().get();
        cmd.uv = raw->uv_rect();
      }
      break;
    }
    case GraphicKind::kText:
      cmd.kind = DrawKind::kText;
      cmd.text = text->text();
      cmd.font_size = static_cast<float>(FitText(*text, {f.rect.width, f.rect.height})) *
                      AxisLength(f.world.c, f.world.d);
      cmd.line_spacing = text->line_spacing();
      cmd.alignment = text->alignment();
      break;
  }
  if (const Outline* o = sib.outline; o && o->enabled()) {
    cmd.outline = true;
    Color oc = o->effect_color();
    oc.a *= (o->use_graphic_alpha() ? color.a : f.alpha);
    cmd.outline_color = oc;
    const Vec2 d = o->effect_distance();
    cmd.outline_distance = {d.x * AxisLength(f.world.a, f.world.b),
                            d.y * AxisLength(f.world.c, f.world.d)};
  }
}

int UiSystem::FitText(const Text& text, Vec2 box) const {
  Text::Fit& fit = text.fit_;
  if (text.best_fit_min_ <= 0) {
    fit = {};
    return text.font_size_;
  }
  if (fit.measurer == measurer_serial_ && fit.box == box) return fit.size;
  fit.measurer = measurer_serial_;
  fit.box = box;
  // Lines break where they would pass the box itself, not the box and the drawing's slack, so
  // the window's wrapping of the chosen size never needs a line more.
  const float wrap_at = std::max(box.x - TextMeasurer::kWrapSlack, 1.0f);
  const int smallest = std::min(text.best_fit_min_, text.font_size_);
  for (int size = text.font_size_; size >= smallest; --size) {
    const Vec2 m = measurer_->MeasureWrapped(text.text_, static_cast<float>(size), wrap_at,
                                             text.line_spacing_);
    if (m.x <= box.x && m.y <= box.y) {
      fit.size = size;
      fit.fits = true;
      return size;
    }
  }
  fit.size = smallest;
  fit.fits = false;
  return smallest;
}

void UiSystem::EmitGuiTexts() {
  const float w = static_cast<float>(engine_.screen_width());
  const float h = static_cast<float>(engine_.screen_height());
  for (const GuiText* t : gui_texts_) {
    if (t->text().empty()) continue;
    const Vec3 at = t->transform().position();
    const Vec2 point{at.x * w + t->pixel_offset().x, at.y * h + t->pixel_offset().y};
    const float size = static_cast<float>(t->font_size());
    const Rect box = AnchoredBox(point, measurer_->Measure(t->text(), size), t->anchor());
    DrawCommand& cmd = draws_.emplace_back();
    cmd.kind = DrawKind::kText;
    cmd.object = t->game_object().id();
    cmd.corners = MapRect(Affine2{}, box);
    cmd.bounds = box;
    cmd.color = t->color();
    cmd.text = t->text();
    cmd.font_size = size;
    cmd.alignment = t->anchor();
  }
}

}  // namespace engine
