// The ad manager over the simulated networks, through its real start step: what it loads, the
// chance draws, the timed retries and reloads, the delayed interstitial and the ad modes.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ads/admob_script.h"
#include "ads/qo_video_ads.h"
#include "engine/core/application.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/platform/ad_network.h"
#include "engine/testing/host.h"
#include "tests/support/admob_testing.h"
#include "tests/support/random_draws.h"

namespace {

using engine::ads::AdKind;
using engine::ads::ShowResult;
using testing_support::SeedFor;
using Testing = AdmobScriptTesting;

// One frame at 60 frames a second, used as slack in the timing checks.
constexpr double kDt = 1.0 / 60;

// The host is declared first because both client references are taken from its engine while the
// members are initialised in declaration order.
struct Ads {
  engine::testing::Host host;
  engine::ads::SimulatedPrimaryClient& primary;
  engine::ads::SimulatedVideoClient& videos;
  // Stays null until Start; tests that add the component themselves do not set it.
  AdmobScript* ad = nullptr;

  // The primary network fills every request and the secondary one none, unless a test says
  // otherwise before Start.
  Ads()
      : primary(engine::ads::AdNetworks::Of(host.engine()).simulated_primary()),
        videos(engine::ads::AdNetworks::Of(host.engine()).simulated_video()) {
    primary.SetFill(true);
    videos.SetFill(false);
  }

  // Creates the ad manager and runs its start step, the banner request a frame later (whose
  // draw is `banner_draw`) and the networks' first answers.
  AdmobScript& Start(int banner_draw = 99) {
    ad = &host.engine().CreateObject("AdmobScript").AddComponent<AdmobScript>();
    // Seeded after the component exists but before any frame runs, so the start step's banner draw
    // is the first to use the seed. The default of 99 loses that draw, so a plain Start leaves no
    // banner.
    engine::Random::InitState(SeedFor(banner_draw));
    host.Step(3);
    return *ad;
  }
  // Long enough for a request of this frame to be answered and the answer's hooks to run.
  void Settle() { host.Step(2); }
  // Real time rather than game time, so it keeps advancing when the time scale is zero.
  static double now() { return engine::Time::realtime_since_startup(); }
  // Runs frames for `seconds`, calling `probe` after each.
  void Run(double seconds, const std::function<void()>& probe) {
    // The last frame may end slightly past the limit, since the clock is only compared between
    // frames.
    const double end = now() + seconds;
    while (now() < end) {
      host.Step();
      probe();
    }
  }
  // The first frame after which `done` holds, within `seconds`; returns whether it came.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    return host.StepUntil(done, seconds);
  }
};

TEST(AdManager, TheStartStepSetsUpBothNetworksAndLoadsAnInterstitialAndAVideo) {
  Ads a;
  // A draw of 0 wins the banner, so all three kinds of ad are requested and each unit id can be
  // compared with its own setting.
  AdmobScript& ad = a.Start(0);
  EXPECT_EQ(AdmobScript::Instance.Get(), &ad);
  EXPECT_TRUE(ad.game_object().persistent());
  EXPECT_TRUE(a.primary.initialized());
  EXPECT_EQ(a.primary.app_id(), engine::Settings::GetString("ads.app_id"));
  EXPECT_EQ(a.primary.loads(AdKind::kInterstitial), 1);
  EXPECT_EQ(a.primary.unit_id(AdKind::kInterstitial),
            engine::Settings::GetString("ads.interstitial_unit_id"));
  EXPECT_EQ(a.primary.loads(AdKind::kRewardedVideo), 1);
  EXPECT_EQ(a.primary.unit_id(AdKind::kRewardedVideo),
            engine::Settings::GetString("ads.reward_video_unit_id"));
  // The banner: the standard size at the top of the screen.
  EXPECT_EQ(a.primary.loads(AdKind::kBanner), 1);
  EXPECT_EQ(a.primary.unit_id(AdKind::kBanner), engine::Settings::GetString("ads.banner_unit_id"));
  EXPECT_EQ(a.primary.banner_size().width, 320);
  EXPECT_EQ(a.primary.banner_size().height, 50);
  EXPECT_EQ(a.primary.banner_position(), engine::ads::AdPosition::kTop);
  // The secondary network's wrapper sits on the same object and has initialised its client.
  ASSERT_NE(Testing::wrapper(ad), nullptr);
  EXPECT_EQ(&Testing::wrapper(ad)->game_object(), &ad.game_object());
  EXPECT_TRUE(a.videos.initialized());
  EXPECT_EQ(a.videos.game_id(), engine::Settings::GetString("ads.video_game_id"));
  EXPECT_FALSE(a.videos.test_mode());
}

