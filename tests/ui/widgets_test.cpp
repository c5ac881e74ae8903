// Input fields, scroll views, legacy and 3D texts, shared materials and copies of UI trees.
#include "tests/ui/ui_fixture.h"

namespace engine {
namespace {

using WidgetsTest = UiTest;

TEST_F(WidgetsTest, InputFieldShowsItsTextCutToTheLimit) {
  SceneObject& field = Add("name").game_object();
  InputField& input = field.AddComponent<InputField>();
  // Added ahead of the "Text" child, so the checks below also show that the field doesn't simply
  // write into its first text child.
  Text& placeholder = Add("Placeholder", {}, {10, 10}, &field).game_object().AddComponent<Text>();
  Text& shown = Add("Text", {}, {10, 10}, &field).game_object().AddComponent<Text>();
  input.SetCharacterLimit(5);
  // The ö takes two bytes, so the five characters kept are six bytes long; a limit of five bytes
  // would have left "Gözd".
  input.SetText("Gözde Kaya");
  EXPECT_EQ(input.text(), "Gözde") << "the limit counts characters, not bytes";
  EXPECT_EQ(shown.text(), "Gözde");
  EXPECT_EQ(placeholder.text(), "");
  EXPECT_EQ(*ShownText(field), "Gözde");
  EXPECT_EQ(*ShownText(shown.game_object()), "Gözde");
  // The canvas object has neither a text nor an input field of its own, and the texts further down
  // don't count for it.
  EXPECT_EQ(ShownText(canvas_object()), nullptr);
}

TEST_F(WidgetsTest, ScrollViewKeepsItsContentOverTheViewportAndStops) {
  AddEventSystem();
  RectTransform& scroll = Add("scores", {0, 0}, {400, 300});
  ScrollRect& view = scroll.game_object().AddComponent<ScrollRect>();
  scroll.game_object().AddComponent<Image>();  // the background that takes the wheel
  RectTransform& viewport = Add("Viewport", {0, 0}, {0, 0}, &scroll.game_object());
  // Anchors at opposite corners with a zero size make the viewport fill the 400 x 300 view.
  viewport.SetAnchors({0, 0}, {1, 1});
  viewport.game_object().AddComponent<RectMask2D>();
  RectTransform& content = Add("Content", {0, 0}, {0, 1000}, &viewport.game_object());
  // The content spans the viewport's width and hangs from its top edge. With the pivot at the top
  // as well, y 0 shows the top of the content and a larger y moves it up. The range is 0 to 1000 -
  // 300 = 700.
  content.SetAnchors({0, 1}, {1, 1});
  content.SetPivot({0.5f, 1});
  content.SetAnchoredPosition({0, 0});
  // No content path was set, so the view has to find the content below its viewport by itself.
  ASSERT_EQ(view.content(), &content);

  // The sideways 50 is dropped. The next call would reach 200 + 2000 = 2200 and is held at 700;
  // the one after it is held at 0.
  view.Scroll({50, 200});
  EXPECT_EQ(content.anchored_position(), (Vec2{0, 200})) << "vertical only";
  view.Scroll({0, 2000});
  EXPECT_EQ(content.anchored_position(), (Vec2{0, 700})) << "no gap below the content";
  view.Scroll({0, -5000});
  EXPECT_EQ(content.anchored_position(), (Vec2{0, 0})) << "no gap above it";

  view.SetVelocity({0, 600});
  host_.Step(10);
  const float moved = content.anchored_position().y;
  EXPECT_GT(moved, 0);
  view.StopMovement();
  host_.Step(10);
  // Exact equality is meant: once stopped, ten more frames may not move the content at all.
  EXPECT_EQ(content.anchored_position().y, moved);
  EXPECT_EQ(view.velocity(), (Vec2{0, 0}));

  // Goes by screen position instead of calling the view directly; (640, 360) is the centre of the
  // screen and of the view. The result tells whether something there took the scroll.
  EXPECT_TRUE(ui().Scroll({640, 360}, {0, 100}));
  EXPECT_EQ(content.anchored_position().y, moved + 100);
}

// A score table: a 400 x 300 viewport over 20 rows of 50 units, each a button.
struct Table {
  RectTransform* view;
  RectTransform* content;
  // The buttons' listeners point into this array, so the table must stay in place for as long as
  // rows can be clicked.
  int clicks[20] = {};
};

TEST_F(WidgetsTest, AScrollViewTakesDragsAndTheWheelAnywhereOverItAndStopsAtBothEnds) {
  AddEventSystem();
  Table t;
  t.view = &Add("scores", {0, 0}, {400, 300});
  t.view->game_object().AddComponent<RectMask2D>();
  t.view->game_object().AddComponent<ScrollRect>().SetContentPath("rows");
  t.content = &Add("rows", {0, 0}, {400, 1000}, &t.view->game_object());
  t.content->SetAnchors({0.5f, 1}, {0.5f, 1});
  t.content->SetPivot({0.5f, 1});
  // Row positions count from the content's centre: the first at 475 lies 25 below the top edge,
  // the last at 475 - 950 = -475 lies 25 above the bottom edge, so the 50 high rows fill the 1000
  // units without gaps.
  for (int i = 0; i < 20; ++i)
    AddButton("row" + std::to_string(i + 1), {0, 475.0f - 50.0f * static_cast<float>(i)}, {360, 50},
              &t.clicks[i], &t.content->game_object());
  // The view spans y 210..510 on the screen: row 1 at its top, y 485; x 440..840, the rows
  // 460..820.
  auto y = [&] { return t.content->anchored_position().y; };

  // A press that moves less than the threshold is still a tap on the row.
  ui().PointerDown({640, 485});
  // Three across and four up is a distance of 5, which stays below the drag threshold.
  ui().PointerMove({643, 489});
  ui().PointerUp({643, 489});
  EXPECT_EQ(t.clicks[0], 1);
  EXPECT_EQ(y(), 0);

  // A drag from a row moves the content with the pointer and clicks nothing.
  ui().PointerDown({640, 485});
  ui().PointerMove({640, 500});
  EXPECT_TRUE(ui().dragging());
  ui().PointerMove({640, 585});
  ui().PointerUp({640, 585});
  // The full 585 - 485 = 100 counts from the press, including the first 15 units that started the
  // drag.
  EXPECT_EQ(y(), 100);
  // Still the one click from the tap before.
  EXPECT_EQ(t.clicks[0], 0 + 1);
  EXPECT_FALSE(ui().dragging());
  // From between the rows, too (the view's margin beside them), and past the end it stops.
  ui().PointerDown({450, 300});
  ui().PointerMove({450, 1300});
  ui().PointerUp({450, 1300});
  EXPECT_EQ(y(), 700) << "the last row at the bottom of the view";

  // The wheel: a turn away from the user moves back up, and it stops at the top.
  const float step = 120;
  // One turn is 120 units, so 700 becomes 580; a hundred turns would overshoot the top by far and
  // are held at 0.
  EXPECT_TRUE(ui().ScrollWheel({640, 360}, {0, 1}));
  EXPECT_EQ(y(), 700 - step);
  EXPECT_TRUE(ui().ScrollWheel({640, 360}, {0, 100}));
  EXPECT_EQ(y(), 0);
  // The point lies outside the view's 440..840 by 210..510, so no view takes the wheel.
  EXPECT_FALSE(ui().ScrollWheel({100, 100}, {0, -1})) << "nothing to scroll there";

  // Through the frame's input, as the window hands it over.
  engine().input().AddPointer({PointerPhase::kScroll, {640, 360}, {0, -2}});
  // The queued pointer event takes effect during this frame; two turns towards the user move the
  // content from 0 to 240.
  host_.Step(1);
  EXPECT_EQ(y(), 2 * step);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(t.clicks[i], i == 0 ? 1 : 0) << i;
}

TEST_F(WidgetsTest, GuiTextDrawsAtItsViewportPositionBeforeTheCanvases) {
  Add("panel").game_object().AddComponent<Image>();
  SceneObject& o = engine().CreateObject("legacy");
  // The position is a fraction of the screen: half of 1280 x 720 gives the centre (640, 360)
  // expected below.
  o.transform().SetPosition({0.5f, 0.5f, 0});
  GuiText& t = o.AddComponent<GuiText>();
  t.SetText("Loading");
  // Anchored by its middle, the text has its centre at that position whatever its measured size.
  t.SetAnchor(TextAnchor::kMiddleCenter);
  host_.Step();
  // The panel was created first, yet the legacy text has to lead the list and so is drawn behind
  // it.
  const DrawCommand& first = ui().draw_list().front();
  EXPECT_EQ(first.object, o.id());
  EXPECT_EQ(first.text, "Loading");
  EXPECT_NEAR(first.bounds.center().x, 640, 1e-3f);
  EXPECT_NEAR(first.bounds.center().y, 360, 1e-3f);
}

TEST_F(WidgetsTest, MeshRenderersShareTheirMaterialAndTheRendererFindsThem) {
  auto english = std::make_shared<Material>("sign_en", Color{1, 1, 1, 1});
  SceneObject& a = engine().CreateObject("sign");
  SceneObject& b = engine().CreateObject("sign2");
  a.AddComponent<MeshRenderer>().SetSharedMaterial(english);
  b.AddComponent<MeshRenderer>().SetSharedMaterial(english);
  a.AddComponent<TextMesh>().SetText("EXIT");
  // Both renderers hold the same material, so a change made through this pointer shows on the
  // second sign without touching it.
  english->SetColor({1, 0, 0, 1});
  EXPECT_EQ(b.GetComponent<MeshRenderer>()->shared_material()->color(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(ui().mesh_renderers().size(), 2u);
  EXPECT_EQ(ui().text_meshes().size(), 1u);
  // An inactive object drops out of the renderer's list although its component still exists.
  b.SetActive(false);
  EXPECT_EQ(ui().mesh_renderers().size(), 1u);
}

// The engine copies only copy-constructible components into clones.
static_assert(std::is_copy_constructible_v<RectTransform> && std::is_copy_constructible_v<Canvas> &&
              std::is_copy_constructible_v<Image> && std::is_copy_constructible_v<RawImage> &&
              std::is_copy_constructible_v<Text> && std::is_copy_constructible_v<CanvasGroup> &&
              std::is_copy_constructible_v<Outline> &&
              std::is_copy_constructible_v<ContentSizeFitter> &&
              std::is_copy_constructible_v<RectMask2D> && std::is_copy_constructible_v<Button> &&
              std::is_copy_constructible_v<EventSystem> &&
              std::is_copy_constructible_v<InputField> &&
              std::is_copy_constructible_v<ScrollRect> && std::is_copy_constructible_v<GuiText> &&
              std::is_copy_constructible_v<TextMesh> &&
              std::is_copy_constructible_v<MeshRenderer> && std::is_copy_constructible_v<Animator>);

TEST_F(WidgetsTest, ACopiedTreeDrawsAndClicksLikeItsOriginal) {
  AddEventSystem();
  int clicks = 0;
  Button& original = AddButton("play", {-200, 0}, {100, 50}, &clicks);
  Text& caption =
      Add("caption", {}, {90, 40}, &original.game_object()).game_object().AddComponent<Text>();
  caption.SetText("Play");
  // Set before cloning, so that the copy has to take over the state; the copy is enabled later on
  // its own.
  original.SetInteractable(false);
  SceneObject& copy = engine().Clone(original.game_object());
  copy.SetParent(&canvas_object(), false);
  // Moves the copy 400 units away from the original, so the two 100 wide buttons don't overlap
  // when clicked.
  copy.GetComponent<RectTransform>()->SetAnchoredPosition({200, 0});
  Button& copied = *copy.GetComponent<Button>();
  EXPECT_FALSE(copied.interactable());
  copied.SetInteractable(true);
  host_.Step();
  ASSERT_NE(ui().FindDraw(*copy.FindChild("caption")), nullptr);
  EXPECT_EQ(ui().FindDraw(*copy.FindChild("caption"))->text, "Play");
  EXPECT_TRUE(ui().Click(copied).ok());
  // The copied listener holds the same pointer as the original's, so a click on the copy raises
  // this same counter.
  EXPECT_EQ(clicks, 1) << "the binding came along with the copy";
  // Enabling the copy did not reach the original, which still refuses the tap.
  EXPECT_EQ(ui().Click(original).status, TapStatus::kNotInteractable);
}

}  // namespace
}  // namespace engine
