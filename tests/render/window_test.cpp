// The window on a virtual X display: the real program shows the menu and drives level 1, mouse
// presses reach the game's buttons, every language shows its glyphs, quality levels change the
// picture at once, and captures read the finished frame. Skipped, saying why, without Xvfb.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/application.h"
#include "engine/core/mesh.h"
#include "engine/physics/truck_physics.h"
#include "engine/render/front_end.h"
#include "engine/render/mat4.h"
#include "engine/testing/host.h"
#include "engine/ui/ui.h"
#include "gameplay/bolumbilgileri.h"
#include "scenes/scenes.h"
#include "tests/render/xvfb.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows from the top
  // Column x from the left, row y from the top.
  std::array<int, 3> At(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
  static Picture Load(const fs::path& path) {
    Picture pic;
    int comp = 0;
    unsigned char* px = stbi_load(path.c_str(), &pic.width, &pic.height, &comp, 3);
    if (px) pic.rgb.assign(px, px + static_cast<size_t>(pic.width) * pic.height * 3);
    stbi_image_free(px);
    return pic;
  }
  static Picture From(const ScreenPixels& s) { return {s.width, s.height, s.rgb}; }
  // How many pixels of the box (x0, y0)-(x1, y1) pass the test.
  template <class Fn>
  int Count(int x0, int y0, int x1, int y1, Fn&& fn) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += fn(At(x, y)) ? 1 : 0;
    return n;
  }
};

bool Near(std::array<int, 3> c, std::array<int, 3> want, int tolerance = 24) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(c[i] - want[i]) > tolerance) return false;
  return true;
}

// The sky's blue, from the haze at the horizon to the deep blue overhead.
bool IsSky(std::array<int, 3> c) { return c[2] > 180 && c[2] > c[0] + 50 && c[2] > c[1] + 20; }

std::string Show(std::array<int, 3> c) {
  return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) +
         ")";
}

fs::path ScreenshotDir() {
  fs::path dir = HM_SCREENSHOT_DIR;
  fs::create_directories(dir);
  return dir;
}

void Save(const Picture& p, const std::string& name) {
  stbi_write_png((ScreenshotDir() / name).c_str(), p.width, p.height, 3, p.rgb.data(), p.width * 3);
}

struct ProgramRun {
  int status;
  std::string output;
};

ProgramRun RunProgram(const std::string& args, const std::string& env) {
  const std::string cmd = env + " " + HM_APP_BIN + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int status = pclose(p);
  return {WEXITSTATUS(status), out};
}

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new testing::Xvfb;
    if (!server_->Start(&why_not_)) {
      delete server_;
      server_ = nullptr;
      return;
    }
    setenv("DISPLAY", server_->display().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!server_) GTEST_SKIP() << "window tests skipped: " << why_not_;
  }
  std::string DisplayEnv() const { return "DISPLAY=" + server_->display(); }

  static testing::Xvfb* server_;
  static std::string why_not_;
};
testing::Xvfb* WindowTest::server_ = nullptr;
std::string WindowTest::why_not_;

// --- the real program ---

TEST_F(WindowTest, TheProgramShowsTheMenuThenDrivesLevelOne) {
  const fs::path dir = testing::MakeTempDir("hm-window");
  const fs::path menu = dir / "menu.png", start = dir / "level_start.png",
                 later = dir / "level_later.png";
  std::ofstream(dir / "drive.txt") << "wait 1\n"
                                   << "screenshot " << menu.string() << "\n"
                                   << "tap play\n"
                                   << "wait 1\n"
                                   << "tap bolum1\n"
                                   << "wait 2\n"
                                   << "expect scene 1\n"
                                   << "screenshot " << start.string() << "\n"
                                   << "drive 1 0\n"
                                   << "wait 3\n"
                                   << "screenshot " << later.string() << "\n"
                                   << "expect scene 1\n";
  ProgramRun r = RunProgram("--window 1280x720 --data-dir " + (dir / "data").string() +
                                " --script " + (dir / "drive.txt").string(),
                            DisplayEnv());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("screenshot " + later.string() + " 1280x720"), std::string::npos);

  const Picture m = Picture::Load(menu);
  ASSERT_EQ(m.width, 1280);
  ASSERT_EQ(m.height, 720);
  Save(m, "menu.png");
  // The sky over the mountains, the orange PLAY button and the blue SETTINGS button.
  EXPECT_GT(m.Count(0, 0, 1280, 60, IsSky), 20000);
  EXPECT_TRUE(Near(m.At(500, 310), {245, 168, 0})) << Show(m.At(500, 310));
  EXPECT_TRUE(Near(m.At(500, 440), {41, 115, 199})) << Show(m.At(500, 440));
  // The title in orange letters above the buttons, and white captions on them.
  EXPECT_GT(m.Count(330, 100, 950, 175, [](auto c) { return Near(c, {245, 168, 0}, 40); }), 2000);
  EXPECT_GT(m.Count(600, 285, 680, 315, [](auto c) { return c[0] > 230 && c[2] > 230; }), 100);
  // Some vehicle, lit: a red body with a lit and a shaded side.
  EXPECT_GT(m.Count(480, 150, 660, 290, [](auto c) { return c[0] > 150 && c[1] < 90; }), 300);
  EXPECT_GT(
      m.Count(480, 150, 660, 290, [](auto c) { return c[0] > 80 && c[0] < 140 && c[1] < 50; }),
      300);

  const Picture a = Picture::Load(start), b = Picture::Load(later);
  ASSERT_EQ(a.width, 1280);
  ASSERT_EQ(b.width, 1280);
  Save(a, "level_start.png");
  Save(b, "level_later.png");
  for (const Picture* p : {&a, &b}) {
    // The ground under the road: no sky below the middle of the screen.
    EXPECT_EQ(p->Count(0, 360, 1280, 720, IsSky), 0);
    const auto road = p->At(640, 680);
    EXPECT_TRUE(road[0] < 130 && std::abs(road[0] - road[2]) < 40) << "road " << Show(road);
    const auto grass = p->At(60, 420);
    EXPECT_TRUE(grass[1] > grass[0] + 20 && grass[1] > grass[2] + 20) << "terrain " << Show(grass);
    // The see-through GAS button lightens what lies behind it; its caption is white.
    const auto gas = p->At(1150, 580);
    EXPECT_GT(gas[0] + gas[1] + gas[2], grass[0] + grass[1] + grass[2] + 60) << Show(gas);
    EXPECT_GT(p->Count(1160, 605, 1240, 635, [](auto c) { return c[0] > 240 && c[1] > 240; }), 40);
    // The red truck ahead of the camera, with its load.
    EXPECT_GT(p->Count(520, 280, 760, 520, [](auto c) { return c[0] > 150 && c[1] < 90; }), 2000);
    // The countdown at the top.
    EXPECT_GT(p->Count(540, 10, 740, 70, [](auto c) { return c[0] > 240 && c[2] > 240; }), 200);
  }
  // Three seconds of driving later the road ahead and the countdown look different.
  int changed = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3)
    changed += std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) > 40;
  EXPECT_GT(changed, 5000);
  fs::remove_all(dir);
}

