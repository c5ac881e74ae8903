#include "engine/render/text_layout.h"

namespace engine {
namespace {

// A line may be this much wider than its rect before it wraps: measuring and the rect's own
// size come from the same shaping, but through floats.
constexpr float kWrapSlack = 0.5f;

bool IsSpace(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

// Scripts written without spaces may break between any two characters.
bool BreaksAnywhere(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

float Width(const TextShaper& shaper, std::string_view text, float size) {
  return shaper.Shape(text)->width_em * size;
}

// Byte offsets after which the line may break: after spaces, and around characters of scripts
// without spaces.
std::vector<size_t> BreakPoints(std::string_view line) {
  std::vector<size_t> points;
  std::string_view rest = line;
  bool previous_anywhere = false;
  while (!rest.empty()) {
    const size_t at = line.size() - rest.size();
    const char32_t cp = NextCodePoint(rest);
    const bool anywhere = BreaksAnywhere(cp);
    if ((anywhere || previous_anywhere) && at > 0 && !IsSpace(cp)) points.push_back(at);
    if (IsSpace(cp)) points.push_back(line.size() - rest.size());
    previous_anywhere = anywhere;
  }
  points.push_back(line.size());
  return points;
}

std::string_view TrimTrailingSpaces(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

void Wrap(const TextShaper& shaper, std::string_view line, float size, float width,
          std::vector<std::string_view>* lines) {
  while (Width(shaper, line, size) > width + kWrapSlack) {
    const std::vector<size_t> points = BreakPoints(line);
    size_t best = 0;
    for (size_t p : points) {
      if (p >= line.size()) break;
      if (Width(shaper, TrimTrailingSpaces(line.substr(0, p)), size) > width + kWrapSlack) break;
      best = p;
    }
    // A word longer than the rect stays whole on its own line.
    if (best == 0) best = points.front() < line.size() ? points.front() : line.size();
    if (best >= line.size()) break;
    lines->push_back(TrimTrailingSpaces(line.substr(0, best)));
    line.remove_prefix(best);
  }
  lines->push_back(line);
}

}  // namespace

std::vector<std::string_view> BreakLines(const TextShaper& shaper, std::string_view utf8,
                                         float font_size, float width_px) {
  std::vector<std::string_view> lines;
  for (;;) {
    const size_t br = utf8.find('\n');
    std::string_view line = utf8.substr(0, br);
    if (width_px > 0)
      Wrap(shaper, line, font_size, width_px, &lines);
    else
      lines.push_back(line);
    if (br == std::string_view::npos) break;
    utf8.remove_prefix(br + 1);
  }
  return lines;
}

void LayOutText(const TextShaper& shaper, std::string_view utf8, const TextBox& box,
                std::vector<LaidGlyph>* out) {
  if (utf8.empty() || box.font_size <= 0) return;
  const std::vector<std::string_view> lines =
      BreakLines(shaper, utf8, box.font_size, box.wrap ? box.width : 0);
  const FontMetrics metrics = shaper.Metrics(box.font_size);
  const float line_height = metrics.line_height() * box.line_spacing;
  const float block = line_height * static_cast<float>(lines.size());
  const int column = static_cast<int>(box.alignment) % 3;  // left, centre, right
  const int row = static_cast<int>(box.alignment) / 3;     // upper, middle, lower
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
