// Every screen of the game on every window shape, in every language: the controls a state shows
// can be pressed (on the screen, uncovered, big enough for a finger), no two pressable buttons
// overlap, nothing pressable hangs over the screen's edge, and every text fits its box at the
// size it is drawn, measured with the shaping the window draws with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/physics/truck_physics.h"
#include "engine/render/text_shaper.h"
#include "engine/testing/host.h"
#include "engine/ui/ui.h"
#include "gameplay/menukontrol.h"
#include "gameplay/oyunkontrol.h"
#include "localisation/gtxt_storage_loc.h"
#include "promo/game_info_page.h"
#include "scenes/scenes.h"
#include "ui/keyboard.h"
#include "ui/leaderboard.h"
#include "ui/menu2d.h"

namespace {

using engine::Button;
using engine::DrawCommand;
using engine::DrawKind;
using engine::Rect;
using engine::SceneObject;
using engine::UiSystem;
using engine::Vec2;

// Smallest short side of a button. Check allows kTolerance below it, so 43.5 still passes.
constexpr float kMinControlPx = 44;
// Pixel rounding of the float layout.
constexpr float kTolerance = 0.5f;

struct Size {
  int width, height;
};
// Wide, 4:3, square, extra-wide and upright windows, so a layout anchored for one shape shows its
// trouble on another.
constexpr Size kScreens[] = {{1280, 720}, {1024, 768}, {900, 900}, {2560, 1080}, {720, 1280}};

struct Language {
  ELanguage id;
  const char* name;
};

// Loaded on the first call and shared by every Walk after it, so the fonts are not loaded again
// for each window size and language.
std::shared_ptr<const engine::TextShaper> Shaper() {
  static std::shared_ptr<const engine::TextShaper> shaper = engine::TextShaper::LoadConfigured();
  return shaper;
}

// Measures between corners rather than taking a bounding box, so a rotated button or text keeps
// its true side lengths.
float Side(engine::Vec2 a, engine::Vec2 b) { return (b - a).Length(); }

template <class T>
std::vector<T*> Components(engine::Engine& e) {
  std::vector<T*> out;
  for (SceneObject* o : e.AllObjects())
    if (T* c = o->GetComponent<T>()) out.push_back(c);
  return out;
}

// A linear search, used just to word a failure; an id that matches no object gives "?".
std::string NameOf(engine::Engine& e, engine::ObjectId id) {
  for (SceneObject* o : e.AllObjects())
    if (o->id() == id) return o->name();
  return "?";
}

// One host on one screen in one language, walked through the states of the game's screens.
class Walk {
 public:
  // The measurer and the language source are in place before scene 0 loads, so its first layout
  // already works with both. The lambda holds its own copy of the language, since it is called
  // after the constructor has returned.
  Walk(Size screen, ELanguage language) : screen_(screen) {
    engine::testing::HostOptions options;
    options.screen_width = screen.width;
    options.screen_height = screen.height;
    options.register_scenes = scenes::RegisterGameScenes;
    host_ = std::make_unique<engine::testing::Host>(options);
    UiSystem::Of(engine()).SetTextMeasurer(std::make_unique<engine::ShapingTextMeasurer>(Shaper()));
    g::txt::GTXTStorageLoc::SetLanguageSource([language] { return language; });
    g::txt::GTXTManager::GetInstance().Init();
    host_->LoadScene(0);
    Settle();
  }
  // The language source is static and would outlive this Walk, so it is put back for whatever runs
  // next. For the same reason two Walks in different languages cannot live side by side.
  ~Walk() { g::txt::GTXTStorageLoc::SetLanguageSource(nullptr); }