// A text of a language's table.
std::string TableText(const std::string& lang, const std::string& id) {
  std::ifstream in(std::string(HM_ASSET_DIR) + "/loc/" + lang + ".tsv");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(id + "\t", 0) == 0) return line.substr(id.size() + 1);
  return "";
}

struct Locale {
  const char* locale;
  const char* table;
};

class ProgramLanguageTest : public WindowTest, public ::testing::WithParamInterface<Locale> {};

// The desktop's locale picks the language; the menu shows its texts in that language's glyphs.
TEST_P(ProgramLanguageTest, TheMenuSpeaksTheLocalesLanguage) {
  const Locale& l = GetParam();
  const std::string play = TableText(l.table, "menu_play");
  ASSERT_FALSE(play.empty());
  const fs::path dir = testing::MakeTempDir("hm-window");
  const fs::path shot = dir / "menu.png";
  std::ofstream(dir / "menu.txt") << "wait 1\nexpect text play \"" << play << "\"\nscreenshot "
                                  << shot.string() << "\n";
  ProgramRun r = RunProgram(
      "--data-dir " + (dir / "data").string() + " --script " + (dir / "menu.txt").string(),
      DisplayEnv() + " LC_ALL=" + l.locale);
  ASSERT_EQ(r.status, 0) << r.output;
  const Picture p = Picture::Load(shot);
  ASSERT_EQ(p.width, 1280);
  Save(p, std::string("menu_") + l.table + ".png");
  // The title in orange glyphs, and the PLAY button's caption in white ones.
  EXPECT_GT(p.Count(140, 40, 1140, 280, [](auto c) { return Near(c, {245, 168, 0}, 40); }), 3000);
  EXPECT_GT(p.Count(460, 255, 820, 345, [](auto c) { return c[0] > 230 && c[2] > 230; }), 150);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(EveryLocale, ProgramLanguageTest,
                         ::testing::Values(Locale{"en_GB.UTF-8", "en"}, Locale{"de_DE.UTF-8", "de"},
                                           Locale{"fr_FR.UTF-8", "fr"}, Locale{"ru_RU.UTF-8", "ru"},
                                           Locale{"ar_EG.UTF-8", "ar"}, Locale{"zh_CN.UTF-8", "zh"},
                                           Locale{"ja_JP.UTF-8", "jp"},
                                           Locale{"ko_KR.UTF-8", "ko"}),
                         [](const auto& info) { return std::string(info.param.table); });

// The level button's caption as the table gives it, "{0}" replaced by the level.
std::string LevelCaption(const std::string& lang, int level) {
  std::string text = TableText(lang, "level_n");
  const size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(level));
  return text;
}

class ScreenshotTest : public WindowTest, public ::testing::WithParamInterface<Locale> {};

