/*
 * Turns ad requests and network events into work for the frame update. Static calls look up the
 * registered instance and either show a rewarded video or store the due time of an interstitial.
 * Network handlers record a load's result in atomic flags, which Update turns into time stamps
 * and, after a delay, into new requests; work on the ad objects or a caller's callback is posted
 * to the main thread. A rewarded video reports through the reward and close hooks on the primary
 * network and through m_OnCloseAdCallback on the secondary, so both are set before a show. Start
 * must come first, since it sets the client.
 */
#include "ads/admob_script.h"

#include "ads/qo_video_ads.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "ui/bubble_info_ui.h"

namespace {

// Load failures in a row after which the frame update stops retrying.
constexpr int kMaxTimedRetries = 10;
constexpr float kRetryDelay = 30;
constexpr float kReloadAfterClose = 10;

float Now() { return static_cast<float>(engine::Time::realtime_since_startup()); }

// A chance c is won by a draw of 0..99 that is at most c.
bool Draw(int chance) { return engine::Random::Range(0, 100) <= chance; }

}  // namespace

engine::Ref<AdmobScript> AdmobScript::Instance;
int AdmobScript::s_noAdCount = 3;
int AdmobScript::s_PlayCount = 0;
bool AdmobScript::requireConfig = false;
int AdmobScript::s_showAdBar = 35;
int AdmobScript::s_showInterstitial = 85;
QoAdMode AdmobScript::s_mode = QoAdMode::Mix;
int AdmobScript::VideoCheckCount = 0;
std::shared_ptr<AdmobScript::CallbackFunc> AdmobScript::s_emptyRewardFunc;
std::shared_ptr<AdmobScript::CallbackFunc> AdmobScript::s_emptyCloseFunc;

// These values repeat the initialisers above, so a changed default has to be changed in both
// places or a reset brings back the old one.
const bool AdmobScript::kStaticsRegistered = engine::RegisterStaticReset([] {
  Instance = nullptr;
  s_noAdCount = 3;
  s_PlayCount = 0;
  requireConfig = false;
  s_showAdBar = 35;
  s_showInterstitial = 85;
  s_mode = QoAdMode::Mix;
  VideoCheckCount = 0;
  s_emptyRewardFunc.reset();
  s_emptyCloseFunc.reset();
});

AdmobScript::AdmobScript()
    : appId(engine::Settings::GetString("ads.app_id")),
      adBarUnitId(engine::Settings::GetString("ads.banner_unit_id")),
      adInterstitialUnitId(engine::Settings::GetString("ads.interstitial_unit_id")),
      adRewardVideoUnitId(engine::Settings::GetString("ads.reward_video_unit_id")) {}

// --- the facade ---

void AdmobScript::s_ShowInterstitial(float time) {
  AdmobScript* ad = Registered();
  if (!ad) return;
  // One schedule: a later call replaces an earlier one that has not come due.
  ad->bShowInterstitial = true;
  // Update compares this with the same clock: a call at 100 with a time of 2 is due in the first
  // frame at or after 102.
  ad->fShowInterstitial = static_cast<float>(engine::Time::realtime_since_startup()) + time;
}

bool AdmobScript::s_IsVideoReady() {
  AdmobScript* ad = Registered();
  return ad && ad->IsRewardVideoReady();
}