TEST(AdManager, TheBannerIsAskedForOncePerProcessByAThirtyFiveInHundredDraw) {
  // The two sides of the limit: 35 still wins and 36 loses. Each pass builds its own host, so the
  // second starts without the first one's banner.
  for (int draw : {35, 36}) {
    Ads a;
    AdmobScript& ad = a.Start(draw);
    const int expected = draw <= 35 ? 1 : 0;
    EXPECT_EQ(a.primary.created(AdKind::kBanner), expected) << draw;
    EXPECT_EQ(Testing::has_banner(ad), draw <= 35) << draw;
    // Nothing asks again, however long the game runs.
    a.host.StepSeconds(120);
    EXPECT_EQ(a.primary.created(AdKind::kBanner), expected) << draw;
  }
}

TEST(AdManager, AFailingLoadIsRetriedTenTimesThirtySecondsApartAndASuccessResetsTheCount) {
  for (AdKind kind : {AdKind::kBanner, AdKind::kInterstitial, AdKind::kRewardedVideo}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Ads a;
    Testing::SetBannerChance(99);  // every banner draw wins
    // Only the kind under test fails; the other two keep loading.
    a.primary.SetFill(kind, false);
    std::vector<double> load_times;
    int loads = 0;
    // Runs after each frame and notes the time whenever the load count has changed, so the times
    // are accurate to one frame.
    auto probe = [&] {
      if (a.primary.loads(kind) == loads) return;
      loads = a.primary.loads(kind);
      load_times.push_back(Ads::now());
    };
    // Start is not used here because it runs three frames without the probe, and the first load
    // would be stamped late.
    AdmobScript& ad = a.host.engine().CreateObject("AdmobScript").AddComponent<AdmobScript>();
    // The tenth retry falls near 300 seconds; the remaining time is long enough for an eleventh to
    // show up if one were made.
    a.Run(400, probe);
    ASSERT_EQ(load_times.size(), 11u) << "ten timed retries after the first load";
    for (size_t i = 1; i < load_times.size(); ++i) {
      // The lower bound allows a millisecond of rounding. The upper one adds two frames, as a
      // failure is answered, and the wait noticed, only while frames run.
      EXPECT_GE(load_times[i] - load_times[i - 1], 30 - 1e-3) << i;
      EXPECT_LE(load_times[i] - load_times[i - 1], 30 + 2 * kDt + 1e-3) << i;
    }
    // A success starts the count again.
    a.primary.SetFill(kind, true);
    // The timed retries are used up, so each kind has to be asked for through its own route: a
    // banner request, a due show, or a readiness check.
    if (kind == AdKind::kBanner) Testing::ShowBannerNow(ad);
    if (kind == AdKind::kInterstitial) Testing::ShowInterstitialIn(ad, 0);
    if (kind == AdKind::kRewardedVideo) AdmobScript::s_CheckVideoReady(0);
    a.Settle();
    // The eleven failed loads plus the one just asked for.
    EXPECT_EQ(a.primary.loads(kind), 12);
    EXPECT_EQ(Testing::failures(ad, kind), 0);
  }
}

TEST(AdManager, AfterTheLastRetryADueShowStillAsksForANewInterstitial) {
  Ads a;
  a.primary.SetFill(AdKind::kInterstitial, false);
  AdmobScript& ad = a.Start();
  // Ten retries at 30 second intervals end near 300 seconds, so by now the manager has given up.
  a.host.StepSeconds(400);
  ASSERT_EQ(a.primary.loads(AdKind::kInterstitial), 11);
  // Counts the first load as well as the ten retries.
  EXPECT_EQ(Testing::failures(ad, AdKind::kInterstitial), 11);
  AdmobScript::s_ShowInterstitial(0.2f);
  // Just past the 0.2 second delay, so the show has come due once.
  a.host.StepSeconds(0.25);
  EXPECT_EQ(a.primary.loads(AdKind::kInterstitial), 12);
  // Over three retry intervals. The failure count was not reset, so this new failure must not
  // start another round of retries.
  a.host.StepSeconds(100);
  EXPECT_EQ(a.primary.loads(AdKind::kInterstitial), 12) << "still no timed retry";
}

