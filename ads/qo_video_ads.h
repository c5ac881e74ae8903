// The wrapper of the secondary video network, whose ads are addressed by named placements: a
// plain video (the ad manager's second source of interstitials) and a rewarded video.
#pragma once

#include <functional>
#include <string>

#include "engine/core/script.h"
#include "engine/platform/ad_network.h"

class QoVideoAds : public engine::Script {
 public:
  // The outcome of a rewarded video: success exactly when it was watched to the end, and the
  // name of the show result.
  using QoVideoAdsCallback = std::function<void(bool bSuccess, std::string msg)>;

  // Shows the plain video when the client's default placement is ready; true when shown.
  bool ShowVideoAd();
  bool IsVideoAdReady();
  // Shows the rewarded video when it is ready and reports its outcome to `callback` in a later
  // frame; true when shown. When it is not ready, `callback` is never called.
  bool ShowRewardVideo(QoVideoAdsCallback callback);
  bool IsRewardVideoReady();

 private:
  void Start() override;
  void HandleShowResult(engine::ads::ShowResult result) {}

  engine::ads::VideoAdClient& client();

  static bool isTest;
  static std::string gameId;
  static const bool kStaticsRegistered;
};