// The menu, the level panel's last page and the time-up picture of a 4:3 window, captured by the
// scripted screenshot command, in languages of three scripts. The pictures are kept with the
// test's screenshots for a look.
TEST_P(ScreenshotTest, TheMenuTheLastLevelPageAndTimeUpFitA4To3Window) {
  const Locale& l = GetParam();
  const fs::path dir = testing::MakeTempDir("hm-window");
  // Simulated ads load, so the time-up picture offers its video.
  fs::create_directories(dir / "config" / "harlowmead");
  std::ofstream(dir / "config" / "harlowmead" / "settings.json")
      << R"({"ads": {"simulated": {"fill": true}}})";
  const fs::path menu = dir / "menu.png", page = dir / "page5.png", timeup = dir / "timeup.png";
  std::ofstream script(dir / "shots.txt");
  script << "wait 1\nscreenshot " << menu.string() << "\ntap play\nwait 1\n";
  for (int i = 0; i < 4; ++i) script << "tap sagbutton\n";
  script << "wait 1\nexpect text bolumnumber1 \"" << LevelCaption(l.table, 21) << "\"\n"
         << "expect text bolumnumber5 \"" << LevelCaption(l.table, 25) << "\"\n"
         << "screenshot " << page.string() << "\n";
  for (int i = 0; i < 4; ++i) script << "tap solbutton\n";
  // A quarter-second step and the fast quality: the level's 77 s run out in a few hundred
  // cheap frames.
  script << "tap bolum1\nwait 3\nexpect scene 1\nquality 2\nwait 80\nexpect active timeupimage\n"
         << "expect active video\nscreenshot " << timeup.string() << "\n";
  script.close();
  ProgramRun r = RunProgram(
      "--window 1024x768 --dt 0.25 --data-dir " + (dir / "data").string() + " --script " +
          (dir / "shots.txt").string(),
      DisplayEnv() + " LC_ALL=" + l.locale + " XDG_CONFIG_HOME=" + (dir / "config").string());
  ASSERT_EQ(r.status, 0) << r.output;
  const Picture m = Picture::Load(menu), p = Picture::Load(page), t = Picture::Load(timeup);
  ASSERT_EQ(m.width, 1024);
  ASSERT_EQ(p.height, 768);
  ASSERT_EQ(t.width, 1024);
  Save(m, std::string("fit_menu_") + l.table + ".png");
  Save(p, std::string("fit_page5_") + l.table + ".png");
  Save(t, std::string("fit_timeup_") + l.table + ".png");
  // The canvas is 1280 x 960 units at 0.8 pixels each. The menu: PLAY in the middle, EXIT in
  // the bottom right corner, its right edge 19 pixels in.
  EXPECT_TRUE(Near(m.At(392, 336), {245, 168, 0})) << Show(m.At(392, 336));
  EXPECT_TRUE(Near(m.At(995, 748), {41, 115, 199})) << Show(m.At(995, 748));
  EXPECT_FALSE(Near(m.At(1010, 748), {41, 115, 199})) << Show(m.At(1010, 748));
  // The last page's first level: a light tile with a dark padlock in its middle, and the page
  // arrows at both side edges.
  EXPECT_TRUE(Near(p.At(117, 408), {196, 198, 204})) << Show(p.At(117, 408));
  EXPECT_TRUE(Near(p.At(190, 423), {64, 66, 74})) << Show(p.At(190, 423));
  EXPECT_TRUE(Near(p.At(30, 400), {41, 115, 199})) << Show(p.At(30, 400));
  EXPECT_TRUE(Near(p.At(994, 400), {41, 115, 199})) << Show(p.At(994, 400));
  // Time up: the orange video button over the opaque panel, both buttons below it.
  EXPECT_TRUE(Near(t.At(292, 368), {245, 168, 0})) << Show(t.At(292, 368));
  EXPECT_TRUE(Near(t.At(512, 460), {20, 23, 28}, 8)) << Show(t.At(512, 460));
  EXPECT_TRUE(Near(t.At(320, 528), {41, 115, 199})) << Show(t.At(320, 528));
  EXPECT_TRUE(Near(t.At(704, 528), {41, 115, 199})) << Show(t.At(704, 528));
  // The video button's caption in white, within the button.
  EXPECT_GT(t.Count(272, 312, 752, 424, [](auto c) { return c[0] > 230 && c[2] > 230; }), 200);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(ThreeScripts, ScreenshotTest,
                         ::testing::Values(Locale{"de_DE.UTF-8", "de"}, Locale{"ar_EG.UTF-8", "ar"},
                                           Locale{"ja_JP.UTF-8", "jp"}),
                         [](const auto& info) { return std::string(info.param.table); });

TEST_F(WindowTest, TheWindowOptionsSetTheScreensSize) {
  const fs::path dir = testing::MakeTempDir("hm-window");
  struct Case {
    const char* options;
    int width, height;
  };
  // Full screen fills the virtual display's one screen.
  const Case cases[] = {{"--window 800x600", 800, 600}, {"--fullscreen", 1280, 720}};
  for (const Case& c : cases) {
    const fs::path shot = dir / "shot.png";
    std::ofstream(dir / "shot.txt") << "wait 1\nscreenshot " << shot.string() << "\n";
    // Each a first launch, so no prompt of a later one covers the menu.
    const fs::path data = dir / (std::string("data") + std::to_string(c.width));
    ProgramRun r = RunProgram(std::string(c.options) + " --data-dir " + data.string() +
                                  " --script " + (dir / "shot.txt").string(),
                              DisplayEnv());
    ASSERT_EQ(r.status, 0) << c.options << "\n" << r.output;
    const Picture p = Picture::Load(shot);
    EXPECT_EQ(p.width, c.width) << c.options;
    EXPECT_EQ(p.height, c.height) << c.options;
    // The menu's orange PLAY button stays in the middle of the screen.
    EXPECT_TRUE(Near(p.At(c.width / 2 - 100, c.height / 2 - 30), {245, 168, 0}))
        << c.options << " " << Show(p.At(c.width / 2 - 100, c.height / 2 - 30));
  }
  fs::remove_all(dir);
}

TEST_F(WindowTest, TheCKeyCapturesTheRenderedScreen) {
  const fs::path dir = testing::MakeTempDir("hm-window");
  std::ofstream(dir / "capture.txt") << "wait 1\nkey C\nframes 2\n";
  ProgramRun r = RunProgram(
      "--data-dir " + (dir / "data").string() + " --script " + (dir / "capture.txt").string(),
      DisplayEnv());
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<fs::path> captures;
  for (const auto& entry : fs::directory_iterator(dir / "data"))
    if (entry.path().filename().string().rfind("screencapture_", 0) == 0)
      captures.push_back(entry.path());
  ASSERT_EQ(captures.size(), 1u) << r.output;
  int w = 0, h = 0, comp = 0;
  ASSERT_TRUE(stbi_info(captures[0].c_str(), &w, &h, &comp));
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  EXPECT_EQ(comp, 3) << "24-bit RGB without alpha";
  // The picture of the menu, not a blank frame.
  const Picture p = Picture::Load(captures[0]);
  EXPECT_GT(p.Count(0, 0, 1280, 60, IsSky), 20000);
  EXPECT_TRUE(Near(p.At(500, 310), {245, 168, 0})) << Show(p.At(500, 310));
  fs::remove_all(dir);
}

TEST_F(WindowTest, WithoutOpenGl33TheProgramSaysWhatIsMissing) {
  const fs::path dir = testing::MakeTempDir("hm-window");
  ProgramRun r =
      RunProgram("--frames 5 --data-dir " + dir.string(),
                 DisplayEnv() + " MESA_GL_VERSION_OVERRIDE=3.0 MESA_GLSL_VERSION_OVERRIDE=130");
  EXPECT_EQ(r.status, 3) << r.output;
  EXPECT_NE(r.output.find("OpenGL 3.3"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
  fs::remove_all(dir);
}

// --- in this process, on a test host ---

class HostWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped()) return;
    testing::HostOptions options;
    options.register_scenes = scenes::RegisterGameScenes;
    host_ = std::make_unique<testing::Host>(options);
    UiSystem::Of(engine());
    WindowOptions window;
    window.hidden = true;
    front_ = FrontEnd::Open(engine(), window);
  }
  void TearDown() override {
    front_.reset();
    host_.reset();
  }
  Engine& engine() { return host_->engine(); }
  // A window of another size in place of the first.
  void Reopen(int width, int height) {
    front_.reset();
    WindowOptions window;
    window.hidden = true;
    window.width = width;
    window.height = height;
    front_ = FrontEnd::Open(engine(), window);
    ASSERT_EQ(engine().screen_width(), width);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      front_->PollEvents(host_->dt());
      engine().Frame(host_->dt());
      front_->Present();
    }
  }
  Picture Capture() {
    return Picture::From(engine().screen_capture().ReadPixels(0, 0, engine().screen_width(),
                                                              engine().screen_height()));
  }
  // A camera over a ground box with one cube standing on it, and a far post beyond the short
  // draw distance.
  void BuildStill(Color background = {0.55f, 0.72f, 0.9f, 1}) {
    SceneObject& cam = engine().CreateObject("cam");
    cam.AddComponent<Camera>().background = background;
    cam.transform().SetPositionAndRotation({0, 12, -14}, Quat::Euler(40, 0, 0));
    auto add = [&](const char* name, std::shared_ptr<Mesh> mesh, Vec3 at, Color c) {
      SceneObject& o = engine().CreateObject(name);
      o.transform().SetPosition(at);
      o.AddComponent<MeshFilter>(std::move(mesh));
      o.AddComponent<MeshRenderer>().SetSharedMaterial(std::make_shared<Material>(name, c));
    };
    add("ground", Mesh::Box({60, 1, 60}), {0, -0.5f, 0}, {0.8f, 0.8f, 0.8f, 1});
    add("cube", Mesh::Box({3, 3, 3}), {0, 1.5f, 0}, {0.9f, 0.2f, 0.2f, 1});
    add("far", Mesh::Box({40, 200, 2}), {0, 0, 420}, {0.1f, 0.1f, 0.6f, 1});
  }

  std::unique_ptr<testing::Host> host_;
  std::unique_ptr<FrontEnd> front_;
};

void PushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

TEST_F(HostWindowTest, MousePressesAreTouchesOnTheGamesButtons) {
  host_->LoadScene(0);
  Frames(30);
  SceneObject* level1 = engine().FindByName("bolum1");
  ASSERT_NE(level1, nullptr);
  const DrawCommand* before = UiSystem::Of(engine()).FindDraw(*level1);
  ASSERT_NE(before, nullptr);
  EXPECT_LT(before->bounds.y_max(), 0) << "the level panel waits below the screen";
  // PLAY is at (640, 420) from the bottom left, so at y = 300 in window pixels.
  PushMouse(SDL_MOUSEBUTTONDOWN, 640, 300);
  PushMouse(SDL_MOUSEBUTTONUP, 640, 300);
  Frames(40);
  const DrawCommand* after = UiSystem::Of(engine()).FindDraw(*level1);
  ASSERT_NE(after, nullptr);
  EXPECT_GT(after->bounds.y, 100) << "the level panel slid in";

  // The keyboard's C reaches the game as the key that went down in that frame.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_c;
  SDL_PushEvent(&key);
  front_->PollEvents(host_->dt());
  EXPECT_TRUE(engine().input().GetKeyDown(Key::kC));
  engine().Frame(host_->dt());
  EXPECT_FALSE(engine().input().GetKeyDown(Key::kC));
}

void PushMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

TEST_F(HostWindowTest, TheOnScreenWheelSteersTheTruckWhenTheWheelIsChosen) {
  host_->LoadScene(0);
  Frames(2);
  TruckPhysics::SetSteeringInput(SteeringInput::Wheel);
  engine().LoadSceneNow(1);
  Frames(30);
  ASSERT_TRUE(front_->wheel().visible());
  // Drawn at the bottom left: its dark rim on the left of the disc.
  const Vec2 c = front_->wheel().centre();
  const float r = front_->wheel().radius();
  const Picture p = Capture();
  Save(p, "wheel.png");
  const auto rim = p.At(static_cast<int>(c.x - r * 0.9f), static_cast<int>(720 - c.y));
  EXPECT_LT(rim[0] + rim[1] + rim[2], 200) << Show(rim);
  // Grab the top of the disc and drag it a quarter turn clockwise, to its right side.
  const int cx = static_cast<int>(c.x), cy = static_cast<int>(720 - c.y);
  const int top = cy - static_cast<int>(r * 0.8f), side = cx + static_cast<int>(r * 0.8f);
  PushMouse(SDL_MOUSEBUTTONDOWN, cx, top);
  PushMotion(cx + static_cast<int>(r * 0.56f), cy - static_cast<int>(r * 0.56f));
  PushMotion(side, cy);
  Frames(30);
  EXPECT_NEAR(engine().input().wheel_angle_deg, 90, 2);
  auto* truck = engine().FindByName("Truck")->GetComponent<TruckPhysics>();
  ASSERT_NE(truck, nullptr);
  EXPECT_GT(truck->controls().steer, 0.1f) << "the wheel turned right steers right";
  // Let go: the wheel comes back to the middle, and so does the steering.
  PushMouse(SDL_MOUSEBUTTONUP, side, cy);
  Frames(60);
  EXPECT_EQ(engine().input().wheel_angle_deg, 0);
  EXPECT_NEAR(truck->controls().steer, 0, 0.05f);
  // With the buttons chosen there is no wheel.
  TruckPhysics::SetSteeringInput(SteeringInput::Buttons);
  Frames(1);
  EXPECT_FALSE(front_->wheel().visible());
}

