// Text shaping and layout of the window: every language of the game finds its glyphs, Arabic is
// joined and laid out right to left, mixed texts keep each run's order, the measurer agrees with
// the drawing, and lines break and align inside their rects.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "engine/core/settings.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/text_layout.h"
#include "engine/render/text_layout_cache.h"
#include "engine/render/text_shaper.h"

namespace engine {
namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

const TextShaper& Shaper() {
  static std::shared_ptr<TextShaper> shaper = TextShaper::Load(kDejaVu, {kCjk});
  return *shaper;
}

// The "loading" text of a language's table.
std::string LoadingText(const std::string& lang) {
  std::ifstream in(std::string(HM_ASSET_DIR) + "/loc/" + lang + ".tsv");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("loading\t", 0) == 0) return line.substr(8);
  return "";
}

TEST(TextShaper, EveryLanguageOfTheGameHasAllItsGlyphsInTheRightFont) {
  struct Case {
    const char* lang;
    bool cjk;
  };
  const Case cases[] = {{"en", false}, {"de", false},   {"fr", false}, {"ru", false}, {"ar", false},
                        {"zh", true},  {"zh_tw", true}, {"jp", true},  {"ko", true}};
  for (const Case& c : cases) {
    const std::string text = LoadingText(c.lang);
    ASSERT_FALSE(text.empty()) << c.lang;
    auto line = Shaper().Shape(text);
    EXPECT_EQ(line->missing, 0) << c.lang << ": " << text;
    EXPECT_GT(line->width_em, 1.0f) << c.lang;
    bool fallback = false;
    for (const ShapedGlyph& g : line->glyphs) {
      EXPECT_NE(g.glyph, 0u) << c.lang;
      fallback |= g.font == 1;
    }
    EXPECT_EQ(fallback, c.cjk) << c.lang << ": CJK texts come from the CJK font, others do not";
  }
}

TEST(TextShaper, ArabicIsJoinedAndReadsRightToLeft) {
  // Beh, teh, beh: in a word each letter takes its joined form, not the one it has alone.
  const std::string word = "\xD8\xA8\xD8\xAA\xD8\xA8";  // U+0628 U+062A U+0628
  auto joined = Shaper().Shape(word);
  auto alone = Shaper().Shape("\xD8\xA8");
  ASSERT_EQ(joined->glyphs.size(), 3u);
  ASSERT_EQ(alone->glyphs.size(), 1u);
  EXPECT_TRUE(joined->right_to_left);
  // Visual order: the last letter (a final form) is leftmost, the first (an initial form) is
  // rightmost; both differ from the isolated letter.
  EXPECT_NE(joined->glyphs.front().glyph, alone->glyphs[0].glyph);
  EXPECT_NE(joined->glyphs.back().glyph, alone->glyphs[0].glyph);
  EXPECT_NE(joined->glyphs.front().glyph, joined->glyphs.back().glyph);
  EXPECT_LT(joined->glyphs.front().x_em, joined->glyphs.back().x_em);
}

TEST(TextShaper, MixedDirectionsKeepEachRunInItsOwnOrder) {
  // "AB" then two Arabic letters in a left-to-right paragraph: the Latin run stays on the left,
  // in its order; the Arabic run follows, reversed.
  const std::string text = "AB \xD8\xA8\xD8\xAA";
  auto line = Shaper().Shape(text);
  EXPECT_FALSE(line->right_to_left);
  auto a = Shaper().Shape("A")->glyphs[0].glyph;
  auto b = Shaper().Shape("B")->glyphs[0].glyph;
  ASSERT_GE(line->glyphs.size(), 5u);
  EXPECT_EQ(line->glyphs[0].glyph, a);
  EXPECT_EQ(line->glyphs[1].glyph, b);
  for (size_t i = 1; i < line->glyphs.size(); ++i)
    EXPECT_GT(line->glyphs[i].x_em, line->glyphs[i - 1].x_em - 1e-6f);
}

