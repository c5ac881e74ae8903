// The gameplay's own ad facade: relays the level's rewarded-video requests to the ad manager and
// turns a fully watched video into a call back into the level controller.
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/core/script.h"

class AdmobAds : public engine::Script {
 public:
  int reklamsirasi = 0;
  bool videohazirmi = false;
  int kacincibolum = 2;
  bool googleplaybaglandimi = false;
  static engine::Ref<AdmobAds> Instance;
  std::string appId, interstitialId, rewardedId;

  void Awake() override;

  // Asks for a rewarded video; a video watched to the end moves the level on.
  void rewardedgoster();
  bool rewardedhazirmi();
  bool interstialhazirmi() { return false; }
  void bolumayarla(int sayi) { kacincibolum = sayi; }
  // Kept for the ad events they once served; nothing subscribes them.
  void HandleRewardBasedVideoLoaded() { videohazirmi = true; }
  void HandleRewardBasedVideoClosed() { videohazirmi = false; }

  // Operations the scenes may bind that have nothing to do on this platform.
  void ilkgiris() {}
  void bannerac() {}
  void bannerkapat() {}
  void GooglePlayBaglan() {}
  void reklamisagasagiayarla() {}
  void reklamiortayaasagiayarla() {}
  void reklamiyukariayarla() {}
  void interstialyukle() {}
  void interstialgoster() {}
  void OnInterstisialsClosed() {}
  void rewardedyukle() {}
  void OnRewardedVideoLoaded() {}
  void ShowRewardedAd() {}
  void OnRewardedmethod(const std::string& bunestring, int buneint) {}

 private:
  static const bool kStaticsRegistered;
};