bool White(std::array<int, 3> c) { return c[0] > 230 && c[1] > 230 && c[2] > 230; }

TEST_F(HostWindowTest, OnA4To3WindowGasAndPauseAreDrawnInTheirCornersAndPressable) {
  Reopen(1024, 768);
  host_->LoadScene(0);
  Frames(2);
  TruckPhysics::SetSteeringInput(SteeringInput::Buttons);
  engine().LoadSceneNow(1);
  Frames(10);
  const Picture p = Capture();
  Save(p, "corners_1024x768.png");
  // 0.8 pixels to the unit: GAS is 112 pixels square, 19 in from the bottom right corner; pause
  // 80 pixels square, 19 in from the top right one.
  EXPECT_GT(p.Count(893, 637, 1005, 749, White), 40) << "the GAS caption";
  const auto beside = p.At(880, 700), gas = p.At(897, 700);
  EXPECT_GT(gas[0] + gas[1] + gas[2], beside[0] + beside[1] + beside[2] + 60)
      << "the see-through button lightens the road: " << Show(gas) << " by " << Show(beside);
  EXPECT_TRUE(Near(p.At(932, 27), {41, 115, 199})) << Show(p.At(932, 27));
  EXPECT_FALSE(Near(p.At(932, 15), {41, 115, 199})) << Show(p.At(932, 15));

  PushMouse(SDL_MOUSEBUTTONDOWN, 949, 693);
  Frames(1);
  EXPECT_EQ(engine().input().throttle, 1) << "GAS held";
  PushMouse(SDL_MOUSEBUTTONUP, 949, 693);
  Frames(1);
  EXPECT_EQ(engine().input().throttle, 0);
  PushMouse(SDL_MOUSEBUTTONDOWN, 965, 59);
  PushMouse(SDL_MOUSEBUTTONUP, 965, 59);
  Frames(2);
  SceneObject* pause = engine().FindAnyByName("pauseimage");
  ASSERT_NE(pause, nullptr);
  EXPECT_TRUE(pause->active_in_hierarchy()) << "pause pressed";
}

TEST_F(HostWindowTest, APopUpsPanelHidesTheMenuCaptionBehindIt) {
  Reopen(1024, 768);
  host_->LoadScene(0);
  Frames(30);
  // The PLAY caption: white letters in the middle of the orange button.
  const Picture before = Capture();
  const int x0 = 452, y0 = 318, x1 = 572, y1 = 354;
  ASSERT_GT(before.Count(x0, y0, x1, y1, White), 50);
  ASSERT_TRUE(UiSystem::Of(engine()).Tap("scores").ok());
  Frames(60);
  const Picture after = Capture();
  Save(after, "popup_over_menu.png");
  // The score window lies over it, one colour there: nothing behind reads through.
  const auto panel = after.At(x0, y0);
  EXPECT_TRUE(Near(panel, {20, 23, 28}, 8)) << Show(panel);
  EXPECT_EQ(after.Count(x0, y0, x1, y1, [&](auto c) { return !Near(c, panel, 2); }), 0);
}

void PushWheel(int x, int y, int notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = notches;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  e.wheel.mouseX = x;
  e.wheel.mouseY = y;
  SDL_PushEvent(&e);
}

TEST_F(HostWindowTest, TheScoreTableShowsItsTwentiethRowAfterAWheelTurnAndAfterADrag) {
  host_->LoadScene(0);
  Frames(10);
  ASSERT_TRUE(UiSystem::Of(engine()).Tap("scores").ok());
  Frames(60);
  // Rows as a table would fill them, the twentieth in green.
  int row = 0;
  for (SceneObject* o : engine().AllObjects()) {
    if (o->name().rfind("scorerow", 0) != 0) continue;
    ++row;
    Text* name = o->FindChild("rowname")->GetComponent<Text>();
    name->SetText("PLAYER " + std::to_string(row));
    if (row == 20) name->SetColor({0, 1, 0, 1});
  }
  ASSERT_EQ(row, 100);
  // The view: x 230..1050, y 215..555 from the top.
  auto green = [](auto c) { return c[1] > 200 && c[0] < 60 && c[2] < 60; };
  auto row20 = [&] { return Capture().Count(230, 215, 1050, 555, green); };
  Frames(1);
  EXPECT_EQ(row20(), 0) << "rows 1 to 8 on show";

  PushWheel(640, 385, -4);
  Frames(2);
  Save(Capture(), "scores_wheel.png");
  EXPECT_GT(row20(), 30) << "four notches towards the user bring row 20 up";
  PushWheel(640, 385, 20);
  Frames(2);
  EXPECT_EQ(row20(), 0) << "back at the top, and no further";

  // A drag from row 8 up by 480 pixels, in steps as a hand moves.
  PushMouse(SDL_MOUSEBUTTONDOWN, 640, 520);
  for (int y = 510; y >= 40; y -= 10) PushMotion(640, y);
  Frames(2);
  PushMouse(SDL_MOUSEBUTTONUP, 640, 40);
  Frames(2);
  Save(Capture(), "scores_drag.png");
  EXPECT_GT(row20(), 30) << "the drag brought row 20 up";
}

