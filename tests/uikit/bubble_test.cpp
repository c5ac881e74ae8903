// The message bubble: rising notices on the real-time clock, and the one bubble that serves.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/testing/host.h"
#include "engine/ui/ui.h"
#include "ui/bubble_info_ui.h"

namespace {

// Sets up a bubble under a canvas and follows one notice from the static s_ShowText call to the
// moment its label goes off. The call reaches whichever bubble is held in the static Instance, so
// the tests never name a receiver. The scene keeps the first bubble's text, and label() is the
// object that rises, fades and is switched off.
struct BubbleScene {
  engine::testing::Host host;
  BubbleInfoUI* bubble = nullptr;
  engine::Text* text = nullptr;

  BubbleScene() { bubble = &Add("bubble"); }
  BubbleInfoUI& Add(const std::string& name) {
    engine::Canvas& canvas = engine::CreateCanvas(host.engine(), name + "-canvas");
    engine::RectTransform& holder = engine::CreateUiObject(canvas.game_object(), name);
    engine::RectTransform& label = engine::CreateUiObject(holder.game_object(), name + "-text");
    engine::Text& t = label.game_object().AddComponent<engine::Text>();
    label.game_object().SetActive(false);
    // The bubble takes Instance while it is being added, before m_Text is set. Tests can therefore
    // call s_ShowText without stepping a frame first.
    auto& b = holder.game_object().AddComponent<BubbleInfoUI>();
    b.m_Text = &t;
    if (!text) text = &t;
    return b;
  }
  engine::SceneObject& label() { return text->game_object(); }
};

TEST(Bubble, RisesAndHidesAfter105SecondsOfRealTimeWhileTheGameClockStands) {
  BubbleScene s;
  engine::Time::SetTimeScale(0);
  BubbleInfoUI::s_ShowText("VIDEO IS NOT READY!");
  EXPECT_TRUE(s.label().active_self());
  EXPECT_EQ(s.text->text(), "VIDEO IS NOT READY!");
  EXPECT_FLOAT_EQ(s.text->color().a, 1);
  // The rise is 80 units, so the height due here is 80 * 0.5^3 = 10.
  s.host.StepSeconds(0.5);
  // Ease-in cubic: half the time, an eighth of the way.
  EXPECT_NEAR(s.label().transform().local_position().y, 10, 0.5);
  s.host.StepSeconds(0.5);
  EXPECT_NEAR(s.label().transform().local_position().y, 80, 1e-3);
  EXPECT_NEAR(s.text->color().a, 0, 1e-3);
  EXPECT_TRUE(s.label().active_self()) << "still on until 1.05 s";
  s.host.StepSeconds(0.05);
  s.host.Step();
  EXPECT_FALSE(s.label().active_self());
}

TEST(Bubble, ASecondMessageRestartsTheRiseAndTheHide) {
  BubbleScene s;
  BubbleInfoUI::s_ShowText("first");
  // The first hide falls due at 1.05 s, 0.25 s after the second message. The 0.5 s step below
  // passes that moment, and a further 0.6 s passes the second message's own 1.05 s.
  s.host.StepSeconds(0.8);
  BubbleInfoUI::s_ShowText("second");
  EXPECT_EQ(s.label().transform().local_position(), engine::Vec3(0, 0, 0));
  EXPECT_FLOAT_EQ(s.text->color().a, 1);
  s.host.StepSeconds(0.5);
  EXPECT_TRUE(s.label().active_self()) << "the first hide must not cut the second short";
  s.host.StepSeconds(0.6);
  EXPECT_FALSE(s.label().active_self());
  EXPECT_EQ(s.text->text(), "second");
}

TEST(Bubble, OnlyTheFirstBubbleOfTheProcessRegisters) {
  BubbleScene s;
  BubbleInfoUI& late = s.Add("late");
  EXPECT_EQ(BubbleInfoUI::Instance.Get(), s.bubble);
  s.host.engine().Destroy(late.game_object());
  s.host.Step();
  EXPECT_EQ(BubbleInfoUI::Instance.Get(), s.bubble) << "a copy's destruction leaves it";
  s.host.engine().Destroy(s.bubble->game_object());
  s.host.Step();
  // Instance is emptied with its bubble and is not filled again, so later messages are dropped
  // without an error.
  EXPECT_FALSE(BubbleInfoUI::Instance);
  // A bubble of a later scene never serves.
  BubbleInfoUI& newer = s.Add("newer");
  EXPECT_FALSE(BubbleInfoUI::Instance);
  BubbleInfoUI::s_ShowText("nobody hears");
  EXPECT_FALSE(newer.m_Text->game_object().active_self());
}

}  // namespace
