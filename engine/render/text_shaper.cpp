/*
 * Shapes lines of text into glyphs placed in ems, and turns single glyphs into coverage bitmaps.
 * Load opens the fonts, whose order in `fonts_` is both the order of preference and the index that
 * glyphs carry. Shape answers from a cache or calls ShapeUncached, which decodes the line, finds
 * its bidi levels, picks a font for each character, groups neighbours into runs, puts the runs in
 * visual order and shapes them one by one. Rasterize takes the font and glyph numbers that Shape
 * gave.
 */
#include "engine/render/text_shaper.h"

#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/settings.h"

namespace engine {
namespace {

constexpr const char* kDefaultFallback = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

FT_Library Lib(void* p) { return static_cast<FT_Library>(p); }

bool IsNeutral(char32_t cp) {
  // Spaces, digits and punctuation take the font of the text around them when it has them, so
  // a run is not split at every space.
  return cp < 0x80 ? !((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z'))
                   : (cp >= 0x2000 && cp <= 0x206F) || (cp >= 0x3000 && cp <= 0x303F) ||
                         (cp >= 0xFF00 && cp <= 0xFF0F);
}

// Neighbouring characters with one level and one font, the unit handed to HarfBuzz. `start` and
// `length` count code points of the decoded line, not UTF-8 bytes.
struct Run {
  size_t start = 0, length = 0;
  FriBidiLevel level = 0;
  uint16_t font = 0;
};

// Rule L2 of the bidirectional algorithm on whole runs: from the highest level down to the
// lowest odd one, every stretch of runs at that level or above is reversed.
void ReorderRuns(std::vector<Run>& runs) {
  if (runs.empty()) return;
  FriBidiLevel highest = 0, lowest_odd = 255;
  for (const Run& r : runs) {
    highest = std::max(highest, r.level);
    if (r.level % 2) lowest_odd = std::min(lowest_odd, r.level);
  }
  // Runs A B C D E at levels 0 1 2 1 0: level 2 reverses C alone, level 1 turns B C D into D C B,
  // and the line reads A D C B E.
  for (int level = highest; level >= lowest_odd && level > 0; --level) {
    for (size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < runs.size() && runs[j].level >= level) ++j;
      std::reverse(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(j));
      i = j;
    }
  }
}

}  // namespace

struct TextShaper::Font {
  std::string path;
  std::vector<uint8_t> bytes;  // FreeType and HarfBuzz both read from these
  FT_Face face = nullptr;
  hb_blob_t* blob = nullptr;
  hb_face_t* hb_face = nullptr;
  hb_font_t* hb_font = nullptr;
  float upem = 1000;
  // The pixel size last set on `face`, 0 before the first; Rasterize sets it again only when it
  // changes.
  int rasterized_size = 0;

  // The body runs before the members are destroyed, so the handles are released while `bytes`
  // still exists. The null checks matter because a file that fails to open leaves a Font with only
  // some handles set.
  ~Font() {
    if (hb_font) hb_font_destroy(hb_font);
    if (hb_face) hb_face_destroy(hb_face);
    if (blob) hb_blob_destroy(blob);
    if (face) FT_Done_Face(face);
  }
  bool Has(char32_t cp) const { return FT_Get_Char_Index(face, cp) != 0; }
};

std::shared_ptr<TextShaper> TextShaper::Load(const std::filesystem::path& primary,
                                             const std::vector<std::filesystem::path>& fallbacks) {
  std::shared_ptr<TextShaper> shaper(new TextShaper());
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) throw FontError("FreeType cannot start");
  // Stored at once, so that the shaper's destructor closes the library if loading throws further
  // down.
  shaper->library_ = lib;

