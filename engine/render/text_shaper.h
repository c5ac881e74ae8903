// Text shaping for the window: lines of UTF-8 are split into runs by writing direction
// (FriBiDi) and by the font that holds their characters (the UI font first, then the fallbacks
// for scripts it lacks, such as CJK), shaped with HarfBuzz, and laid out left to right in visual
// order. Positions are kept in ems, so one shaping serves every size. The same shaping measures
// texts for the UI layer (ShapingTextMeasurer), so measured widths are the drawn widths.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/text_measurer.h"

namespace engine {

struct ShapedGlyph {
  uint16_t font = 0;   // index into the shaper's fonts
  uint32_t glyph = 0;  // glyph index in that font; 0 is the font's missing-glyph box
  float x_em = 0;      // origin from the line's left end, in ems
  float y_em = 0;      // origin above the baseline, in ems
};

struct ShapedLine {
  std::vector<ShapedGlyph> glyphs;  // visual order, left to right
  float width_em = 0;
  bool right_to_left = false;  // the paragraph's direction
  int missing = 0;             // characters no font holds (drawn as boxes)
};

// A coverage bitmap of one glyph at one pixel size, rows from the top.
struct GlyphBitmap {
  int width = 0, height = 0;
  int left = 0;  // from the pen position to the bitmap's left edge, pixels
  int top = 0;   // from the baseline up to the bitmap's top row, pixels
  std::vector<uint8_t> coverage;
};

class TextShaper {
 public:
  // Loads the UI font and the fallbacks, in order of preference. A UI font that is missing throws
  // FontError naming its path; a fallback that is missing is left out with a log line.
  static std::shared_ptr<TextShaper> Load(const std::filesystem::path& primary,
                                          const std::vector<std::filesystem::path>& fallbacks);
  // The UI font and fallbacks that the settings name ("ui.font", "ui.fallback_fonts").
  static std::shared_ptr<TextShaper> LoadConfigured();
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  // One line (no line breaks). Shapings are kept, so asking again for a text costs a lookup.
  std::shared_ptr<const ShapedLine> Shape(std::string_view utf8_line) const;
  // Vertical measures of the UI font.
  FontMetrics Metrics(float font_size) const;
  // The glyph's coverage at `pixel_size` pixels to the em; empty for blank glyphs.
  GlyphBitmap Rasterize(uint16_t font, uint32_t glyph, int pixel_size) const;
  size_t font_count() const;
  const std::string& font_path(uint16_t font) const;

 private:
  struct Font;
  TextShaper() = default;
  ShapedLine ShapeUncached(std::string_view utf8_line) const;
  uint16_t FontFor(char32_t cp, uint16_t previous) const;

  std::vector<std::unique_ptr<Font>> fonts_;
  void* library_ = nullptr;  // FT_Library
  // Least recently used shapings are dropped beyond this many.
  static constexpr size_t kCacheSize = 4096;
  mutable std::list<std::string> cache_order_;
  struct CacheEntry {
    std::shared_ptr<const ShapedLine> line;
    std::list<std::string>::iterator order;
  };
  mutable std::unordered_map<std::string, CacheEntry> cache_;
};

// Measures UI texts with the shaper, for the UI layer's layout.
class ShapingTextMeasurer : public TextMeasurer {
 public:
  explicit ShapingTextMeasurer(std::shared_ptr<const TextShaper> shaper);
  float LineWidth(std::string_view utf8_line, float font_size) const override;
  FontMetrics Metrics(float font_size) const override;

 private:
  std::shared_ptr<const TextShaper> shaper_;
};

}  // namespace engine
