/*
 * Measures UTF-8 text in a TrueType font through stb_truetype and breaks it into lines. Measure,
 * BreakLines and MeasureWrapped rest on the virtual LineWidth and Metrics, so a measurer that
 * supplies those two gets the others with them. StbTextMeasurer answers from a Font that its
 * constructor fills and later calls only read; Load fetches the bytes through ReadFontFile first.
 * Widths, break points and counts all decode with NextCodePoint, so they agree on where a
 * character begins.
 */
#include "engine/ui/text_measurer.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>

#include "engine/core/file_read.h"
#include "engine/core/settings.h"

namespace engine {
namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr char32_t kReplacement = 0xFFFD;
// Code points whose glyph and advance are kept in a table; the rest are looked up each time.
constexpr char32_t kCachedCodePoints = 256;

}  // namespace

struct StbTextMeasurer::Font {
  // stb_truetype keeps a pointer into these bytes instead of copying them, so they must stay
  // unchanged for as long as info is used.
  std::vector<uint8_t> bytes;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, line_gap = 0;  // font units
  float em_scale = 0;                         // font units to ems
  std::array<int, kCachedCodePoints> glyph{};
  std::array<int, kCachedCodePoints> advance{};

  int Glyph(char32_t cp) const {
    return cp < kCachedCodePoints ? glyph[cp] : stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
  }
  // The index counts only for code points beyond the table, where it must be the one Glyph gave
  // for the same cp.
  int Advance(char32_t cp, int glyph_index) const {
    if (cp < kCachedCodePoints) return advance[cp];
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info, glyph_index, &adv, &lsb);
    return adv;
  }
};

// The text must not be empty, since the first byte is read unchecked. That byte's high bits give
// the length: 0xC3 starts a sequence of two, and C3 A9 decodes to (3 << 6) | 0x29 = 0xE9.
char32_t NextCodePoint(std::string_view& text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  unsigned char c = s[0];
  size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  // A stray continuation byte has length 0, and a sequence cut off by the end of the text is
  // longer than what is left. Dropping one byte lets decoding pick up again at the next one, and
  // callers that loop until the text is empty still finish.
  if (len == 0 || len > n) {
    text.remove_prefix(1);
    return kReplacement;
  }
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t i = 1; i < len; ++i) {
    if ((s[i] & 0xC0) != 0x80) {
      text.remove_prefix(1);
      return kReplacement;
    }
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  text.remove_prefix(len);
  return cp;
}

size_t CodePointCount(std::string_view text) {
  size_t count = 0;
  while (!text.empty()) {
    NextCodePoint(text);
    ++count;
  }
  return count;
}

