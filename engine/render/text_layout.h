// Where the glyphs of a UI text go inside its rect: lines broken at '\n' and wrapped at the rect's
// width, each shaped (so right-to-left scripts read right to left), aligned as the text asks.
#pragma once

#include <string_view>
#include <vector>

#include "engine/render/text_shaper.h"
#include "engine/ui/graphics.h"

namespace engine {

struct LaidGlyph {
  uint16_t font = 0;
  uint32_t glyph = 0;
  float x = 0;         // pen origin, pixels from the rect's left edge
  float baseline = 0;  // pixels from the rect's bottom edge
};

struct TextBox {
  float width = 0, height = 0;  // the rect, pixels
  float font_size = 0;          // pixels to the em
  float line_spacing = 1;
  TextAnchor alignment = TextAnchor::kUpperLeft;
  bool wrap = true;  // break lines that are wider than the rect
  bool operator==(const TextBox&) const = default;
};

// Appends the text's glyphs to `out`.
void LayOutText(const TextShaper& shaper, std::string_view utf8, const TextBox& box,
                std::vector<LaidGlyph>* out);

// The text's lines after breaking at '\n' and wrapping at `width_px` (no wrapping when 0 or less).
std::vector<std::string_view> BreakLines(const TextShaper& shaper, std::string_view utf8,
                                         float font_size, float width_px);

}  // namespace engine
