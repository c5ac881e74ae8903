// Tweens: eased moves and fades on the real-time clock, and replacement.
#include "engine/core/time.h"
#include "tests/ui/ui_fixture.h"

namespace engine {
namespace {

using TweenTest = UiTest;

TEST_F(TweenTest, MoveEasesInCubicOnRealTimeWhileTheGameClockStands) {
  RectTransform& r = Add("notice", {0, 0}, {200, 40});
  Time::SetTimeScale(0);
  Tween::MoveLocal(r.game_object(), {0, 80, 0}, 1.0, Ease::kInCubic);
  struct Sample {
    int frames;  // of 1/60 s each, from the start
    float y;
  };
  // position = start + (destination - start) * f^3
  const Sample samples[] = {{0, 0}, {30, 80 * 0.125f}, {60, 80}};
  int stepped = 0;
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.frames);
    host_.Step(s.frames - stepped);
    stepped = s.frames;
    EXPECT_NEAR(r.local_position().y, s.y, 1e-3f);
    EXPECT_NEAR(r.anchored_position().y, s.y, 1e-3f);
  }
  EXPECT_EQ(Time::time(), 0) << "the game clock stood still throughout";
  EXPECT_FALSE(Tween::IsTweening(r.game_object()));
  host_.Step(10);
  EXPECT_EQ(r.local_position().y, 80) << "a finished move lets go of the object";
}

TEST_F(TweenTest, ProgressCountsFromTheTweensOwnStart) {
  RectTransform& r = Add("notice", {0, 0}, {200, 40});
  host_.Step();
  Tween::MoveLocal(r.game_object(), {0, 80, 0}, 1.0, Ease::kInCubic);
  host_.Step();
  EXPECT_GT(r.local_position().y, 0);
  EXPECT_LT(r.local_position().y, 0.01f);
}

TEST_F(TweenTest, ANewTweenOfTheSameObjectAndPropertyReplacesTheRunningOne) {
  RectTransform& r = Add("notice", {0, 0}, {200, 40});
  Text& text = r.game_object().AddComponent<Text>();
  Tween::MoveLocal(r.game_object(), {0, 80, 0}, 1.0, Ease::kLinear);
  Tween::Fade(r.game_object(), 0, 1.0);
  host_.Step(30);
  EXPECT_NEAR(r.local_position().y, 40, 1e-3f);

  // Jump back and rise again, as a second message does; the fade goes on untouched.
  r.SetLocalPosition({0, 0, 0});
  Tween::MoveLocal(r.game_object(), {0, 80, 0}, 1.0, Ease::kLinear);
  EXPECT_EQ(ui().tween_count(), 2u);
  host_.Step(30);
  EXPECT_NEAR(r.local_position().y, 40, 1e-3f);
  EXPECT_NEAR(text.color().a, 0, 1e-3f);

  // A replacement starts from where the object is.
  Tween::MoveLocal(r.game_object(), {0, -40, 0}, 0.5, Ease::kLinear);
  host_.Step(15);
  EXPECT_NEAR(r.local_position().y, 0, 1e-3f);
}

TEST_F(TweenTest, AFadeActsOnTheObjectAlone) {
  // A text alone: its colour's alpha, red, green and blue kept; a child's own text is untouched.
  SceneObject& notice = Add("notice").game_object();
  Text& text = notice.AddComponent<Text>();
  text.SetColor({0.2f, 0.4f, 0.6f, 1});
  Text& child = Add("child", {}, {10, 10}, &notice).game_object().AddComponent<Text>();
  child.SetColor({1, 1, 1, 1});
  // An icon with a canvas group: the group's alpha, the colours untouched.
  SceneObject& icon = Add("icon").game_object();
  CanvasGroup& group = icon.AddComponent<CanvasGroup>();
  Image& picture = icon.AddComponent<Image>();

  Tween::Fade(notice, 0, 1.0);
  Tween::Fade(icon, 0.5f, 2.0);
  host_.Step(60);
  EXPECT_NEAR(text.color().a, 0, 1e-4f);
  EXPECT_EQ(text.color().g, 0.4f);
  EXPECT_EQ(child.color().a, 1);
  EXPECT_NEAR(group.alpha(), 0.75f, 1e-3f);
  EXPECT_EQ(picture.color().a, 1);

  // Nothing to fade: logged, nothing started.
  SceneObject& bare = Add("bare").game_object();
  host_.ClearLog();
  EXPECT_EQ(Tween::Fade(bare, 0, 1), 0u);
  EXPECT_EQ(host_.log_lines().size(), 1u);
}

TEST_F(TweenTest, ZeroDurationJumpsAndDestroyedObjectsDropTheirTweens) {
  RectTransform& r = Add("a", {0, 0}, {10, 10});
  Tween::MoveLocal(r.game_object(), {5, 6, 0}, 0, Ease::kInCubic);
  EXPECT_EQ(r.local_position(), (Vec3{5, 6, 0}));
  EXPECT_FALSE(Tween::IsTweening(r.game_object()));

  RectTransform& doomed = Add("doomed", {0, 0}, {10, 10});
  Tween::MoveLocal(doomed.game_object(), {0, 80, 0}, 1.0);
  engine().Destroy(doomed.game_object());
  host_.Step(2);
  EXPECT_EQ(ui().tween_count(), 0u);

  // A plain object moves its Transform.
  SceneObject& plain = engine().CreateObject("plain");
  Tween::MoveLocal(plain, {0, 0, 10}, 0.5, Ease::kLinear);
  host_.Step(15);
  EXPECT_NEAR(plain.transform().local_position().z, 5, 1e-3f);
  Tween::Cancel(plain);
  host_.Step(15);
  EXPECT_NEAR(plain.transform().local_position().z, 5, 1e-3f);
}

}  // namespace
}  // namespace engine
