// Test access to the ad manager. Register() puts an ad manager in place over a rewarded video of
// the test's own, the way the start step registers one, and switches the script off so that its
// real start step (the networks, the frame update) stays out of the way: the facade alone is
// under test. The rest reads and sets the manager's private state.
#pragma once

#include "ads/admob_script.h"
#include "engine/platform/ad_network.h"

struct AdmobScriptTesting {
  static void Register(AdmobScript& ad, engine::ads::RewardBasedVideoAd* video) {
    ad.set_enabled(false);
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
  static void SetBannerChance(int c) { AdmobScript::s_showAdBar = c; }
  static void SetMode(QoAdMode mode) { AdmobScript::s_mode = mode; }
  static bool has_banner(const AdmobScript& ad) { return ad.bannerView != nullptr; }
  static bool has_interstitial(const AdmobScript& ad) { return ad.interstitial != nullptr; }
  static bool interstitial_retry_pending(const AdmobScript& ad) { return ad.isSpotoLoadError; }
  static int banner_failures(const AdmobScript& ad) { return ad.barFailedCount; }
  static int failures(const AdmobScript& ad, engine::ads::AdKind kind) {
    switch (kind) {
      case engine::ads::AdKind::kBanner:
        return ad.barFailedCount;
      case engine::ads::AdKind::kInterstitial:
        return ad.spotFailedCount;
      case engine::ads::AdKind::kRewardedVideo:
        break;
    }
    return ad.videoFailedCount;
  }
  static QoVideoAds* wrapper(const AdmobScript& ad) { return ad.m_QoVideoAds.Get(); }
  static void ShowInterstitialIn(AdmobScript& ad, float time) { ad.ShowInterstitial(time); }
  static void ShowBannerNow(AdmobScript& ad) { ad.ShowBanner(); }
};
