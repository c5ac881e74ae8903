// Rect layout on the screen, the Transform link, fitters, canvas groups and the draw list.
#include <cmath>

#include "tests/ui/ui_fixture.h"

namespace engine {
namespace {

// Checks where rects land on the screen and what the draw list says about them. The tests hang
// rects under a canvas laid out for 1280 x 720, change anchors, sizes, scales or components, and
// read the results back. Screen rects and canvas scales answer at once, while fitted sizes and
// draw commands are read after a step, which runs the layout pass. Expected rects are x, y, width
// and height, with x and y at the bottom-left corner and y growing upwards. The cases declared
// here feed the first test, which places each of them on two screen sizes.
struct PlacementCase {
  const char* name;
  Vec2 anchor_min, anchor_max, pivot, position, size;
  Rect at_720p;   // screen rect on 1280 x 720
  Rect at_1080p;  // screen rect on 1920 x 1080 (the canvas scales by 1.5)
};

// In "top left" the anchor is the corner (0, 720) and the position moves the rect's own top-left
// corner to (10, 700), so with a height of 50 its bottom is at 650. In "stretched" the size is
// added to the span between the anchors: 1280 - 20 gives 1260, centred, so it starts at 10.
const PlacementCase kPlacements[] = {
    {"middle",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {100, 50},
     {200, 100},
     {640, 360, 200, 100},
     {960, 540, 300, 150}},
    {"top left",
     {0, 1},
     {0, 1},
     {0, 1},
     {10, -20},
     {100, 50},
     {10, 650, 100, 50},
     {15, 975, 150, 75}},
    {"stretched",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-20, -20},
     {10, 10, 1260, 700},
     {15, 15, 1890, 1050}},
    {"bottom right",
     {1, 0},
     {1, 0},
     {1, 0},
     {-5, 5},
     {50, 50},
     {1225, 5, 50, 50},
     {1837.5f, 7.5f, 75, 75}},
    {"bottom strip",
     {0, 0},
     {1, 0},
     {0.5f, 0},
     {0, 0},
     {0, 40},
     {0, 0, 1280, 40},
     {0, 0, 1920, 60}},
};

using LayoutTest = UiTest;

TEST_F(LayoutTest, ScreenRectsFollowAnchorsOnTwoScreenSizes) {
  for (const PlacementCase& c : kPlacements) {
    SCOPED_TRACE(c.name);
    RectTransform& r = Add(c.name);
    r.SetAnchors(c.anchor_min, c.anchor_max);
    r.SetPivot(c.pivot);
    r.SetSizeDelta(c.size);
    r.SetAnchoredPosition(c.position);
    engine().SetScreenSize(1280, 720);
    ExpectRectNear(r.ScreenRect(), c.at_720p);
    engine().SetScreenSize(1920, 1080);
    ExpectRectNear(r.ScreenRect(), c.at_1080p);
    // The anchored position is kept; the layout pass puts the drawing where the rect says.
    EXPECT_EQ(r.anchored_position(), c.position);
    // The image is there to give the rect an entry in the draw list.
    r.game_object().AddComponent<Image>();
    host_.Step();
    ASSERT_NE(ui().FindDraw(r.game_object()), nullptr);
    ExpectRectNear(ui().FindDraw(r.game_object())->bounds, c.at_1080p);
    Engine& e = engine();
    e.Destroy(r.game_object());
    // The object is gone and the screen back at its first size before the next row starts.
    e.SetScreenSize(1280, 720);
    host_.Step();
  }
}

TEST_F(LayoutTest, CanvasScalesByWidthAndHeightAndKeepsAConstantScaleWhenAsked) {
  engine().SetScreenSize(1024, 768);
  // Halfway between the width's scale (0.8) and the height's (1.0667), logarithmically.
  const float expected = std::sqrt(0.8f * (768.0f / 720.0f));
  EXPECT_NEAR(canvas_.ScaleFor(1024, 768), expected, 1e-5f);
  // The canvas measures the screen in its own units: at a scale of about 0.924, 1024 pixels are
  // about 1108.5 units.
  EXPECT_NEAR(canvas_.size().x, 1024 / expected, 1e-2f);
  // At 0 the width alone decides: 1024 / 1280 is 0.8, and the height plays no part.
  canvas_.SetMatchWidthOrHeight(0);
  EXPECT_NEAR(canvas_.ScaleFor(1024, 768), 0.8f, 1e-6f);

  // Expand fits the reference inside any screen: the tighter side sets the scale.
  canvas_.SetScaleMode(CanvasScaleMode::kExpand);
  EXPECT_NEAR(canvas_.ScaleFor(1024, 768), 0.8f, 1e-6f);
  // The two sides give 2560 / 1280 = 2 and 1080 / 720 = 1.5, and the smaller one wins. On the
  // upright screen below it is the width again, 720 / 1280.
  EXPECT_NEAR(canvas_.ScaleFor(2560, 1080), 1.5f, 1e-6f);
  EXPECT_NEAR(canvas_.ScaleFor(720, 1280), 0.5625f, 1e-6f);
  engine().SetScreenSize(720, 1280);
  EXPECT_NEAR(canvas_.size().x, 1280, 1e-2f);
  // The height has units to spare here: 1280 / 0.5625 is about 2276.
  EXPECT_GT(canvas_.size().y, 720);

  canvas_.SetScaleMode(CanvasScaleMode::kConstantPixelSize);
  canvas_.SetScaleFactor(2);
  engine().SetScreenSize(1280, 720);
  RectTransform& r = Add("box", {100, 50}, {200, 100});
  // One unit is two pixels: the middle of the box lies (200, 100) pixels from (640, 360), at (840,
  // 460), and half of 400 x 200 off that gives the corner.
  ExpectRectNear(r.ScreenRect(), {640, 360, 400, 200});
}

TEST_F(LayoutTest, ChildrenFollowTheScaleRotationAndSizeOfTheirParents) {
  RectTransform& parent = Add("parent", {0, 0}, {200, 100});
  RectTransform& child = Add("child", {0, 0}, {20, 10}, &parent.game_object());
  child.SetAnchors({0, 0}, {0, 0});
  child.SetPivot({0, 0});
  // With anchors and pivot at (0, 0) the child sits in the parent's bottom-left corner, which is
  // at (640 - 100, 360 - 50).
  ExpectRectNear(child.ScreenRect(), {540, 310, 20, 10});

  parent.SetLocalScale({2, 2, 1});
  // The parent grows about its middle, so that corner moves out to (640 - 200, 360 - 100), and the
  // child doubles with it.
  ExpectRectNear(child.ScreenRect(), {440, 260, 40, 20});

  parent.SetLocalScale({1, 1, 1});
  // The turn is counterclockwise: the corner's offset (-100, -50) becomes (50, -100), which is
  // (690, 260) on the screen. The child then stands upright and reaches 10 to the left, so its
  // rect starts at 680.
  parent.SetLocalEulerAngles({0, 0, 90});
  // A quarter turn about the parent's middle: its bottom-left corner goes to the bottom right.
  ExpectRectNear(child.ScreenRect(), {680, 260, 10, 20}, 1e-2f);

  // A child stretched over its parent follows the parent's size.
  parent.SetLocalEulerAngles({0, 0, 0});
  RectTransform& fill = Add("fill", {0, 0}, {0, 0}, &parent.game_object());
  fill.SetAnchors({0, 0}, {1, 1});
  parent.SetSizeDelta({300, 80});
  // A size delta of zero makes the child exactly as large as its parent: 640 - 150 is 490 and 360
  // - 40 is 320.
  ExpectRectNear(fill.ScreenRect(), {490, 320, 300, 80});
}

TEST_F(LayoutTest, LocalPositionAndAnchoredPositionAreOnePosition) {
  RectTransform& r = Add("corner", {10, -20}, {100, 50});
  r.SetAnchors({0, 1}, {0, 1});
  r.SetPivot({0, 1});
  r.SetAnchoredPosition({10, -20});
  // The canvas's middle is the origin of its children's space; the top-left corner is (-640, 360).
  EXPECT_EQ(r.local_position(), (Vec3{-630, 340, 0}));

  r.transform().SetLocalPosition({-600, 300, 5});
  // Seen from the corner (-640, 360), the point (-600, 300) is 40 to the right and 60 down. The
  // depth of 5 has no part in the anchored position and is checked further down.
  EXPECT_EQ(r.anchored_position(), (Vec2{40, -60}));
  ExpectRectNear(r.ScreenRect(), {40, 610, 100, 50});

  // A taller screen makes the canvas taller in its units: the local position follows the
  // corner, the anchored position stays.
  engine().SetScreenSize(1280, 1024);
  host_.Step();
  const Vec2 size = canvas_.size();
  // The scale is the root of 1 x 1.4222, about 1.193, so the canvas is about 1073 x 859 units:
  // taller than before, but also narrower.
  EXPECT_GT(size.y, 800);
  EXPECT_EQ(r.anchored_position(), (Vec2{40, -60}));
  EXPECT_NEAR(r.local_position().x, -size.x / 2 + 40, 1e-3f);
  EXPECT_NEAR(r.local_position().y, size.y / 2 - 60, 1e-3f);
  EXPECT_EQ(r.local_position().z, 5);

  // A rect placed only through its Transform before it was laid out keeps that place.
  SceneObject& placed = engine().CreateObject("placed", &canvas_object());
  placed.transform().SetLocalPosition({100, 50, 0});
  // The rect is added after the place was set and has to take it over, not reset it. It hangs from
  // the canvas's middle, so both positions read the same.
  RectTransform& late = placed.AddComponent<RectTransform>();
  host_.Step();
  EXPECT_EQ(late.local_position(), (Vec3{100, 50, 0}));
  EXPECT_EQ(late.anchored_position(), (Vec2{100, 50}));
}

TEST_F(LayoutTest, FitterFollowsItsTextInTheFramesLayout) {
  RectTransform& r = Add("label", {0, 0}, {10, 30});
  Text& text = r.game_object().AddComponent<Text>();
  auto& fitter = r.game_object().AddComponent<ContentSizeFitter>();
  // The vertical fit is left alone, which the height check below relies on.
  fitter.SetHorizontalFit(ContentSizeFitter::FitMode::kPreferredSize);
  text.SetText("Harlowmead");
  EXPECT_EQ(r.rect().width, 10) << "the fitter acts in the layout pass, not at once";
  host_.Step();
  const float short_width = r.rect().width;
  EXPECT_NEAR(short_width, text.preferred_width(), 1e-4f);
  EXPECT_GT(short_width, 50);

  text.SetText("Harlowmead Harlowmead");
  host_.Step();
  // Two words and a space should be a little over twice as wide as one word; 1.9 leaves some
  // slack.
  EXPECT_GT(r.rect().width, 1.9f * short_width);
  EXPECT_EQ(r.rect().height, 30) << "the vertical size was left unconstrained";

  fitter.SetHorizontalFit(ContentSizeFitter::FitMode::kMinSize);
  host_.Step();
  // The minimum width of a text is zero, so fitting to it closes the rect.
  EXPECT_EQ(r.rect().width, 0);

  // A stretched rect gets the size beyond its anchors' span that makes its width right.
  r.SetAnchors({0, 0.5f}, {0.5f, 0.5f});
  fitter.SetHorizontalFit(ContentSizeFitter::FitMode::kPreferredSize);
  host_.Step();
  EXPECT_NEAR(r.rect().width, text.preferred_width(), 1e-3f);
  // The anchors span half of the 1280 wide canvas, so the size delta is the text's width less 640,
  // which is negative for a narrower text.
  EXPECT_NEAR(r.size_delta().x, text.preferred_width() - 640, 1e-3f);
}

TEST_F(LayoutTest, CanvasGroupAlphasMultiplyIntoTheDrawList) {
  SceneObject& outer = Add("outer").game_object();
  outer.AddComponent<CanvasGroup>().SetAlpha(0.5f);
  SceneObject& inner = Add("inner", {}, {100, 100}, &outer).game_object();
  auto& inner_group = inner.AddComponent<CanvasGroup>();
  inner_group.SetAlpha(0.5f);
  SceneObject& picture = Add("picture", {}, {10, 10}, &inner).game_object();
  picture.AddComponent<Image>().SetColor({1, 0, 0, 0.8f});
  SceneObject& label = Add("label", {}, {10, 10}, &outer).game_object();
  auto& text = label.AddComponent<Text>();
  text.SetText("Hi");
  text.SetColor({0, 1, 0, 1});
  SceneObject& apart = Add("apart").game_object();
  apart.AddComponent<Image>().SetColor({1, 1, 1, 0.8f});

  host_.Step();
  // The picture's own 0.8 is halved by both groups: 0.8 x 0.5 x 0.5 = 0.2. The label sits under
  // the outer group alone, and "apart" under neither. The groups change the alpha and leave the
  // colour as it was.
  EXPECT_NEAR(ui().FindDraw(picture)->color.a, 0.2f, 1e-6f);
  EXPECT_EQ(ui().FindDraw(picture)->color.r, 1);
  EXPECT_NEAR(ui().FindDraw(label)->color.a, 0.5f, 1e-6f);
  EXPECT_NEAR(ui().FindDraw(apart)->color.a, 0.8f, 1e-6f);

  inner_group.SetIgnoreParentGroups(true);
  host_.Step();
  // The inner group now shuts out the outer one, so a single halving of 0.8 is left.
  EXPECT_NEAR(ui().FindDraw(picture)->color.a, 0.4f, 1e-6f);

  inner_group.set_enabled(false);
  host_.Step();
  // A disabled group loses its alpha and also its shutting out of parents, so the outer half
  // counts again.
  EXPECT_NEAR(ui().FindDraw(picture)->color.a, 0.4f, 1e-6f) << "only the outer group is left";
}

TEST_F(LayoutTest, DrawListRunsCanvasesBySortOrderThenTreesDepthFirst) {
  SceneObject& a = Add("a").game_object();
  a.AddComponent<Image>();
  SceneObject& a1 = Add("a1", {}, {10, 10}, &a).game_object();
  a1.AddComponent<Image>();
  SceneObject& b = Add("b").game_object();
  b.AddComponent<Image>();
  SceneObject& hidden = Add("hidden").game_object();
  hidden.AddComponent<Image>();
  hidden.SetActive(false);

  Canvas& front = CreateCanvas(engine(), "Front");
  front.SetSortOrder(1);
  SceneObject& top = Add("top", {}, {10, 10}, &front.game_object()).game_object();
  top.AddComponent<Image>();
  Canvas& back = CreateCanvas(engine(), "Back");
  // This canvas is created last but drawn first, so the sort order decides and not the order of
  // creation.
  back.SetSortOrder(-1);
  SceneObject& bottom = Add("bottom", {}, {10, 10}, &back.game_object()).game_object();
  bottom.AddComponent<Image>();

  host_.Step();
  std::vector<std::string> order;
  // The list is narrowed to the objects named here. "hidden" is among them, so it would show up in
  // the order if it were drawn.
  for (const DrawCommand& d : ui().draw_list())
    for (SceneObject* o : {&a, &a1, &b, &hidden, &top, &bottom})
      if (d.object == o->id()) order.push_back(o->name());
  EXPECT_EQ(order, (std::vector<std::string>{"bottom", "a", "a1", "b", "top"}));
}

TEST_F(LayoutTest, DrawCommandsCarryPicturesTextsOutlinesAndClips) {
  auto texture = Texture::Solid(64, 32, {1, 1, 1, 1}, "strip");
  SceneObject& picture = Add("picture").game_object();
  picture.AddComponent<Image>().SetSprite(
      std::make_shared<Sprite>(texture, Rect{16, 0, 32, 16}, "half"));
  SceneObject& plain = Add("plain").game_object();
  plain.AddComponent<Image>();
  SceneObject& icon = Add("icon").game_object();
  icon.AddComponent<RawImage>().SetTexture(texture);

  SceneObject& view = Add("view", {0, 0}, {100, 100}).game_object();
  view.AddComponent<RectMask2D>();
  // The label reaches from 30 to 130 right of the view's middle, past the mask's edge at 50.
  SceneObject& label = Add("label", {80, 0}, {100, 20}, &view).game_object();
  auto& text = label.AddComponent<Text>();
  text.SetText("Score");
  text.SetFontSize(20);
  auto& outline = label.AddComponent<Outline>();
  // A disabled outline must leave no trace in the draw command, although the component is there.
  outline.set_enabled(false);
  engine().SetScreenSize(1920, 1080);

  host_.Step();
  // The commands found here are used up to the next step; after it the test looks them up again.
  const DrawCommand* p = ui().FindDraw(picture);
  EXPECT_EQ(p->kind, DrawKind::kImage);
  EXPECT_EQ(p->texture, texture.get());
  // The sprite takes 32 of 64 texels across, starting at 16, and 16 of 32 upwards, given here as
  // fractions of the texture.
  ExpectRectNear(p->uv, {0.25f, 0, 0.5f, 0.5f});
  EXPECT_EQ(ui().FindDraw(plain)->kind, DrawKind::kRect);
  EXPECT_EQ(ui().FindDraw(icon)->kind, DrawKind::kImage);
  const DrawCommand* t = ui().FindDraw(label);
  EXPECT_EQ(t->kind, DrawKind::kText);
  EXPECT_EQ(t->text, "Score");
  // Draw commands are in screen pixels, so at the scale of 1.5 a size of 20 becomes 30.
  EXPECT_FLOAT_EQ(t->font_size, 30);
  EXPECT_FALSE(t->outline);
  EXPECT_TRUE(t->clipped);
  // The clip is the view's rect: 100 units are 150 pixels, centred on (960, 540).
  ExpectRectNear(t->clip, {885, 465, 150, 150});

  outline.set_enabled(true);
  host_.Step();
  EXPECT_TRUE(ui().FindDraw(label)->outline);
  EXPECT_FLOAT_EQ(ui().FindDraw(label)->outline_distance.x, 1.5f);

  text.SetText("");
  host_.Step();
  EXPECT_EQ(ui().FindDraw(label), nullptr) << "an empty text draws nothing";
}

}  // namespace
}  // namespace engine
