/*
 * Forwards requests for plain and rewarded videos to the engine's secondary video client, testing
 * readiness before a show, and wraps the caller's callback so that the client's result reaches it
 * as a success flag and a name.
 */
#include "ads/qo_video_ads.h"

#include "engine/core/settings.h"
#include "engine/core/static_reset.h"

bool QoVideoAds::isTest = false;
std::string QoVideoAds::gameId;

const bool QoVideoAds::kStaticsRegistered = engine::RegisterStaticReset([] {
  isTest = false;
  gameId.clear();
});

namespace {
std::string VideoPlacement() { return engine::Settings::GetString("ads.video_placement"); }
std::string RewardedPlacement() {
  return engine::Settings::GetString("ads.rewarded_video_placement");
}
}  // namespace

engine::ads::VideoAdClient& QoVideoAds::client() {
  return engine::ads::AdNetworks::Of(game_object().engine()).video();
}

void QoVideoAds::Start() {
  // The id is static, so a later instance reuses it until a static reset clears it.
  if (gameId.empty()) gameId = engine::Settings::GetString("ads.video_game_id");
  // Without support nothing is initialised; the operations still ask the client.
  if (client().IsSupported()) client().Initialize(gameId, isTest);
}

bool QoVideoAds::ShowVideoAd() {
  if (!client().IsReady()) return false;
  client().Show(VideoPlacement());
  return true;
}

bool QoVideoAds::IsVideoAdReady() { return client().IsReady(); }

bool QoVideoAds::ShowRewardVideo(QoVideoAdsCallback callback) {
  // Read once, so that the readiness test and the show use the same placement.
  const std::string placement = RewardedPlacement();
  if (!client().IsReady(placement)) return false;
  engine::ads::ShowOptions options;
  // Finished gives true; every other result gives false, with its name as the message.
  options.resultCallback = [callback = std::move(callback)](engine::ads::ShowResult result) {
    if (callback)
      callback(result == engine::ads::ShowResult::Finished,
               std::string(engine::ads::ShowResultName(result)));
  };
  client().Show(placement, std::move(options));
  return true;
}

bool QoVideoAds::IsRewardVideoReady() { return client().IsReady(RewardedPlacement()); }
