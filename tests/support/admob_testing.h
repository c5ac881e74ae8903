// Registers an ad manager with a rewarded video, as the ad manager does at its start step, and
// reads its interstitial schedule.
#pragma once

#include "ads/admob_script.h"
#include "engine/platform/ad_network.h"

struct AdmobScriptTesting {
  static void Register(AdmobScript& ad, engine::ads::RewardBasedVideoAd* video) {
    AdmobScript::Instance = &ad;
    ad.rewardBasedVideo = video;
    if (!video) return;
    video->OnAdRewarded = [&ad] {
      if (ad.onRewardFunc) ad.onRewardFunc();
    };
    video->OnAdClosed = [&ad] {
      if (ad.onCloseFunc) ad.onCloseFunc();
    };
  }
  static bool scheduled(const AdmobScript& ad) { return ad.bShowInterstitial; }
  static float due(const AdmobScript& ad) { return ad.fShowInterstitial; }
  static void SetChance(int c) { AdmobScript::s_showInterstitial = c; }
};