// The two hooks share a flag made anew for each request, so a reward from an earlier video cannot
// count for this one. A reward event followed by the close calls back with true; a close alone
// calls back with false.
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
  // Which network plays is settled only inside ShowRewardVideo, so both ways of reporting are
  // filled first: the hooks serve the primary network, m_OnCloseAdCallback the secondary.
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
    // With the limit at 51, draws 0 to 51 play the video, 52 chances in 100, and 52 to 99 fall
    // through to the interstitial.
    if (draw <= limit) {
      if (closeCallback) {
        InstallRewardHooks(*ad, closeCallback);
      } else {
        // No callback was given, yet the hooks are still replaced: those of an earlier request
        // would otherwise run that caller's callback again.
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
  // With a count of 2 the first two calls only count; the third makes 3 > 2, starts again from
  // zero and checks.
  if (VideoCheckCount > count) {
    VideoCheckCount = 0;
    if (AdmobScript* ad = Registered()) ad->CheckRewardVideoReady();
  }
}

// --- start, frame update, end ---

void AdmobScript::Start() {
  engine::Engine& e = game_object().engine();
  if (AdmobScript* registered = Registered(); registered && registered != this) {
    // A copy brought by a later load of its scene: the first one keeps serving.
    e.Destroy(game_object());
    return;
  }
  Instance = this;
  self_ = this;
  engine_ = &e;
  e.DontDestroyOnLoad(game_object());

  engine::ads::AdNetworks& networks = engine::ads::AdNetworks::Of(e);
  client_ = &networks.primary();
  client_->Initialize(appId);
  m_QoVideoAds = &game_object().AddComponent<QoVideoAds>();
  rewardBasedVideo = &client_->reward_based_video();
  SubscribeRewardedVideo();

  // The flag is static, so of the managers started until the next static reset only the first
  // requests a banner here.
  if (!requireConfig) {
    requireConfig = true;
    StartRoutine("RequireConfig", RequireConfig());
  }
  RequestInterstitial();
  RequestRewardedVideo();
}

void AdmobScript::SubscribeRewardedVideo() {
  rewardBasedVideo->OnAdLoaded = [this] { HandleRewardBasedVideoLoaded(); };
  rewardBasedVideo->OnAdFailedToLoad = [this] { HandleRewardBasedVideoFailedToLoad(); };
  rewardBasedVideo->OnAdOpening = [this] { HandleRewardBasedVideoOpened(); };
  rewardBasedVideo->OnAdStarted = [this] { HandleRewardBasedVideoStarted(); };
  rewardBasedVideo->OnAdRewarded = [this] { HandleRewardBasedVideoRewarded(); };
  rewardBasedVideo->OnAdClosed = [this] { HandleRewardBasedVideoClosed(); };
  rewardBasedVideo->OnAdLeavingApplication = [this] { HandleRewardBasedVideoLeftApplication(); };
}

// A duplicate destroyed in Start never got a client, and the early return keeps it from clearing
// the handlers that the registered manager put on the shared rewarded video.
void AdmobScript::OnDestroy() {
  // The handlers hold this object: once these return, none of them runs any more.
  if (!client_) return;
  rewardBasedVideo->ClearEvents();
  DestroyBanner();
  DestoryInterstitial();
}

engine::Routine AdmobScript::RequireConfig() {
  co_await engine::NextFrame();
  RequestBanner();
}

void AdmobScript::Update() {
  const float now = Now();
  // Each exchange reads and clears in one step, so an event that comes in on another thread
  // meanwhile is kept for the next frame instead of being wiped. The delays run from this stamp: a
  // failure noted at 200 is retried at 230 or later.
  if (updateLastLoadBarTime.exchange(false)) lastLoadBarTime = now;
  if (updateLastLoadVideoTime.exchange(false)) lastLoadVideoTime = now;
  if (updateLastLoadSpotTime.exchange(false)) lastLoadSpotTime = now;
  if (updateVideoCloseTime.exchange(false)) lastVideoCloseTime = now;

  // Failures 1 to 10 in a row are each retried and the 11th is not. The error flag is cleared
  // before the request, since a load that failed within the call would set it again and a later
  // clear would lose that.
  if (isBarLoadError && barFailedCount <= kMaxTimedRetries &&
      now - lastLoadBarTime >= kRetryDelay) {
    lastLoadBarTime = now;
    isBarLoadError = false;
    RequestBanner();
  }
  // No flag or stamp is reset here because RequestRewardedVideo does that itself. The close branch
  // ignores the failure count, so a closed video is followed by a new load even after the timed
  // retries ran out.
  if ((isVideoLoadError && videoFailedCount <= kMaxTimedRetries &&
       now - lastLoadVideoTime >= kRetryDelay) ||
      (isVideoClosed && now - lastVideoCloseTime >= kReloadAfterClose)) {
    RequestRewardedVideo();
  }
  if (isSpotoLoadError && spotFailedCount <= kMaxTimedRetries &&
      now - lastLoadSpotTime >= kRetryDelay) {
    isSpotoLoadError = false;
    lastLoadSpotTime = now;
    RequestInterstitial();
  }
  if (bShowInterstitial && now >= fShowInterstitial) {
    bShowInterstitial = false;
    ShowInterstitial();
  }
}

// --- requests ---

void AdmobScript::RequestBanner() {
  DestroyBanner();
  // The draw comes after the old banner is gone, so a lost one leaves no banner. No load starts
  // then, hence no failure and no timed retry either.
  if (!client_ || !Draw(s_showAdBar)) return;
  bannerView = client_->CreateBannerView(adBarUnitId, engine::ads::kStandardBanner,
                                         engine::ads::AdPosition::kTop);
  const uint64_t serial = ++banner_serial_;
  bannerView->OnAdLoaded = [this] { HandleOnAdLoaded(); };
  bannerView->OnAdFailedToLoad = [this] { HandleOnAdFailedToLoad(); };
  bannerView->OnAdOpening = [this] { HandleOnAdOpened(); };
  bannerView->OnAdClosed = [this] { HandleOnAdClosed(); };
  bannerView->OnAdLeavingApplication = [this, serial] { HandleOnAdLeavingApplication(serial); };
  bannerView->LoadAd({});
}

void AdmobScript::RequestInterstitial() {
  DestoryInterstitial();
  if (!client_) return;
  interstitial = client_->CreateInterstitial(adInterstitialUnitId);
  const uint64_t serial = ++interstitial_serial_;
  interstitial->OnAdLoaded = [this] { HandleOnInterstitialAdLoaded(); };
  interstitial->OnAdFailedToLoad = [this] { HandleOnInterstitialAdFailedToLoad(); };
  interstitial->OnAdOpening = [this] { HandleOnInterstitialAdOpened(); };
  interstitial->OnAdClosed = [this] { HandleOnInterstitialAdClosed(); };
  interstitial->OnAdLeavingApplication = [this, serial] {
    HandleOnInterstitialAdLeavingApplication(serial);
  };
  interstitial->LoadAd({});
}

void AdmobScript::RequestRewardedVideo() {
  // Both triggers are cleared and both stamps renewed so that the frame update does not ask again
  // while this load is pending.
  isVideoLoadError = false;
  isVideoClosed = false;
  lastLoadVideoTime = Now();
  lastVideoCloseTime = lastLoadVideoTime;
  if (rewardBasedVideo) rewardBasedVideo->LoadAd({}, adRewardVideoUnitId);
}

// --- network events ---

void AdmobScript::OnMainThread(std::function<void(AdmobScript&)> fn) {
  // `self_` and `engine_` were set at the start step, before the first subscription.
  engine_->Post([self = self_, fn = std::move(fn)] {
    if (AdmobScript* ad = self.Get()) fn(*ad);
  });
}

void AdmobScript::HandleOnAdLoaded() {
  isBarLoadError = false;
  updateLastLoadBarTime = true;
  barFailedCount = 0;
}

void AdmobScript::HandleOnAdFailedToLoad() {
  isBarLoadError = true;
  updateLastLoadBarTime = true;
  ++barFailedCount;
}

void AdmobScript::HandleOnAdOpened() { engine::Log::Line("HandleAdOpened event received"); }

void AdmobScript::HandleOnAdClosed() { engine::Log::Line("HandleAdClosed event received"); }

void AdmobScript::HandleOnAdLeavingApplication(uint64_t sender) {
  OnMainThread([sender](AdmobScript& ad) {
    // Suppose banner 1 raised the event and banner 2 replaced it before this task ran: 2 does not
    // equal 1, so banner 2 stays.
    if (ad.banner_serial_ == sender) ad.DestroyBanner();
  });
}

void AdmobScript::HandleOnInterstitialAdLoaded() {
  isSpotoLoadError = false;
  updateLastLoadSpotTime = true;
  spotFailedCount = 0;
}

void AdmobScript::HandleOnInterstitialAdFailedToLoad() {
  isSpotoLoadError = true;
  updateLastLoadSpotTime = true;
  ++spotFailedCount;
}

void AdmobScript::HandleOnInterstitialAdOpened() {
  engine::Log::Line("HandleAdOpened event received");
}

void AdmobScript::HandleOnInterstitialAdClosed() {
  // Posted because the request destroys the interstitial whose handler is still running here.
  OnMainThread([](AdmobScript& ad) { ad.RequestInterstitial(); });
}

void AdmobScript::HandleOnInterstitialAdLeavingApplication(uint64_t sender) {
  OnMainThread([sender](AdmobScript& ad) {
    if (ad.interstitial_serial_ == sender) ad.DestoryInterstitial();
  });
}

void AdmobScript::HandleRewardBasedVideoLoaded() {
  isVideoLoadError = false;
  updateLastLoadVideoTime = true;
  videoFailedCount = 0;
}

void AdmobScript::HandleRewardBasedVideoFailedToLoad() {
  isVideoLoadError = true;
  updateLastLoadVideoTime = true;
  ++videoFailedCount;
}

void AdmobScript::HandleRewardBasedVideoOpened() {
  engine::Log::Line("HandleRewardBasedVideoOpened event received");
}

void AdmobScript::HandleRewardBasedVideoStarted() {}

// The hooks run the caller's callback, whose effects (preference writes, scene loads) need the
// main thread; the reward hook goes the same way so that the two keep the order of their events.
void AdmobScript::HandleRewardBasedVideoRewarded() {
  OnMainThread([](AdmobScript& ad) {
    if (CallbackFunc hook = ad.onRewardFunc) hook();
  });
}

void AdmobScript::HandleRewardBasedVideoClosed() {
  OnMainThread([](AdmobScript& ad) {
    // Called through a copy, since the callback may start another rewarded video and so replace
    // the stored hook while it runs.
    if (CallbackFunc hook = ad.onCloseFunc) hook();
    ad.isVideoClosed = true;
    // Makes the next frame update stamp the close time, from which the reload is due ten seconds
    // on. Without it the stamp of the last request would stand and the reload could come at once.
    ad.updateVideoCloseTime = true;
  });
}

void AdmobScript::HandleRewardBasedVideoLeftApplication() {}

// --- interstitials ---

void AdmobScript::ShowInterstitial() {
  switch (s_mode) {
    case QoAdMode::Mix:
      // True here means an interstitial was loaded, even when its draw was lost, so the fallback
      // is tried only when the primary network had none.
      if (!ShowInterstitial_Admob()) ShowInterstitial_VideoAds();
      break;
    case QoAdMode::AdmobOnly:
      ShowInterstitial_Admob();
      break;
    case QoAdMode::VideoAdOnly:
      ShowInterstitial_VideoAds();
      break;
  }
}

void AdmobScript::ShowInterstitial(float time) {
  bShowInterstitial = true;
  fShowInterstitial = Now() + time;
}

bool AdmobScript::ShowInterstitial_Admob() {
  if (!interstitial || !interstitial->IsLoaded()) {
    isSpotoLoadError = false;
    RequestInterstitial();
    return false;
  }
  // A lost draw keeps the loaded interstitial for the next time.
  if (Draw(s_showInterstitial)) interstitial->Show();
  return true;
}

bool AdmobScript::ShowInterstitial_VideoAds() {
  QoVideoAds* videos = m_QoVideoAds.Get();
  if (!videos || !videos->IsVideoAdReady()) return false;
  if (Draw(s_showInterstitial)) videos->ShowVideoAd();
  return true;
}

// --- rewarded videos ---

bool AdmobScript::IsRewardVideoReady() {
  switch (s_mode) {
    case QoAdMode::Mix:
      return PrimaryVideoLoaded() || IsRewardVideoReady_VideoAds();
    case QoAdMode::AdmobOnly:
      return PrimaryVideoLoaded();
    case QoAdMode::VideoAdOnly:
      return IsRewardVideoReady_VideoAds();
  }
  return false;
}

bool AdmobScript::IsRewardVideoReady_Admob() { return PrimaryVideoLoaded(); }

bool AdmobScript::IsRewardVideoReady_VideoAds() {
  QoVideoAds* videos = m_QoVideoAds.Get();
  return videos && videos->IsRewardVideoReady();
}

bool AdmobScript::ShowRewardVideo() {
  switch (s_mode) {
    case QoAdMode::Mix:
      return ShowRewardVideo_Admob() || ShowRewardVideo_VideoAds();
    case QoAdMode::AdmobOnly:
      return ShowRewardVideo_Admob();
    case QoAdMode::VideoAdOnly:
      return ShowRewardVideo_VideoAds();
  }
  return false;
}

bool AdmobScript::ShowRewardVideo_Admob() {
  if (PrimaryVideoLoaded()) {
    rewardBasedVideo->Show();
    return true;
  }
  RequestRewardedVideo();
  return false;
}

bool AdmobScript::ShowRewardVideo_VideoAds() {
  QoVideoAds* videos = m_QoVideoAds.Get();
  if (!videos) return false;
  // The result arrives in a later frame: the callback in place then is the one that runs.
  return videos->ShowRewardVideo(
      [self = engine::Ref<AdmobScript>(this)](bool bSuccess, const std::string&) {
        AdmobScript* ad = self.Get();
        if (!ad) return;
        // Copied before the call for the same reason as the close hook: the callback may set a new
        // one.
        if (OnCloseAdCallback callback = ad->m_OnCloseAdCallback) callback(bSuccess);
      });
}

bool AdmobScript::CheckRewardVideoReady() {
  switch (s_mode) {
    case QoAdMode::Mix:
      if (PrimaryVideoLoaded()) return true;
      // The load is requested even if the secondary network has a video, so that the primary one
      // can serve a later show.
      RequestRewardedVideo();
      return IsRewardVideoReady_VideoAds();
    case QoAdMode::AdmobOnly:
      if (PrimaryVideoLoaded()) return true;
      RequestRewardedVideo();
      return false;
    case QoAdMode::VideoAdOnly:
      return IsRewardVideoReady_VideoAds();
  }
  return false;
}

// --- operations nothing calls ---

void AdmobScript::HideBanner() { DestroyBanner(); }

void AdmobScript::DestroyBanner() {
  // With no banner this does nothing, so requests, late leaving events and OnDestroy can call it
  // without a check.
  if (!bannerView) return;
  bannerView->Destroy();
  bannerView.reset();
}

void AdmobScript::ShowBanner() { RequestBanner(); }

void AdmobScript::DestoryInterstitial() {
  if (!interstitial) return;
  interstitial->Destroy();
  interstitial.reset();
}