TEST(TextShaper, TheMeasurerGivesTheWidthThatIsDrawnAtEverySize) {
  auto shaper = TextShaper::Load(kDejaVu, {kCjk});
  ShapingTextMeasurer measurer(shaper);
  for (const char* text : {"Player", "AVATAR", "\xE5\x8A\xA0\xE8\xBD\xBD", "01:13"}) {
    const float em = shaper->Shape(text)->width_em;
    for (float size : {12.0f, 24.0f, 84.0f})
      EXPECT_FLOAT_EQ(measurer.LineWidth(text, size), em * size);
  }
  // Kerning is applied: "AV" is narrower than "A" and "V" apart.
  EXPECT_LT(measurer.LineWidth("AV", 100),
            measurer.LineWidth("A", 100) + measurer.LineWidth("V", 100));
  // The same vertical measures as the font's own table.
  const FontMetrics m = measurer.Metrics(100);
  EXPECT_NEAR(m.ascent, 92.8f, 0.5f);
  EXPECT_NEAR(m.descent, 23.6f, 0.5f);
}

TEST(TextShaper, MissingFontsAreNamed) {
  try {
    TextShaper::Load("/nonexistent/ui.ttf", {});
    FAIL() << "no error";
  } catch (const FontError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/ui.ttf"), std::string::npos);
  }
  // A missing fallback only leaves its scripts without glyphs.
  auto shaper = TextShaper::Load(kDejaVu, {"/nonexistent/cjk.ttc"});
  EXPECT_EQ(shaper->font_count(), 1u);
  EXPECT_EQ(shaper->Shape("\xE5\x8A\xA0\xE8\xBD\xBD")->missing, 2);
}

TEST(TextShaper, RasterizesCoverageAtTheAskedSize) {
  const uint32_t glyph = Shaper().Shape("H")->glyphs[0].glyph;
  GlyphBitmap small = Shaper().Rasterize(0, glyph, 16);
  GlyphBitmap big = Shaper().Rasterize(0, glyph, 64);
  EXPECT_GT(small.height, 8);
  EXPECT_NEAR(big.height, small.height * 4, 4);
  EXPECT_GT(big.top, 0);
  int inked = 0;
  for (uint8_t c : big.coverage) inked += c > 128;
  EXPECT_GT(inked, 100);
  EXPECT_TRUE(Shaper().Rasterize(0, Shaper().Shape(" ")->glyphs[0].glyph, 32).coverage.empty());
}

TEST(GlyphAtlas, AFullAtlasEmptiesAtTheNextFrameAndTakesTheGlyphThen) {
  GlyphAtlas atlas(Shaper(), 128);
  auto line = Shaper().Shape("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // At 40 pixels about a dozen capitals fill 128 x 128.
  size_t placed = 0;
  bool refused = false;
  uint32_t first_refused = 0;
  for (const ShapedGlyph& g : line->glyphs) {
    const AtlasGlyph& a = atlas.Get(g.font, g.glyph, 40);
    if (a.blank && !refused) {
      refused = true;
      first_refused = g.glyph;
    }
    placed += a.blank ? 0 : 1;
  }
  ASSERT_TRUE(refused);
  EXPECT_TRUE(atlas.overflowed());
  EXPECT_GT(placed, 4u);
  // Placed glyphs keep their place for the rest of the frame and are not rasterized again.
  const AtlasGlyph& a = atlas.Get(0, line->glyphs[0].glyph, 40);
  EXPECT_FALSE(a.blank);
  EXPECT_GE(a.u0, 0.0f);
  EXPECT_LE(a.u1, 1.0f);
  EXPECT_LT(atlas.dirty_first_row(), atlas.dirty_last_row());
  atlas.MarkUploaded();
  EXPECT_GE(atlas.dirty_first_row(), atlas.dirty_last_row());
  atlas.BeginFrame();
  EXPECT_FALSE(atlas.overflowed());
  EXPECT_EQ(atlas.glyph_count(), 0u);
  EXPECT_FALSE(atlas.Get(0, first_refused, 40).blank);
  // The same glyph at another size is another entry.
  atlas.Get(0, first_refused, 20);
  EXPECT_EQ(atlas.glyph_count(), 2u);
}

TEST(TextLayout, LinesBreakAtNewLinesAndWrapAtTheRectsWidth) {
  const TextShaper& s = Shaper();
  const float w = s.Shape("MORE")->width_em * 40;
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"MORE GAMES", 0, {"MORE GAMES"}},
      {"MORE GAMES", w + 1, {"MORE", "GAMES"}},
      {"MORE GAMES", 2000, {"MORE GAMES"}},
      {"A\nB", 2000, {"A", "B"}},
      {"UNBREAKABLEWORD", 10, {"UNBREAKABLEWORD"}},
      {"\xE5\x8A\xA0\xE8\xBD\xBD\xE4\xB8\xAD",
       s.Shape("\xE5\x8A\xA0\xE8\xBD\xBD")->width_em * 40 + 1,
       {"\xE5\x8A\xA0\xE8\xBD\xBD", "\xE4\xB8\xAD"}},
  };
  for (const Case& c : cases) {
    auto lines = BreakLines(s, c.text, 40, c.width);
    std::vector<std::string> got(lines.begin(), lines.end());
    EXPECT_EQ(got, c.lines) << c.text << " in " << c.width;
  }
}