// The "loading" text of a language's table.
std::string LoadingText(const std::string& lang) {
  std::ifstream in(std::string(HM_ASSET_DIR) + "/loc/" + lang + ".tsv");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("loading\t", 0) == 0) return line.substr(8);
  return "";
}

class LanguageTest : public HostWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LanguageTest, ShowsItsGlyphs) {
  const std::string lang = GetParam();
  const std::string text = LoadingText(lang);
  ASSERT_FALSE(text.empty());
  // Dark glyphs on a white panel in the middle of the screen.
  engine().CreateObject("cam").AddComponent<Camera>();
  SceneObject& canvas = CreateCanvas(engine(), "canvas").game_object();
  CreateUiObject(canvas, "panel", {0, 0}, {1000, 200}).game_object().AddComponent<Image>();
  RectTransform& label = CreateUiObject(canvas, "label", {0, 0}, {1000, 200});
  Text& t = label.game_object().AddComponent<Text>();
  t.SetText(text);
  t.SetFontSize(72);
  t.SetColor({0, 0, 0, 1});
  t.SetAlignment(TextAnchor::kMiddleCenter);
  Frames(2);
  const Picture p = Capture();
  Save(p, "language_" + lang + ".png");
  // The panel spans x 140..1140 and y 260..460 from the top.
  auto dark = [](auto c) { return c[0] < 100 && c[1] < 100 && c[2] < 100; };
  const int ink = p.Count(140, 260, 1140, 460, dark);
  EXPECT_GT(ink, 1500) << lang;
  EXPECT_EQ(p.Count(0, 0, 1280, 250, dark), 0) << lang << ": nothing is drawn outside the label";
  // The ink spreads over the width the shaping measured: glyphs, not one box or nothing.
  const float width = t.preferred_width();
  EXPECT_GT(width, 150) << lang;
  const int left = static_cast<int>(640 - width / 2), right = static_cast<int>(640 + width / 2);
  EXPECT_GT(p.Count(left, 260, left + static_cast<int>(width / 4), 460, dark), 100) << lang;
  EXPECT_GT(p.Count(right - static_cast<int>(width / 4), 260, right, 460, dark), 50) << lang;
  EXPECT_EQ(p.Count(140, 260, left - 4, 460, dark), 0) << lang;
  EXPECT_EQ(p.Count(right + 4, 260, 1140, 460, dark), 0) << lang;
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LanguageTest,
                         ::testing::Values("en", "de", "fr", "ru", "ar", "zh", "zh_tw", "jp",
                                           "ko"));

TEST_F(HostWindowTest, QualityLevelsChangeThePictureAtOnce) {
  BuildStill();
  struct Shot {
    RenderSettings settings;
    Picture picture;
  };
  std::array<Shot, 3> shots;
  for (int level : {0, 1, 2}) {
    engine().SetQualityLevel(level);
    Frames(1);
    shots[static_cast<size_t>(level)] = {front_->renderer().settings(), Capture()};
    Save(shots[static_cast<size_t>(level)].picture, "quality_" + std::to_string(level) + ".png");
  }
  for (int level : {0, 1, 2})
    EXPECT_EQ(shots[static_cast<size_t>(level)].settings, RenderSettingsFor(level));
  auto brightness = [](std::array<int, 3> c) { return c[0] + c[1] + c[2]; };
  // The sun stands behind the camera's left shoulder: the cube's shadow falls on the ground to
  // its front right, seen from the camera. With shadows that ground is darker than without.
  int shadowed = 0;
  for (int y = 300; y < 560; y += 4)
    for (int x = 640; x < 1000; x += 4)
      shadowed +=
          brightness(shots[1].picture.At(x, y)) + 60 < brightness(shots[2].picture.At(x, y));
  EXPECT_GT(shadowed, 100);
  // Edge smoothing blends the edges: level 0 differs from level 1 along them, and only there.
  int differ = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) differ += shots[0].picture.At(x, y) != shots[1].picture.At(x, y);
  EXPECT_GT(differ, 200);
  EXPECT_LT(differ, 1280 * 720 / 20);
  // The far wall stands beyond the short draw distance of level 2.
  auto blue = [](auto c) { return c[2] > c[0] + 40 && c[2] > c[1] + 40 && c[0] < 60; };
  EXPECT_GT(shots[1].picture.Count(0, 0, 1280, 360, blue), 1000);
  EXPECT_EQ(shots[2].picture.Count(0, 0, 1280, 360, blue), 0);
}

// Shows a red rect in its frame update and captures at the end of the same frame.
class CaptureAtEndOfFrame : public Script {
 public:
  SceneObject* rect = nullptr;
  std::shared_ptr<Texture> texture;
  void Update() override {
    if (texture) return;
    rect->SetActive(true);
    StartRoutine(Capture());
  }
  Routine Capture() {
    co_await EndOfFrame();
    const int w = Screen::width(), h = Screen::height();
    texture = std::make_shared<Texture>(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4));
    texture->ReadPixels(Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, 0);
  }
};

