// The program's window options and the script commands that serve window runs.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <sstream>

#include "app/options.h"
#include "app/script_runner.h"
#include "engine/testing/host.h"

namespace {

TEST(WindowOptions, SizeAndFullscreenParse) {
  app::Options o = app::ParseOptions({"--window", "800x600", "--fullscreen"});
  EXPECT_EQ(o.window_width, 800);
  EXPECT_EQ(o.window_height, 600);
  EXPECT_TRUE(o.fullscreen);
  app::Options d = app::ParseOptions({});
  EXPECT_EQ(d.window_width, 1280);
  EXPECT_EQ(d.window_height, 720);
  EXPECT_FALSE(d.fullscreen);
  // Most of these are malformed: a missing side, trailing text, letters or a sign. 10x10 and
  // 99999x600 have the right form and are refused for their size, one too small and one too large.
  for (const char* bad :
       {"800", "800x", "x600", "10x10", "800x600x2", "axb", "-800x600", "99999x600"}) {
    EXPECT_THROW(app::ParseOptions({"--window", bad}), app::UsageError) << bad;
  }
  // The option as the last argument, with no value after it, is an error too.
  EXPECT_THROW(app::ParseOptions({"--window"}), app::UsageError);
  EXPECT_NE(std::string(app::Usage()).find("--window WxH"), std::string::npos);
}

// File addresses are built from the data folder, so a relative one must not reach them.
TEST(DataDirOption, ARelativeFolderBecomesAbsoluteAndAnEmptyOneIsRefused) {
  // A relative folder is resolved against the current directory at parse time; an absolute one
  // passes through as given.
  const std::filesystem::path cwd = std::filesystem::current_path();
  EXPECT_EQ(app::ParseOptions({"--data-dir", "data"}).data_dir, (cwd / "data").string());
  EXPECT_EQ(app::ParseOptions({"--data-dir", "/tmp/hm"}).data_dir, "/tmp/hm");
  EXPECT_EQ(app::ParseOptions({}).data_dir, "");
  EXPECT_THROW(app::ParseOptions({"--data-dir", ""}), app::UsageError);
}

TEST(Locale, TheUsersLocaleNamesTheSystemLanguage) {
  using L = engine::SystemLanguage;
  struct Case {
    const char* locale;
    L language;
  };
  // Only the language before any "_", "." or "@" counts, so "pt_BR@latin" is read as "pt" and a
  // bare "ko" is enough. C, POSIX and unknown codes fall back to English.
  const Case cases[] = {{"de_DE.UTF-8", L::kGerman},
                        {"ar_EG", L::kArabic},
                        {"ja_JP.UTF-8", L::kJapanese},
                        {"ko", L::kKorean},
                        {"zh_TW.UTF-8", L::kChinese},
                        {"pt_BR@latin", L::kPortuguese},
                        {"nb_NO", L::kNorwegian},
                        {"C", L::kEnglish},
                        {"C.UTF-8", L::kEnglish},
                        {"POSIX", L::kEnglish},
                        {"", L::kEnglish},
                        {"xx_YY", L::kEnglish}};
  for (const Case& c : cases)
    EXPECT_EQ(app::SystemLanguageFromLocale(c.locale), c.language) << c.locale;
}

class ScriptTest : public ::testing::Test {
 protected:
  // Each call makes a new runner on the same engine, so what one script changes is still there for
  // the next, while line numbers start again at 1.
  app::ScriptFailure Run(std::vector<std::string> lines, app::ScriptUi ui = {}) {
    app::ScriptRunner runner(host_.engine(), host_.dt(), std::move(ui), out_);
    return runner.Run(lines);
  }
  engine::testing::Host host_;
  std::ostringstream out_;
};

TEST_F(ScriptTest, AScreenshotIsAPngOfTheScreensSize) {
  const auto path = (host_.data_dir() / "shot.png").string();
  ASSERT_TRUE(Run({"screenshot " + path}).ok());
  int w = 0, h = 0, comp = 0;
  // The last argument 0 keeps the file's own channel count, so comp is 3 only if the PNG has no
  // alpha.
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &comp, 0);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  EXPECT_EQ(comp, 3);
  // The bytes are unsigned, so the sum is 0 only when all three are.
  EXPECT_EQ(px[0] + px[1] + px[2], 0) << "headless frames are black";
  stbi_image_free(px);
  app::ScriptFailure bad = Run({"screenshot /nonexistent-dir/x.png"});
  EXPECT_EQ(bad.line, 1);
  EXPECT_NE(bad.reason.find("cannot write /nonexistent-dir/x.png"), std::string::npos);
}

TEST_F(ScriptTest, QualitySetsTheLevelAndRefusesOthers) {
  ASSERT_TRUE(Run({"quality 2"}).ok());
  EXPECT_EQ(host_.engine().quality_level(), 2);
  for (const char* bad : {"quality 3", "quality", "quality x"}) {
    EXPECT_FALSE(Run({bad}).ok()) << bad;
  }
  // The refused commands leave the level set by the first script.
  EXPECT_EQ(host_.engine().quality_level(), 2);
}

TEST_F(ScriptTest, AWindowRunsItsFramesThroughTheFrameHook) {
  int hooked = 0;
  app::ScriptUi ui;
  // The hook stands in for the runner's own frame, so it has to call Frame itself or the engine
  // would not advance.
  ui.frame = [&](engine::Engine& e, double dt) {
    ++hooked;
    e.Frame(dt);
  };
  const int64_t before = host_.engine().frame_count();
  ASSERT_TRUE(Run({"frames 5", "key C", "wait 0.1"}, ui).ok());
  // Five frames asked for, one for the key press, and six for 0.1 s at 60 frames a second.
  EXPECT_EQ(hooked, 5 + 1 + 6);
  // Equal counts show that no frame went past the hook.
  EXPECT_EQ(host_.engine().frame_count() - before, hooked);
}

}  // namespace
