// The ad manager and its static facade. The ad manager keeps a banner, an interstitial and a
// rewarded video loaded on the primary network, falls back on the secondary video network, retries
// failed loads and shows the interstitials the facade schedules. The gameplay asks for ads only
// through the static operations, which keep a quiet behaviour while no ad manager is registered.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/script.h"
#include "engine/platform/ad_network.h"

class QoVideoAds;

// Which networks serve the ads.
enum class QoAdMode {
  Mix = 0,          // the primary network first, the secondary one as fallback
  AdmobOnly = 1,    // the primary network only
  VideoAdOnly = 2,  // the secondary network only
};

class AdmobScript : public engine::Script {
 public:
  // The caller's close callback of a rewarded video: true when it was watched to the end.
  using OnCloseAdCallback = std::function<void(bool bSuccess)>;
  using CallbackFunc = std::function<void()>;

  // Reads the network's application id and unit ids from the settings.
  AdmobScript();

  // The registered ad manager; empty until one registers.
  static engine::Ref<AdmobScript> Instance;
  // Read by nothing; kept with their defaults.
  static int s_noAdCount;
  static int s_PlayCount;

  // Schedules an interstitial `time` seconds ahead on the real-time clock.
  static void s_ShowInterstitial(float time);
  // Whether a rewarded video is ready; false without an ad manager.
  static bool s_IsVideoReady();
  // Plays a rewarded video and reports its outcome to `closeCallback`; with none ready, says so in
  // the message bubble and never calls back.
  static void s_ShowRewardVideo(OnCloseAdCallback closeCallback);
  // By chance, a rewarded video at once; otherwise an interstitial `time` seconds ahead.
  static void s_ShowInterstitialOrVideo(float time, OnCloseAdCallback closeCallback);
  // Checks readiness (asking for a load) on every (count+1)-th call.
  static void s_CheckVideoReady(int count);

  CallbackFunc onRewardFunc;
  CallbackFunc onCloseFunc;

  // Primary network events. They may come in on the client's own thread: they only set flags and
  // counters (the frame update reads the clock and retries) and hand the rest to the main
  // thread. The leaving handlers take the serial of the ad that raised them, so that a late
  // event never destroys the ad made after it.
  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad();
  void HandleOnAdOpened();
  void HandleOnAdClosed();
  void HandleOnAdLeavingApplication(uint64_t sender);
  void HandleOnInterstitialAdLoaded();
  void HandleOnInterstitialAdFailedToLoad();
  void HandleOnInterstitialAdOpened();
  void HandleOnInterstitialAdClosed();
  void HandleOnInterstitialAdLeavingApplication(uint64_t sender);
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad();
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoRewarded();
  void HandleRewardBasedVideoLeftApplication();

 private:
  friend struct AdmobScriptTesting;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  engine::Routine RequireConfig();
  void RequestBanner();
  void RequestInterstitial();
  void RequestRewardedVideo();
  void ShowInterstitial();
  void ShowInterstitial(float time);
  void HideBanner();
  void DestroyBanner();
  void ShowBanner();
  void DestoryInterstitial();
  bool ShowInterstitial_Admob();
  bool ShowInterstitial_VideoAds();
  bool ShowRewardVideo();
  bool ShowRewardVideo_Admob();
  bool ShowRewardVideo_VideoAds();
  bool IsRewardVideoReady();
  bool IsRewardVideoReady_Admob();
  bool IsRewardVideoReady_VideoAds();
  bool CheckRewardVideoReady();

  // True when an ad manager is registered and its object still lives.
  static AdmobScript* Registered() { return Instance.Get(); }
  // A reward flag shared by the hooks of one request.
  static void InstallRewardHooks(AdmobScript& ad, const OnCloseAdCallback& closeCallback);
  // Runs `fn` on this ad manager on the main thread, at the next frame, if it still lives then.
  void OnMainThread(std::function<void(AdmobScript&)> fn);
  void SubscribeRewardedVideo();
  bool PrimaryVideoLoaded() const { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

  static const bool kStaticsRegistered;

  std::unique_ptr<engine::ads::BannerView> bannerView;
  std::unique_ptr<engine::ads::InterstitialAd> interstitial;
  // The primary network's shared rewarded-video object; none until the networks are set up.
  engine::ads::RewardBasedVideoAd* rewardBasedVideo = nullptr;
  static bool requireConfig;
  static int s_showAdBar;
  static int s_showInterstitial;
  static QoAdMode s_mode;

  // Load states. Written by the primary network's handlers, possibly on its own thread, and read
  // by the frame update, hence atomic; the time stamps belong to the frame update alone.
  std::atomic<bool> isBarLoadError{false};
  std::atomic<bool> updateLastLoadBarTime{false};
  float lastLoadBarTime = 0;
  std::atomic<int> barFailedCount{0};
  std::atomic<bool> isVideoLoadError{false};
  std::atomic<bool> updateLastLoadVideoTime{false};
  float lastLoadVideoTime = 0;
  std::atomic<int> videoFailedCount{0};
  std::atomic<bool> isVideoClosed{false};
  std::atomic<bool> updateVideoCloseTime{false};
  float lastVideoCloseTime = 0;
  std::atomic<bool> isSpotoLoadError{false};
  std::atomic<bool> updateLastLoadSpotTime{false};
  float lastLoadSpotTime = 0;
  std::atomic<int> spotFailedCount{0};

  std::string appId;
  std::string adBarUnitId;
  std::string adInterstitialUnitId;
  std::string adRewardVideoUnitId;
  engine::Ref<QoVideoAds> m_QoVideoAds;
  OnCloseAdCallback m_OnCloseAdCallback;
  bool bShowInterstitial = false;
  float fShowInterstitial = 0;

  static int VideoCheckCount;
  static std::shared_ptr<CallbackFunc> s_emptyRewardFunc;
  static std::shared_ptr<CallbackFunc> s_emptyCloseFunc;

  // Set by the start step of the registered ad manager.
  engine::Engine* engine_ = nullptr;
  engine::ads::PrimaryAdClient* client_ = nullptr;
  engine::Ref<AdmobScript> self_;
  // Which banner and interstitial are in use, for the leaving handlers.
  uint64_t banner_serial_ = 0;
  uint64_t interstitial_serial_ = 0;
};
