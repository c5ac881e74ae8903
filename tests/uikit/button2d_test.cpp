// Animated buttons: slides, pushes, the follow and scale steps and the two looks.
#include "ui/button2d.h"

#include <gtest/gtest.h>

#include "tests/uikit/uikit_fixture.h"
#include "ui/ui_element.h"

namespace uikit::testing {
namespace {

using engine::Vec2;

// Follows a button's position, scale and look over single frames. Add places a picture button at
// its rest position and a marker that gives the direction of slides and pushes. While a slide runs
// it sets the position; afterwards a follow step moves the rect a tenth of the gap to its target
// each frame. Permission to push is static and shared by the buttons, whereas the lock belongs to
// one button.
class Button2DTest : public KitTest {
 protected:
  // A button with a picture resting at `rest` and its marker at `marker`.
  Button2D& Add(const std::string& name, Vec2 rest, Vec2 marker) {
    engine::RectTransform& m = Rect(name + "-marker", marker);
    m.game_object().AddComponent<Button2DVector>();
    engine::RectTransform& r = Rect(name, rest);
    auto& image = r.game_object().AddComponent<engine::Image>();
    auto& button = r.game_object().AddComponent<Button2D>();
    button.uiImage = &image;
    button.vector = &m;
    return button;
  }
  // Reads the rect that the button moves. Add does not set uiRect; the button finds it for itself.
  static Vec2 At(const Button2D& b) { return b.uiRect->anchored_position(); }
};

TEST_F(Button2DTest, ShowEntersFromTwoHundredUnitsFromTheOriginAndHideLeavesTowardsTheMarker) {
  Button2D& b = Add("b", {120, 0}, {120, 80});
  b.Show();
  const Vec2 entry{166.410f, 110.940f};  // 200 * normalised(120, 80)
  EXPECT_TRUE(Near({b.currentPos.x, b.currentPos.y}, entry));
  host_.Step();
  // The slide is even and lasts 0.25 s, which is 16 frames of 1/64 s, so the first frame covers a
  // sixteenth of the way.
  EXPECT_TRUE(Near(At(b), entry + (Vec2{120, 0} - entry) / 16));
  StepSeconds(0.25);
  EXPECT_EQ(At(b), Vec2(120, 0));
  EXPECT_FALSE(b.action);
  b.Hide();
  StepSeconds(0.25 + kDt);
  // Leaving takes its direction from the rest position, not from the origin: (120, 80) - (120, 0)
  // points straight up, and 200 units of that end at (120, 200).
  EXPECT_TRUE(Near(At(b), {120, 200}));
  StepSeconds(0.5);
  EXPECT_TRUE(Near(At(b), {120, 200})) << "the follow step holds the end point";
}

TEST_F(Button2DTest, PushesMoveTheFollowTargetOnlyWhenAllowed) {
  Button2D& b = Add("b", {120, 0}, {120, 80});
  b.Show();
  StepSeconds(0.25 + kDt);
  b.Push(true);
  StepSeconds(0.5);
  EXPECT_EQ(At(b), Vec2(120, 0)) << "pushes are not allowed";
  // PushNow needs no permission. The target is 100 units from rest towards the marker, (120, 100);
  // a tenth of the gap gives 10, then 10 + 90 / 10 = 19.
  b.PushNow(true);
  host_.Step();
  EXPECT_TRUE(Near(At(b), {120, 10}));
  host_.Step();
  EXPECT_TRUE(Near(At(b), {120, 19}));
  StepSeconds(2);
  EXPECT_TRUE(Near(At(b), {120, 100}));
  struct Back {
    void (Button2D::*push)(bool);
  };
  // Taking a push back works through both calls, although PlayLocked has not yet allowed pushes at
  // this point.
  for (Back back : {Back{&Button2D::Push}, Back{&Button2D::PushNow}}) {
    b.PushNow(true);
    StepSeconds(2);
    (b.*back.push)(false);
    StepSeconds(2);
    EXPECT_TRUE(Near(At(b), {120, 0}));
  }
  Button2D::PlayLocked(true);
  b.Push(true);
  StepSeconds(2);
  EXPECT_TRUE(Near(At(b), {120, 100}));
}

TEST_F(Button2DTest, APushDuringASlideIsIgnored) {
  Button2D& b = Add("b", {120, 0}, {120, 80});
  b.Show();
  host_.Step();
  b.PushNow(true);
  // Waits past the end of the slide, which shows that the push was dropped and not kept for later.
  StepSeconds(1);
  EXPECT_TRUE(Near(At(b), {120, 0}));
}

TEST_F(Button2DTest, AButtonNeverShownFollowsTheOriginATenthOfTheWayAFrame) {
  Button2D& b = Add("b", {120, 0}, {120, 80});
  // Without a show the follow target is the origin, so each frame keeps nine tenths of the
  // distance: 120, 108, 97.2.
  host_.Step();
  EXPECT_TRUE(Near(At(b), {108, 0}));
  host_.Step();
  EXPECT_TRUE(Near(At(b), {97.2f, 0}));
}

TEST_F(Button2DTest, LookFollowsTheLockAndTheScaleEasesAFifthOfTheGapAFrame) {
  Button2D& b = Add("b", {0, 0}, {0, 80});
  auto normal = engine::Sprite::Create(engine::Texture::Solid(2, 2, {1, 1, 1, 1}), "normal");
  auto pressed = engine::Sprite::Create(engine::Texture::Solid(2, 2, {1, 0, 0, 1}), "pressed");
  b.normalSpr = normal;
  b.pressedSpr = pressed;
  engine::RectTransform& caption = Rect("caption", {}, &b.game_object());
  auto& text = caption.game_object().AddComponent<engine::Text>();
  auto& outline = caption.game_object().AddComponent<engine::Outline>();
  outline.set_enabled(false);
  b.uiText = &text;
  b.uiTextGlow = &outline;
  host_.Step();  // start step: the caption's rect moves and scales
  // With a caption set, uiRect becomes the caption's rect, so position and scale changes act on
  // the caption and not on the button's picture.
  ASSERT_EQ(b.uiRect.Get(), caption.game_object().GetComponent<engine::RectTransform>());

  b.SetState(true);
  EXPECT_FALSE(outline.enabled()) << "an unlocked button keeps its look";
  EXPECT_EQ(b.uiImage->sprite(), nullptr);
  b.Locked(true);
  EXPECT_EQ(b.uiImage->sprite(), pressed);
  EXPECT_FLOAT_EQ(b.uiImage->color().a, 1);
  EXPECT_FLOAT_EQ(text.color().a, 1);
  EXPECT_TRUE(outline.enabled());
  host_.Step();
  // The locked scale heads for 1.2: 1 + 0.2 / 5 = 1.04, then 1.04 + 0.16 / 5 = 1.072.
  EXPECT_NEAR(caption.local_scale().x, 1.04f, 1e-5f);
  host_.Step();
  EXPECT_NEAR(caption.local_scale().y, 1.072f, 1e-5f);

  b.Locked(false);
  EXPECT_EQ(b.uiImage->sprite(), normal);
  EXPECT_FLOAT_EQ(text.color().a, 0.6f);
  EXPECT_FALSE(outline.enabled());
  // Long enough for the easing to come back to 1; it closes a share of the gap per frame, hence
  // the tolerance.
  StepSeconds(2);
  EXPECT_NEAR(caption.local_scale().x, 1, 1e-4f);
}

TEST_F(Button2DTest, TheCaptionsOwnOutlineReplacesTheOneSetInTheScene) {
  // Without an outline of its own the caption ends up with none: the start step clears the
  // reference set in the scene instead of keeping it.
  for (bool caption_has_outline : {true, false}) {
    Button2D& b = Add("b", {0, 0}, {0, 80});
    engine::RectTransform& caption = Rect("caption", {}, &b.game_object());
    b.uiText = &caption.game_object().AddComponent<engine::Text>();
    engine::Outline* own =
        caption_has_outline ? &caption.game_object().AddComponent<engine::Outline>() : nullptr;
    b.uiTextGlow = &Rect("elsewhere").game_object().AddComponent<engine::Outline>();
    host_.Step();
    EXPECT_EQ(b.uiTextGlow.Get(), own);
  }
}

TEST_F(Button2DTest, HidingOneButtonUnlocksItAndForbidsPushesForAll) {
  Button2D& a = Add("a", {0, 0}, {0, 80});
  Button2D& other = Add("other", {0, 0}, {0, 80});
  host_.Step();
  Button2D::PlayLocked(true);
  a.Locked(true);
  // Hiding a also takes back the permission that PlayLocked gave, so the push on the other button
  // does nothing until PlayLocked is called again.
  a.Hide();
  EXPECT_FALSE(a.locked);
  EXPECT_FLOAT_EQ(a.uiImage->color().a, 0.6f);
  other.Push(true);
  StepSeconds(1);
  EXPECT_EQ(At(other), Vec2(0, 0));
  Button2D::PlayLocked(true);
  other.Push(true);
  StepSeconds(2);
  EXPECT_TRUE(Near(At(other), {0, 100}));
}

TEST_F(Button2DTest, TheScalesZIsOneAfterEveryFrame) {
  Button2D& b = Add("b", {0, 0}, {0, 80});
  b.uiImage->game_object().transform().SetLocalScale({1, 1, 7});
  host_.Step();
  EXPECT_EQ(b.uiRect->local_scale().z, 1);
  // A second change after the start step shows that z is written again in later frames and not
  // just once.
  b.uiRect->SetLocalScale({1, 1, 0});
  host_.Step();
  EXPECT_EQ(b.uiRect->local_scale().z, 1);
}

}  // namespace
}  // namespace uikit::testing
