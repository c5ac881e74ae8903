/*
 * A static reference lets the first copy to wake claim the session, and `canDestory` marks that
 * copy as owner for the later steps, which return early in any other.
 */
#include "services/analytics_script.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/platform/analytics.h"

engine::Ref<AnalyticsScript> AnalyticsScript::Instance;

const bool AnalyticsScript::kStaticsRegistered =
    engine::RegisterStaticReset([] { Instance = nullptr; });

void AnalyticsScript::Awake() {
  if (Instance) {
    // The flag stays false so that this copy's own OnDestroy can't end the session the first copy
    // holds; returning here also leaves `Instance` unchanged.
    canDestory = false;
    game_object().engine().Destroy(game_object());
    return;
  }
  Instance = this;
  game_object().engine().DontDestroyOnLoad(game_object());
  canDestory = true;
}

void AnalyticsScript::Start() {
  if (!canDestory) return;
  engine::Log::Line("start...!!!!!!!!!!");
  engine::AnalyticsClient::StartSession(productId, "Google");
  // The client returns an account object; the game has no use for it.
  engine::AnalyticsClient::SetAccount(engine::AnalyticsClient::GetDeviceId());
}

void AnalyticsScript::OnDestroy() {
  if (!canDestory) return;
  engine::AnalyticsClient::EndSession();
  engine::Log::Line("onDestroy");
}
