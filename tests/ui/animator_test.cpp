// Animators: named states that move rects, fade groups and switch objects over their duration.
#include "engine/core/time.h"
#include "tests/ui/ui_fixture.h"

namespace engine {
namespace {

// Plays the states of an Animator on a small panel and reads positions, alphas and active flags
// back as the host steps frames. The constructor gives the panel two half-second states: the
// opening one has fixed starting values, the closing one has none and so begins from wherever the
// panel and its buttons are. Fifteen steps make a quarter of a second, so thirty fill a state. The
// members refer to objects in the scene, and panel_ has to be declared first because the other two
// are built from it.
class AnimatorTest : public UiTest {
 protected:
  // A level panel that slides up and shows its buttons, and slides back and hides them.
  AnimatorTest()
      : panel_(Add("panel", {0, -400}, {600, 300})),
        buttons_(Add("buttons", {0, 0}, {500, 100}, &panel_.game_object())),
        animator_(panel_.game_object().AddComponent<Animator>()) {
    // The buttons begin transparent and inactive, so that the fade and the switch of the opening
    // state both show.
    buttons_.game_object().AddComponent<CanvasGroup>().SetAlpha(0);
    buttons_.game_object().SetActive(false);
    AnimatorState open{.name = "panelanimduzu", .duration_s = 0.5};
    open.moves.push_back({.target = "", .from = Vec2{0, -400}, .to = {0, 0}});
    open.fades.push_back({.target = "buttons", .from = 0.0f, .to = 1});
    open.switches.push_back({.target = "buttons", .active = true, .at_s = 0});
    AnimatorState close{.name = "panelanimtersi", .duration_s = 0.5};
    close.moves.push_back({.target = "", .to = {0, -400}});
    close.fades.push_back({.target = "buttons", .to = 0});
    close.switches.push_back({.target = "buttons", .active = false, .at_s = 0.5});
    animator_.AddState(open);
    animator_.AddState(close);
  }

  RectTransform& panel_;
  RectTransform& buttons_;
  Animator& animator_;
};

TEST_F(AnimatorTest, PlayRunsTheNamedStateOverItsDuration) {
  animator_.Play("panelanimduzu");
  EXPECT_EQ(animator_.current_state(), "panelanimduzu");
  EXPECT_TRUE(buttons_.game_object().active_self()) << "a switch at 0 fires at once";
  host_.Step(15);  // 0.25 s of game clock
  // Half of the duration has passed, so the move from -400 to 0 stands at -200 and the fade at
  // 0.5.
  EXPECT_NEAR(panel_.anchored_position().y, -200, 1e-2f);
  EXPECT_NEAR(buttons_.game_object().GetComponent<CanvasGroup>()->alpha(), 0.5f, 1e-3f);
  host_.Step(15);
  EXPECT_NEAR(panel_.anchored_position().y, 0, 1e-4f);
  EXPECT_FALSE(animator_.IsPlaying());
  EXPECT_EQ(animator_.current_state(), "panelanimduzu") << "a finished state stays current";

  // Closing starts from where the panel is and switches the buttons off at its end.
  animator_.Play("panelanimtersi");
  // After 29 frames the state is at about 0.483 s, just short of the switch at 0.5 s; the next
  // frame reaches it.
  host_.Step(29);
  EXPECT_TRUE(buttons_.game_object().active_self());
  host_.Step(1);
  EXPECT_FALSE(buttons_.game_object().active_self());
  EXPECT_NEAR(panel_.anchored_position().y, -400, 1e-4f);
  EXPECT_TRUE(animator_.IsInState("panelanimtersi"));
}

TEST_F(AnimatorTest, AMissingStateIsLoggedAndChangesNothing) {
  animator_.Play("panelanimduzu");
  host_.Step(30);
  // The panel is at rest and the log empty, so a later movement or log line comes from the Play
  // below.
  host_.ClearLog();
  const Vec2 before = panel_.anchored_position();
  animator_.Play("menubuttonsanimduzu");
  EXPECT_TRUE(host_.HasLogLine("Animator on \"panel\" has no state named \"menubuttonsanimduzu\""));
  EXPECT_EQ(animator_.current_state(), "panelanimduzu");
  host_.Step(5);
  EXPECT_EQ(panel_.anchored_position(), before);
}

TEST_F(AnimatorTest, PlayFindsTheFirstStateOfThatNameOnAnyLayer) {
  // The added layer gets index 1, behind the base layer, and shares one state name with it.
  AnimatorLayer& logo = animator_.AddLayer("logo");
  logo.states.push_back({.name = "wiggle", .duration_s = 1});
  logo.states.push_back({.name = "panelanimduzu", .duration_s = 1});
  animator_.Play("wiggle");
  EXPECT_EQ(animator_.current_state(1), "wiggle");
  EXPECT_EQ(animator_.current_state(0), "") << "the base layer waits for its own Play";
  animator_.Play("panelanimduzu");
  EXPECT_EQ(animator_.current_state(0), "panelanimduzu") << "the base layer comes first";
  // The search stopped at the base layer's match, so this layer was left as it was.
  EXPECT_EQ(animator_.current_state(1), "wiggle");
}

TEST_F(AnimatorTest, TheClockChoiceDecidesWhetherAPauseStopsIt) {
  Time::SetTimeScale(0);
  animator_.Play("panelanimduzu");
  host_.Step(15);
  EXPECT_EQ(panel_.anchored_position().y, -400) << "the game clock stands";
  animator_.SetClock(AnimatorClock::kReal);
  host_.Step(15);
  // The 15 frames spent on the stopped clock are not made up: counted in, they would have put the
  // panel at 0 already.
  EXPECT_NEAR(panel_.anchored_position().y, -200, 1e-2f);
}

TEST_F(AnimatorTest, ACopyAnimatesItsOwnObjects) {
  // The copy is made before anything plays, so both panels start closed, and the copy's "buttons"
  // target has to lead to its own child.
  SceneObject& copy = engine().Clone(panel_.game_object());
  Animator* copied = copy.GetComponent<Animator>();
  ASSERT_NE(copied, nullptr);
  copied->Play("panelanimduzu");
  host_.Step(30);
  EXPECT_NEAR(copy.GetComponent<RectTransform>()->anchored_position().y, 0, 1e-4f);
  EXPECT_TRUE(copy.FindChild("buttons")->active_self());
  EXPECT_EQ(panel_.anchored_position().y, -400);
  EXPECT_FALSE(buttons_.game_object().active_self());
}

}  // namespace
}  // namespace engine
