// Text measuring with the bundled font, the measurer hook and a missing font.
#include <fstream>

#include "engine/core/settings.h"
#include "tests/ui/ui_fixture.h"

namespace engine {
namespace {

using TextTest = UiTest;

TEST_F(TextTest, WidthsOfKnownStrings) {
  const TextMeasurer& m = ui().measurer();
  EXPECT_EQ(m.LineWidth("", 24), 0);
  EXPECT_EQ(m.Measure("", 24), (Vec2{0, 0}));
  // DejaVu Sans, 24 units to the em: "Player" spans a little over three ems.
  EXPECT_NEAR(m.LineWidth("Player", 24), 74.7f, 0.5f);
  EXPECT_LT(m.LineWidth("iiii", 24), m.LineWidth("WWWW", 24) / 2) << "widths differ by glyph";
  EXPECT_NEAR(m.LineWidth("Player", 48), 2 * m.LineWidth("Player", 24), 1e-3f);
  EXPECT_LT(m.LineWidth("AV", 24), m.LineWidth("A", 24) + m.LineWidth("V", 24)) << "kerning";
  EXPECT_GT(m.LineWidth("\xc3\x9c"
                        "ber",
                        24),
            m.LineWidth("ber", 24))
      << "UTF-8 letters count";
  // Broken UTF-8 measures as replacement glyphs instead of failing.
  EXPECT_GT(m.LineWidth("\xff\xc3", 24), 0);
}

TEST_F(TextTest, PreferredSizeOfALabelFollowsItsTextAndSize) {
  Text& text = Add("label").game_object().AddComponent<Text>();
  EXPECT_EQ(text.preferred_width(), 0);
  text.SetText("Score");
  text.SetFontSize(20);
  const float width = text.preferred_width();
  EXPECT_GT(width, 0);
  text.SetFontSize(40);
  EXPECT_NEAR(text.preferred_width(), 2 * width, 1e-3f);

  // Lines break at line feeds: the widest line counts, and every line adds to the height.
  text.SetText("Score");
  const float one_line = text.preferred_height();
  text.SetText("Score\nBest score");
  EXPECT_NEAR(text.preferred_width(), ui().measurer().LineWidth("Best score", 40), 1e-3f);
  EXPECT_NEAR(text.preferred_height(), 2 * one_line, 1e-3f);
}

// Every code point one unit to the em wide, as a shaping measurer might answer.
class MonospaceMeasurer : public TextMeasurer {
 public:
  float LineWidth(std::string_view line, float size) const override {
    return static_cast<float>(CodePointCount(line)) * size;
  }
  FontMetrics Metrics(float size) const override { return {size, 0, 0}; }
};

TEST_F(TextTest, AnInstalledMeasurerReplacesTheFontForEveryText) {
  RectTransform& r = Add("label", {}, {10, 10});
  Text& text = r.game_object().AddComponent<Text>();
  r.game_object().AddComponent<ContentSizeFitter>().SetHorizontalFit(
      ContentSizeFitter::FitMode::kPreferredSize);
  text.SetText("abc");
  text.SetFontSize(10);
  host_.Step();
  EXPECT_NE(r.rect().width, 30);

  ui().SetTextMeasurer(std::make_unique<MonospaceMeasurer>());
  host_.Step();
  EXPECT_EQ(text.preferred_width(), 30);
  EXPECT_EQ(r.rect().width, 30);
}

TEST_F(TextTest, BestFitShrinksATextUntilItsWrappedLinesFitItsBox) {
  ui().SetTextMeasurer(std::make_unique<MonospaceMeasurer>());
  RectTransform& r = Add("label", {}, {100, 40});
  Text& text = r.game_object().AddComponent<Text>();
  text.SetFontSize(20);
  struct Case {
    const char* text;
    int min_size;
    int drawn;
    bool fits;
  };
  const Case cases[] = {
      {"abcd efgh", 5, 20, true},          // two lines of 80 at the full size
      {"abcdefghij", 5, 10, true},         // one word: it shrinks until it is 100 wide
      {"abcdefghij", 12, 12, false},       // no smaller than the minimum, and says so
      {"abcdefghij", 0, 20, true},         // no best fit: the font size, unmeasured
      {"ab cd ef gh ij kl", 5, 13, true},  // three lines of 13 units fit the 40 high box
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    text.SetText(c.text);
    text.SetBestFit(c.min_size);
    ui().Rebuild();
    EXPECT_EQ(text.fitted_size(), c.drawn);
    EXPECT_EQ(text.fitted(), c.fits);
    const DrawCommand* cmd = ui().FindDraw(r.game_object());
    ASSERT_NE(cmd, nullptr);
    EXPECT_FLOAT_EQ(cmd->font_size, static_cast<float>(c.drawn)) << "one unit to the pixel";
  }
  // The fit follows the box: twice as wide, the long word fits at 20 again; and on a screen of
  // half the size the drawn size halves with the box, the fit staying the same.
  text.SetText("abcdefghij");
  text.SetBestFit(5);
  r.SetSizeDelta({200, 40});
  ui().Rebuild();
  EXPECT_EQ(text.fitted_size(), 20);
  engine().SetScreenSize(640, 360);
  ui().Rebuild();
  EXPECT_EQ(text.fitted_size(), 20);
  EXPECT_FLOAT_EQ(ui().FindDraw(r.game_object())->font_size, 10);
}

TEST_F(TextTest, WrappedLinesBreakAfterSpacesAndAroundCharactersOfScriptsWithoutThem) {
  const MonospaceMeasurer m;
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(m.BreakLines("ab cd ef", 1, 5), (Lines{"ab cd", "ef"}));
  EXPECT_EQ(m.BreakLines("abcdefgh ij", 1, 5), (Lines{"abcdefgh", "ij"})) << "a long word stays";
  EXPECT_EQ(m.BreakLines("ab\ncd ef", 1, 0), (Lines{"ab", "cd ef"})) << "no wrapping at 0";
  // Three-byte CJK characters, one unit each: four to a line of 4.
  EXPECT_EQ(m.BreakLines("\u4e00\u4e8c\u4e09\u56db\u4e94", 1, 4),
            (Lines{"\u4e00\u4e8c\u4e09\u56db", "\u4e94"}));
  EXPECT_EQ(m.MeasureWrapped("ab cd ef", 2, 10), (Vec2{10, 4}));
}

TEST(TextFontTest, AMissingFontIsAClearErrorNamingItsPath) {
  testing::Host host;
  Settings::Override("ui.font", "/nowhere/NoSuchFont.ttf");
  try {
    UiSystem::Of(host.engine());
    FAIL() << "the UI system started without its font";
  } catch (const FontError& e) {
    EXPECT_NE(std::string(e.what()).find("/nowhere/NoSuchFont.ttf"), std::string::npos) << e.what();
  }
  EXPECT_EQ(host.engine().FindModule<UiSystem>(), nullptr);

  // A file that is there but is no font names its path too.
  const auto not_a_font = host.data_dir() / "notes.ttf";
  std::ofstream(not_a_font) << "plain text";
  Settings::Override("ui.font", not_a_font.string());
  EXPECT_THROW(
      {
        try {
          UiSystem::Of(host.engine());
        } catch (const FontError& e) {
          EXPECT_NE(std::string(e.what()).find(not_a_font.string()), std::string::npos);
          throw;
        }
      },
      FontError);
}

TEST(TextFontTest, TheFontComesFromTheSettingsAndRelativePathsFromTheAssets) {
  testing::Host host;
  EXPECT_EQ(ConfiguredFontPath(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  Settings::Override("ui.font", "fonts/game.ttf");
  EXPECT_EQ(ConfiguredFontPath(), AssetDir() / "fonts/game.ttf");
}

}  // namespace
}  // namespace engine
