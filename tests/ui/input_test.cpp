// Pointer presses: hit tests in draw order, the UI input object, interactable buttons, bindings
// and scripted taps.
#include "engine/core/script.h"
#include "tests/ui/ui_fixture.h"

namespace engine {
namespace {

// Sends presses to buttons on a 1280 x 720 screen and counts the clicks that come out. They go in
// three ways: TapAt queues a press and a release in the engine's input and steps a frame,
// PointerDown and PointerUp split the two, and Tap looks a button up by name and reports why it
// could not be clicked. Screen points count from the bottom-left corner, while the buttons are
// placed from the middle, so a button at {200, 0} is hit at {840, 360}. An active input object has
// to exist before a press can click.
class InputTest : public UiTest {
 protected:
  // A tap at a screen point, delivered through the frame's input like a real one.
  void TapAt(Vec2 p) {
    engine().input().AddPointer({PointerPhase::kDown, p});
    engine().input().AddPointer({PointerPhase::kUp, p});
    host_.Step();
  }
};

TEST_F(InputTest, APressReachesItsBindingOnlyWithItsInputObjectOnAndTheButtonInteractable) {
  EventSystem& input = AddEventSystem();
  canvas_.SetEventSystem(&input);
  SceneObject& panel = Add("panel", {0, 0}, {400, 400}).game_object();
  CanvasGroup& group = panel.AddComponent<CanvasGroup>();
  int clicks = 0;
  Button& button = AddButton("send", {0, 0}, {100, 50}, &clicks, &panel);
  host_.Step();

  struct Case {
    bool input_on, interactable, group_interactable, clicked;
  };
  // The first row clicks; the next three switch off one condition at a time, and the last switches
  // off two.
  const Case cases[] = {
      {true, true, true, true},   {false, true, true, false},  {true, false, true, false},
      {true, true, false, false}, {false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "input " << c.input_on << " interactable "
                                      << c.interactable << " group " << c.group_interactable);
    // The three switches are set again for each row, so no row depends on the one before it.
    input.game_object().SetActive(c.input_on);
    button.SetInteractable(c.interactable);
    group.SetInteractable(c.group_interactable);
    clicks = 0;
    TapAt({640, 360});
    EXPECT_EQ(clicks, c.clicked ? 1 : 0);
  }
}

TEST_F(InputTest, CanvasesTakeThePressesOfTheInputObjectTheyName) {
  EventSystem& shell = AddEventSystem();
  EventSystem& other = AddEventSystem();
  canvas_.SetEventSystem(&shell);
  Canvas& level = CreateCanvas(engine(), "Level");
  level.SetEventSystem(&other);
  int menu_clicks = 0, level_clicks = 0;
  AddButton("menu", {-200, 0}, {100, 50}, &menu_clicks);
  AddButton("pause", {200, 0}, {100, 50}, &level_clicks, &level.game_object());

  // The menu's canvas names this input object, so its button goes dead although the other one is
  // still active.
  shell.game_object().SetActive(false);
  TapAt({440, 360});
  TapAt({840, 360});
  EXPECT_EQ(menu_clicks, 0);
  EXPECT_EQ(level_clicks, 1);

  // A canvas that names none takes the presses of any active input object.
  Canvas& free = CreateCanvas(engine(), "Free");
  int free_clicks = 0;
  AddButton("free", {0, 200}, {100, 50}, &free_clicks, &free.game_object());
  TapAt({640, 560});
  EXPECT_EQ(free_clicks, 1);
  // Now both input objects are off, so even the canvas that names none gets no press.
  other.game_object().SetActive(false);
  TapAt({640, 560});
  EXPECT_EQ(free_clicks, 1);
}

TEST_F(InputTest, TheFrontMostGraphicTakesThePress) {
  AddEventSystem();
  int back = 0, front = 0;
  // "back" covers x from 540 to 740 and "front" from 640 to 740, which is why 690 hits both and
  // 600 hits "back" alone.
  AddButton("back", {0, 0}, {200, 200}, &back);
  Button& front_button = AddButton("front", {50, 0}, {100, 100}, &front);
  // A caption over a button counts as the button.
  SceneObject& caption =
      Add("caption", {0, 0}, {80, 30}, &front_button.game_object()).game_object();
  caption.AddComponent<Text>().SetText("Go");

  TapAt({690, 360});  // both overlap here; "front" comes later in the tree
  TapAt({600, 360});  // "back" alone
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 1);

  // A blocker in front takes presses and gives them to nobody, unless it lets them through.
  SceneObject& blocker = Add("blocker", {0, 0}, {1280, 720}).game_object();
  // The blocker comes after the buttons in the tree and fills the screen; its image has no button,
  // so the press ends there.
  Image& shade = blocker.AddComponent<Image>();
  TapAt({690, 360});
  EXPECT_EQ(front, 1);
  shade.SetRaycastTarget(false);
  TapAt({690, 360});
  EXPECT_EQ(front, 2);
  // The image takes presses again, so that the group alone is what lets the next one through.
  shade.SetRaycastTarget(true);
  blocker.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
  TapAt({690, 360});
  EXPECT_EQ(front, 3);
  // Raycast gives the graphic that was hit, the caption, and not the button it counts for.
  EXPECT_EQ(ui().Raycast({690, 360}), &caption);

