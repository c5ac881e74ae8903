// The ad manager and its static facade. The gameplay asks for ads only through the static
// operations, which keep a quiet behaviour while no ad manager is registered.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "engine/platform/ad_network.h"

class AdmobScript : public engine::Script {
 public:
  // The caller's close callback of a rewarded video: true when it was watched to the end.
  using OnCloseAdCallback = std::function<void(bool bSuccess)>;
  using CallbackFunc = std::function<void()>;

  // The registered ad manager; empty until one registers.
  static engine::Ref<AdmobScript> Instance;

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

 private:
  friend struct AdmobScriptTesting;

  bool IsRewardVideoReady();
  bool ShowRewardVideo();
  bool ShowRewardVideo_Admob();
  bool CheckRewardVideoReady();
  void RequestRewardedVideo();

  // True when an ad manager is registered and its object still lives.
  static AdmobScript* Registered() { return Instance.Get(); }
  // A reward flag shared by the hooks of one request.
  static void InstallRewardHooks(AdmobScript& ad, const OnCloseAdCallback& closeCallback);

  static const bool kStaticsRegistered;
  static int s_showInterstitial;
  static int VideoCheckCount;
  static std::shared_ptr<CallbackFunc> s_emptyRewardFunc;
  static std::shared_ptr<CallbackFunc> s_emptyCloseFunc;

  // The primary network's shared rewarded-video object; none until the networks are set up.
  engine::ads::RewardBasedVideoAd* rewardBasedVideo = nullptr;
  OnCloseAdCallback m_OnCloseAdCallback;
  bool bShowInterstitial = false;
  float fShowInterstitial = 0;
  bool isVideoLoadError = false;
  bool isVideoClosed = false;
  float lastLoadVideoTime = 0;
  float lastVideoCloseTime = 0;
};
