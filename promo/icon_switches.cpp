/*
 * Both icon classes share the same two helpers and differ only in their preference key and in
 * their own static flag, which a registered reset puts back to false.
 */
#include "promo/icon_switches.h"

#include "engine/core/static_reset.h"
#include "engine/prefs/prefs.h"

namespace {

void Check(engine::Script& script, const char* key) {
  // A key that was never stored reads as 0, so the object stays as it is; so does a stored value
  // other than 1.
  if (engine::Prefs::GetInt(key, 0) == 1) script.game_object().SetActive(false);
}

void CheckWhenAsked(engine::Script& script, bool& should_update, const char* key) {
  if (!should_update) return;
  should_update = false;
  Check(script, key);
}

constexpr const char* kMoreGameKey = "more_game_icon";
constexpr const char* kRateGameKey = "rate_game_icon";

}  // namespace

bool MoreGameIcon::shouldUpdate = false;
const bool MoreGameIcon::kStaticsRegistered =
    engine::RegisterStaticReset([] { shouldUpdate = false; });
void MoreGameIcon::Start() { Check(*this, kMoreGameKey); }
void MoreGameIcon::Update() { CheckWhenAsked(*this, shouldUpdate, kMoreGameKey); }

bool RateGameIcon::shouldUpdate = false;
const bool RateGameIcon::kStaticsRegistered =
    engine::RegisterStaticReset([] { shouldUpdate = false; });
void RateGameIcon::Start() { Check(*this, kRateGameKey); }
void RateGameIcon::Update() { CheckWhenAsked(*this, shouldUpdate, kRateGameKey); }
