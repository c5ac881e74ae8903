// The abstract screen-manager base: screens, the click guard, the screen rectangle of a rect and
// the delayed scene load.
#include <gtest/gtest.h>

#include "tests/uikit/uikit_fixture.h"
#include "ui/abstract_menu2d.h"
#include "ui/button2d.h"
#include "ui/ui_element.h"

namespace uikit::testing {
namespace {

// Drives a menu component in a real engine host and checks what its screens, click guard, area
// sums and scene loading do frame by frame. TestMenu only makes the protected LoadLevel callable.
// The fixture creates one menu, and AddScreen gives it an inactive screen to show and hide; tests
// then step frames, because fades and the final switch-off finish in later frames. The guard, area
// and loading tests build hosts of their own, since they need a clock at zero, other screen sizes
// or registered scenes.
class TestMenu : public AbstractMenu2D {
 public:
  using AbstractMenu2D::LoadLevel;
};

// A screen with a canvas group, a child panel, a child button and a plain child.
struct Screen {
  UiElement* screen;
  engine::CanvasGroup* group;
  UiElement* panel;
  Button2D* button;
};

class AbstractMenuTest : public KitTest {
 protected:
  explicit AbstractMenuTest(engine::testing::HostOptions options = KitHostOptions())
      : KitTest(std::move(options)) {
    menu_ = &engine().CreateObject("menu").AddComponent<TestMenu>();
  }
  // Returns plain pointers into the scene. The engine's objects own the components, so a Screen is
  // valid only while its object lives.
  Screen AddScreen(const std::string& name) {
    engine::SceneObject& o = Rect(name).game_object();
    Screen s{&o.AddComponent<UiElement>(), &o.AddComponent<engine::CanvasGroup>(), nullptr,
             nullptr};
    // One marker serves both the panel and the button. It is made without the screen as its
    // parent, so it is not one of the children that a show walks through.
    engine::RectTransform& marker = Rect(name + "-marker", {0, 10});
    s.panel = &Rect(name + "-panel", {}, &o).game_object().AddComponent<UiElement>();
    s.panel->vector = &marker;
    engine::RectTransform& b = Rect(name + "-button", {}, &o);
    s.button = &b.game_object().AddComponent<Button2D>();
    s.button->uiRect = &b;
    s.button->vector = &marker;
    // Has neither a UiElement nor a Button2D, so a show or hide must pass over a child that it has
    // nothing to start on.
    Rect(name + "-plain", {}, &o);
    // Switched off last, so that an active screen later proves that the show switched it on.
    o.SetActive(false);
    return s;
  }

