// Keeps one analytics session open for the life of the app. The first copy owns the session and
// its scene object survives scene loads; a copy made by a later load removes itself.
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/core/script.h"

class AnalyticsScript : public engine::Script {
 public:
  // The analytics application id, set in the scene.
  std::string productId;

  // Creation step: the first copy keeps itself; a later one destroys its own scene object.
  void Awake() override;
  // The owner starts the session and names the device as the account.
  void Start() override;
  // The owner ends the session; it is destroyed only when the app ends.
  void OnDestroy() override;

 private:
  static engine::Ref<AnalyticsScript> Instance;
  // This copy owns the session.
  bool canDestory = false;
  static const bool kStaticsRegistered;
};