  auto open = [&](const std::filesystem::path& path, std::string* error) -> std::unique_ptr<Font> {
    std::optional<std::vector<uint8_t>> bytes = ReadFontFile(path, error);
    if (!bytes) {
      *error = "the " + *error;
      return nullptr;
    }
    auto f = std::make_unique<Font>();
    f->path = path.string();
    // The bytes must be in their final place before the face opens, because FreeType keeps the
    // pointer and makes no copy. Moving the unique_ptr later does not move them.
    f->bytes = *std::move(bytes);
    if (FT_New_Memory_Face(lib, f->bytes.data(), static_cast<FT_Long>(f->bytes.size()), 0,
                           &f->face) != 0 ||
        !FT_IS_SCALABLE(f->face)) {
      *error = "the font file " + path.string() + " is not a TrueType or OpenType font";
      return nullptr;
    }
    f->upem = static_cast<float>(f->face->units_per_EM);
    // HarfBuzz reads the same bytes in place; with no destroy callback, freeing them stays with
    // the Font.
    f->blob = hb_blob_create(reinterpret_cast<const char*>(f->bytes.data()),
                             static_cast<unsigned>(f->bytes.size()), HB_MEMORY_MODE_READONLY,
                             nullptr, nullptr);
    f->hb_face = hb_face_create(f->blob, 0);
    f->hb_font = hb_font_create(f->hb_face);
    // Unscaled: positions come out in font units, turned into ems afterwards.
    hb_font_set_scale(f->hb_font, static_cast<int>(f->upem), static_cast<int>(f->upem));
    return f;
  };

  std::string error;
  auto first = open(primary, &error);
  if (!first) throw FontError(error + "; install fonts-dejavu-core or set \"ui.font\" in settings");
  shaper->fonts_.push_back(std::move(first));
  for (const auto& path : fallbacks) {
    if (auto f = open(path, &error))
      shaper->fonts_.push_back(std::move(f));
    else
      Log::Line("Text: " + error +
                "; texts in scripts that the UI font lacks show as boxes "
                "(install fonts-wqy-microhei)");
  }
  return shaper;
}

std::shared_ptr<TextShaper> TextShaper::LoadConfigured() {
  std::vector<std::filesystem::path> fallbacks;
  // A list in the settings replaces the default entirely, so an empty one leaves the UI font
  // without fallbacks. Entries that are not strings are skipped.
  if (Settings::Has("ui.fallback_fonts")) {
    for (const auto& v : Settings::Get("ui.fallback_fonts"))
      if (v.is_string()) fallbacks.emplace_back(v.get<std::string>());
  } else {
    fallbacks.emplace_back(kDefaultFallback);
  }
  for (auto& f : fallbacks)
    if (f.is_relative()) f = AssetDir() / f;
  return Load(ConfiguredFontPath(), fallbacks);
}

TextShaper::~TextShaper() {
  // Faces belong to the library, so they must be closed before it; the members would otherwise be
  // destroyed only after this body had shut it down.
  fonts_.clear();
  if (library_) FT_Done_FreeType(Lib(library_));
}

size_t TextShaper::font_count() const { return fonts_.size(); }
const std::string& TextShaper::font_path(uint16_t font) const { return fonts_.at(font)->path; }

uint16_t TextShaper::FontFor(char32_t cp, uint16_t previous) const {
  // A space between two characters drawn from font 1 stays in font 1 if that font has it, even
  // when font 0 has it too. Other characters take the first font that holds them.
  if (IsNeutral(cp) && fonts_[previous]->Has(cp)) return previous;
  for (uint16_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i]->Has(cp)) return i;
  // No font has the character: font 0 draws its missing-glyph box.
  return 0;
}

std::shared_ptr<const ShapedLine> TextShaper::Shape(std::string_view utf8_line) const {
  std::string key(utf8_line);
  if (auto it = cache_.find(key); it != cache_.end()) {
    // The splice moves the node to the front without invalidating the iterator kept in the entry.
    cache_order_.splice(cache_order_.begin(), cache_order_, it->second.order);
    return it->second.line;
  }
  auto line = std::make_shared<const ShapedLine>(ShapeUncached(utf8_line));
  if (cache_.size() >= kCacheSize) {
    // The key is read from the list's last node, so the map entry goes first and the node after
    // it. Callers still holding the evicted line keep it alive through their shared_ptr.
    cache_.erase(cache_order_.back());
    cache_order_.pop_back();
  }
  cache_order_.push_front(key);
  cache_.emplace(std::move(key), CacheEntry{line, cache_order_.begin()});
  return line;
}

