// The level controller on real levels: finishing, time up, a fallen load, pause, leaving.
#include <gtest/gtest.h>

#include <optional>

#include "ads/admob_script.h"
#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/truck_physics.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/host.h"
#include "engine/ui/ui.h"
#include "gameplay/admob_ads.h"
#include "gameplay/bolumbilgileri.h"
#include "gameplay/oyunkontrol.h"
#include "scenes/scenes.h"
#include "tests/support/admob_testing.h"

namespace {

using engine::Prefs;
using engine::SceneObject;
using Testing = AdmobScriptTesting;

// The menu scene (for the persistent objects), then one level.
struct Level {
  // A Level owns its host, and the looping tests build a new one for each case. They rely on it
  // starting with no stored Prefs: a case with an absent key would fail if the previous case's
  // value were still there.
  engine::testing::Host host{{.register_scenes = scenes::RegisterGameScenes}};
  int number;

  // The menu must run first because it creates bolumbilgileri, which the next lines write to.
  // before_load runs after the menu has started and before the level scene loads, so values it
  // stores are there when the level's controller starts.
  explicit Level(int n, std::optional<int> time_limit = {},
                 const std::function<void()>& before_load = {})
      : number(n) {
    host.LoadScene(0);
    host.Step();
    // Levels count from 1 and zamanlar from 0, so the limit of level 3 goes to index 2. It has to
    // be written before Load, since the countdown shows it as soon as the level has started.
    if (time_limit) bolumbilgileri::Instance->zamanlar[static_cast<size_t>(n - 1)] = *time_limit;
    if (before_load) before_load();
    Load(n);
  }
  // The level number is also the build index of its scene. It is set in bolumbilgileri before the
  // scene loads, and tests may call this again to move the same host to another level.
  void Load(int n) {
    bolumbilgileri::Instance->bolumayarla(n);
    host.LoadScene(n);
    host.Step();  // the start steps
  }
  // Looks the controller up on every call, so after a scene load it gives the new one. Do not keep
  // the returned reference across a load.
  oyunkontrol& c() { return *oyunkontrol::Instance; }
  // Finds switched-off objects too, which Shown depends on. A missing name throws, so a misspelt
  // name fails the test instead of passing as "not shown".
  SceneObject& Find(const std::string& name) {
    SceneObject* o = host.engine().FindAnyByName(name);
    if (!o) throw std::runtime_error("no object named " + name);
    return *o;
  }
  bool Shown(const std::string& name) { return Find(name).active_in_hierarchy(); }
  std::string TextOf(const std::string& name) {
    return Find(name).GetComponent<engine::Text>()->text();
  }
  // Moves the truck and its load together, the way a teleport of the whole rig would.
  void TeleportTruckTo(const std::string& target) {
    SceneObject& truck = Find("Truck");
    // Taken once before the loop, because moving the truck first would turn the difference into
    // zero for the boxes still to be moved.
    engine::Vec3 delta = Find(target).transform().position() - truck.transform().position();
    for (SceneObject* o : host.engine().AllObjects())
      if (o == &truck || o->CompareTag("kutular"))
        o->transform().SetPosition(o->transform().position() + delta);
  }
  // Drives into the finish after `seconds` of the countdown.
  void FinishAfter(double seconds) {
    // The countdown ticks once a second, so callers pass half seconds to stay clear of a tick: 3.5
    // gives exactly 3 ticks.
    host.StepSeconds(seconds);
    TeleportTruckTo("finish");
    host.Step(3);
  }
  // A failed ASSERT here ends this helper but not the calling test, which runs on to its own
  // checks.
  void Tap(const std::string& button) {
    ASSERT_TRUE(engine::UiSystem::Of(host.engine()).Tap(button).ok()) << button;
  }
};

TEST(TimeText, MinutesAndSecondsWithTwoDigitsAtLeast) {
  // 75 is one minute and 15 seconds. 6000 is 100 minutes, which shows that minutes neither roll
  // over into hours nor get cut to two digits.
  const std::pair<int, const char*> cases[] = {
      {0, "00:00"}, {59, "00:59"}, {60, "01:00"}, {75, "01:15"}, {6000, "100:00"}};
  for (auto [seconds, text] : cases) EXPECT_EQ(gameplay::TimeText(seconds), text) << seconds;
}

// Two rules meet here: the unlocked level rises only when the finished level is the highest one
// open, and the best time is replaced only by a lower one. Level 4 with 4 unlocked gives 5, while
// level 2 with 5 unlocked leaves 5.
TEST(Finish, RecordsTheBestTimeAndUnlocksTheNextLevel) {
  struct Case {
    int level;
    std::optional<int> unlocked;  // "hangibolumleracik" before the finish
    std::optional<int> best;      // "besttime<level>" before the finish
    int unlocked_after;
    int best_after;
  };
  // The finish comes after 3 ticks of the countdown: 3 s.
  const Case cases[] = {
      {1, std::nullopt, std::nullopt, 2, 3},  // first finish ever
      {3, std::nullopt, 10, 2, 3},            // an absent key stores 2, whatever the level
      {2, 5, 2, 5, 2},                        // below the highest unlocked; a better time stays
      {4, 4, 9, 5, 3},                        // the highest unlocked level; a worse time goes
      {4, 4, 3, 5, 3},                        // an equal time stays
  };
  for (const Case& c : cases) {
    Level l(c.level, 60, [&] {
      if (c.unlocked) Prefs::SetInt("hangibolumleracik", *c.unlocked);
      if (c.best) Prefs::SetInt(gameplay::BestTimeKey(c.level), *c.best);
    });
    l.FinishAfter(3.5);
    SCOPED_TRACE("level " + std::to_string(c.level));
    EXPECT_TRUE(l.c().oyunbittimi);
    EXPECT_EQ(l.c().kacsaniyedebitti, 3);
    EXPECT_EQ(Prefs::GetInt("hangibolumleracik"), c.unlocked_after);
    EXPECT_EQ(Prefs::GetInt(gameplay::BestTimeKey(c.level)), c.best_after);
    EXPECT_EQ(l.TextOf("finishtime"), "TIME : 00:03");
    // The best time is read after the update. In the third case the run takes 3 s against a stored
    // 2, so this label says 00:02 while finishtime says 00:03.
    EXPECT_EQ(l.TextOf("besttime"), "BEST TIME : " + gameplay::TimeText(c.best_after));
    EXPECT_TRUE(l.Shown("finishimage"));
    EXPECT_FALSE(l.Shown("gameplaycanvas"));
    // The countdown stopped.
    l.host.StepSeconds(3);
    // A countdown still running would have raised the 3 to 6 by now.
    EXPECT_EQ(l.c().kacsaniyedebitti, 3);
  }
}

TEST(Finish, ASecondContactRepeatsTheRecordButAsksForNoSecondAd) {
  Level l(2, 60);
  engine::ads::SimulatedRewardBasedVideo video;
  auto& ad = l.host.engine().CreateObject("ads").AddComponent<AdmobScript>();
  Testing::Register(ad, &video);
  video.SetFill(false);
  l.FinishAfter(2.5);
  ASSERT_TRUE(Testing::scheduled(ad)) << "the first arrival asks for an interstitial";
  // Lets the clock move on, so that a second request would get a due time different from the
  // first.
  l.host.StepSeconds(0.6);
  // Leave the finish and come back.
  l.TeleportTruckTo("road");
  l.host.Step(5);
  // The second arrival records the same 2 seconds, so without removing the key the check below
  // could not tell a new write from the old value.
  Prefs::DeleteKey("besttime2");
  const float due_before = Testing::due(ad);
  l.TeleportTruckTo("finish");
  l.host.Step(3);
  EXPECT_EQ(Prefs::GetInt("besttime2"), 2) << "recorded again";
  EXPECT_EQ(Testing::due(ad), due_before) << "no second ad";
}

// A limit of 3 takes four ticks: 00:02, 00:01, 00:00, then time up. The last tick does not count
// as played time, so kacsaniyedebitti ends at 3 and not 4.
TEST(Countdown, ShowsPlainDigitsThenTheTimeTextAndEndsOneSecondAfterZero) {
  Level l(1, 3);
  EXPECT_EQ(l.TextOf("countdown"), "3");
  // The extra hundredth puts every later check just past a tick: 1.01, 3.01 and 4.01 s.
  l.host.StepSeconds(1.01);
  EXPECT_EQ(l.TextOf("countdown"), "00:02");
  l.host.StepSeconds(2);
  EXPECT_EQ(l.TextOf("countdown"), "00:00");
  EXPECT_FALSE(l.c().surebittimi) << "00:00 stays for one second";
  l.host.StepSeconds(1);
  EXPECT_TRUE(l.c().surebittimi);
  EXPECT_TRUE(l.Shown("timeupimage"));
  EXPECT_FALSE(l.Shown("gameplaycanvas"));
  EXPECT_EQ(l.c().kacsaniyedebitti, 3);
}

// The first tick comes at one second, between the checks at 0.95 and 1.05 s. It ends the level
// instead of writing a new time text, so the unformatted starting digit remains.
TEST(Countdown, ATimeLimitOfZeroEndsAtTheFirstTick) {
  Level l(1, 0);
  l.host.StepSeconds(0.95);
  EXPECT_FALSE(l.c().surebittimi);
  l.host.StepSeconds(0.1);
  EXPECT_TRUE(l.c().surebittimi);
  EXPECT_EQ(l.TextOf("countdown"), "0") << "the display keeps the plain 0";
}

// The video is a way to open the next level, so it is not offered where that level is already
// open: level 2 with 3 unlocked hides the button even with a video ready. An absent key counts as
// level 1 being the highest.
TEST(TimeUp, TheVideoButtonShowsOnlyForTheHighestUnlockedLevelWithAVideoReady) {
  struct Case {
    int level;
    std::optional<int> unlocked;
    bool video_ready;
    bool shown;
  };
  const Case cases[] = {
      {1, std::nullopt, true, true},
      {3, 3, true, true},
      {3, 3, false, false},
      {2, 3, true, false},
      {1, std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    engine::ads::SimulatedRewardBasedVideo video;
    Level l(c.level, 1, [&] {
      if (c.unlocked) Prefs::SetInt("hangibolumleracik", *c.unlocked);
    });
    // The ad object is created after the level has started, so the controller cannot have met it
    // during its own start.
    auto& ad = l.host.engine().CreateObject("ads").AddComponent<AdmobScript>();
    Testing::Register(ad, &video);
    if (c.video_ready) video.LoadAd({}, "");
    // With a limit of 1 the first tick shows zero and the second ends the level, so time is up at
    // 2 s.
    l.host.StepSeconds(2.01);
    ASSERT_TRUE(l.c().surebittimi);
    EXPECT_EQ(l.Shown("video"), c.shown) << "level " << c.level << " ready " << c.video_ready;
    EXPECT_TRUE(Testing::scheduled(ad));
    // The delay is measured on the real-time clock. Time ran out about 0.01 s before this line,
    // which the tolerance of 0.05 covers.
    EXPECT_NEAR(Testing::due(ad), engine::Time::realtime_since_startup() + 0.4, 0.05);
  }
}

TEST(TimeUp, AWatchedVideoUnlocksAndLoadsTheNextLevel) {
  engine::ads::SimulatedRewardBasedVideo video;
  Level l(4, 1, [] { Prefs::SetInt("hangibolumleracik", 4); });
  auto& ad = l.host.engine().CreateObject("ads").AddComponent<AdmobScript>();
  engine::Engine& e = l.host.engine();
  // The reward loads level 5 while this test still uses the ad object. Without this call it would
  // be destroyed together with scene 4.
  e.DontDestroyOnLoad(ad.game_object());
  Testing::Register(ad, &video);
  video.LoadAd({}, "");
  l.host.StepSeconds(2.01);
  ASSERT_TRUE(l.Shown("video"));
  l.Tap("video");
  ASSERT_TRUE(video.playing());
  video.Finish(false);
  EXPECT_EQ(Prefs::GetInt("hangibolumleracik"), 4) << "closed early: nothing changes";
  EXPECT_TRUE(l.Shown("timeupimage"));

  // A loaded video serves one showing, so the second tap needs another one.
  video.LoadAd({}, "");
  l.Tap("video");
  video.Finish(true);
  EXPECT_EQ(Prefs::GetInt("hangibolumleracik"), 5);
  EXPECT_TRUE(l.c().videobittimi);
  EXPECT_TRUE(l.Shown("loadingimage"));
  // The next scene loads about two seconds after the reward. The stored level number has to follow
  // it, or level 5 would run with the settings of level 4.
  l.host.StepSeconds(2.1);
  EXPECT_EQ(e.active_scene().name, "5");
  EXPECT_EQ(bolumbilgileri::Instance->kacincibolum, 5);
}

TEST(TimeUp, WithNoVideoReadyTheBubbleSaysSo) {
  Level l(1, 0);
  l.host.StepSeconds(1.01);
  // With no video ready the button stays hidden, and a hidden button takes no tap, so the test
  // switches it on by hand.
  SceneObject& video = l.Find("video");
  video.SetActive(true);  // as if it had been offered
  l.Tap("video");
  EXPECT_EQ(l.TextOf("bubbletext"), "VIDEO IS NOT READY!");
  // Asks for the key itself, because reading an absent number would not show whether something had
  // been written.
  EXPECT_FALSE(Prefs::HasKey("hangibolumleracik"));
}

TEST(LoadFell, AfterTimeUpItStillShowsButAfterAFinishNothingChanges) {
  {
    Level l(1, 0);
    l.host.StepSeconds(1.01);
    // Calls the handler directly, without physics, so the result depends only on the state the
    // level is in.
    l.c().yukdustu();
    EXPECT_TRUE(l.Shown("loadfellimage"));
    EXPECT_TRUE(l.Shown("timeupimage"));
  }
  {
    Level l(1, 60);
    l.FinishAfter(1.5);
    l.c().yukdustu();
    EXPECT_FALSE(l.c().yukdustumu);
    EXPECT_FALSE(l.Shown("loadfellimage"));
  }
}

TEST(LoadFell, AFinishAfterAFallenLoadOrTimeUpIsIgnored) {
  // Both ways of losing must block the finish. A limit of 0 ends the level at the first tick,
  // while the other run keeps 60 seconds and drops the load instead.
  for (bool time_up : {false, true}) {
    Level l(1, time_up ? 0 : 60);
    if (time_up)
      l.host.StepSeconds(1.01);
    else
      l.c().yukdustu();
    l.FinishAfter(0.5);
    EXPECT_FALSE(l.c().oyunbittimi) << (time_up ? "time up" : "load fell");
    EXPECT_FALSE(Prefs::HasKey("besttime1"));
    EXPECT_FALSE(Prefs::HasKey("hangibolumleracik"));
  }
}

TEST(LoadFell, ABoxThatLeavesTheBedFailsTheLevel) {
  Level l(1, 60);
  // Half a second at 60 steps a second, for the truck and its boxes to come to rest before the
  // throw.
  l.host.Step(30);
  // Throw one box off its side of the bed.
  SceneObject& box = l.Find("kutu1");
  // A box with a smaller x than the truck is pushed towards negative x, any other towards positive
  // x. Thrown the wrong way it would have to cross the whole bed. The upward part of the velocity
  // lifts it over the side.
  float outward = box.transform().position().x < l.Find("Truck").transform().position().x ? -1 : 1;
  box.GetComponent<engine::RigidBody>()->SetVelocity({6 * outward, 3, 0});
  l.host.StepSeconds(3);
  EXPECT_TRUE(l.c().yukdustumu);
  // The sensor names what the box touched.
  EXPECT_TRUE(l.host.HasLogLine("road") || l.host.HasLogLine("terrain"));
  EXPECT_TRUE(l.Shown("loadfellimage"));
}

// Two clocks are involved: the countdown follows game time, which stops at rate 0, while the
// interstitial follows real time and so comes due with the game standing still.
TEST(Pause, StopsTheCountdownAndTheGameClockWhileTheInterstitialComesDue) {
  Level l(1, 60);
  auto& ad = l.host.engine().CreateObject("ads").AddComponent<AdmobScript>();
  engine::ads::SimulatedRewardBasedVideo video;
  Testing::Register(ad, &video);
  // Two ticks have passed, which leaves 58 of 60, and the third is half a second away.
  l.host.StepSeconds(2.5);
  l.Tap("pause");
  EXPECT_TRUE(l.c().pausemi);
  EXPECT_EQ(engine::Time::time_scale(), 0);
  EXPECT_TRUE(l.Shown("pauseimage"));
  const double paused_at = engine::Time::time();
  const double real_at = engine::Time::realtime_since_startup();
  l.host.StepSeconds(5);
  EXPECT_EQ(l.c().kalanzaman, 58);
  EXPECT_EQ(engine::Time::time(), paused_at);
  EXPECT_NEAR(Testing::due(ad), real_at + 0.5, 0.05) << "due during the pause";
  l.Tap("resume");
  EXPECT_EQ(engine::Time::time_scale(), 1);
  EXPECT_TRUE(l.Shown("gameplaycanvas"));
  EXPECT_FALSE(l.Shown("pauseimage"));
  // Gives one tick whether the half second before the pause still counts or the wait starts
  // afresh: 2.5 + 1.01 s of game time stays short of a second tick.
  l.host.StepSeconds(1.01);
  EXPECT_EQ(l.c().kalanzaman, 57);
}

// The rate must go back to 1 on leaving, because a wait in game time would not pass at rate 0 and
// the next scene would start frozen.
TEST(Leaving, RestartFromThePauseWaitsTwoSecondsAtRateOne) {
  Level l(3, 60);
  l.Tap("pause");
  l.Tap("pauserestart");
  EXPECT_EQ(engine::Time::time_scale(), 1);
  EXPECT_TRUE(l.c().pausemi) << "the flag is left as it is";
  EXPECT_TRUE(l.Shown("loadingimage"));
  l.host.StepSeconds(1.9);
  EXPECT_EQ(l.host.engine().active_scene().name, "3");
  // The restarted scene has the same name, so the name cannot prove the reload. This reference
  // turns empty when the old controller is destroyed.
  engine::Ref<oyunkontrol> before = oyunkontrol::Instance;
  l.host.StepSeconds(0.2);
  EXPECT_FALSE(before) << "a new level controller";
  EXPECT_FALSE(l.c().pausemi);
}

TEST(Leaving, NextLevelAndMenuLoadTheirScenesAndTheLastLevelGoesToTheMenu) {
  struct Case {
    int level;
    const char* button;
    const char* scene;
  };
  const Case cases[] = {{7, "nextlevel", "8"}, {7, "finishmenu", "menu"}};
  for (const Case& c : cases) {
    Level l(c.level, 60);
    l.FinishAfter(1.5);
    l.Tap(c.button);
    l.host.StepSeconds(2.1);
    EXPECT_EQ(l.host.engine().active_scene().name, c.scene) << c.button;
  }
  // Level 25 offers no next level; a watched video there asks for scene 26, which is the menu.
  Level last(25, 60);
  last.FinishAfter(1.5);
  // The button cannot be tapped on the last level, so the method behind it is called directly to
  // reach the missing scene.
  EXPECT_FALSE(engine::UiSystem::Of(last.host.engine()).Tap("nextlevel").ok());
  last.c().nextlevel();
  last.host.StepSeconds(2.1);
  EXPECT_EQ(last.host.engine().active_scene().build_index, 0);
  EXPECT_TRUE(last.host.HasLogLine("Scene 26 is not in the build; loading the menu scene instead"));
}

// The change of quality lies between levels 20 and 21, hence both are tested. Quality starts at 2,
// a value neither side produces, so a level that left it alone would fail.
TEST(LevelSettings, QualityAndHandlingModeAtTheStartOfEachLevel) {
  for (int level : {1, 20, 21, 25}) {
    Level l(level, 60, [] { engine::QualitySettings::SetQualityLevel(2); });
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), level >= 21 ? 1 : 0) << level;
    EXPECT_EQ(engine::TruckPhysics::handling_mode(), engine::HandlingMode::Simulation);
    l.Tap("gamemode");
    EXPECT_EQ(engine::TruckPhysics::handling_mode(), engine::HandlingMode::Drift);
    EXPECT_EQ(l.Find("gamemode").GetComponent<engine::Image>()->color(),
              engine::Color::FromBytes(255, 255, 255, 255));
    l.Tap("gamemode");
    EXPECT_EQ(engine::TruckPhysics::handling_mode(), engine::HandlingMode::Simulation);
    EXPECT_EQ(l.Find("gamemode").GetComponent<engine::Image>()->color(),
              engine::Color::FromBytes(133, 133, 133, 255));
    // Leaves the level in drift on purpose. The handling mode is static and outlives the scene, so
    // the next level has to reset it itself.
    l.Tap("gamemode");
    // The next level starts in simulation again.
    l.Load(level == 25 ? 24 : level + 1);
    EXPECT_EQ(engine::TruckPhysics::handling_mode(), engine::HandlingMode::Simulation);
    EXPECT_FALSE(l.c().gamemodedriftmi);
  }
}

