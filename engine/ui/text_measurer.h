// Text measuring: how wide and tall a text is in a font at a size, so layouts (content-size
// fitters, label width limits) are real without a window. The bundled font is read with
// stb_truetype; a renderer with text shaping can install its own measurer in its place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// A font file that is missing or is no font. The message names the file.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Vertical measures of a font at one size, in the same units as the size.
struct FontMetrics {
  float ascent = 0;   // above the baseline
  float descent = 0;  // below the baseline, as a positive distance
  float line_gap = 0;
  float line_height() const { return ascent + descent + line_gap; }
};

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Advance width of one line of UTF-8 text (no line breaks) at `font_size` units to the em.
  virtual float LineWidth(std::string_view utf8_line, float font_size) const = 0;
  virtual FontMetrics Metrics(float font_size) const = 0;

  // Width of the widest line and the height of all lines; lines break at '\n'. An empty text
  // measures (0, 0).
  Vec2 Measure(std::string_view utf8, float font_size, float line_spacing = 1) const;
  // The text's lines after breaking at '\n' and wrapping at `width` (no wrapping when 0 or
  // less): after spaces, or between characters of scripts written without spaces. A word wider
  // than `width` stays whole on a line of its own.
  std::vector<std::string_view> BreakLines(std::string_view utf8, float font_size,
                                           float width) const;
  // Measure, with the lines wrapped at `width` as BreakLines wraps them.
  Vec2 MeasureWrapped(std::string_view utf8, float font_size, float width,
                      float line_spacing = 1) const;
  // A line may be this much wider than its box before it wraps: widths and box sizes come from
  // the same shaping, but through floats.
  static constexpr float kWrapSlack = 0.5f;
};

class StbTextMeasurer : public TextMeasurer {
 public:
  // Reads a TrueType file. Throws FontError naming the path when it is missing or no font.
  static std::unique_ptr<StbTextMeasurer> Load(const std::filesystem::path& path);
  // From the bytes of a TrueType file; `name` is used in error messages.
  StbTextMeasurer(std::vector<uint8_t> font_file, const std::string& name);
  ~StbTextMeasurer() override;

  float LineWidth(std::string_view utf8_line, float font_size) const override;
  FontMetrics Metrics(float font_size) const override;

 private:
  struct Font;
  std::unique_ptr<Font> font_;
};

// The font that the settings name ("ui.font"); a relative path is taken from the assets folder.
std::filesystem::path ConfiguredFontPath();
// The bytes of a font file: a regular file of at most "ui.max_font_bytes". Nullopt, with `error`
// naming the file and why, otherwise.
std::optional<std::vector<uint8_t>> ReadFontFile(const std::filesystem::path& path,
                                                 std::string* error);

// Decodes one code point from the front of `text` and drops its bytes; a malformed sequence
// gives U+FFFD and drops one byte.
char32_t NextCodePoint(std::string_view& text);
// The number of code points of a UTF-8 text.
size_t CodePointCount(std::string_view text);

}  // namespace engine