  // A window scaled to nothing (on its way in) takes no press anywhere, not even at its middle.
  blocker.SetActive(false);
  int window_clicks = 0;
  Button& window = AddButton("window", {0, 0}, {400, 300}, &window_clicks);
  // Unscaled, the window would cover x from 440 to 840 and take the press at 690.
  window.transform().SetLocalScale({0, 0, 1});
  TapAt({690, 360});
  TapAt({100, 100});
  EXPECT_EQ(window_clicks, 0);
  EXPECT_EQ(front, 4) << "the press went to what lies behind";
}

TEST_F(InputTest, AClickNeedsThePressAndTheReleaseOnTheSameButton) {
  AddEventSystem();
  int left = 0, right = 0;
  Button& held = AddButton("left", {-200, 0}, {100, 100}, &left);
  AddButton("right", {200, 0}, {100, 100}, &right);
  int downs = 0, ups = 0;
  held.on_down().AddListener([&] { ++downs; });
  held.on_up().AddListener([&] { ++ups; });

  ui().PointerDown({440, 360});
  EXPECT_TRUE(held.pressed());
  // The tint shows in the draw list, which is read after a frame has run.
  host_.Step();
  EXPECT_LT(ui().FindDraw(held.game_object())->color.r, 1) << "a held button is tinted";
  // The release lands in the middle of the right button, which had no press of its own, so neither
  // button clicks.
  ui().PointerUp({840, 360});
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1) << "the release reaches the pressed button wherever it lands";
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 0);
  EXPECT_FALSE(held.pressed());

  ui().PointerUp({440, 360});
  EXPECT_EQ(left, 0) << "a release without a press is nothing";
}

TEST_F(InputTest, BindingsPassTheirFixedIntegerAndAFailingOneIsLogged) {
  AddEventSystem();
  std::vector<int> levels;
  for (int slot = 1; slot <= 3; ++slot) {
    // The slots sit at -100, 100 and 300, so the 100 wide buttons do not overlap.
    Button& b =
        AddButton("slot" + std::to_string(slot), {-300.0f + 200 * slot, 0}, {100, 100}, nullptr);
    // The throwing binding is added before the recording one, so a 2 in the list shows that the
    // later binding still ran; the tap reports success as well.
    if (slot == 2) b.on_click().AddListener([] { throw std::runtime_error("no such level"); });
    b.on_click().AddListener([&levels](int level) { levels.push_back(level); }, slot);
  }
  for (int slot = 1; slot <= 3; ++slot) EXPECT_TRUE(ui().Tap("slot" + std::to_string(slot)).ok());
  EXPECT_EQ(levels, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(host_.HasLogLine("Error in a UI binding: no such level"));
}

// Records the order of a click binding and the frame updates.
class OrderProbe : public Script {
 public:
  // The log is borrowed, so it has to outlive the frames in which this script updates.
  explicit OrderProbe(std::vector<std::string>* log) : log_(log) {}
  void Update() override { log_->push_back("update"); }

 private:
  std::vector<std::string>* log_;
};

TEST_F(InputTest, ClicksRunOnTheMainThreadBeforeTheFrameUpdates) {
  AddEventSystem();
  std::vector<std::string> log;
  engine().CreateObject("probe").AddComponent<OrderProbe>(&log);
  Button& b = AddButton("go", {0, 0}, {100, 100}, nullptr);
  b.on_click().AddListener([&log] { log.push_back("click"); });
  host_.Step();
  // Drops what the first frame logged, so that the list holds the tap's frame alone.
  log.clear();
  TapAt({640, 360});
  EXPECT_EQ(log, (std::vector<std::string>{"click", "update"}));
}

TEST_F(InputTest, ScriptedTapsNameWhyTheyFail) {
  EventSystem& input = AddEventSystem();
  canvas_.SetEventSystem(&input);
  int clicks = 0;
  // The buttons share one counter, so a final count of 1 also covers the failed taps.
  Button& send = AddButton("send", {0, 0}, {100, 100}, &clicks);
  AddButton("hidden", {0, 200}, {100, 100}, &clicks).game_object().SetActive(false);
  Button& covered = AddButton("covered", {-300, 0}, {100, 100}, &clicks);
  // The cover comes later in the tree and is larger than the button (120 against 100), so it hides
  // the button's middle.
  Add("cover", {-300, 0}, {120, 120}).game_object().AddComponent<Image>();
  // Past the right edge of the 1280 wide screen, where no finger reaches.
  AddButton("beyond", {660, 0}, {100, 100}, &clicks);

  EXPECT_TRUE(ui().Tap("send").ok());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ui().FindActiveButton("send"), &send);
  EXPECT_EQ(ui().FindActiveButton("hidden"), nullptr);

  struct Case {
    const char* name;
    TapStatus status;
    const char* says;
  };
  send.SetInteractable(false);
  const Case cases[] = {
      {"nothing", TapStatus::kNotFound, "no button on an object named \"nothing\""},
      {"hidden", TapStatus::kInactive, "\"hidden\" is inactive"},
      {"send", TapStatus::kNotInteractable, "\"send\" is not interactable"},
      {"covered", TapStatus::kBlocked, "covered by \"cover\""},
      {"beyond", TapStatus::kOffScreen, "(1300, 360), outside the 1280x720 screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TapResult r = ui().Tap(c.name);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
  }
  // With the button usable again, the missing input object is what is left to stop the tap.
  send.SetInteractable(true);
  input.game_object().SetActive(false);
  EXPECT_EQ(ui().Tap("send").status, TapStatus::kNoInput);
  // This button is still covered, yet the answer is kNoInput: the missing input object is reported
  // ahead of the cover.
  EXPECT_EQ(ui().Click(covered).status, TapStatus::kNoInput);
  EXPECT_EQ(clicks, 1) << "no failed tap clicked anything";
}

}  // namespace
}  // namespace engine
