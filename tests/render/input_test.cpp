// Keyboard and mouse in place of touches and tilt: what each reaches in the engine's input.
#include <gtest/gtest.h>

#include "engine/render/input_mapper.h"

namespace engine {
namespace {

class InputMapperTest : public ::testing::Test {
 protected:
  InputMapperTest() : mapper_(input_, wheel_) { mapper_.SetScreenSize(1280, 720); }
  InputState input_;
  SteeringWheel wheel_;
  InputMapper mapper_;
};

TEST_F(InputMapperTest, ArrowsAndWasdHoldTheDrivingButtons) {
  struct Case {
    Key key;
    float throttle, brake, steer;
  };
  const Case cases[] = {{Key::kUp, 1, 0, 0},    {Key::kW, 1, 0, 0},     {Key::kDown, 0, 1, 0},
                        {Key::kS, 0, 1, 0},     {Key::kLeft, 0, 0, -1}, {Key::kA, 0, 0, -1},
                        {Key::kRight, 0, 0, 1}, {Key::kD, 0, 0, 1}};
  for (const Case& c : cases) {
    mapper_.KeyDown(c.key, false);
    EXPECT_EQ(input_.throttle, c.throttle) << static_cast<int>(c.key);
    EXPECT_EQ(input_.brake, c.brake) << static_cast<int>(c.key);
    EXPECT_EQ(input_.steer, c.steer) << static_cast<int>(c.key);
    EXPECT_TRUE(input_.GetKeyDown(c.key));
    mapper_.KeyUp(c.key);
    EXPECT_EQ(input_.throttle + input_.brake + std::abs(input_.steer), 0)
        << static_cast<int>(c.key);
    input_.EndFrame();
  }
  // Left and right together cancel; letting one go leaves the other.
  mapper_.KeyDown(Key::kLeft, false);
  mapper_.KeyDown(Key::kRight, false);
  EXPECT_EQ(input_.steer, 0);
  mapper_.KeyUp(Key::kLeft);
  EXPECT_EQ(input_.steer, 1);
}

TEST_F(InputMapperTest, KeysLeaveWhatTheMouseHoldsAlone) {
  // The on-screen gas button, held with the mouse, sets the throttle; tilting with Q must not
  // take it away.
  input_.throttle = 1;
  mapper_.KeyDown(Key::kQ, false);
  mapper_.KeyUp(Key::kQ);
  EXPECT_EQ(input_.throttle, 1);
}

TEST_F(InputMapperTest, EveryKeyReachesTheGameOnceAPress) {
  mapper_.KeyDown(Key::kC, false);
  mapper_.KeyDown(Key::kEscape, false);
  EXPECT_TRUE(input_.GetKeyDown(Key::kC));
  EXPECT_TRUE(input_.GetKeyDown(Key::kEscape));
  input_.EndFrame();
  // The keyboard's repeat is not a new press.
  mapper_.KeyDown(Key::kC, true);
  EXPECT_FALSE(input_.GetKeyDown(Key::kC));
  EXPECT_TRUE(input_.GetKey(Key::kC));
  mapper_.ReleaseAll();
  EXPECT_FALSE(input_.GetKey(Key::kC));
}

TEST_F(InputMapperTest, LeftPressesAreTouchesFromTheBottomLeft) {
  mapper_.MouseDown(MouseButton::kLeft, {100, 20});
  mapper_.MouseUp(MouseButton::kLeft, {110, 30});
  mapper_.MouseDown(MouseButton::kRight, {100, 20});
  mapper_.MouseUp(MouseButton::kRight, {100, 20});
  ASSERT_EQ(input_.pointer_events().size(), 2u);
  EXPECT_EQ(input_.pointer_events()[0].phase, PointerPhase::kDown);
  EXPECT_EQ(input_.pointer_events()[0].screen_position, (Vec2{100, 700}));
  EXPECT_EQ(input_.pointer_events()[1].phase, PointerPhase::kUp);
  EXPECT_EQ(input_.pointer_events()[1].screen_position, (Vec2{110, 690}));
}

TEST_F(InputMapperTest, TiltFollowsQAndEOrTheMouseWhileTheRightButtonIsHeld) {
  struct Case {
    bool q, e, right_button;
    float mouse_x;
    float tilt;
  };
  const Case cases[] = {{true, false, false, 0, -1},     {false, true, false, 0, 1},
                        {true, true, false, 0, 0},       {false, false, false, 1280, 0},
                        {false, false, true, 960, 0.5f}, {false, false, true, 0, -1},
                        {true, false, true, 1280, -1}};
  for (const Case& c : cases) {
    if (c.q) mapper_.KeyDown(Key::kQ, false);
    if (c.e) mapper_.KeyDown(Key::kE, false);
    mapper_.MouseMove({c.mouse_x, 300});
    if (c.right_button) mapper_.MouseDown(MouseButton::kRight, {c.mouse_x, 300});
    mapper_.Advance(1.0 / 60);
    EXPECT_FLOAT_EQ(input_.tilt, c.tilt) << c.q << c.e << c.right_button << " " << c.mouse_x;
    mapper_.ReleaseAll();
    mapper_.MouseUp(MouseButton::kRight, {0, 0});
  }
  EXPECT_TRUE(input_.pointer_events().empty());
}

TEST_F(InputMapperTest, TheWheelTurnsWithTheMouseAndSpringsBack) {
  wheel_.Place({200, 200}, 100);
  wheel_.SetVisible(true);
  // Grab at the top of the disc (window y grows downward) and drag a quarter turn clockwise, to
  // its right side.
  mapper_.MouseDown(MouseButton::kLeft, {200, 720 - 280});
  EXPECT_TRUE(wheel_.grabbed());
  EXPECT_TRUE(input_.pointer_events().empty()) << "a press on the wheel is no touch";
  mapper_.MouseMove({270, 720 - 270});
  mapper_.MouseMove({280, 720 - 200});
  mapper_.Advance(1.0 / 60);
  EXPECT_NEAR(input_.wheel_angle_deg, 90, 0.5f);
  // Further round, past the bottom and up the left side: the wheel stops at its lock.
  for (Vec2 p : {Vec2{200, 720 - 120}, Vec2{120, 720 - 200}, Vec2{200, 720 - 280}})
    mapper_.MouseMove(p);
  mapper_.Advance(1.0 / 60);
  EXPECT_FLOAT_EQ(input_.wheel_angle_deg, SteeringWheel::kMaxAngleDeg);
  mapper_.MouseUp(MouseButton::kLeft, {200, 720 - 280});
  EXPECT_TRUE(input_.pointer_events().empty());
  mapper_.Advance(0.1);
  EXPECT_NEAR(input_.wheel_angle_deg, 180 - SteeringWheel::kReturnRateDegS * 0.1f, 0.01f);
  mapper_.Advance(1.0);
  EXPECT_EQ(input_.wheel_angle_deg, 0);
  // Arrow keys turn it too; off the disc a press is a touch again.
  mapper_.KeyDown(Key::kLeft, false);
  mapper_.Advance(0.25);
  EXPECT_NEAR(input_.wheel_angle_deg, -SteeringWheel::kKeyRateDegS * 0.25f, 0.01f);
  mapper_.MouseDown(MouseButton::kLeft, {900, 300});
  EXPECT_EQ(input_.pointer_events().size(), 1u);
  // A hidden wheel takes nothing and stands straight.
  wheel_.SetVisible(false);
  EXPECT_FALSE(wheel_.Press({200, 200}));
  EXPECT_EQ(wheel_.angle_deg(), 0);
}

}  // namespace
}  // namespace engine