TEST(AdManager, ABannerRetryWhoseDrawLosesEndsTheBannerForTheProcess) {
  Ads a;
  a.primary.SetFill(AdKind::kBanner, false);
  // The first draw wins, so a banner is made and its load fails, which sets up the retry.
  AdmobScript& ad = a.Start(35);
  ASSERT_EQ(a.primary.created(AdKind::kBanner), 1);
  EXPECT_EQ(Testing::banner_failures(ad), 1);
  // Nothing else draws before the retry.
  engine::Random::InitState(SeedFor(36));
  // Just past the 30 second wait, so exactly one retry has had its turn.
  a.host.StepSeconds(31);
  EXPECT_EQ(a.primary.created(AdKind::kBanner), 1) << "the retry drew and made no banner";
  EXPECT_FALSE(Testing::has_banner(ad));
  // Ten more intervals without a load show that a lost draw ends the chain instead of postponing
  // it.
  a.host.StepSeconds(300);
  EXPECT_EQ(a.primary.loads(AdKind::kBanner), 1);
}

struct DueInterstitial : Ads {
  // An ad manager whose primary interstitial is loaded or not, and whose secondary network has a
  // plain video or not; the interstitial comes due with the next draw being `draw`.
  AdmobScript& StartAndShow(bool primary_loaded, bool secondary_ready, int draw) {
    // Both fills are set before Start, because the ads are requested in the start step.
    primary.SetFill(AdKind::kInterstitial, primary_loaded);
    videos.SetFill(secondary_ready);
    AdmobScript& ad = Start();
    // Seeded again after Start, which makes a draw of its own for the banner.
    engine::Random::InitState(SeedFor(draw));
    AdmobScript::s_ShowInterstitial(0);
    Settle();
    return ad;
  }
};

TEST(AdManager, ALoadedInterstitialIsShownByAnEightyFiveInHundredDraw) {
  for (int draw : {85, 86}) {
    SCOPED_TRACE(draw);
    DueInterstitial a;
    // The secondary network has a video ready, so its zero shows come from the manager's choice
    // and not from a lack of ads.
    AdmobScript& ad = a.StartAndShow(true, true, draw);
    EXPECT_EQ(a.primary.showing(AdKind::kInterstitial), draw == 85);
    EXPECT_EQ(a.videos.shows("video"), 0) << "the secondary network is not asked";
    if (draw == 86) {
      // The same interstitial waits for the next time.
      EXPECT_TRUE(Testing::has_interstitial(ad));
      engine::Random::InitState(SeedFor(0));
      AdmobScript::s_ShowInterstitial(0);
      a.Settle();
      EXPECT_TRUE(a.primary.showing(AdKind::kInterstitial));
      // Still the single load from the start step: the losing draw neither dropped the
      // interstitial nor requested another.
      EXPECT_EQ(a.primary.loads(AdKind::kInterstitial), 1);
    }
  }
}

TEST(AdManager, WithNoInterstitialLoadedTheMixedModeAsksForOneAndTriesTheSecondaryVideo) {
  for (int draw : {85, 86}) {
    SCOPED_TRACE(draw);
    DueInterstitial a;
    // Written out instead of using StartAndShow, because the pending retry has to be checked
    // between the start and the show.
    a.primary.SetFill(AdKind::kInterstitial, false);
    a.videos.SetFill(true);
    AdmobScript& ad = a.Start();
    ASSERT_TRUE(Testing::interstitial_retry_pending(ad));
    engine::Random::InitState(SeedFor(draw));
    AdmobScript::s_ShowInterstitial(0);
    // One frame only. Settle would leave time for the new request to fail too, and a failure sets
    // the retry going again.
    a.host.Step();
    // Asked for at once, and the pending retry is off.
    EXPECT_EQ(a.primary.created(AdKind::kInterstitial), 2);
    EXPECT_EQ(a.primary.loads(AdKind::kInterstitial), 2);
    EXPECT_FALSE(Testing::interstitial_retry_pending(ad));
    // The primary request happens with either draw; the draw decides only whether the secondary
    // video plays.
    EXPECT_EQ(a.videos.playing(), draw == 85 ? "video" : "");
  }
}