namespace {

bool IsSpace(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

// Scripts written without spaces may break between any two characters.
bool BreaksAnywhere(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

// Byte offsets after which the line may break: after spaces, and around characters of scripts
// without spaces.
std::vector<size_t> BreakPoints(std::string_view line) {
  // Offsets come out in rising order and end with the line's own length, so front() exists even
  // for a line without a break. "ab cd" gives 3 and 5.
  std::vector<size_t> points;
  std::string_view rest = line;
  bool previous_anywhere = false;
  while (!rest.empty()) {
    const size_t at = line.size() - rest.size();
    const char32_t cp = NextCodePoint(rest);
    const bool anywhere = BreaksAnywhere(cp);
    // No break is offered before a space, which keeps it at the end of the line it follows rather
    // than at the start of the next.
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

// Takes the longest prefix that fits, again and again, until the rest fits. Each round cuts at
// least one byte, so the loop ends. The lines are views into the caller's text, and an empty line
// is still pushed, which keeps blank lines in the height.
void Wrap(const TextMeasurer& m, std::string_view line, float size, float width,
          std::vector<std::string_view>* lines) {
  const float limit = width + TextMeasurer::kWrapSlack;
  while (m.LineWidth(line, size) > limit) {
    const std::vector<size_t> points = BreakPoints(line);
    size_t best = 0;
    for (size_t p : points) {
      if (p >= line.size()) break;
      // Spaces at the break don't count towards the width, so a word that just fits isn't pushed
      // down by the space after it.
      if (m.LineWidth(TrimTrailingSpaces(line.substr(0, p)), size) > limit) break;
      best = p;
    }
    // Not even the first piece fits: it goes on a line of its own, too wide, and if it is the
    // whole rest the loop stops and the push below takes it.
    if (best == 0) best = points.front() < line.size() ? points.front() : line.size();
    if (best >= line.size()) break;
    lines->push_back(TrimTrailingSpaces(line.substr(0, best)));
    line.remove_prefix(best);
  }
  lines->push_back(line);
}

}  // namespace

// The views point into utf8, whose characters must outlive the result.
std::vector<std::string_view> TextMeasurer::BreakLines(std::string_view utf8, float font_size,
                                                       float width) const {
  std::vector<std::string_view> lines;
  for (;;) {
    const size_t br = utf8.find('\n');
    std::string_view line = utf8.substr(0, br);
    if (width > 0)
      Wrap(*this, line, font_size, width, &lines);
    else
      lines.push_back(line);
    if (br == std::string_view::npos) break;
    utf8.remove_prefix(br + 1);
  }
  return lines;
}

Vec2 TextMeasurer::MeasureWrapped(std::string_view utf8, float font_size, float width,
                                  float line_spacing) const {
  if (utf8.empty()) return {0, 0};
  float widest = 0;
  const std::vector<std::string_view> lines = BreakLines(utf8, font_size, width);
  for (std::string_view line : lines) widest = std::max(widest, LineWidth(line, font_size));
  return {widest,
          static_cast<float>(lines.size()) * Metrics(font_size).line_height() * line_spacing};
}

// A '\n' at the end opens one more line: "a\n" counts two, as it does in BreakLines.
Vec2 TextMeasurer::Measure(std::string_view utf8, float font_size, float line_spacing) const {
  if (utf8.empty()) return {0, 0};
  float widest = 0;
  int lines = 0;
  for (;;) {
    size_t br = utf8.find('\n');
    widest = std::max(widest, LineWidth(utf8.substr(0, br), font_size));
    ++lines;
    if (br == std::string_view::npos) break;
    utf8.remove_prefix(br + 1);
  }
  return {widest, lines * Metrics(font_size).line_height() * line_spacing};
}

StbTextMeasurer::StbTextMeasurer(std::vector<uint8_t> font_file, const std::string& name)
    : font_(std::make_unique<Font>()) {
  Font& f = *font_;
  f.bytes = std::move(font_file);
  // An empty file has no data to look at, so it is given the same -1 that stb_truetype returns for
  // bytes it doesn't recognise.
  const int offset = f.bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(f.bytes.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&f.info, f.bytes.data(), offset))
    throw FontError("the font file " + name + " is not a TrueType font");
  stbtt_GetFontVMetrics(&f.info, &f.ascent, &f.descent, &f.line_gap);
  f.em_scale = stbtt_ScaleForMappingEmToPixels(&f.info, 1.0f);
  for (char32_t cp = 0; cp < kCachedCodePoints; ++cp) {
    f.glyph[cp] = stbtt_FindGlyphIndex(&f.info, static_cast<int>(cp));
    int lsb = 0;
    stbtt_GetGlyphHMetrics(&f.info, f.glyph[cp], &f.advance[cp], &lsb);
  }
}

// Defined here because unique_ptr can only delete a Font where the type is complete.
StbTextMeasurer::~StbTextMeasurer() = default;

std::unique_ptr<StbTextMeasurer> StbTextMeasurer::Load(const std::filesystem::path& path) {
  std::string error;
  std::optional<std::vector<uint8_t>> bytes = ReadFontFile(path, &error);
  if (!bytes)
    throw FontError("the UI " + error +
                    "; install fonts-dejavu-core or set \"ui.font\" in settings");
  return std::make_unique<StbTextMeasurer>(*std::move(bytes), path.string());
}

float StbTextMeasurer::LineWidth(std::string_view line, float font_size) const {
  const Font& f = *font_;
  // Advances and kerning add up as whole font units and are scaled once at the end, so no rounding
  // builds up along the line. In a font of 2048 units to the em, 1024 units at size 16 measure 8.
  long units = 0;
  int previous = 0;
  while (!line.empty()) {
    char32_t cp = NextCodePoint(line);
    // The '\r' of a "\r\n" break stays on the line after splitting at '\n' and must add no width.
    if (cp == '\r') continue;
    int glyph = f.Glyph(cp);
    if (previous) units += stbtt_GetGlyphKernAdvance(&f.info, previous, glyph);
    units += f.Advance(cp, glyph);
    previous = glyph;
  }
  return static_cast<float>(units) * f.em_scale * font_size;
}

FontMetrics StbTextMeasurer::Metrics(float font_size) const {
  const Font& f = *font_;
  const float s = f.em_scale * font_size;
  // The font gives its descent as a negative number below the baseline; FontMetrics holds it as a
  // positive distance.
  return {f.ascent * s, -f.descent * s, f.line_gap * s};
}

std::filesystem::path ConfiguredFontPath() {
  std::filesystem::path path =
      Settings::Has("ui.font") ? Settings::GetString("ui.font") : std::string(kDefaultFont);
  return path.is_relative() ? AssetDir() / path : path;
}

// Without the setting the limit is 64 << 20 = 67,108,864 bytes; a negative setting counts as 0.
// error is written only on failure and must then not be null.
std::optional<std::vector<uint8_t>> ReadFontFile(const std::filesystem::path& path,
                                                 std::string* error) {
  // The largest font collections in use are a few tens of megabytes.
  const size_t max_bytes =
      Settings::Has("ui.max_font_bytes")
          ? static_cast<size_t>(std::max(0, Settings::GetInt("ui.max_font_bytes")))
          : size_t{64} << 20;
  std::string why;
  std::optional<std::string> text = ReadRegularFile(path, max_bytes, &why);
  if (!text) {
    *error = "font " + path.string() + " " + why;
    return std::nullopt;
  }
  return std::vector<uint8_t>(text->begin(), text->end());
}

}  // namespace engine