  TestMenu* menu_ = nullptr;
};

TEST_F(AbstractMenuTest, ShowAndHideAScreenWithItsChildren) {
  Screen s = AddScreen("screen");
  // A state other than 0 lets the test tell a show, which keeps it, from a hide, which resets it
  // to 0 at once.
  menu_->SetMenuState(5);
  menu_->ShowScreen(s.screen);
  EXPECT_TRUE(s.screen->game_object().active_self());
  EXPECT_FLOAT_EQ(s.group->alpha(), 0);
  EXPECT_TRUE(s.panel->action);
  EXPECT_TRUE(s.button->action);
  EXPECT_EQ(menu_->menuState, 5) << "a show keeps the state";
  StepSeconds(0.25);
  EXPECT_FLOAT_EQ(s.group->alpha(), 1);

  menu_->HideScreen(s.screen);
  EXPECT_EQ(menu_->menuState, 0);
  EXPECT_FLOAT_EQ(s.group->alpha(), 1);
  // The fade-out needs one frame more than its 0.25 s to reach 0, and the object goes off only in
  // the frame after that. Code that waits for the screen to be inactive must allow for both
  // frames.
  StepSeconds(0.25 + kDt);
  EXPECT_FLOAT_EQ(s.group->alpha(), 0);
  EXPECT_TRUE(s.screen->game_object().active_self());
  host_.Step();
  EXPECT_FALSE(s.screen->game_object().active_self());
}

TEST_F(AbstractMenuTest, AShowWithinTheFadeOutKeepsTheScreenOnAndFadesItInAgain) {
  Screen s = AddScreen("screen");
  menu_->ShowScreen(s.screen);
  StepSeconds(0.5);
  menu_->HideScreen(s.screen);
  // Halfway through the 0.25 s fade-out, so the switch-off of that hide is still to come.
  StepSeconds(0.125);
  menu_->ShowScreen(s.screen);
  // The new fade starts from 0 again, not from the half-faded value that the hide had reached.
  EXPECT_FLOAT_EQ(s.group->alpha(), 0);
  // Runs well past the moment at which the interrupted hide would have switched the screen off; a
  // switch-off left pending would show here.
  StepSeconds(1);
  EXPECT_TRUE(s.screen->game_object().active_self());
  EXPECT_FLOAT_EQ(s.group->alpha(), 1);
}

TEST_F(AbstractMenuTest, AChildWithAPanelAndAButtonIsHandledAsAPanelOnly) {
  Screen s = AddScreen("screen");
  engine::SceneObject& both = Rect("both", {}, &s.screen->game_object()).game_object();
  auto& panel = both.AddComponent<UiElement>();
  auto& button = both.AddComponent<Button2D>();
  button.uiRect = both.GetComponent<engine::RectTransform>();
  menu_->ShowScreen(s.screen);
  // The action flag tells which component was started: the panel's goes up while the button's
  // stays down, on the show and on the hide.
  EXPECT_TRUE(panel.action);
  EXPECT_FALSE(button.action);
  menu_->HideScreen(s.screen);
  EXPECT_FALSE(button.action);
}

TEST_F(AbstractMenuTest, NoScreenChangesNothing) {
  menu_->SetMenuState(3);
  // Longer than the guard's 0.3 s, so the guard is open before the null calls. A null show or hide
  // that closed it or reset the state would be noticed below.
  host_.StepSeconds(0.5);
  ASSERT_TRUE(menu_->IsClickable());
  menu_->ShowScreen(nullptr);
  menu_->HideScreen(nullptr);
  EXPECT_EQ(menu_->menuState, 3);
  EXPECT_TRUE(menu_->IsClickable());
}

TEST(ClickGuard, OpensInTheFirstFrameMoreThanAThirdOfASecondAfterAShowOrHide) {
  enum class Act { kNone, kShow, kHide };
  // The kNone case shows that the guard also starts closed when nothing was shown or hidden. A new
  // host per case puts the real time back to 0.
  for (Act act : {Act::kNone, Act::kShow, Act::kHide}) {
    engine::testing::Host host(KitHostOptions());
    auto& menu = host.engine().CreateObject("menu").AddComponent<TestMenu>();
    auto& scr = host.engine().CreateObject("scr").AddComponent<UiElement>();
    // At real time 0, before the first frame.
    if (act == Act::kShow) menu.ShowScreen(&scr);
    if (act == Act::kHide) menu.HideScreen(&scr);
    // One long frame lands exactly on 0.3 s. The comparison is strict, so the guard is still
    // closed, and the next frame, however short, opens it.
    host.engine().Frame(0.3);
    EXPECT_FALSE(menu.IsClickable()) << "exactly 0.3 s later";
    host.Step();
    EXPECT_TRUE(menu.IsClickable());
    // Every show and hide closes it again.
    menu.ShowScreen(&scr);
    EXPECT_FALSE(menu.IsClickable());
    host.StepSeconds(0.25);
    EXPECT_FALSE(menu.IsClickable());
    // 0.25 + 0.0625 = 0.3125 s since the show, just over the limit of 0.3 s.
    host.StepSeconds(0.0625);
    EXPECT_TRUE(menu.IsClickable());
  }
}

TEST_F(AbstractMenuTest, QuitAndTheStoreLinks) {
  menu_->MoreGame();
  menu_->RateGame();
  ASSERT_EQ(host_.opened_urls().size(), 2u);
  EXPECT_EQ(host_.opened_urls()[0], "market://developer?id=HarlowmeadStudio");
  EXPECT_EQ(host_.opened_urls()[1], "market://details?id=com.harlowmead.game");
  EXPECT_FALSE(engine().quit_requested());
  menu_->Quit();
  EXPECT_TRUE(engine().quit_requested());
}

// One call of CalScreenArea: the screen, the rect's place relative to its anchor, and the area
// expected in pixels, with y counted up from the bottom edge.
struct AreaCase {
  int screen_w, screen_h;
  bool landscape;
  EAncher anchor;
  bool edge;
  engine::Vec2 size, position;
  engine::Rect expected;
};

TEST(CalScreenArea, MeasuresFromTheAnchorCornerAtTheScaleOfTheScreensWidth) {
  // The scale is the screen's width over 1280 in landscape or 720 in portrait, so 1920 and 1080
  // both give 1.5. First case: x = 60 - 100 / 2 = 10 and y = 720 - 40 - 50 / 2 = 655. With edge
  // set, the top-left area grows to the corner: width 10 + 100 = 110, height 720 - 655 = 65. The
  // centre, bottom-right and unnamed cases stay as they are with edge set. An area may lie outside
  // the screen, as 2025 does on a height of 1920.
  const AreaCase cases[] = {
      {1280, 720, true, EAncher::TopLeft, false, {100, 50}, {60, -40}, {10, 655, 100, 50}},
      {1280, 720, true, EAncher::TopLeft, true, {100, 50}, {60, -40}, {0, 655, 110, 65}},
      {1920, 1080, true, EAncher::Center, false, {200, 100}, {0, 0}, {810, 465, 300, 150}},
      {1920, 1080, true, EAncher::Center, true, {200, 100}, {0, 0}, {810, 465, 300, 150}},
      {1080, 1920, false, EAncher::TopRight, false, {200, 100}, {-150, 120}, {705, 2025, 300, 150}},
      {1280, 720, true, EAncher::BottomLeft, false, {100, 50}, {60, 40}, {10, 15, 100, 50}},
      {1280, 720, true, EAncher::BottomRight, true, {100, 50}, {-60, 40}, {1170, 15, 100, 50}},
      // A value without a name counts as the bottom-left corner.
      {1280, 720, true, static_cast<EAncher>(7), true, {100, 50}, {60, 40}, {10, 15, 100, 50}},
  };
  for (const AreaCase& c : cases) {
    engine::testing::HostOptions options;
    options.screen_width = c.screen_w;
    options.screen_height = c.screen_h;
    engine::testing::Host host(options);
    engine::RectTransform& rect = engine::CreateUiObject(
        engine::CreateCanvas(host.engine(), "c").game_object(), "r", c.position, c.size);
    const engine::Rect r = AbstractMenu2D::CalScreenArea(rect, c.anchor, c.landscape, c.edge);
    EXPECT_NEAR(r.x, c.expected.x, 1e-3f) << static_cast<int>(c.anchor);
    EXPECT_NEAR(r.y, c.expected.y, 1e-3f) << static_cast<int>(c.anchor);
    EXPECT_NEAR(r.width, c.expected.width, 1e-3f) << static_cast<int>(c.anchor);
    EXPECT_NEAR(r.height, c.expected.height, 1e-3f) << static_cast<int>(c.anchor);
  }
}

TEST(LoadLevel, LoadsByIndexWithoutANameAndByNameOtherwiseOneFrameLater) {
  struct Case {
    std::string name;
    int index;
    std::string loaded;
  };
  // The second case pairs the name "2" with index 0, which is the menu scene's own index, so
  // ending up in "2" shows that the name wins.
  const Case cases[] = {{"", 3, "3"}, {"2", 0, "2"}};
  for (const Case& c : cases) {
    engine::testing::HostOptions options;
    options.register_scenes = [](engine::Engine& e) {
      for (int i = 0; i < 4; ++i) {
        // Scenes 1 to 3 are named after their index, so the active scene's name tells which index
        // was loaded.
        const std::string name = i == 0 ? "menu" : std::to_string(i);
        e.RegisterScene(i, name,
                        [](engine::Engine& e) { e.CreateObject("menu").AddComponent<TestMenu>(); });
      }
    };
    engine::testing::Host host(options);
    host.LoadScene(0);
    auto* menu = host.engine().FindByName("menu")->GetComponent<TestMenu>();
    menu->StartRoutine(menu->LoadLevel(c.name, c.index));
    // The routine lets one frame pass before it loads, so the first step must still end in the
    // menu scene and the second in the new one.
    host.Step();
    EXPECT_EQ(host.engine().active_scene().name, "menu");
    host.Step();
    EXPECT_EQ(host.engine().active_scene().name, c.loaded);
  }
}

}  // namespace
}  // namespace uikit::testing