TEST(AdManager, TheAdModeChoosesTheNetworksOfADueInterstitial) {
  // The first three fields are the input and the last two name which network's ad must be on
  // screen.
  struct Case {
    QoAdMode mode;
    bool primary_loaded;
    bool secondary_ready;
    bool primary_shown;
    bool secondary_shown;
  };
  const Case cases[] = {
      {QoAdMode::Mix, true, true, true, false},
      {QoAdMode::Mix, false, true, false, true},
      {QoAdMode::Mix, false, false, false, false},
      {QoAdMode::AdmobOnly, true, true, true, false},
      {QoAdMode::AdmobOnly, false, true, false, false},
      {QoAdMode::VideoAdOnly, true, true, false, true},
      {QoAdMode::VideoAdOnly, true, false, false, false},
      {static_cast<QoAdMode>(7), true, true, false, false},
  };
  for (const Case& c : cases) {
    // Packs the input into one number for failure messages: the last case, mode 7 with both ads
    // available, reads 711. That mode matches none of the named ones and shows nothing.
    SCOPED_TRACE(static_cast<int>(c.mode) * 100 + c.primary_loaded * 10 + c.secondary_ready);
    DueInterstitial a;
    Testing::SetMode(c.mode);
    // A draw of 0 wins the chance checks, which leaves the mode and the available ads to decide
    // the result.
    a.StartAndShow(c.primary_loaded, c.secondary_ready, 0);
    EXPECT_EQ(a.primary.showing(AdKind::kInterstitial), c.primary_shown);
    EXPECT_EQ(a.videos.playing() == "video", c.secondary_shown);
  }
}

TEST(AdManager, AClosedInterstitialIsReplacedAtOnce) {
  DueInterstitial a;
  a.StartAndShow(true, false, 0);
  ASSERT_TRUE(a.primary.showing(AdKind::kInterstitial));
  a.primary.CloseInterstitial();
  a.Settle();
  // Two created but one alive: the closed interstitial is destroyed and not kept beside its
  // replacement.
  EXPECT_EQ(a.primary.created(AdKind::kInterstitial), 2);
  EXPECT_EQ(a.primary.live(AdKind::kInterstitial), 1);
  EXPECT_EQ(a.primary.loads(AdKind::kInterstitial), 2);
}

TEST(AdManager, AnInterstitialScheduledDuringAPauseComesDueOnTheRealTimeClock) {
  Ads a;
  AdmobScript& ad = a.Start();
  // Stopped only after the start step, so the ads are already loaded when the pause begins.
  engine::Time::SetTimeScale(0);
  const double game_time = engine::Time::time();
  const double asked_at = Ads::now();
  engine::Random::InitState(SeedFor(0));
  AdmobScript::s_ShowInterstitial(0.5f);
  // The schedule is cleared when the show comes due, which makes it the moment to measure; the
  // extra frame further down lets the ad reach the screen.
  ASSERT_TRUE(a.RunUntil([&] { return !Testing::scheduled(ad); }, 2));
  EXPECT_GE(Ads::now(), asked_at + 0.5 - 1e-4);
  EXPECT_LT(Ads::now(), asked_at + 0.5 + kDt);
  a.host.Step();
  EXPECT_TRUE(a.primary.showing(AdKind::kInterstitial));
  // Game time has not moved at all, so the delay can only have run on the real clock.
  EXPECT_EQ(engine::Time::time(), game_time);
}

