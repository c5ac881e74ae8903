// The simulated primary ad network: events from its own thread, released a frame at a time, and
// never a handler once its ad is destroyed or the client is gone.
#include "engine/platform/ad_network.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using engine::ads::AdKind;
using engine::ads::SimulatedPrimaryClient;

TEST(SimulatedPrimaryNetwork, EventsComeFromItsOwnThreadOnlyWhenSettled) {
  SimulatedPrimaryClient client;
  auto interstitial = client.CreateInterstitial("unit");
  std::thread::id raised_on;
  int loaded = 0;
  interstitial->OnAdLoaded = [&] {
    ++loaded;
    raised_on = std::this_thread::get_id();
  };
  interstitial->LoadAd({});
  // LoadAd has raised nothing by now, so this read cannot race with the handler, which writes
  // loaded and raised_on from another thread. The reads further down rely on Settle returning only
  // after the handler has run.
  EXPECT_EQ(loaded, 0);
  EXPECT_FALSE(interstitial->IsLoaded());
  client.Settle();
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(interstitial->IsLoaded());
  EXPECT_NE(raised_on, std::this_thread::get_id());
}

TEST(SimulatedPrimaryNetwork, AnAdPlaysUntilItsOwnerEndsItAndEachEventComesInOrder) {
  SimulatedPrimaryClient client;
  std::vector<std::string> events;
  auto& video = client.reward_based_video();
  video.OnAdLoaded = [&] { events.push_back("loaded"); };
  video.OnAdOpening = [&] { events.push_back("opening"); };
  video.OnAdStarted = [&] { events.push_back("started"); };
  video.OnAdRewarded = [&] { events.push_back("rewarded"); };
  video.OnAdClosed = [&] { events.push_back("closed"); };
  video.LoadAd({}, "unit");
  // Show follows LoadAd with no Settle between them, so it is asked for before the loaded event
  // has been raised. The final list still has "loaded" ahead of "opening".
  video.Show();
  client.Settle();
  EXPECT_TRUE(client.showing(AdKind::kRewardedVideo));
  EXPECT_FALSE(video.IsLoaded()) << "a shown video is used up";
  client.FinishVideo(true);
  // A second finish must add neither another "rewarded" nor another "closed", so the list stays at
  // five entries.
  client.FinishVideo(true);  // nothing plays any more
  client.Settle();
  EXPECT_EQ(events,
            (std::vector<std::string>{"loaded", "opening", "started", "rewarded", "closed"}));
}

TEST(SimulatedPrimaryNetwork, ADestroyedAdRaisesNothingMore) {
  SimulatedPrimaryClient client;
  auto banner =
      client.CreateBannerView("unit", engine::ads::kStandardBanner, engine::ads::AdPosition::kTop);
  int events = 0;
  banner->OnAdLoaded = [&] { ++events; };
  banner->LoadAd({});
  // The loaded event is still waiting here, and Destroy has to drop it. Destroy ends the ad but
  // not the C++ object, which banner still owns; live falls to 0 while created keeps its count of
  // 1.
  banner->Destroy();
  client.LeaveApplication(AdKind::kBanner);
  client.Settle();
  EXPECT_EQ(events, 0);
  EXPECT_EQ(client.live(AdKind::kBanner), 0);
  EXPECT_EQ(client.created(AdKind::kBanner), 1);
}

TEST(SimulatedPrimaryNetwork, DestroyWaitsForAHandlerThatIsRunning) {
  SimulatedPrimaryClient client;
  auto interstitial = client.CreateInterstitial("unit");
  std::atomic<bool> entered{false}, release{false}, handler_done{false}, destroyed{false};
  interstitial->OnAdLoaded = [&] {
    entered = true;
    while (!release) std::this_thread::yield();
    handler_done = true;
  };
  interstitial->LoadAd({});
  // Settle gets a thread of its own because it stays inside the handler until release is set, and
  // this thread has to be free to set it.
  std::thread settler([&] { client.Settle(); });
  while (!entered) std::this_thread::yield();
  std::thread destroyer([&] {
    interstitial->Destroy();
    destroyed = true;
  });
  // The pause gives the destroyer time to get into Destroy. A slow machine cannot cause a false
  // failure, since destroyed becomes true early only if Destroy returns early.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(destroyed) << "Destroy returned while its handler still ran";
  // This must come before the joins: the handler spins until it sees the flag, and both threads
  // wait on the handler.
  release = true;
  destroyer.join();
  settler.join();
  EXPECT_TRUE(handler_done);
  EXPECT_TRUE(destroyed);
}

TEST(SimulatedPrimaryNetwork, AHandlerMayDestroyItsOwnAd) {
  SimulatedPrimaryClient client;
  std::unique_ptr<engine::ads::InterstitialAd> interstitial = client.CreateInterstitial("unit");
  // Here the caller of Destroy is the running handler itself, so waiting for that handler to end,
  // as in the test above, would hang.
  interstitial->OnAdLoaded = [&] { interstitial->Destroy(); };
  interstitial->LoadAd({});
  client.Settle();
  EXPECT_EQ(client.live(AdKind::kInterstitial), 0);
}

TEST(SimulatedPrimaryNetwork, ClosingTheClientDropsWhatWasNotRaised) {
  int events = 0;
  {
    SimulatedPrimaryClient client;
    client.reward_based_video().OnAdLoaded = [&] { ++events; };
    client.reward_based_video().LoadAd({}, "unit");
  }
  EXPECT_EQ(events, 0);
}

}  // namespace
