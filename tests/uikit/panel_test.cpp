// Animated panels: slides along the direction marker, fades of the canvas group and delayed
// switch-off, all on the real-time clock. Every test runs with the game clock stopped, as in a
// paused level.
#include <gtest/gtest.h>

#include "tests/uikit/uikit_fixture.h"
#include "ui/ui_element.h"

namespace uikit::testing {
namespace {

using engine::Vec2;

// Drives a UiElement frame by frame and checks where the panel is, how opaque its group is and
// when its object switches off. The constructor stops the game clock, so progress seen here can
// come from the real-time clock alone. A frame lasts 1/64 s: the first step of a quarter-second
// slide covers 1/16 of its 200 units. Slides finish on the first frame past their duration and
// switch-offs one frame later, hence the waits with extra kDt.
class PanelTest : public KitTest {
 protected:
  PanelTest() {
    engine::Time::SetTimeScale(0);
    engine::RectTransform& marker = Rect("marker", {0, 50});
    marker.game_object().AddComponent<Button2DVector>();
    rect_ = &Rect("panel", kRest);
    panel_ = &rect_->game_object().AddComponent<UiElement>();
    panel_->vector = &marker;
  }
  Vec2 at() const { return rect_->anchored_position(); }

  static constexpr Vec2 kRest{100, 20};
  // The marker gives a direction, not a distance: it sits 50 units up, yet the panel is offset by
  // 200, so y is 20 + 200 = 220.
  static constexpr Vec2 kOffsetPoint{100, 220};  // 200 units along the marker
  engine::RectTransform* rect_ = nullptr;
  UiElement* panel_ = nullptr;
};

TEST_F(PanelTest, ShowSlidesInFromTheOffsetPointAndTheFirstFramePastAQuarterSecondEndsIt) {
  panel_->Show();
  host_.Step();
  EXPECT_TRUE(Near(at(), {100, 220 - 200.0f / 16}));
  StepSeconds(0.125 - kDt);
  EXPECT_TRUE(Near(at(), {100, 120}));
  StepSeconds(0.125);
  EXPECT_TRUE(Near(at(), kRest));
  EXPECT_TRUE(panel_->action) << "exactly 0.25 s is not past the end";
  // The frame past the end writes the rest position itself, so this comparison is exact where the
  // earlier ones need Near.
  host_.Step();
  EXPECT_EQ(at(), kRest);
  EXPECT_FALSE(panel_->action);
}

TEST_F(PanelTest, HideTurnsBackFromWhereThePanelIsAndShowRestartsAtTheOffsetPoint) {
  panel_->Show();
  StepSeconds(0.125);
  EXPECT_TRUE(Near(at(), {100, 120}));
  panel_->Hide();
  EXPECT_EQ(panel_->currentPos, engine::Vec3(100, 120, 0));
  // The way back takes the full quarter second however short it is: half of the remaining 100
  // units in 0.125 s gives 120 + 50 = 170.
  StepSeconds(0.125);
  EXPECT_TRUE(Near(at(), {100, 170}));
  StepSeconds(0.125 + kDt);
  EXPECT_EQ(at(), kOffsetPoint);

  panel_->Show();
  StepSeconds(0.25 + kDt);
  panel_->Hide();
  StepSeconds(0.125);
  EXPECT_TRUE(Near(at(), {100, 120}));
  panel_->Show();
  host_.Step();
  EXPECT_TRUE(Near(at(), {100, 220 - 200.0f / 16})) << "a show jumps to the offset point";
}

TEST_F(PanelTest, TheRestPositionIsTakenOnceWhateverMovesThePanelLater) {
  host_.Step();  // the start step takes it
  // Neither this move nor a second Init may replace the stored rest position, or the slide would
  // end at (-300, -300).
  rect_->SetAnchoredPosition({-300, -300});
  panel_->Init();
  panel_->Show();
  StepSeconds(0.25 + kDt);
  EXPECT_EQ(at(), kRest);
}

TEST_F(PanelTest, AMarkerAtTheOriginOrNoMarkerGivesNoMovement) {
  engine::RectTransform& zero = Rect("zero", {0, 0});
  for (bool with_marker : {true, false}) {
    panel_->vector = with_marker ? &zero : nullptr;
    panel_->Show();
    host_.Step();
    EXPECT_EQ(at(), kRest) << with_marker;
    panel_->Hide();
    // A hide is run past its end because a wrong offset would be largest there; for a show one
    // frame is enough, since it starts at the offset point.
    StepSeconds(0.25 + kDt);
    EXPECT_EQ(at(), kRest) << with_marker;
  }
}

TEST_F(PanelTest, AFadeStartsFromOneEndAndEndsAtExactlyItsTarget) {
  auto& group = rect_->game_object().AddComponent<engine::CanvasGroup>();
  struct Case {
    float start_alpha, target, first, half;
  };
  // Targets from 0.5 up run from 0 to 1 and lower ones from 1 to 0, whatever alpha the group had.
  // For 0.8 the alpha is 0 at once, 0.5 after 0.125 s and 0.8, not 1, after 0.25 s.
  const Case cases[] = {
      {0.3f, 0.5f, 0, 0.5f},   // 0.5 counts as a fade-in
      {0.3f, 0.49f, 1, 0.5f},  // below it, a fade-out
      {0.7f, 1, 0, 0.5f},      // a fade-in drops a group at 0.7 to 0 first
      {1, 0.8f, 0, 0.5f},      // rises to 1, then jumps to 0.8
      {0.2f, 0, 1, 0.5f},
  };
  for (const Case& c : cases) {
    group.SetAlpha(c.start_alpha);
    const size_t before = engine().running_routine_count();
    panel_->StartRoutine(panel_->CanvasGroupAlpha(c.target, 0.25f));
    EXPECT_FLOAT_EQ(group.alpha(), c.first) << c.target;
    StepSeconds(0.125);
    EXPECT_FLOAT_EQ(group.alpha(), c.half) << c.target;
    StepSeconds(0.125);
    EXPECT_FLOAT_EQ(group.alpha(), c.target) << c.target;
    host_.Step();
    EXPECT_EQ(engine().running_routine_count(), before) << "ends the frame after";
  }
}

TEST_F(PanelTest, AFadeWithoutACanvasGroupEndsAtOnce) {
  const size_t before = engine().running_routine_count();
  panel_->StartRoutine(panel_->CanvasGroupAlpha(1, 0.25f));
  EXPECT_EQ(engine().running_routine_count(), before);
}

TEST_F(PanelTest, DisableDelaySwitchesOffTheFrameAfterTheFirstOnePastTheDelay) {
  panel_->StartRoutine(panel_->DisableDelay(0.25f));
  // These are 16 frames; the 17th is the first past the delay and the 18th switches the object
  // off.
  StepSeconds(0.25);
  EXPECT_TRUE(rect_->game_object().active_self());
  host_.Step();
  EXPECT_TRUE(rect_->game_object().active_self()) << "the frame that first sees 0.25 s passed";
  host_.Step();
  EXPECT_FALSE(rect_->game_object().active_self());
}

TEST_F(PanelTest, StoppingThePanelsRoutinesCancelsAPendingSwitchOff) {
  panel_->DisableDelayUI(0.25f);
  StepSeconds(0.125);
  panel_->StopAllRoutines();
  // Without the stop the object would be off two frames after 0.25 s, well within the 0.625 s that
  // pass in total.
  StepSeconds(0.5);
  EXPECT_TRUE(rect_->game_object().active_self());
}

TEST_F(PanelTest, FreezeInputSwitchesOnAtOnceAndOffAfterTheDelay) {
  panel_->StartRoutine(panel_->FreezeInput(0.125f));
  EXPECT_TRUE(rect_->game_object().active_self());
  StepSeconds(0.125 + 2 * kDt);
  EXPECT_FALSE(rect_->game_object().active_self());
}

}  // namespace
}  // namespace uikit::testing
