/*
 * Supplies the natural sizes of images and texts; a text keeps its measurement until a setter
 * changes an input or the UI system's measurer serial differs from the stored one.
 */
#include "engine/ui/graphics.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

RectTransform* Graphic::rect_transform() const {
  return attached() ? game_object().GetComponent<RectTransform>() : nullptr;
}

Vec2 RawImage::preferred_size() const {
  if (!texture_) return {0, 0};
  // Only the part of the texture shown counts: a width of 256 with a uv width of 0.5 gives 128.
  return {texture_->width() * uv_rect_.width, texture_->height() * uv_rect_.height};
}

Text::Text(const Text& other)
    : Graphic(other),
      text_(other.text_),
      font_size_(other.font_size_),
      alignment_(other.alignment_),
      line_spacing_(other.line_spacing_),
      best_fit_min_(other.best_fit_min_) {}

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  // Resetting both marks makes the cached size and the cached fit stale together.
  measured_with_ = 0;
  fit_.measurer = 0;
}

void Text::SetFontSize(int size) {
  size = size > 0 ? size : 1;
  if (size == font_size_) return;
  font_size_ = size;
  measured_with_ = 0;
  fit_.measurer = 0;
}

void Text::SetLineSpacing(float s) {
  if (s == line_spacing_) return;
  line_spacing_ = s;
  measured_with_ = 0;
  fit_.measurer = 0;
}

void Text::SetBestFit(int min_size) {
  min_size = std::max(min_size, 0);
  if (min_size == best_fit_min_) return;
  best_fit_min_ = min_size;
  // Only the fit depends on the minimum; the natural size is measured at font_size_ and stays
  // valid.
  fit_.measurer = 0;
}

Vec2 Text::preferred_size() const {
  if (!attached()) return {0, 0};
  const UiSystem& ui = UiSystem::Of(game_object().engine());
  if (measured_with_ != ui.measurer_serial()) {
    measured_ = ui.measurer().Measure(text_, static_cast<float>(font_size_), line_spacing_);
    measured_with_ = ui.measurer_serial();
  }
  return measured_;
}

}  // namespace engine