TEST(AdManager, AClosedRewardedVideoIsLoadedAgainTenSecondsLater) {
  Ads a;
  a.Start();
  ASSERT_TRUE(AdmobScript::s_IsVideoReady());
  // Negative until the hook runs, so the check after FinishVideo proves that it was called at all.
  double closed_at = -1;
  AdmobScript::s_ShowRewardVideo([&](bool) { closed_at = Ads::now(); });
  a.Settle();
  ASSERT_TRUE(a.primary.showing(AdKind::kRewardedVideo));
  a.primary.FinishVideo(true);
  a.Settle();
  ASSERT_GE(closed_at, 0);
  // The close was stamped by the frame update of the frame whose queue ran the hook.
  ASSERT_TRUE(a.RunUntil([&] { return a.primary.loads(AdKind::kRewardedVideo) == 2; }, 20));
  // No earlier than ten seconds, give or take rounding, and less than one frame late.
  EXPECT_GE(Ads::now() - closed_at, 10 - 1e-3);
  EXPECT_LT(Ads::now() - closed_at, 10 + kDt);
  a.Settle();
  EXPECT_TRUE(AdmobScript::s_IsVideoReady());
}

TEST(AdManager, LeavingTheAppThroughTheBannerOrTheInterstitialDestroysIt) {
  {
    Ads a;
    AdmobScript& ad = a.Start(0);
    ASSERT_TRUE(Testing::has_banner(ad));
    a.primary.LeaveApplication(AdKind::kBanner);
    a.Settle();
    EXPECT_TRUE(a.host.HasLogLine("HandleAdOpened event received"));
    EXPECT_TRUE(a.host.HasLogLine("HandleAdClosed event received"));
    EXPECT_FALSE(Testing::has_banner(ad));
    // The manager has let go of the banner and the network's object is gone too, so nothing stays
    // alive unowned.
    EXPECT_EQ(a.primary.live(AdKind::kBanner), 0);
  }
  {
    DueInterstitial a;
    AdmobScript& ad = a.StartAndShow(true, false, 0);
    EXPECT_TRUE(a.host.HasLogLine("HandleAdOpened event received"));
    a.primary.LeaveApplication(AdKind::kInterstitial);
    a.Settle();
    EXPECT_FALSE(Testing::has_interstitial(ad));
    // Unlike a close, leaving the app brings no replacement by itself; the interstitial stays
    // absent until the next due show.
    EXPECT_EQ(a.primary.live(AdKind::kInterstitial), 0);
    // The next due show asks for a new one.
    AdmobScript::s_ShowInterstitial(0);
    a.Settle();
    EXPECT_TRUE(Testing::has_interstitial(ad));
    EXPECT_EQ(a.primary.loads(AdKind::kInterstitial), 2);
  }
}

TEST(AdManager, TheAdModeDecidesWhereARewardedVideoIsReadyAndWhatACheckLoads) {
  // The first three fields are the input; ready is the expected answer and check_loads tells
  // whether a check must send a primary request.
  struct Case {
    QoAdMode mode;
    bool primary_loaded;
    bool secondary_ready;
    bool ready;
    bool check_loads;
  };
  const Case cases[] = {
      {QoAdMode::Mix, true, false, true, false},
      {QoAdMode::Mix, false, true, true, true},
      {QoAdMode::Mix, false, false, false, true},
      {QoAdMode::AdmobOnly, true, true, true, false},
      {QoAdMode::AdmobOnly, false, true, false, true},
      {QoAdMode::VideoAdOnly, true, false, false, false},
      {QoAdMode::VideoAdOnly, false, true, true, false},
      {static_cast<QoAdMode>(7), true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode) * 100 + c.primary_loaded * 10 + c.secondary_ready);
    Ads a;
    Testing::SetMode(c.mode);
    a.primary.SetFill(AdKind::kRewardedVideo, c.primary_loaded);
    a.videos.SetFill(c.secondary_ready);
    a.Start();
    EXPECT_EQ(AdmobScript::s_IsVideoReady(), c.ready);
    // Counted after the start step, so only the load caused by the check makes a difference.
    const int loads = a.primary.loads(AdKind::kRewardedVideo);
    AdmobScript::s_CheckVideoReady(0);
    EXPECT_EQ(a.primary.loads(AdKind::kRewardedVideo), loads + (c.check_loads ? 1 : 0));
  }
}

