/*
 * Reports on a label whether the secondary network could show a video, and later how a rewarded
 * one ended.
 */
#include "ads/video_ads_sample.h"

#include <string>

#include "ads/qo_video_ads.h"
#include "engine/ui/ui.h"

namespace {
void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.Get()) t->SetText(text);
}
}  // namespace

// A panel whose wrapper is missing reads as "not ready" instead of failing.
void videoAds_sample::OnVideo() {
  QoVideoAds* videos = m_QoVideoAds.Get();
  SetText(m_Text, videos && videos->ShowVideoAd() ? "OK" : "VIDEO NOT READY!");
}

void videoAds_sample::OnRewardVideo() {
  QoVideoAds* videos = m_QoVideoAds.Get();
  const bool shown =
      videos && videos->ShowRewardVideo([label = m_Text](bool bSuccess, std::string msg) {
        // Runs once the result comes in and replaces the "OK" set below; the label is held by a
        // Ref, which may be empty by then.
        SetText(label, bSuccess ? "Show video ok" : "msg: " + msg);
      });
  SetText(m_Text, shown ? "OK" : "REWARD VIDEO NOT READY!");
}
