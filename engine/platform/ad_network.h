// The primary ad network's client, as the game sees it. The desktop build has no ad network:
// the simulated client below fills and plays ads under the control of its owner (tests, or a
// developer setting), raising the same events a real client would.
#pragma once

#include <functional>
#include <string>

namespace engine::ads {

struct AdRequest {};

// Events carry a sender and data the game never reads.
using AdEvent = std::function<void()>;

// The client's one shared rewarded-video object.
class RewardBasedVideoAd {
 public:
  virtual ~RewardBasedVideoAd() = default;
  virtual void LoadAd(const AdRequest& request, const std::string& unit_id) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;

  AdEvent OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdStarted, OnAdRewarded, OnAdClosed,
      OnAdLeavingApplication;
};

// A rewarded video that loads at once when it has fill, and plays until its owner ends it.
class SimulatedRewardBasedVideo : public RewardBasedVideoAd {
 public:
  void LoadAd(const AdRequest&, const std::string& unit_id) override;
  bool IsLoaded() const override { return loaded_; }
  void Show() override;

  // Whether the next load succeeds.
  void SetFill(bool fill) { fill_ = fill; }
  bool playing() const { return playing_; }
  int loads() const { return loads_; }
  // Ends the video on show: watched to the end raises the reward before the close.
  void Finish(bool watched_to_end);

 private:
  static void Raise(const AdEvent& e) {
    if (e) e();
  }
  bool fill_ = true;
  bool loaded_ = false;
  bool playing_ = false;
  int loads_ = 0;
};

}  // namespace engine::ads