TEST(AdManager, MixedModeFallsBackOnTheSecondaryRewardedVideoAndPassesOnItsOutcome) {
  const std::pair<ShowResult, bool> cases[] = {
      {ShowResult::Finished, true}, {ShowResult::Skipped, false}, {ShowResult::Failed, false}};
  for (const auto& [result, watched] : cases) {
    SCOPED_TRACE(static_cast<int>(result));
    Ads a;
    a.primary.SetFill(AdKind::kRewardedVideo, false);
    a.videos.SetFill(true);
    a.Start();
    ASSERT_TRUE(AdmobScript::s_IsVideoReady());
    std::vector<bool> outcomes;
    AdmobScript::s_ShowRewardVideo([&](bool ok) { outcomes.push_back(ok); });
    // No frame has run since the call, so the show itself must request the replacement and start
    // the secondary video.
    EXPECT_EQ(a.primary.loads(AdKind::kRewardedVideo), 2) << "a new primary video is asked for";
    EXPECT_EQ(a.videos.playing(), "rewardedVideo");
    a.videos.End(result);
    EXPECT_TRUE(outcomes.empty()) << "the result comes in the frame loop";
    a.host.Step();
    // Comparing the whole list also catches an outcome that is reported twice. Only a finished
    // video counts as watched; skipped and failed both give false.
    EXPECT_EQ(outcomes, std::vector<bool>{watched});
  }
}

TEST(AdManager, ThePrimaryRewardedVideoReportsWhetherItWasWatchedThroughTheMainThread) {
  for (bool watched : {true, false}) {
    Ads a;
    a.Start();
    std::vector<bool> outcomes;
    // A default id belongs to no thread, so the comparison at the end fails if the hook never ran.
    std::thread::id called_on;
    AdmobScript::s_ShowRewardVideo([&](bool ok) {
      outcomes.push_back(ok);
      called_on = std::this_thread::get_id();
    });
    a.Settle();
    EXPECT_TRUE(a.host.HasLogLine("HandleRewardBasedVideoOpened event received"));
    a.primary.LeaveApplication(AdKind::kRewardedVideo);  // changes nothing
    a.primary.FinishVideo(watched);
    a.Settle();
    // Exactly one outcome is expected: neither leaving the app nor the close may add a second.
    EXPECT_EQ(outcomes, std::vector<bool>{watched});
    EXPECT_EQ(called_on, std::this_thread::get_id());
  }
}

TEST(AdManager, ASecondAdManagerRemovesItselfAndLeavesTheFirstAlone) {
  Ads a;
  AdmobScript& first = a.Start();
  int calls = 0;
  // Leaves a hook waiting, and the next call leaves an interstitial scheduled, so the first
  // manager has state that the copy could disturb.
  AdmobScript::s_ShowRewardVideo([&](bool) { ++calls; });
  AdmobScript::s_ShowInterstitial(5);
  const float due = Testing::due(first);
  const int interstitials = a.primary.created(AdKind::kInterstitial);
  const int videos = a.primary.loads(AdKind::kRewardedVideo);

  engine::SceneObject& copy = a.host.engine().CreateObject("AdmobScript");
  copy.AddComponent<AdmobScript>();
  // A Ref turns false once its object is destroyed, whereas the plain reference must not be used
  // after the next frame.
  const engine::Ref<engine::SceneObject> copy_ref(copy);
  a.host.Step();
  EXPECT_FALSE(copy_ref) << "destroyed at its start step";
  EXPECT_EQ(AdmobScript::Instance.Get(), &first);
  EXPECT_TRUE(Testing::scheduled(first));
  // Compared exactly, since the due time must not have been written again.
  EXPECT_EQ(Testing::due(first), due);
  EXPECT_EQ(a.primary.created(AdKind::kInterstitial), interstitials);
  EXPECT_EQ(a.primary.loads(AdKind::kRewardedVideo), videos);
  // The first one's hooks and subscriptions still work.
  a.primary.FinishVideo(true);
  a.Settle();
  EXPECT_EQ(calls, 1);
}

