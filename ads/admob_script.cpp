#include "ads/admob_script.h"

#include "engine/core/application.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "ui/bubble_info_ui.h"

engine::Ref<AdmobScript> AdmobScript::Instance;
int AdmobScript::s_showInterstitial = 85;
int AdmobScript::VideoCheckCount = 0;
std::shared_ptr<AdmobScript::CallbackFunc> AdmobScript::s_emptyRewardFunc;
std::shared_ptr<AdmobScript::CallbackFunc> AdmobScript::s_emptyCloseFunc;

const bool AdmobScript::kStaticsRegistered = engine::RegisterStaticReset([] {
  Instance = nullptr;
  s_showInterstitial = 85;
  VideoCheckCount = 0;
  s_emptyRewardFunc.reset();
  s_emptyCloseFunc.reset();
});

void AdmobScript::s_ShowInterstitial(float time) {
  AdmobScript* ad = Registered();
  if (!ad) return;
  // One schedule: a later call replaces an earlier one that has not come due.
  ad->bShowInterstitial = true;
  ad->fShowInterstitial = static_cast<float>(engine::Time::realtime_since_startup()) + time;
}

bool AdmobScript::s_IsVideoReady() {
  AdmobScript* ad = Registered();
  return ad && ad->IsRewardVideoReady();
}

void AdmobScript::InstallRewardHooks(AdmobScript& ad, const OnCloseAdCallback& closeCallback) {
  auto bReward = std::make_shared<bool>(false);
  ad.onRewardFunc = [bReward] { *bReward = true; };
  ad.onCloseFunc = [bReward, closeCallback] {
    if (closeCallback) closeCallback(*bReward);
  };
}

void AdmobScript::s_ShowRewardVideo(OnCloseAdCallback closeCallback) {
  AdmobScript* ad = Registered();
  if (!ad || !ad->IsRewardVideoReady()) {
    BubbleInfoUI::s_ShowText("VIDEO IS NOT READY!");
    return;
  }
  InstallRewardHooks(*ad, closeCallback);
  ad->m_OnCloseAdCallback = [closeCallback](bool bSuccess) {
    if (closeCallback) closeCallback(bSuccess);
  };
  ad->ShowRewardVideo();
}

void AdmobScript::s_ShowInterstitialOrVideo(float time, OnCloseAdCallback closeCallback) {
  AdmobScript* ad = Registered();
  if (ad && ad->IsRewardVideoReady()) {
    int draw = engine::Random::Range(0, 100);
    // Single-precision product truncated toward zero: 85 gives 51.
    int limit = static_cast<int>(static_cast<float>(s_showInterstitial) * 0.6f);
    if (draw <= limit) {
      if (closeCallback) {
        InstallRewardHooks(*ad, closeCallback);
      } else {
        if (!s_emptyRewardFunc) s_emptyRewardFunc = std::make_shared<CallbackFunc>([] {});
        if (!s_emptyCloseFunc) s_emptyCloseFunc = std::make_shared<CallbackFunc>([] {});
        ad->onRewardFunc = *s_emptyRewardFunc;
        ad->onCloseFunc = *s_emptyCloseFunc;
      }
      ad->m_OnCloseAdCallback = [closeCallback](bool bSuccess) {
        if (closeCallback) closeCallback(bSuccess);
      };
      ad->ShowRewardVideo();
      return;
    }
  }
  s_ShowInterstitial(time);
}

void AdmobScript::s_CheckVideoReady(int count) {
  ++VideoCheckCount;
  if (VideoCheckCount > count) {
    VideoCheckCount = 0;
    if (AdmobScript* ad = Registered()) ad->CheckRewardVideoReady();
  }
}

// The secondary network joins these in mixed mode once its wrapper exists; until then the
// primary network's shared rewarded video is the only source.
bool AdmobScript::IsRewardVideoReady() { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

bool AdmobScript::ShowRewardVideo() { return ShowRewardVideo_Admob(); }

bool AdmobScript::ShowRewardVideo_Admob() {
  if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
    rewardBasedVideo->Show();
    return true;
  }
  RequestRewardedVideo();
  return false;
}

bool AdmobScript::CheckRewardVideoReady() {
  if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) return true;
  RequestRewardedVideo();
  return false;
}

void AdmobScript::RequestRewardedVideo() {
  isVideoLoadError = false;
  isVideoClosed = false;
  lastLoadVideoTime = static_cast<float>(engine::Time::realtime_since_startup());
  lastVideoCloseTime = lastLoadVideoTime;
  if (rewardBasedVideo) rewardBasedVideo->LoadAd({}, "");
}
