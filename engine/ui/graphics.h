// What the UI draws: images, raw images and texts, and the components that change how a tree
// draws: canvas groups (opacity), outlines, content-size fitters and rect masks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/texture.h"

namespace engine {

class RectTransform;

// Where a text sits in its rect.
enum class TextAnchor : uint8_t {
  kUpperLeft,
  kUpperCenter,
  kUpperRight,
  kMiddleLeft,
  kMiddleCenter,
  kMiddleRight,
  kLowerLeft,
  kLowerCenter,
  kLowerRight,
};

enum class GraphicKind : uint8_t { kImage, kRawImage, kText };

// Base of everything that draws into its rect. One graphic per object.
class Graphic : public Component {
 public:
  GraphicKind kind() const { return kind_; }
  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  // Whether pointer presses can land on it (and so be blocked by it).
  bool raycast_target() const { return raycast_target_; }
  void SetRaycastTarget(bool on) { raycast_target_ = on; }
  // The size a content-size fitter gives it when it asks for the preferred size.
  virtual Vec2 preferred_size() const { return {0, 0}; }
  RectTransform* rect_transform() const;

 protected:
  Graphic(GraphicKind kind, Color color) : kind_(kind), color_(color) {}
  Graphic(const Graphic&) = default;

 private:
  GraphicKind kind_;
  Color color_;
  bool raycast_target_ = true;
};

// A sprite tinted by a colour; without a sprite, a plain rectangle of the colour.
class Image : public Graphic {
 public:
  Image() : Graphic(GraphicKind::kImage, Color{1, 1, 1, 1}) {}
  Image(const Image&) = default;

  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
  Vec2 preferred_size() const override { return sprite_ ? sprite_->size() : Vec2{0, 0}; }

 private:
  std::shared_ptr<const Sprite> sprite_;
};

// A whole texture (an icon loaded at run time); without one, a plain rectangle.
class RawImage : public Graphic {
 public:
  RawImage() : Graphic(GraphicKind::kRawImage, Color{1, 1, 1, 1}) {}
  RawImage(const RawImage&) = default;

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // Shows another texture; nullptr takes the picture off.
  void SetTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
  // The part of the texture shown, in texture coordinates.
  Rect uv_rect() const { return uv_rect_; }
  void SetUvRect(Rect r) { uv_rect_ = r; }
  Vec2 preferred_size() const override;

 private:
  std::shared_ptr<Texture> texture_;
  Rect uv_rect_{0, 0, 1, 1};
};

// A text label in the bundled font. Its preferred size is measured, so layouts that follow
// texts work without a window.
class Text : public Graphic {
 public:
  Text() : Graphic(GraphicKind::kText, Color::FromBytes(50, 50, 50)) {}
  // Copies the text and its look, not the measurement.
  Text(const Text& other);

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  // Canvas units to the em.
  int font_size() const { return font_size_; }
  void SetFontSize(int size);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }
  float line_spacing() const { return line_spacing_; }
  void SetLineSpacing(float s);

  // Best fit: with a minimum size above 0 the text is drawn at the largest whole size from
  // font_size() down to that minimum at which its lines, wrapped at the rect's width, fit the
  // rect (the minimum when none does). 0 draws at font_size() always.
  int best_fit_min_size() const { return best_fit_min_; }
  void SetBestFit(int min_size);
  // The size the latest layout drew the text at, in canvas units, and whether it fitted there.
  int fitted_size() const { return fit_.size > 0 ? fit_.size : font_size_; }
  bool fitted() const { return fit_.fits; }

  // Width of the widest line and height of all lines, in canvas units; (0, 0) for no text.
  Vec2 preferred_size() const override;
  float preferred_width() const { return preferred_size().x; }
  float preferred_height() const { return preferred_size().y; }

 private:
  std::string text_;
  int font_size_ = 14;
  TextAnchor alignment_ = TextAnchor::kUpperLeft;
  float line_spacing_ = 1;
  int best_fit_min_ = 0;
  // Runtime state: the measurement and the measurer it came from (0: none yet).
  mutable Vec2 measured_;
  mutable uint64_t measured_with_ = 0;
  // The best fit of the latest layout, and the box, scale and measurer it was found for; the
  // search runs again only when one of them changes.
  friend class UiSystem;
  struct Fit {
    int size = 0;
    bool fits = true;
    Vec2 box;
    float scale = 0;
    uint64_t measurer = 0;
  };
  mutable Fit fit_;
};

// One opacity for an object and its children, multiplied into the groups above it; also switches
// off input for the tree.
class CanvasGroup : public Component {
 public:
  CanvasGroup() = default;
  CanvasGroup(const CanvasGroup&) = default;

  float alpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = math::Clamp01(alpha); }
  // Buttons of the tree take presses only while every group above them is interactable.
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  // While off, presses pass through the tree to whatever lies behind it.
  bool blocks_raycasts() const { return blocks_raycasts_; }
  void SetBlocksRaycasts(bool on) { blocks_raycasts_ = on; }
  // Starts the multiplication afresh at this group.
  bool ignore_parent_groups() const { return ignore_parent_groups_; }
  void SetIgnoreParentGroups(bool on) { ignore_parent_groups_ = on; }

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocks_raycasts_ = true;
  bool ignore_parent_groups_ = false;
};

// An outline around the object's graphic, drawn while the component is enabled.
class Outline : public Component {
 public:
  Outline() = default;
  Outline(const Outline&) = default;

  Color effect_color() const { return effect_color_; }
  void SetEffectColor(Color c) { effect_color_ = c; }
  // Offset of the outline copies, in canvas units.
  Vec2 effect_distance() const { return effect_distance_; }
  void SetEffectDistance(Vec2 d) { effect_distance_ = d; }
  // The outline also takes the graphic's own opacity.
  bool use_graphic_alpha() const { return use_graphic_alpha_; }
  void SetUseGraphicAlpha(bool on) { use_graphic_alpha_ = on; }

 private:
  Color effect_color_{0, 0, 0, 0.5f};
  Vec2 effect_distance_{1, -1};
  bool use_graphic_alpha_ = true;
};

// Makes the rect's size follow its graphic (a text's measured size), settled in the frame's
// layout pass.
class ContentSizeFitter : public Component {
 public:
  enum class FitMode : uint8_t {
    kUnconstrained,  // the size is left alone
    kMinSize,        // the graphic's minimum size (0 for texts and images)
    kPreferredSize,  // the graphic's preferred size
  };

  ContentSizeFitter() = default;
  ContentSizeFitter(const ContentSizeFitter&) = default;

  FitMode horizontal_fit() const { return horizontal_; }
  void SetHorizontalFit(FitMode m) { horizontal_ = m; }
  FitMode vertical_fit() const { return vertical_; }
  void SetVerticalFit(FitMode m) { vertical_ = m; }

 private:
  FitMode horizontal_ = FitMode::kUnconstrained;
  FitMode vertical_ = FitMode::kUnconstrained;
};

// Clips the drawing and the pointer presses of the object's children to its rect (a scroll
// view's viewport).
class RectMask2D : public Component {
 public:
  RectMask2D() = default;
  RectMask2D(const RectMask2D&) = default;
};

}  // namespace engine
