// The secondary video network's wrapper and its developer test panel, over the simulated client.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ads/qo_video_ads.h"
#include "ads/video_ads_sample.h"
#include "engine/core/settings.h"
#include "engine/platform/ad_network.h"
#include "engine/testing/host.h"
#include "engine/ui/ui.h"
#include "scenes/ad_objects.h"
#include "scenes/ui_builder.h"

namespace {

using engine::ads::ShowResult;

struct Videos {
  engine::testing::Host host;
  // This reference is taken from host while the members are initialised, so host has to stay
  // declared above it.
  engine::ads::SimulatedVideoClient& client =
      engine::ads::AdNetworks::Of(host.engine()).simulated_video();
  QoVideoAds* wrapper = nullptr;

  // A wrapper through its start step, over a client that fills every placement or none.
  QoVideoAds& Make(bool fill = true) {
    client.SetFill(fill);
    wrapper = &host.engine().CreateObject("videos").AddComponent<QoVideoAds>();
    // AddComponent alone does not start the wrapper; its start step, which initialises the client,
    // runs in this frame. Fill and support therefore have to be set before it.
    host.Step();
    return *wrapper;
  }
};

TEST(VideoAds, TheStartStepInitialisesASupportedClientOnly) {
  for (bool supported : {true, false}) {
    Videos v;
    v.client.SetSupported(supported);
    // Make fills every placement, so the false answers for the unsupported client come from the
    // missing initialisation and not from a lack of ads.
    QoVideoAds& w = v.Make();
    EXPECT_EQ(v.client.initialized(), supported);
    if (supported) {
      EXPECT_EQ(v.client.game_id(), engine::Settings::GetString("ads.video_game_id"));
      EXPECT_FALSE(v.client.test_mode());
    }
    // An uninitialised client has nothing ready; the wrapper still asks it.
    EXPECT_EQ(w.IsVideoAdReady(), supported);
    EXPECT_EQ(w.IsRewardVideoReady(), supported);
    EXPECT_EQ(w.ShowVideoAd(), supported);
  }
}

TEST(VideoAds, ARewardedVideoReportsItsResultNameAndWhetherItWasWatchedInTheNextFrame) {
  const std::pair<ShowResult, std::pair<bool, std::string>> cases[] = {
      {ShowResult::Finished, {true, "Finished"}},
      {ShowResult::Skipped, {false, "Skipped"}},
      {ShowResult::Failed, {false, "Failed"}},
  };
  for (const auto& [result, expected] : cases) {
    Videos v;
    QoVideoAds& w = v.Make();
    std::vector<std::pair<bool, std::string>> outcomes;
    ASSERT_TRUE(
        w.ShowRewardVideo([&](bool ok, std::string msg) { outcomes.emplace_back(ok, msg); }));
    EXPECT_EQ(v.client.playing(), engine::Settings::GetString("ads.rewarded_video_placement"));
    // End does not reach the callback by itself: outcomes is still empty after it, and the result
    // is handed over in the following Step.
    v.client.End(result);
    EXPECT_TRUE(outcomes.empty());
    v.host.Step();
    EXPECT_EQ(outcomes, (std::vector<std::pair<bool, std::string>>{expected}));
  }
}

TEST(VideoAds, APlacementThatIsNotReadyShowsNothingAndNeverCallsBack) {
  Videos v;
  QoVideoAds& w = v.Make();
  // Fill is set per placement, over the general fill from Make. Only the rewarded one is off at
  // this point, so the refusal below shows that a filled plain video does not stand in for it.
  v.client.SetFill("rewardedVideo", false);
  int calls = 0;
  EXPECT_FALSE(w.ShowRewardVideo([&](bool, std::string) { ++calls; }));
  v.client.SetFill("video", false);
  EXPECT_FALSE(w.IsVideoAdReady()) << "the default placement is the plain video's";
  EXPECT_FALSE(w.ShowVideoAd());
  // Results arrive a frame late, so a few frames pass before the count is trusted to be zero.
  v.host.Step(3);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(v.client.shows("video") + v.client.shows("rewardedVideo"), 0);
}

TEST(VideoAds, AnEmptyCallbackStillShowsTheRewardedVideo) {
  Videos v;
  QoVideoAds& w = v.Make();
  EXPECT_TRUE(w.ShowRewardVideo(nullptr));
  // Calling an empty std::function throws, so the wrapper has to get through the delivery of this
  // result in the next Step without making the call.
  v.client.End(ShowResult::Finished);
  v.host.Step();
  EXPECT_EQ(v.client.shows("rewardedVideo"), 1);
}

// The panel as the developer scene builds it, driven through its buttons.
struct Panel : Videos {
  engine::Text* label = nullptr;

  explicit Panel(bool fill) {
    // Fill is set before the scene is built and stepped. Make is not used here, so the inherited
    // wrapper pointer stays null and the tests work through the buttons and the label.
    client.SetFill(fill);
    videoAds_sample& sample =
        scenes::BuildVideoAdsSample(host.engine(), scenes::ui::MakeEventSystem(host.engine()));
    label = sample.m_Text.Get();
    host.Step();
  }
  void Tap(const std::string& name) {
    engine::TapResult r = engine::UiSystem::Of(host.engine()).Tap(name);
    // A failed ASSERT returns from Tap only; the calling test carries on with its next line.
    ASSERT_TRUE(r.ok()) << r.message;
  }
};

TEST(VideoAdsSample, TheLabelTellsWhatTheButtonsDid) {
  struct Case {
    bool fill;
    const char* button;
    ShowResult result;
    const char* at_once;
    const char* after_result;
  };
  // A plain video reports only whether it began, so its label is the same before and after the
  // result. A rewarded one first reads "OK" and is then overwritten by the outcome. In the rows
  // without fill nothing plays, and the "not ready" text must outlast the End call that is made
  // for them as well.
  const Case cases[] = {
      {true, "videoadssamplevideo", ShowResult::Finished, "OK", "OK"},
      {false, "videoadssamplevideo", ShowResult::Finished, "VIDEO NOT READY!", "VIDEO NOT READY!"},
      {true, "videoadssamplereward", ShowResult::Finished, "OK", "Show video ok"},
      {true, "videoadssamplereward", ShowResult::Skipped, "OK", "msg: Skipped"},
      {true, "videoadssamplereward", ShowResult::Failed, "OK", "msg: Failed"},
      {false, "videoadssamplereward", ShowResult::Finished, "REWARD VIDEO NOT READY!",
       "REWARD VIDEO NOT READY!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + c.after_result);
    Panel p(c.fill);
    p.Tap(c.button);
    EXPECT_EQ(p.label->text(), c.at_once);
    p.client.End(c.result);
    p.host.Step();
    EXPECT_EQ(p.label->text(), c.after_result);
  }
}

TEST(VideoAdsSample, APanelWithoutAWrapperReadsNotReady) {
  engine::testing::Host host;
  auto& sample = host.engine().CreateObject("panel").AddComponent<videoAds_sample>();
  auto& label = host.engine().CreateObject("label").AddComponent<engine::Text>();
  // No scene builder wires this panel, so the label is attached by hand. The button methods are
  // then called directly, with no frame run, and must cope with finding no wrapper.
  sample.m_Text = &label;
  sample.OnVideo();
  EXPECT_EQ(label.text(), "VIDEO NOT READY!");
  sample.OnRewardVideo();
  EXPECT_EQ(label.text(), "REWARD VIDEO NOT READY!");
}

}  // namespace
