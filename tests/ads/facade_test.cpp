// The ad facade: its quiet behaviour without an ad manager, and what it asks of a registered one.
#include <gtest/gtest.h>

#include <random>

#include "ads/admob_script.h"
#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/testing/host.h"
#include "engine/ui/ui.h"
#include "tests/support/admob_testing.h"
#include "ui/bubble_info_ui.h"

namespace {

using Testing = AdmobScriptTesting;

// The first draw of 0..99 that Random::Range gives after InitState(seed).
int FirstDraw(uint64_t seed) {
  // Range excludes its upper bound, so Range(0, 100) corresponds to the inclusive distribution
  // 0..99. Generator and distribution must both match the engine's, or the seeds found here would
  // give other draws.
  std::mt19937_64 g(seed);
  return std::uniform_int_distribution<int>(0, 99)(g);
}
// A seed whose first draw is `draw`.
uint64_t SeedFor(int draw) {
  // The search has no upper limit, so a draw outside 0..99 would loop forever.
  for (uint64_t seed = 1;; ++seed)
    if (FirstDraw(seed) == draw) return seed;
}

struct Fixture {
  engine::testing::Host host;
  engine::Text* bubble_text = nullptr;

  Fixture() {
    engine::Canvas& canvas = engine::CreateCanvas(host.engine(), "canvas");
    engine::RectTransform& holder = engine::CreateUiObject(canvas.game_object(), "bubble");
    engine::RectTransform& label = engine::CreateUiObject(holder.game_object(), "bubble-text");
    bubble_text = &label.game_object().AddComponent<engine::Text>();
    holder.game_object().AddComponent<BubbleInfoUI>().m_Text = bubble_text;
  }
  AdmobScript& Manager(engine::ads::RewardBasedVideoAd* video) {
    auto& ad = host.engine().CreateObject("ads").AddComponent<AdmobScript>();
    Testing::Register(ad, video);
    return ad;
  }
};

TEST(AdFacade, WithoutAnAdManagerEverythingIsQuiet) {
  Fixture f;
  engine::Random::InitState(7);
  EXPECT_FALSE(AdmobScript::s_IsVideoReady());
  AdmobScript::s_ShowInterstitial(0.4f);
  AdmobScript::s_ShowInterstitialOrVideo(0.5f, nullptr);
  int calls = 0;
  // The refusal shows up only in the bubble text. The callback stays uncalled, even over the two
  // seconds stepped afterwards.
  AdmobScript::s_ShowRewardVideo([&](bool) { ++calls; });
  f.host.StepSeconds(2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(f.bubble_text->text(), "VIDEO IS NOT READY!");
  // Nothing was drawn: the next draw is the seed's first.
  EXPECT_EQ(engine::Random::Range(0, 100), FirstDraw(7));
}

TEST(AdFacade, AVideoInsteadOfAnInterstitialByChance) {
  struct Case {
    int chance;
    int draw;
    bool video;
  };
  // Each chance comes with two neighbouring draws, the last that plays a video and the first that
  // does not. In these rows the last one is 60% of the chance with the fraction dropped: 85 gives
  // 51, 50 gives 30, 100 gives 60 and 1 gives 0.
  const Case cases[] = {
      {85, 51, true},  {85, 52, false},  {50, 30, true}, {50, 31, false},
      {100, 60, true}, {100, 61, false}, {1, 0, true},   {1, 1, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    engine::ads::SimulatedRewardBasedVideo video;
    // With a video loaded in every case, the outcome turns on the draw alone.
    video.LoadAd({}, "");
    AdmobScript& ad = f.Manager(&video);
    Testing::SetChance(c.chance);
    // Seeding comes right before the call, so nothing in the setup can use up the draw that the
    // case is about.
    engine::Random::InitState(SeedFor(c.draw));
    AdmobScript::s_ShowInterstitialOrVideo(0.5f, nullptr);
    EXPECT_EQ(video.playing(), c.video) << c.chance << " / " << c.draw;
    EXPECT_EQ(Testing::scheduled(ad), !c.video) << c.chance << " / " << c.draw;
    if (!c.video) {
      // No frame runs between the call and this read, so the due time is still the present plus
      // the 0.5 that was passed in.
      EXPECT_NEAR(Testing::due(ad), engine::Time::realtime_since_startup() + 0.5, 1e-6);
    }
  }
}

TEST(AdFacade, TheCloseCallbackLearnsWhetherTheVideoWasWatched) {
  struct Case {
    const char* name;
    std::function<void(engine::ads::SimulatedRewardBasedVideo&)> play;
    std::vector<bool> outcomes;
  };
  const Case cases[] = {
      {"reward then close", [](auto& v) { v.Finish(true); }, {true}},
      {"closed early", [](auto& v) { v.Finish(false); }, {false}},
      {"reward after the close",
       [](auto& v) {
         // The handler is taken out before Finish, so the close arrives without a reward, and is
         // then called by hand. The single false in the outcomes shows that a late reward neither
         // changes the answer nor calls back again.
         auto reward = v.OnAdRewarded;
         v.OnAdRewarded = nullptr;
         v.Finish(true);
         reward();
       },
       {false}},
  };
  for (const Case& c : cases) {
    Fixture f;
    engine::ads::SimulatedRewardBasedVideo video;
    video.LoadAd({}, "");
    f.Manager(&video);
    // A list rather than a flag, so that a second call of the callback would fail the comparison.
    std::vector<bool> outcomes;
    AdmobScript::s_ShowRewardVideo([&](bool ok) { outcomes.push_back(ok); });
    ASSERT_TRUE(video.playing()) << c.name;
    c.play(video);
    EXPECT_EQ(outcomes, c.outcomes) << c.name;
  }
}

TEST(AdFacade, AnotherRequestBeforeTheFirstIsDueReplacesTheSchedule) {
  Fixture f;
  AdmobScript& ad = f.Manager(nullptr);
  double start = engine::Time::realtime_since_startup();
  AdmobScript::s_ShowInterstitial(0.4f);
  // 0.1 s is short of the first request's 0.4 s, so that one is still pending. The second counts
  // from its own call: 0.1 + 0.5 = 0.6 after start, not 0.4.
  f.host.StepSeconds(0.1);
  AdmobScript::s_ShowInterstitial(0.5f);
  EXPECT_TRUE(Testing::scheduled(ad));
  EXPECT_NEAR(Testing::due(ad), start + 0.6, 1e-4);
}

TEST(AdFacade, CheckVideoReadyRunsOnEveryCountPlusFirstCall) {
  Fixture f;
  engine::ads::SimulatedRewardBasedVideo video;
  // Without fill no load ever succeeds, so a check that runs asks for a load, and loads() serves
  // as a count of checks.
  video.SetFill(false);
  f.Manager(&video);
  // Each check finds no video and asks for a load.
  std::vector<int> checked_at;
  for (int call = 1; call <= 6; ++call) {
    int before = video.loads();
    // With a count of 2, calls 1 and 2 only advance the counter; call 3 runs the check and starts
    // the count again, which makes call 6 the next.
    AdmobScript::s_CheckVideoReady(2);
    if (video.loads() > before) checked_at.push_back(call);
  }
  EXPECT_EQ(checked_at, (std::vector<int>{3, 6}));
  AdmobScript::s_CheckVideoReady(5);
  AdmobScript::s_CheckVideoReady(5);
  int before = video.loads();
  AdmobScript::s_CheckVideoReady(1);  // the counter is at 3 already
  EXPECT_EQ(video.loads(), before + 1);
  before = video.loads();
  // The check has just run and the counter has started over, yet with a count of 0 one call is
  // enough.
  AdmobScript::s_CheckVideoReady(0);
  EXPECT_EQ(video.loads(), before + 1);
}

}  // namespace
