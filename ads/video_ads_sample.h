// A developer's test panel for the secondary video network: two buttons show a video or a
// rewarded video and a label tells what happened. No game code uses it.
#pragma once

#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace engine {
class Text;
}
class QoVideoAds;

class videoAds_sample : public engine::Script {
 public:
  engine::Ref<QoVideoAds> m_QoVideoAds;
  engine::Ref<engine::Text> m_Text;

  void OnVideo();
  void OnRewardVideo();
};