TEST_F(HostWindowTest, ACaptureAtTheEndOfAFrameSeesThatFramesPicture) {
  SceneObject& cam = engine().CreateObject("cam");
  cam.AddComponent<Camera>().background = {0, 0.5f, 0, 1};
  SceneObject& canvas = CreateCanvas(engine(), "canvas").game_object();
  // A red rect in the bottom left quarter: (100..300, 50..150) from the bottom left.
  RectTransform& rect = CreateUiObject(canvas, "rect", {-440, -260}, {200, 100});
  rect.game_object().AddComponent<Image>().SetColor({1, 0, 0, 1});
  rect.game_object().SetActive(false);
  auto& capture = engine().CreateObject("capture").AddComponent<CaptureAtEndOfFrame>();
  capture.rect = &rect.game_object();
  Frames(2);
  ASSERT_TRUE(capture.texture);
  const Texture& t = *capture.texture;
  ASSERT_EQ(t.width(), 1280);
  // Texture rows count from the top: screen y 100 is row 619.
  EXPECT_EQ(t.GetPixel(200, 619), Color::FromBytes(255, 0, 0, 255));
  EXPECT_EQ(t.GetPixel(200, 300), Color::FromBytes(0, 128, 0, 255));
  EXPECT_EQ(t.GetPixel(99, 619), Color::FromBytes(0, 128, 0, 255));
  // 24-bit PNG of the whole screen.
  const auto png = t.EncodePng(false);
  int w = 0, h = 0, comp = 0;
  ASSERT_TRUE(stbi_info_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &comp));
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  EXPECT_EQ(comp, 3);
  // Parts of a read beyond the screen come back black.
  ScreenPixels edge = engine().screen_capture().ReadPixels(1270, -5, 20, 10);
  EXPECT_EQ(Picture::From(edge).At(15, 2), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(Picture::From(edge).At(5, 2), (std::array<int, 3>{0, 128, 0}));
}

TEST_F(HostWindowTest, TextMeshesStandInTheSceneWhereTheirObjectIs) {
  SceneObject& cam = engine().CreateObject("cam");
  cam.AddComponent<Camera>().background = {1, 1, 1, 1};
  // Straight ahead, 10 m away, centred on its object; a second one far to the left, off screen.
  SceneObject& sign = engine().CreateObject("sign");
  sign.transform().SetPosition({0, 0, 10});
  TextMesh& text = sign.AddComponent<TextMesh>();
  text.SetText("L");
  text.SetFontSize(200);
  text.SetCharacterSize(0.1f);
  text.SetColor({0, 0, 0, 1});
  text.SetAnchor(TextAnchor::kMiddleCenter);
  SceneObject& away = engine().CreateObject("away");
  away.transform().SetPosition({-100, 0, 10});
  away.AddComponent<TextMesh>().SetText("AWAY");
  Frames(1);
  const Picture p = Capture();
  Save(p, "text_mesh.png");
  auto dark = [](auto c) { return c[0] < 90; };
  // The ink's box, around the middle of the screen.
  int x0 = 1280, x1 = 0, y0 = 720, y1 = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x)
      if (dark(p.At(x, y))) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  ASSERT_LT(x0, x1);
  EXPECT_NEAR((x0 + x1) / 2, 640, 40);
  EXPECT_NEAR((y0 + y1) / 2, 360, 40);
  EXPECT_GT(y1 - y0, 80);
  // Read from behind the object it is an L, not its mirror: its upper half is the stem on the left.
  const int w = x1 - x0;
  EXPECT_GT(p.Count(x0, y0, x0 + w / 3, (y0 + y1) / 2, dark), 200);
  EXPECT_EQ(p.Count(x0 + w / 2, y0, x1 + 1, (y0 + y1) / 2, dark), 0);
  EXPECT_EQ(front_->renderer().stats().text_meshes, 2);
}

// A one-sided mesh is drawn from the side its triangles face, (b - a) x (c - a), and from no
// other; a mirrored one keeps that side, as a mirrored solid keeps its outside.
TEST_F(HostWindowTest, AOneSidedMeshIsSeenOnlyFromTheSideItsTrianglesFace) {
  SceneObject& cam = engine().CreateObject("cam");
  cam.AddComponent<Camera>().background = {1, 1, 1, 1};
  // A square 10 m ahead across the view, its triangles facing back along -z, to the eye.
  auto square = std::make_shared<Mesh>();
  square->positions = {{-2, -2, 0}, {2, -2, 0}, {-2, 2, 0}, {2, 2, 0}};
  square->indices = {0, 2, 1, 1, 2, 3};
  SceneObject& o = engine().CreateObject("square");
  o.AddComponent<MeshFilter>(square);
  auto& renderer = o.AddComponent<MeshRenderer>();
  renderer.SetSharedMaterial(std::make_shared<Material>("square", Color{0.9f, 0.1f, 0.1f, 1}));
  const struct {
    bool one_sided;
    float turn_deg;  // about y: 180 turns its face away from the eye
    float scale_x;   // -1 mirrors it
    bool seen;
  } cases[] = {
      {true, 0, 1, true},     {true, 180, 1, false}, {true, 0, -1, true},
      {true, 180, -1, false}, {false, 180, 1, true},
  };
  for (const auto& c : cases) {
    renderer.set_one_sided(c.one_sided);
    o.transform().SetPositionAndRotation({0, 0, 10}, Quat::Euler(0, c.turn_deg, 0));
    o.transform().SetLocalScale({c.scale_x, 1, 1});
    Frames(1);
    const auto middle = Capture().At(640, 360);
    EXPECT_EQ(middle[1] < 100, c.seen)
        << "one-sided " << c.one_sided << ", turned " << c.turn_deg << ", scale x " << c.scale_x;
  }
}