  engine::Engine& engine() { return host_->engine(); }
  UiSystem& ui() { return UiSystem::Of(engine()); }
  // Lets slides and fades finish.
  void Settle(double seconds = 0.6) { host_->StepSeconds(seconds); }
  // A failed ASSERT here returns from Tap alone. The calling test goes on, so one missing button
  // can bring follow-up failures in later states.
  void Tap(const char* name) {
    const engine::TapResult r = ui().Tap(name);
    ASSERT_TRUE(r.ok()) << r.message;
    Settle();
  }
  SceneObject& Find(const char* name) {
    SceneObject* o = engine().FindAnyByName(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }

  // The problems of the screen as it is now; `pressable` must all be within a finger's reach.
  std::vector<std::string> Check(const std::string& state, std::vector<std::string> pressable) {
    // The test changes texts and active flags directly between checks, so the layout is rebuilt
    // before anything is measured or hit-tested.
    ui().Rebuild();
    std::vector<std::string> problems;
    auto say = [&](const std::string& what) { problems.push_back(state + ": " + what); };
    const Rect screen{0, 0, static_cast<float>(screen_.width), static_cast<float>(screen_.height)};
    // Despite its name this is larger than the screen: for a width of 1280 it runs from -0.5 to
    // 1280.5, so rounding at an edge is not reported.
    const Rect inner{-kTolerance, -kTolerance, screen.width + 2 * kTolerance,
                     screen.height + 2 * kTolerance};

    struct Reachable {
      std::string name;
      Rect rect;
    };
    std::vector<Reachable> reachable;
    for (SceneObject* o : engine().AllObjects()) {
      auto* b = o->GetComponent<Button>();
      // Buttons that are hidden, disabled or not interactable are no fault by themselves; they
      // count as one only when the caller lists them in `pressable`.
      if (!b || !b->is_active_and_enabled() || !b->IsInteractable()) continue;
      auto* rect = o->GetComponent<engine::RectTransform>();
      const engine::Quad q = rect->ScreenCorners();
      const Rect r = engine::Bounds(q);
      // Slid out of sight with its closed panel: not on show.
      if (r.x >= screen.width || r.y >= screen.height || r.x_max() <= 0 || r.y_max() <= 0) continue;
      // Tested before the cover test below, so a button on show but behind a panel is still
      // reported for hanging over the edge.
      if (!inner.Contains({r.x, r.y}) || !inner.Contains({r.x_max(), r.y_max()}))
        say(o->name() + " hangs over the screen's edge");
      // Corners 0 and 2 lie opposite each other, so their mean is the centre of a rotated button
      // too.
      const Vec2 middle = (q[0] + q[2]) * 0.5f;
      // The ray may hit a caption or icon inside the button, so the walk goes up to the nearest
      // Button. If that is another button, or there is none, something else takes the press.
      SceneObject* hit = ui().Raycast(middle);
      while (hit && !hit->GetComponent<Button>()) hit = hit->parent();
      if (hit != o) continue;  // covered by a panel in front: not pressable now
      reachable.push_back({o->name(), r});
      // Corners 1 and 3 are the neighbours of corner 0, so these are the two side lengths. A 200
      // by 30 button gives 30 and is reported.
      const float short_side = std::min(Side(q[0], q[1]), Side(q[0], q[3]));
      if (short_side < kMinControlPx - kTolerance)
        say(o->name() + " is " + std::to_string(short_side) + " px on its short side");
    }
    for (const std::string& name : pressable)
      if (std::none_of(reachable.begin(), reachable.end(),
                       [&](const Reachable& r) { return r.name == name; }))
        say(name + " cannot be pressed");
    for (size_t i = 0; i < reachable.size(); ++i)
      for (size_t j = i + 1; j < reachable.size(); ++j) {
        // Both extents must exceed the tolerance, so buttons that merely share an edge do not
        // count. The rectangles are bounding boxes, which for a rotated button reach beyond its
        // visible shape.
        const Rect overlap = Rect::Intersect(reachable[i].rect, reachable[j].rect);
        if (overlap.width > kTolerance && overlap.height > kTolerance)
          say(reachable[i].name + " overlaps " + reachable[j].name);
      }

    const engine::TextMeasurer& m = ui().measurer();
    // Text is checked from the draw list, so the string, font size and box are the ones being
    // drawn, whatever the component was set to.
    for (const DrawCommand& cmd : ui().draw_list()) {
      if (cmd.kind != DrawKind::kText || cmd.text.empty()) continue;
      if (Rect::Intersect(cmd.bounds, screen).width <= 0) continue;
      const float w = Side(cmd.corners[0], cmd.corners[1]),
                  h = Side(cmd.corners[0], cmd.corners[3]);
      if (w < 1 || h < 1) continue;  // squashed flat on its way in
      // The text is wrapped at its own box's width, so a long translation tends to fail by height.
      // The width gets the wrap slack on top of the tolerance, the height the tolerance alone.
      const Vec2 size = m.MeasureWrapped(cmd.text, cmd.font_size, w, 1);
      if (size.x > w + kTolerance + engine::TextMeasurer::kWrapSlack || size.y > h + kTolerance) {
        std::ostringstream line;
        line << NameOf(engine(), cmd.object) << " \"" << cmd.text << "\" needs " << size.x << "x"
             << size.y << " px in " << w << "x" << h;
        say(line.str());
      }
    }
    // Problems are returned rather than asserted, so one run can gather the faults of many states.
    return problems;
  }

 private:
  Size screen_;
  std::unique_ptr<engine::testing::Host> host_;
};

// Caps the report at 40 lines: 45 problems print the first 40 and then "... and 5 more".
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size() && i < 40; ++i) out += "\n  " + lines[i];
  if (lines.size() > 40) out += "\n  ... and " + std::to_string(lines.size() - 40) + " more";
  return out;
}