ShapedLine TextShaper::ShapeUncached(std::string_view utf8_line) const {
  ShapedLine out;
  std::u32string text;
  for (std::string_view rest = utf8_line; !rest.empty();) {
    char32_t cp = NextCodePoint(rest);
    if (cp != '\r') text.push_back(cp);
  }
  if (text.empty()) return out;
  const auto n = static_cast<FriBidiStrIndex>(text.size());
  const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());

  std::vector<FriBidiCharType> types(text.size());
  std::vector<FriBidiBracketType> brackets(text.size());
  std::vector<FriBidiLevel> levels(text.size());
  fribidi_get_bidi_types(chars, n, types.data());
  fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
  // A neutral start lets FriBidi take the direction from the line's first strong character and
  // write it back here.
  FriBidiParType direction = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction,
                                          levels.data()) == 0)
    std::fill(levels.begin(), levels.end(), 0);
  out.right_to_left = FRIBIDI_IS_RTL(direction);

  std::vector<Run> runs;
  uint16_t previous = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint16_t font = FontFor(text[i], previous);
    // Control characters below 0x20 are not counted as missing.
    if (!fonts_[font]->Has(text[i]) && text[i] >= 0x20) ++out.missing;
    previous = font;
    // A new run starts with length 0, and the increment below counts its first character.
    if (runs.empty() || runs.back().level != levels[i] || runs.back().font != font)
      runs.push_back({i, 0, levels[i], font});
    ++runs.back().length;
  }
  ReorderRuns(runs);

  hb_buffer_t* buffer = hb_buffer_create();
  float pen = 0;
  for (const Run& run : runs) {
    const Font& f = *fonts_[run.font];
    hb_buffer_clear_contents(buffer);
    // The whole line is context, so letters join across run borders.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()),
                        static_cast<int>(text.size()), static_cast<unsigned>(run.start),
                        static_cast<int>(run.length));
    // Set before the guess, which fills in only what is still unset, here script and language. For
    // right-to-left runs HarfBuzz already returns the glyphs in visual order, so the pen moves
    // rightwards in both cases.
    hb_buffer_set_direction(buffer, run.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(f.hb_font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    // Each font has its own units: with 2048 to the em, an advance of 1024 becomes 0.5 em, so runs
    // of different fonts can share one pen.
    const float to_em = 1.0f / f.upem;
    for (unsigned g = 0; g < count; ++g) {
      out.glyphs.push_back(
          {run.font, info[g].codepoint, pen + pos[g].x_offset * to_em, pos[g].y_offset * to_em});
      pen += pos[g].x_advance * to_em;
    }
  }
  hb_buffer_destroy(buffer);
  out.width_em = pen;
  return out;
}

FontMetrics TextShaper::Metrics(float font_size) const {
  const FT_Face face = fonts_.front()->face;
  const float s = font_size / fonts_.front()->upem;
  // FreeType's descender is negative below the baseline, hence the sign change. At 1000 units to
  // the em and size 20, an ascender of 900, descender of -300 and height of 1300 give 18, 6 and 2.
  const float ascent = face->ascender * s;
  const float descent = -face->descender * s;
  return {ascent, descent, std::max(0.0f, face->height * s - ascent - descent)};
}

GlyphBitmap TextShaper::Rasterize(uint16_t font, uint32_t glyph, int pixel_size) const {
  GlyphBitmap out;
  Font& f = *fonts_.at(font);
  if (f.rasterized_size != pixel_size) {
    if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixel_size)) != 0) return out;
    f.rasterized_size = pixel_size;
  }
  if (FT_Load_Glyph(f.face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return out;
  const FT_GlyphSlot slot = f.face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return out;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.coverage.resize(static_cast<size_t>(out.width) * out.height);
  // FreeType's rows lie `pitch` bytes apart, which can be more than the width, so they are copied
  // one by one into tightly packed rows.
  for (int y = 0; y < out.height; ++y)
    std::copy_n(bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch, out.width,
                out.coverage.begin() + static_cast<ptrdiff_t>(y) * out.width);
  return out;
}

ShapingTextMeasurer::ShapingTextMeasurer(std::shared_ptr<const TextShaper> shaper)
    : shaper_(std::move(shaper)) {}

float ShapingTextMeasurer::LineWidth(std::string_view utf8_line, float font_size) const {
  return shaper_->Shape(utf8_line)->width_em * font_size;
}

FontMetrics ShapingTextMeasurer::Metrics(float font_size) const {
  return shaper_->Metrics(font_size);
}

}  // namespace engine
