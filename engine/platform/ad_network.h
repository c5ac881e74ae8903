// The platform's ad network clients, as the game sees them: the primary network (a banner,
// interstitials and one shared rewarded video) and the secondary video network (videos addressed
// by named placements). The desktop has no ad network, so both clients are simulated: they fill
// and play ads under the control of their owner (tests, or the developer settings under
// "ads.simulated"), raising the events a real client would, the primary one from its own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace engine::ads {

// An ad request, built empty: no targeting, no extras.
struct AdRequest {};

// One event of an ad. The primary client raises it on its own thread; the sender and the data
// a real client passes along are left out, since the game reads neither.
using AdEvent = std::function<void()>;

struct AdSize {
  int width = 0;
  int height = 0;
};
inline constexpr AdSize kStandardBanner{320, 50};
enum class AdPosition { kTop, kBottom };

// Event fields are read by the client's thread while it raises an event: set them before the
// ad's first load, and clear them only through Destroy or ClearEvents.

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  // Takes the banner away. Once it returns, no handler of this banner is running or will run.
  virtual void Destroy() = 0;

  AdEvent OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdClosed, OnAdLeavingApplication;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  // As BannerView::Destroy.
  virtual void Destroy() = 0;

  AdEvent OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdClosed, OnAdLeavingApplication;
};

// The primary client's one shared rewarded-video object.
class RewardBasedVideoAd {
 public:
  virtual ~RewardBasedVideoAd() = default;
  virtual void LoadAd(const AdRequest& request, const std::string& unit_id) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  // Drops every subscription. Once it returns, no handler of this object is running or will run.
  virtual void ClearEvents();

  AdEvent OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdStarted, OnAdRewarded, OnAdClosed,
      OnAdLeavingApplication;
};

class PrimaryAdClient {
 public:
  virtual ~PrimaryAdClient() = default;
  virtual void Initialize(const std::string& app_id) = 0;
  virtual std::unique_ptr<BannerView> CreateBannerView(const std::string& unit_id, AdSize size,
                                                       AdPosition position) = 0;
  virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unit_id) = 0;
  virtual RewardBasedVideoAd& reward_based_video() = 0;
};

// How a video of the secondary network ended.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
// "Failed", "Skipped" or "Finished".
std::string_view ShowResultName(ShowResult result);

struct ShowOptions {
  std::function<void(ShowResult)> resultCallback;
};

class VideoAdClient {
 public:
  virtual ~VideoAdClient() = default;
  virtual bool IsSupported() const = 0;
  virtual void Initialize(const std::string& game_id, bool test_mode) = 0;
  // Whether the client's default placement is ready.
  virtual bool IsReady() const = 0;
  virtual bool IsReady(const std::string& placement) const = 0;
  virtual void Show(const std::string& placement) = 0;
  // The result reaches `options.resultCallback` on the main thread, in the frame loop.
  virtual void Show(const std::string& placement, ShowOptions options) = 0;
};

// --- simulated clients ---

enum class AdKind { kBanner, kInterstitial, kRewardedVideo };

namespace detail {
class AdThread;
}

// A rewarded video that answers a load with the fill its owner chose and plays until its owner
// ends it. Made on its own, it raises its events at once on the calling thread; the simulated
// primary client's shared one raises them on the client's thread.
class SimulatedRewardBasedVideo : public RewardBasedVideoAd {
 public:
  SimulatedRewardBasedVideo();
  explicit SimulatedRewardBasedVideo(std::shared_ptr<detail::AdThread> thread);
  ~SimulatedRewardBasedVideo() override;

  void LoadAd(const AdRequest& request, const std::string& unit_id) override;
  bool IsLoaded() const override;
  void Show() override;
  void ClearEvents() override;

  // Whether the loads asked for from now on succeed.
  void SetFill(bool fill);
  bool playing() const;
  int loads() const;
  int shows() const;
  std::string unit_id() const;
  // Ends the playing video: watched to the end raises the reward before the close.
  void Finish(bool watched_to_end);
  // The user follows the playing video's link out of the app.
  void LeaveApplication();

 private:
  void Raise(AdEvent RewardBasedVideoAd::*event);

  std::shared_ptr<detail::AdThread> thread_;
  bool fill_ = true;
  bool loaded_ = false;
  bool playing_ = false;
  int loads_ = 0;
  int shows_ = 0;
  std::string unit_id_;
};

// The primary network's client without a network. Each request is answered with the fill its
// owner chose for that kind of ad; shown ads play until the owner closes, finishes or clicks
// them. Events are raised from the client's worker thread. Everything asked for in a frame is
// answered by Settle(), which the ad networks' module runs once a frame (step 4), so runs repeat
// exactly; the main thread waits there while the worker raises the events.
class SimulatedPrimaryClient : public PrimaryAdClient {
 public:
  SimulatedPrimaryClient();
  // Stops and joins the worker; events not yet raised are dropped.
  ~SimulatedPrimaryClient() override;
  SimulatedPrimaryClient(const SimulatedPrimaryClient&) = delete;
  SimulatedPrimaryClient& operator=(const SimulatedPrimaryClient&) = delete;