// The language is the test parameter, so each one passes or fails by itself; the window sizes are
// looped over inside the test.
class ScreensLayoutTest : public ::testing::TestWithParam<Language> {};

// One long walk per window size. Each step relies on the state the step before left behind, so a
// screen opened here has to be closed again before the next tap on the menu.
TEST_P(ScreensLayoutTest, EveryScreenFitsEveryWindow) {
  const Language lang = GetParam();
  for (const Size s : kScreens) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " " + lang.name);
    Walk w(s, lang.id);
    std::vector<std::string> problems;
    auto check = [&](const std::string& state, std::vector<std::string> pressable) {
      auto found = w.Check(state, std::move(pressable));
      problems.insert(problems.end(), found.begin(), found.end());
    };
    auto problems_of_name_label = [&](const std::vector<std::string>& found) {
      problems.insert(problems.end(), found.begin(), found.end());
    };
    const std::vector<std::string> bar = {"scores", "share", "exit"};
    std::vector<std::string> menu = {"play", "settings", "rate", "like", "moregames", "offers"};
    menu.insert(menu.end(), bar.begin(), bar.end());
    check("menu", menu);

    w.Tap("play");
    const std::vector<std::string> panel = {"bolum1", "bolum2",    "bolum3",    "bolum4",
                                            "bolum5", "solbutton", "sagbutton", "backbutton"};
    check("level panel, page 1", panel);
    // Four steps forward from page 1 reach page 5, where the same button names must still be
    // pressable.
    for (int i = 0; i < 4; ++i) w.Tap("sagbutton");
    check("level panel, page 5", panel);
    w.Tap("backbutton");

    w.Tap("settings");
    check("settings",
          {"kontrol1", "kontrol2", "kontrol3", "qualitygood", "qualityfast", "settingsback"});
    // This choice lasts beyond the settings: it is why the steering buttons are expected to be
    // inactive when the level starts below.
    w.Tap("kontrol1");
    w.Tap("qualityfast");
    check("settings, choices made", {"kontrol1", "qualityfast", "settingsback"});
    // The choices made wear a frame; the others none.
    for (const char* name : {"kontrol1", "kontrol2", "kontrol3", "qualitygood", "qualityfast"}) {
      const bool chosen = std::string(name) == "kontrol1" || std::string(name) == "qualityfast";
      EXPECT_EQ(w.Find(name).GetComponent<engine::Outline>()->enabled(), chosen) << name;
    }
    w.Tap("settingsback");

    auto* menu_controller = w.Find("menukontrol").GetComponent<menukontrol>();
    // Opened directly instead of through a button, so the check does not depend on what makes the
    // page appear.
    menu_controller->ratepage->SetActive(true);
    w.Settle(0.1);
    check("rate page", {"rateyes", "rateno"});
    w.Tap("rateno");

    // An ASSERT, because the steps below call through this pointer; a null one ends the test for
    // this language.
    Menu2D* shell = Menu2D::Instance.Get();
    ASSERT_NE(shell, nullptr);
    // The score table with rows as long as a typed name and the widest score.
    w.Tap("scores");
    for (auto* item : Components<LeaderBoardItem>(w.engine())) {
      item->Name->SetText("WWWWWWWWWWWWWWW");
      item->Score->SetText("9999999");
    }
    check("score table", {"scoretoday", "scoremonth", "scorealltime", "scoreclose"});
    shell->PostScoresDataUI();
    w.Settle();
    check("name step",
          {"namerestore", "keyboardenter", "key_q", "key_m", "shift", "space", "backspace"});
    // The longest name that may be typed keeps every letter, even in the widest one.
    for (const std::string& name : {std::string(15, 'W'), std::string(15, 'm')}) {
      // The name is placed straight in the keyboard's static string. Frames then run before the
      // comparison, so any shortening by the game would show.
      Keyboard::keyboardString = name;
      w.Settle(0.2);
      EXPECT_EQ(Keyboard::keyboardString, name);
      // With no names listed, no particular button has to be pressable; edges, sizes, overlaps and
      // text fit are still checked.
      problems_of_name_label(w.Check("a name of 15 letters", {}));
    }
    // The name panel and the keyboard are hidden by separate calls; both go before the upload
    // panel is checked.
    shell->HideScreen(shell->nameConfirmPanel.Get());
    shell->keyboard->Hide();
    shell->UploadConfirmShow();
    shell->UploadConfirmMessage(g::txt::GTXTStorageLoc::GetText("con_failed", {}), 1);
    w.Settle();
    check("upload", {"uploadclose"});
    shell->UploadConfirmHide();
    // The table opened by "scores" is still up under the later steps and is closed here, so that
    // "exit" can be tapped in the menu.
    shell->HideScore();
    w.Settle();
    w.Tap("exit");
    check("quit", {"quityes", "quitno"});
    w.Tap("quitno");
    shell->ShowScreen(shell->m_RateGame.Get());
    w.Settle();
    check("shell rate", {"raterate", "ratelater", "ratenever"});
    w.Tap("ratelater");
    shell->ShowScreen(shell->m_MoreGame.Get());
    w.Settle();
    check("shell more games", {"shellmoreopen", "shellmoreclose"});
    w.Tap("shellmoreclose");

    // The promotion page with a title that is far too long for its slot.
    w.Find("moregamepage").SetActive(true);
    w.Settle(0.1);
    // Every slot is switched on and filled, so the layout is checked with a full page whatever the
    // game had put there.
    for (auto* item : Components<GameInfoItemScript>(w.engine())) {
      item->game_object().SetActive(true);
      item->m_Title->SetText("The Longest Title A Promoted Game Could Ever Have Been Given");
      item->m_Desc->SetText("A description of three lines or so, about what the game is.");
    }
    w.Settle(0.1);
    check("more-games page", {"moregameview1", "moregameview4", "moregameclose"});
    w.Tap("moregameclose");

    // A level, driving, then each of its end pictures.
    w.engine().LoadSceneNow(1);
    w.Settle(2.5);
    // The wheel chosen in the settings steers: the steering buttons make way for it.
    check("driving with the wheel", {"pause", "gamemode", "brake", "gas"});
    EXPECT_FALSE(w.Find("left").active_self());
    EXPECT_FALSE(w.Find("right").active_self());
    // Switches the static steering setting without going back to the menu. The short settle gives
    // the level frames in which to bring the left and right buttons back.
    engine::TruckPhysics::SetSteeringInput(engine::SteeringInput::Buttons);
    w.Settle(0.1);
    const std::vector<std::string> driving = {"pause", "gamemode", "left", "right", "brake", "gas"};
    check("driving", driving);
    w.Tap("gamemode");
    check("driving in drift", driving);
    // The handling button turns white in drift: its caption turns dark.
    EXPECT_LT(w.Find("gamemode_label").GetComponent<engine::Text>()->color().r, 0.5f);
    w.Tap("pause");
    check("paused", {"resume", "pauserestart", "pausemenu"});
    // Put away by hand rather than with "resume", which leaves the screen free for the end
    // pictures.
    w.Find("pauseimage").SetActive(false);
    struct Picture {
      const char* name;
      std::vector<std::string> pressable;
    };
    const Picture pictures[] = {{"finishimage", {"nextlevel", "finishrestart", "finishmenu"}},
                                {"timeupimage", {"video", "timeuprestart", "timeupmenu"}},
                                {"loadfellimage", {"fellrestart", "fellmenu"}}};
    auto* level = w.Find("Truck").GetComponent<oyunkontrol>();
    // No run is finished here, so the result texts are filled in with sample times to give the
    // boxes something to hold.
    level->finishtext->SetText("TIME : 00:59");
    level->besttimetext->SetText("BEST TIME : 00:59");
    // The driving buttons would otherwise join the list of reachable ones and could be reported as
    // overlapping those of a picture.
    w.Find("gameplaycanvas").SetActive(false);
    // The time-up picture is expected to offer this button, and Check passes over inactive ones.
    w.Find("video").SetActive(true);
    for (const Picture& p : pictures) {
      SceneObject& picture = w.Find(p.name);
      picture.SetActive(true);
      w.Settle(0.1);
      check(p.name, p.pressable);
      // Hidden again so that the next picture is measured alone.
      picture.SetActive(false);
    }
    // An EXPECT at the end of each size, so problems on one window do not keep the remaining sizes
    // from being walked.
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:" << Join(problems);
  }
}

// The last argument names each case after its language, giving test names that end in "/de" or
// "/zh_tw". GoogleTest accepts just letters, digits and underscores there, so a name such as
// "zh-tw" would not do.
INSTANTIATE_TEST_SUITE_P(
    EveryLanguage, ScreensLayoutTest,
    ::testing::Values(Language{ELanguage::en, "en"}, Language{ELanguage::de, "de"},
                      Language{ELanguage::fr, "fr"}, Language{ELanguage::ru, "ru"},
                      Language{ELanguage::ar, "ar"}, Language{ELanguage::zh, "zh"},
                      Language{ELanguage::zh_tw, "zh_tw"}, Language{ELanguage::jp, "jp"},
                      Language{ELanguage::ko, "ko"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
