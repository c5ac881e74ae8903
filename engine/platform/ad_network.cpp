#include "engine/platform/ad_network.h"

namespace engine::ads {

void SimulatedRewardBasedVideo::LoadAd(const AdRequest&, const std::string&) {
  ++loads_;
  loaded_ = fill_;
  Raise(fill_ ? OnAdLoaded : OnAdFailedToLoad);
}

void SimulatedRewardBasedVideo::Show() {
  if (!loaded_ || playing_) return;
  loaded_ = false;
  playing_ = true;
  Raise(OnAdOpening);
  Raise(OnAdStarted);
}

void SimulatedRewardBasedVideo::Finish(bool watched_to_end) {
  if (!playing_) return;
  playing_ = false;
  if (watched_to_end) Raise(OnAdRewarded);
  Raise(OnAdClosed);
}

}  // namespace engine::ads