  void Initialize(const std::string& app_id) override;
  std::unique_ptr<BannerView> CreateBannerView(const std::string& unit_id, AdSize size,
                                               AdPosition position) override;
  std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unit_id) override;
  RewardBasedVideoAd& reward_based_video() override { return video_; }

  // --- the owner's controls ---
  void SetFill(AdKind kind, bool fill);
  void SetFill(bool fill);
  bool initialized() const;
  std::string app_id() const;
  // Ads of the kind made (banners, interstitials), still not destroyed, loads asked for, shows
  // that put an ad on screen.
  int created(AdKind kind) const;
  int live(AdKind kind) const;
  int loads(AdKind kind) const;
  int shows(AdKind kind) const;
  // An interstitial or the rewarded video is on screen.
  bool showing(AdKind kind) const;
  // The unit id of the latest banner or interstitial made, or of the latest video load.
  std::string unit_id(AdKind kind) const;
  AdSize banner_size() const;
  AdPosition banner_position() const;
  // The user closes the interstitial on screen.
  void CloseInterstitial();
  // The rewarded video on screen ends.
  void FinishVideo(bool watched_to_end) { video_.Finish(watched_to_end); }
  // The user follows the link of the banner (opening, leaving, and closed on the way back) or of
  // the interstitial or video on screen out of the app.
  void LeaveApplication(AdKind kind);
  // Raises, from the worker, every event asked for so far, and returns once they are raised.
  void Settle();

 private:
  struct Ad;
  struct Core;
  class Banner;
  class Interstitial;

  std::shared_ptr<Core> core_;
  SimulatedRewardBasedVideo video_;
};

// The secondary network's client without a network. A placement is ready once the client is
// initialised, while it has fill and nothing plays; a shown video plays until its owner ends it,
// and its result is handed over at the next Dispatch (the frame's step 4, on the main thread).
class SimulatedVideoClient : public VideoAdClient {
 public:
  // `default_placement`: the placement that IsReady() without a name asks about.
  explicit SimulatedVideoClient(std::string default_placement);

  bool IsSupported() const override { return supported_; }
  void Initialize(const std::string& game_id, bool test_mode) override;
  bool IsReady() const override { return IsReady(default_placement_); }
  bool IsReady(const std::string& placement) const override;
  void Show(const std::string& placement) override;
  void Show(const std::string& placement, ShowOptions options) override;

  // --- the owner's controls ---
  void SetSupported(bool supported) { supported_ = supported; }
  // Fill of one placement, or of every placement not given its own.
  void SetFill(const std::string& placement, bool fill) { fill_[placement] = fill; }
  void SetFill(bool fill);
  bool initialized() const { return initialized_; }
  const std::string& game_id() const { return game_id_; }
  bool test_mode() const { return test_mode_; }
  // The placement playing, or empty.
  const std::string& playing() const { return playing_; }
  int shows(const std::string& placement) const;
  // Ends the playing video with `result`.
  void End(ShowResult result);
  // Hands the results of ended videos to their callbacks.
  void Dispatch();

 private:
  bool HasFill(const std::string& placement) const;

  std::string default_placement_;
  bool supported_ = true;
  bool initialized_ = false;
  std::string game_id_;
  bool test_mode_ = false;
  bool default_fill_ = true;
  std::map<std::string, bool> fill_;
  std::map<std::string, int> shows_;
  std::string playing_;
  std::function<void(ShowResult)> playing_callback_;
  std::vector<std::pair<std::function<void(ShowResult)>, ShowResult>> results_;
};

// The ad network clients of the running engine. On the desktop both are simulated; their fill
// comes from the setting "ads.simulated.fill" (off: no ad ever loads, so players see no change).
// With fill on, a shown ad also ends by itself, watched to the end, after
// "ads.simulated.play_seconds" of real time, so a developer can follow every road in the game.
class AdNetworks : public EngineModule {
 public:
  explicit AdNetworks(Engine& engine);
  static AdNetworks& Of(Engine& engine) { return engine.Module<AdNetworks>(); }

  PrimaryAdClient& primary() { return primary_; }
  VideoAdClient& video() { return video_; }
  SimulatedPrimaryClient& simulated_primary() { return primary_; }
  SimulatedVideoClient& simulated_video() { return video_; }

  void OnPoll() override;

 private:
  // Ends an ad that has been on screen for the play time.
  void AutoPlay();

  Engine& engine_;
  SimulatedPrimaryClient primary_;
  SimulatedVideoClient video_;
  double play_seconds_ = 0;  // 0: shown ads wait for their owner
  double shown_since_[3] = {-1, -1, -1};
};

}  // namespace engine::ads
