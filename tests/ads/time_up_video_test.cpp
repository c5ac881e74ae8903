// The road of a time-up video through the real scenes, with the ad manager the menu scene holds:
// the level runs out of time, the video button offers a rewarded video from either network, and a
// video watched to the end unlocks and loads the next level.
#include <gtest/gtest.h>

#include <string>

#include "ads/admob_script.h"
#include "engine/core/time.h"
#include "engine/platform/ad_network.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/host.h"
#include "engine/ui/ui.h"
#include "gameplay/bolumbilgileri.h"
#include "gameplay/oyunkontrol.h"
#include "scenes/ad_objects.h"
#include "scenes/menu_scene.h"
#include "scenes/scenes.h"

namespace {

using engine::Prefs;
using engine::ads::AdKind;

// The game's scenes, with the ad objects in the menu scene.
void RegisterScenesWithAds(engine::Engine& e) {
  scenes::RegisterGameScenes(e);
  e.RegisterScene(0, "menu", [](engine::Engine& engine) {
    scenes::BuildMenuScene(engine);
    scenes::BuildAdObjects(engine);
  });
}

struct Game {
  engine::testing::Host host{{.register_scenes = RegisterScenesWithAds}};
  engine::ads::SimulatedPrimaryClient& primary =
      engine::ads::AdNetworks::Of(host.engine()).simulated_primary();
  engine::ads::SimulatedVideoClient& videos =
      engine::ads::AdNetworks::Of(host.engine()).simulated_video();

  // The menu, then level `n` with one second on the clock, its time run out.
  void TimeUpIn(int n) {
    host.LoadScene(0);
    host.Step(3);
    bolumbilgileri::Instance->zamanlar[static_cast<size_t>(n - 1)] = 1;
    bolumbilgileri::Instance->bolumayarla(n);
    host.LoadScene(n);
    host.StepSeconds(2.1);
    ASSERT_TRUE(oyunkontrol::Instance && oyunkontrol::Instance->surebittimi);
  }
  bool Shown(const std::string& name) {
    engine::SceneObject* o = host.engine().FindAnyByName(name);
    return o && o->active_in_hierarchy();
  }
  void Tap(const std::string& name) {
    engine::TapResult r = engine::UiSystem::Of(host.engine()).Tap(name);
    ASSERT_TRUE(r.ok()) << r.message;
  }
};

TEST(TimeUpVideo, APrimaryVideoWatchedToTheEndLoadsTheNextLevel) {
  Game g;
  g.primary.SetFill(AdKind::kRewardedVideo, true);
  Prefs::SetInt("hangibolumleracik", 4);
  g.TimeUpIn(4);
  ASSERT_TRUE(g.Shown("video"));
  ASSERT_EQ(AdmobScript::Instance->game_object().name(), "AdmobScript");

  // Closed early: nothing changes, and a new video is there ten seconds later.
  g.Tap("video");
  g.host.Step(2);
  ASSERT_TRUE(g.primary.showing(AdKind::kRewardedVideo));
  g.primary.FinishVideo(false);
  g.host.Step(2);
  EXPECT_EQ(Prefs::GetInt("hangibolumleracik"), 4);
  EXPECT_TRUE(g.Shown("timeupimage"));
  EXPECT_FALSE(AdmobScript::s_IsVideoReady());
  g.host.StepSeconds(10.1);
  ASSERT_TRUE(AdmobScript::s_IsVideoReady());

  g.Tap("video");
  g.host.Step(2);
  g.primary.FinishVideo(true);
  g.host.Step(2);
  EXPECT_EQ(Prefs::GetInt("hangibolumleracik"), 5);
  EXPECT_TRUE(g.Shown("loadingimage"));
  g.host.StepSeconds(2.1);
  EXPECT_EQ(g.host.engine().active_scene().name, "5");
  EXPECT_EQ(bolumbilgileri::Instance->kacincibolum, 5);
  EXPECT_TRUE(AdmobScript::Instance) << "the ad manager lives on through the loads";
}

TEST(TimeUpVideo, WithNoPrimaryVideoTheSecondaryNetworksVideoServesTheButton) {
  Game g;
  g.videos.SetFill("rewardedVideo", true);
  g.TimeUpIn(1);
  ASSERT_TRUE(g.Shown("video"));
  g.Tap("video");
  EXPECT_EQ(g.videos.playing(), "rewardedVideo");
  g.videos.End(engine::ads::ShowResult::Finished);
  g.host.Step();
  EXPECT_EQ(Prefs::GetInt("hangibolumleracik"), 2);
  g.host.StepSeconds(2.1);
  EXPECT_EQ(g.host.engine().active_scene().name, "2");
}

TEST(TimeUpVideo, WithoutFillThereIsNoButtonAndNothingIsShown) {
  Game g;  // the default settings: no ad fills
  g.TimeUpIn(1);
  EXPECT_FALSE(g.Shown("video"));
  g.host.StepSeconds(60);
  EXPECT_EQ(g.primary.shows(AdKind::kInterstitial), 0);
  EXPECT_EQ(g.videos.playing(), "");
  EXPECT_FALSE(Prefs::HasKey("hangibolumleracik"));
}

TEST(TimeUpVideo, EveryLoadOfTheMenuBringsACopyThatRemovesItself) {
  Game g;
  g.host.LoadScene(0);
  g.host.Step(2);
  AdmobScript* first = AdmobScript::Instance.Get();
  ASSERT_NE(first, nullptr);
  AdmobScript::s_ShowInterstitial(30);
  for (int load = 0; load < 2; ++load) {
    g.host.LoadScene(0);
    g.host.Step(2);
  }
  int managers = 0;
  for (engine::SceneObject* o : g.host.engine().AllObjects())
    managers += o->GetComponent<AdmobScript>() != nullptr;
  EXPECT_EQ(managers, 1);
  EXPECT_EQ(AdmobScript::Instance.Get(), first);
  EXPECT_EQ(g.primary.created(AdKind::kInterstitial), 1);
}

}  // namespace
