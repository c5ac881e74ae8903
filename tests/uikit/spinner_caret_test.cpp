// The loading spinner and the text caret follow the game clock alone.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/uikit/uikit_fixture.h"
#include "ui/load_indicator.h"

namespace uikit::testing {
namespace {

// Puts a spinner and a caret on two separate objects of one canvas, so a single sequence of frames
// drives both and the tests read the results from the spinner's transform and the caret's image.
class SpinnerCaretTest : public KitTest {
 protected:
  SpinnerCaretTest() {
    spinner_ = &Rect("spinner").game_object().AddComponent<LoadIndicator>();
    engine::SceneObject& caret = Rect("caret").game_object();
    image_ = &caret.AddComponent<engine::Image>();
    // The starting alpha of 1 is neither 0 nor 0.6, the two values the blink test expects, so a
    // match means the caret wrote it.
    image_->SetColor({0.2f, 0.3f, 0.4f, 1});
    caret.AddComponent<TextCaret>();
  }
  // Frames that land the game clock on `t` (a frame's step of the game clock is capped).
  void FrameAt(double t) {
    while (t - engine().time() > 0.25) engine().Frame(0.25);
    // The rest is at most 0.25 s. Going from 0.32 to 0.78 takes one frame of 0.25 and one of 0.21.
    // Times must not fall within a test, since the step would turn negative.
    engine().Frame(t - engine().time());
  }
  // The spinner's angle about z, in 0..360.
  float SpinnerZ() const {
    float z = spinner_->transform().local_rotation().EulerAngles().z;
    return std::fmod(std::fmod(z, 360.0f) + 360.0f, 360.0f);
  }

  LoadIndicator* spinner_ = nullptr;
  engine::Image* image_ = nullptr;
};

TEST_F(SpinnerCaretTest, TheSpinnerTurnsClockwiseInFortyFiveDegreeStepsTenTimesASecond) {
  struct Case {
    double t;
    float z;  // as the spinner computes it; compared as an orientation
  };
  // The angles fit t rounded to the nearest tenth: 0.78 counts as 8 steps, -360, and 1.66 as 17
  // steps, -765, which is the same orientation as -45.
  const Case cases[] = {{0, 0},    {0.1, -45}, {0.32, -135}, {0.78, -360},
                        {0.82, 0}, {1.0, -90}, {1.66, -45}};
  for (const Case& c : cases) {
    FrameAt(c.t);
    const float expected = std::fmod(c.z + 720.0f, 360.0f);
    const float got = SpinnerZ();
    // Takes the shorter way round the circle, so 359.995 against 0 differs by 0.005 and not by
    // almost a full turn.
    EXPECT_NEAR(std::min(std::fabs(got - expected), 360 - std::fabs(got - expected)), 0, 1e-2f)
        << "t=" << c.t << " z=" << got;
  }
}

TEST_F(SpinnerCaretTest, TheSpinnerKeepsItsAnglesAboutXAndY) {
  spinner_->transform().SetLocalEulerAngles({10, 20, 0});
  FrameAt(0.1);
  const engine::Vec3 e = spinner_->transform().local_rotation().EulerAngles();
  EXPECT_NEAR(e.x, 10, 1e-2f);
  EXPECT_NEAR(e.y, 20, 1e-2f);
  EXPECT_NEAR(e.z, 315, 1e-2f);
}

TEST_F(SpinnerCaretTest, TheCaretBlinksEveryFourTenthsOfASecond) {
  struct Case {
    double t;
    float alpha;
  };
  // The samples fit t / 0.4 rounded to the nearest whole, with odd counts visible: 0.3 gives 1,
  // 0.7 gives 2 and 1.1 gives 3.
  const Case cases[] = {{0.1, 0}, {0.2, 0}, {0.3, 0.6f}, {0.59, 0.6f}, {0.7, 0}, {1.1, 0.6f}};
  for (const Case& c : cases) {
    FrameAt(c.t);
    EXPECT_FLOAT_EQ(image_->color().a, c.alpha) << "t=" << c.t;
    EXPECT_FLOAT_EQ(image_->color().r, 0.2f) << "keeps its colour";
  }
}

TEST_F(SpinnerCaretTest, BothStandStillWhileTheGameClockIsStopped) {
  FrameAt(0.32);
  const float z = SpinnerZ();
  const float alpha = image_->color().a;
  engine::Time::SetTimeScale(0);
  for (int i = 0; i < 20; ++i) engine().Frame(0.05);
  EXPECT_FLOAT_EQ(SpinnerZ(), z);
  EXPECT_FLOAT_EQ(image_->color().a, alpha);
  engine::Time::SetTimeScale(1);
  // Moves the game clock from 0.32 to 0.42, from the third step to the fourth, so the angle has to
  // change.
  engine().Frame(0.1);
  EXPECT_NE(SpinnerZ(), z);
}

}  // namespace
}  // namespace uikit::testing