TEST(AdManager, ADestroyedAdManagerHearsNoMoreEvents) {
  Ads a;
  // A draw of 0 gives this manager a banner, so the check that no banner is left alive at the end
  // means something.
  AdmobScript& ad = a.Start(0);
  int calls = 0;
  AdmobScript::s_ShowRewardVideo([&](bool) { ++calls; });
  a.Settle();
  a.primary.FinishVideo(true);  // queued, not yet raised
  // Destroyed while the finished video's event still waits in the queue; the hook must stay silent
  // when later frames empty it.
  a.host.engine().Destroy(ad.game_object());
  a.host.Step(5);
  EXPECT_EQ(calls, 0);
  // The static calls can still be made without a manager and answer that no video is ready.
  EXPECT_FALSE(AdmobScript::s_IsVideoReady());
  EXPECT_EQ(a.primary.live(AdKind::kBanner), 0);
  EXPECT_EQ(a.primary.live(AdKind::kInterstitial), 0);
}

// The frames release the network's events at a fixed point so that runs repeat; a real client
// raises them whenever it likes. Here a second thread releases them while the frames run, which
// the thread sanitizer build checks for unguarded sharing.
TEST(AdManager, EventsRaisedWhileFramesRunShareNothingUnguarded) {
  Ads a;
  // Every banner draw wins, so the rounds below also exercise banners.
  Testing::SetBannerChance(99);
  AdmobScript& ad = a.Start();
  // Atomic because this thread sets it while the releasing thread polls it.
  std::atomic<bool> stop{false};
  std::thread releaser([&] {
    while (!stop) a.primary.Settle();
  });
  // A plain int is enough: the hooks run in the frame loop on this thread, not on the releasing
  // one.
  int closes = 0;
  for (int round = 0; round < 200; ++round) {
    AdmobScript::s_ShowRewardVideo([&](bool) { ++closes; });
    AdmobScript::s_ShowInterstitial(0);
    a.host.Step();
    // Ends are raised whatever is on screen, so many rounds send them at moments when no such ad
    // is showing.
    a.primary.FinishVideo(round % 2 == 0);
    a.primary.LeaveApplication(AdKind::kInterstitial);
    a.primary.CloseInterstitial();
    a.primary.LeaveApplication(AdKind::kBanner);
    // Leaving the app destroys the banner, so rounds 0, 50, 100 and 150 ask for a new one.
    if (round % 50 == 0) Testing::ShowBannerNow(ad);
    a.host.Step();
    AdmobScript::s_CheckVideoReady(0);
  }
  stop = true;
  // Joined before the checks, so the counts are read with no other thread at work; destroying a
  // thread that is still joinable would end the program.
  releaser.join();
  // Longer than the ten second wait before a closed video is loaded again, so that reload is
  // covered as well.
  a.host.StepSeconds(11);
  EXPECT_GT(closes, 0);
  // The network holds exactly the interstitial the manager knows of, so none was leaked or
  // destroyed behind its back.
  EXPECT_EQ(a.primary.live(AdKind::kInterstitial), Testing::has_interstitial(ad) ? 1 : 0);
}

TEST(AdManager, WithTheDeveloperFillOnAdsLoadAndEndByThemselves) {
  // The Ads fixture is not used, because its constructor fetches the networks and sets their fills
  // before the override could take effect.
  engine::testing::Host host;
  // Read when the networks are made, at the ad manager's start step.
  engine::Settings::Override("ads.simulated.fill", true);
  auto& ad = host.engine().CreateObject("AdmobScript").AddComponent<AdmobScript>();
  host.Step(3);
  ASSERT_TRUE(AdmobScript::s_IsVideoReady());
  bool watched = false;
  AdmobScript::s_ShowRewardVideo([&](bool ok) { watched = ok; });
  const double play_s = engine::Settings::GetFloat("ads.simulated.play_seconds");
  // Checks half a second before the play time ends and, after the next step, half a second past
  // it. Nothing calls FinishVideo, so the simulated video has to end by itself.
  host.StepSeconds(play_s - 0.5);
  EXPECT_FALSE(watched);
  host.StepSeconds(1);
  EXPECT_TRUE(watched);
  EXPECT_TRUE(host.HasLogLine("Simulated ad on screen: rewarded video"));
  EXPECT_EQ(AdmobScript::Instance.Get(), &ad);
}

}  // namespace
