// A scene as the game sets one up for the cross-promotion: a checker, a loader and an observer
// whose more-games button starts switched off.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/testing/host.h"
#include "promo/more_game_checker.h"
#include "promo/more_game_loader.h"

namespace promo::testing {

inline void BuildPromoScene(engine::Engine& e) {
  e.CreateObject("checker").AddComponent<MoreGameChecker>();
  e.CreateObject("loader").AddComponent<MoreGameLoader>();
  engine::SceneObject& button = e.CreateObject("morebutton");
  button.SetActive(false);
  e.CreateObject("observer").AddComponent<MoreGameObserver>().moreButtons = {button};
}

inline engine::testing::HostOptions PromoSceneHost() {
  return {
      .register_scenes = [](engine::Engine& e) { e.RegisterScene(0, "menu", BuildPromoScene); }};
}

// The two promotion addresses, set before anything reads them.
inline void SetAddresses(const std::string& list, const std::string& md5) {
  engine::Settings::Override("shell.more_game_url", list);
  engine::Settings::Override("shell.more_game_md5_url", md5);
}

// The more-games button of the running scene (switched on or not).
inline engine::SceneObject* MoreButton(engine::testing::Host& host) {
  return host.engine().FindAnyByName("morebutton");
}

}  // namespace promo::testing