TEST(PersistentObjects, ALevelLoadedBeforeTheMenuGoesToTheMenu) {
  // Uses a bare host because Level would load the menu first and create the very object whose
  // absence is tested.
  engine::testing::Host host{{.register_scenes = scenes::RegisterGameScenes}};
  host.LoadScene(3);
  host.Step(2);
  EXPECT_EQ(host.engine().active_scene().build_index, 0);
  EXPECT_TRUE(
      host.HasLogLine("A level scene needs the menu scene's level information; loading the menu"));
  EXPECT_TRUE(bolumbilgileri::Instance);
}

TEST(PersistentObjects, SurviveAReturnToTheMenuAndASecondCopyRemovesItself) {
  Level l(1, 60);
  // Plain pointers are kept to compare identity later: a replacement object would have a different
  // address.
  bolumbilgileri* info = bolumbilgileri::Instance.Get();
  AdmobAds* ads = AdmobAds::Instance.Get();
  l.Tap("pause");
  l.Tap("pausemenu");
  l.host.StepSeconds(2.1);
  ASSERT_EQ(l.host.engine().active_scene().build_index, 0);
  // Gives the copies that came with the reloaded menu time to remove themselves.
  l.host.Step(2);
  EXPECT_EQ(bolumbilgileri::Instance.Get(), info);
  EXPECT_EQ(AdmobAds::Instance.Get(), ads);
  int infos = 0, facades = 0;
  // Instance shows one object at most, so a leftover copy can be found only by counting the
  // components in the scene.
  for (SceneObject* o : l.host.engine().AllObjects()) {
    infos += o->GetComponent<bolumbilgileri>() != nullptr;
    facades += o->GetComponent<AdmobAds>() != nullptr;
  }
  EXPECT_EQ(infos, 1);
  EXPECT_EQ(facades, 1);
  EXPECT_EQ(info->zamanlar.size(), 25u);
}

}  // namespace