TEST_F(HostWindowTest, AResizedWindowResizesTheScreen) {
  BuildStill();
  Frames(1);
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 800, 600);
  for (int i = 0; i < 50 && engine().screen_width() != 800; ++i) {
    Frames(1);
    SDL_Delay(10);
  }
  EXPECT_EQ(engine().screen_width(), 800);
  EXPECT_EQ(engine().screen_height(), 600);
  Frames(1);
  // The frame is 800x600 now: a read of the old size is black beyond it.
  const Picture p = Picture::From(engine().screen_capture().ReadPixels(0, 0, 1280, 720));
  EXPECT_EQ(p.At(1000, 500), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(p.At(400, 50), (std::array<int, 3>{0, 0, 0}));
  EXPECT_NE(p.At(400, 400), (std::array<int, 3>{0, 0, 0}));
}

// --- the world: ground under the roads, the menu's vehicles on theirs ---

bool IsRoad(std::array<int, 3> c) {
  return std::abs(c[0] - c[1]) < 12 && std::abs(c[1] - c[2]) < 16 && c[0] > 40 && c[0] < 140;
}
bool IsMagenta(std::array<int, 3> c) { return c[0] > 200 && c[2] > 200 && c[1] < 70; }

// Where a world point lands on the screen of the scene's camera, if in front of it.
std::optional<std::array<int, 2>> Project(const Camera& camera, Vec3 point, int width, int height) {
  const Transform& t = camera.transform();
  const Mat4 vp = Mat4::Perspective(camera.field_of_view_deg,
                                    static_cast<float>(width) / static_cast<float>(height),
                                    camera.near_clip, camera.far_clip) *
                  Mat4::View(t.position(), t.rotation());
  float clip[4];
  for (int r = 0; r < 4; ++r)
    clip[r] = vp.at(r, 0) * point.x + vp.at(r, 1) * point.y + vp.at(r, 2) * point.z + vp.at(r, 3);
  if (clip[3] <= 0.01f) return std::nullopt;
  const int x = static_cast<int>((clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<float>(width));
  const int y = static_cast<int>((0.5f - clip[1] / clip[3] * 0.5f) * static_cast<float>(height));
  if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
  return std::array<int, 2>{x, y};
}

TEST_F(HostWindowTest, NoSkyShowsBelowTheRoadOnTheLevels) {
  host_->LoadScene(0);
  Frames(2);
  int sky = 0;
  for (int level : {1, 13, 25}) {
    bolumbilgileri::Instance->bolumayarla(level);
    host_->LoadScene(level);
    engine().input().autopilot = false;
    for (int shot = 0; shot < 2; ++shot) {
      if (shot == 1) {
        // Twenty seconds along the road, drawn only at the end.
        engine().input().autopilot = true;
        for (int i = 0; i < 1200; ++i) engine().Frame(host_->dt());
      }
      // A sky of one colour that nothing else in the scene has.
      Camera* camera = engine().FindByName("Camera")->GetComponent<Camera>();
      camera->background = camera->zenith = Color{1, 0, 1, 1};
      Frames(2);
      const Picture p = Capture();
      Save(p, "sky_below_road_" + std::to_string(level) + "_" + std::to_string(shot) + ".png");
      int road_columns = 0, sky_below = 0;
      std::string first;
      for (int x = 0; x < p.width; ++x) {
        // The road is where four pixels of asphalt stand one above the other: a far rail or a
        // thin line of distant road is not yet the surface the truck drives on.
        int y = 0, run = 0;
        for (; y < p.height && run < 4; ++y) run = IsRoad(p.At(x, y)) ? run + 1 : 0;
        if (run == 4) ++road_columns;
        for (; y < p.height; ++y)
          if (IsMagenta(p.At(x, y)) && sky_below++ == 0)
            first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
      EXPECT_GT(road_columns, 300) << "level " << level;
      // Not one pixel: a ray that slips in under a road edge, low over the shoulder, finds
      // ground beneath the road as well.
      EXPECT_EQ(sky_below, 0) << "level " << level << (shot ? " after 20 s" : " at the start")
                              << first;
      sky += p.Count(0, 0, p.width, p.height, IsMagenta);
    }
  }
  EXPECT_GT(sky, 1000) << "the sky is on show";
}

TEST_F(HostWindowTest, TheMenusFiveVehiclesStandOnItsRoad) {
  host_->LoadScene(0);
  Frames(2);
  // The world alone, without the menu's buttons in front of it.
  engine().FindByName("menucanvas")->SetActive(false);
  for (int i = 0; i < 300; ++i) engine().Frame(host_->dt());
  Frames(2);
  const Picture p = Capture();
  Save(p, "menu_vehicles.png");
  const Camera& camera = *engine().FindByName("MenuCamera")->GetComponent<Camera>();
  for (int v = 1; v <= 5; ++v) {
    const Transform& t = engine().FindByName("vehicle" + std::to_string(v))->transform();
    // The side facing the camera, and the road just beside it at the wheels.
    const auto body = Project(camera, t.TransformPoint({-1.0f, 0.9f, 0}), p.width, p.height);
    const auto ground = Project(camera, t.TransformPoint({-1.7f, 0.02f, 0}), p.width, p.height);
    ASSERT_TRUE(body && ground) << "vehicle " << v << " is on screen";
    EXPECT_FALSE(IsRoad(p.At((*body)[0], (*body)[1])))
        << "vehicle " << v << " " << Show(p.At((*body)[0], (*body)[1]));
    // A pixel or two either way: the painted lines are road too.
    const int road = p.Count((*ground)[0] - 2, (*ground)[1] - 1, (*ground)[0] + 3, (*ground)[1] + 2,
                             [](auto c) { return IsRoad(c) || (c[0] > 200 && c[1] > 200); });
    EXPECT_GT(road, 8) << "road beside vehicle " << v << " "
                       << Show(p.At((*ground)[0], (*ground)[1]));
  }
}

}  // namespace
}  // namespace engine
