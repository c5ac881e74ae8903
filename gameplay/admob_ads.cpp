/*
 * Reads the ad unit ids from the settings when it wakes, keeps a single persistent instance, and
 * relays rewarded-video requests to AdmobScript, whose success callback ends in the level
 * controller's videoizlendimi.
 */
#include "gameplay/admob_ads.h"

#include "ads/admob_script.h"
#include "engine/core/settings.h"
#include "engine/core/static_reset.h"
#include "gameplay/bolumbilgileri.h"
#include "gameplay/oyunkontrol.h"

engine::Ref<AdmobAds> AdmobAds::Instance;

const bool AdmobAds::kStaticsRegistered = engine::RegisterStaticReset([] { Instance = nullptr; });

void AdmobAds::Awake() {
  appId = engine::Settings::GetString("ads.app_id");
  interstitialId = engine::Settings::GetString("ads.interstitial_unit_id");
  rewardedId = engine::Settings::GetString("ads.reward_video_unit_id");
  gameplay::TakeSingleInstance(*this, Instance);
}

void AdmobAds::rewardedgoster() {
  engine::Ref<AdmobAds> self(this);
  // The result may arrive later, so the callback holds a Ref instead of this and checks both
  // objects again when it runs.
  AdmobScript::s_ShowRewardVideo([self](bool bSuccess) {
    if (AdmobAds* ads = self.Get()) ads->videohazirmi = false;
    if (bSuccess && oyunkontrol::Instance) oyunkontrol::Instance->videoizlendimi();
  });
}

bool AdmobAds::rewardedhazirmi() { return AdmobScript::s_IsVideoReady(); }