TEST(TextLayout, AlignmentPlacesTheBlockInsideTheRect) {
  const TextShaper& s = Shaper();
  const float size = 20, width = s.Shape("Hi")->width_em * size;
  const FontMetrics m = s.Metrics(size);
  struct Case {
    TextAnchor anchor;
    float x;
    float baseline;
  };
  const float W = 300, H = 100;
  const Case cases[] = {
      {TextAnchor::kUpperLeft, 0, H - m.ascent},
      {TextAnchor::kMiddleCenter, (W - width) / 2, (H + m.line_height()) / 2 - m.ascent},
      {TextAnchor::kLowerRight, W - width, m.line_height() - m.ascent},
  };
  for (const Case& c : cases) {
    std::vector<LaidGlyph> out;
    LayOutText(s, "Hi", {W, H, size, 1, c.anchor, true}, &out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(out[0].x, c.x, 1e-3f) << static_cast<int>(c.anchor);
    EXPECT_NEAR(out[0].baseline, c.baseline, 1e-3f) << static_cast<int>(c.anchor);
  }
  // A second line sits one line height (times the spacing) lower.
  std::vector<LaidGlyph> two;
  LayOutText(s, "A\nB", {W, H, size, 1.5f, TextAnchor::kUpperLeft, true}, &two);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_NEAR(two[0].baseline - two[1].baseline, m.line_height() * 1.5f, 1e-3f);
}

// A label drawn frame after frame is laid out once per change of its text or box; a text no
// longer drawn is forgotten at the end of its frame.
TEST(TextLayoutCache, ALabelIsLaidOutOncePerChange) {
  const TextShaper& s = Shaper();
  TextLayoutCache cache;
  const TextBox box{300, 100, 20, 1, TextAnchor::kUpperLeft, true};
  std::string long_name(20000, 'x');
  for (size_t i = 5; i < long_name.size(); i += 6) long_name[i] = ' ';
  for (int frame = 0; frame < 50; ++frame) {
    cache.Get(s, 1, long_name, box);
    cache.Get(s, 2, "Hi", box);
    cache.EndFrame();
  }
  EXPECT_EQ(cache.layouts_made(), 2u);
  std::vector<LaidGlyph> direct;
  LayOutText(s, "Hi", box, &direct);
  EXPECT_EQ(cache.Get(s, 2, "Hi", box).size(), direct.size());
  EXPECT_EQ(cache.layouts_made(), 2u);
  cache.Get(s, 2, "Ho", box);
  TextBox wider = box;
  wider.width = 400;
  cache.Get(s, 2, "Ho", wider);
  EXPECT_EQ(cache.layouts_made(), 4u) << "a new text and a new box each lay out again";
  cache.EndFrame();
  EXPECT_EQ(cache.size(), 1u) << "the long label was not drawn in that frame";
}

}  // namespace
}  // namespace engine
