/*
 * Turns a UI text into placed glyphs: the lines are broken first, by the shaper's own widths, then
 * each is shaped and set in the box. Breaking and placing both go through TextShaper::Shape, so
 * the widths that decide a break are those that align the line. Heights run up from the box's
 * bottom edge, so later lines get smaller baselines.
 */
#include "engine/render/text_layout.h"

namespace engine {
namespace {

// Line widths through the window's own shaping, for the UI layer's line breaking.
class ShaperWidths : public TextMeasurer {
 public:
  explicit ShaperWidths(const TextShaper& shaper) : shaper_(shaper) {}
  float LineWidth(std::string_view line, float size) const override {
    return shaper_.Shape(line)->width_em * size;
  }
  FontMetrics Metrics(float size) const override { return shaper_.Metrics(size); }

 private:
  const TextShaper& shaper_;
};

}  // namespace

std::vector<std::string_view> BreakLines(const TextShaper& shaper, std::string_view utf8,
                                         float font_size, float width_px) {
  return ShaperWidths(shaper).BreakLines(utf8, font_size, width_px);
}

void LayOutText(const TextShaper& shaper, std::string_view utf8, const TextBox& box,
                std::vector<LaidGlyph>* out) {
  if (utf8.empty() || box.font_size <= 0) return;
  const std::vector<std::string_view> lines =
      BreakLines(shaper, utf8, box.font_size, box.wrap ? box.width : 0);
  const FontMetrics metrics = shaper.Metrics(box.font_size);
  const float line_height = metrics.line_height() * box.line_spacing;
  const float block = line_height * static_cast<float>(lines.size());
  // The value counts along rows of three: 5 gives column 2 and row 1.
  const int column = static_cast<int>(box.alignment) % 3;  // left, centre, right
  const int row = static_cast<int>(box.alignment) / 3;     // upper, middle, lower
  // The top edge of the whole block of lines, which may be taller than the box. With a height of
  // 100 and a block of 40, the three rows give 100, 70 and 40.
  const float top = row == 0 ? box.height : row == 1 ? (box.height + block) * 0.5f : block;
  for (size_t i = 0; i < lines.size(); ++i) {
    auto shaped = shaper.Shape(lines[i]);
    const float width = shaped->width_em * box.font_size;
    const float left = column == 0   ? 0
                       : column == 1 ? (box.width - width) * 0.5f
                                     : box.width - width;
    const float baseline = top - metrics.ascent - line_height * static_cast<float>(i);
    for (const ShapedGlyph& g : shaped->glyphs)
      out->push_back(
          {g.font, g.glyph, left + g.x_em * box.font_size, baseline + g.y_em * box.font_size});
  }
}

}  // namespace engine
