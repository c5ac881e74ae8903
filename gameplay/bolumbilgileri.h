// The level information: the current level and every level's time limit, kept for the whole
// process on a persistent object of the menu scene.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

class bolumbilgileri : public engine::Script {
 public:
  // Time limit of each level in seconds; index = level number minus 1. Set in the scene.
  std::vector<int32_t> zamanlar;
  // The current level, 1-based.
  int32_t kacincibolum = 1;
  static engine::Ref<bolumbilgileri> Instance;

  void Awake() override;
  void bolumayarla(int kac) { kacincibolum = kac; }

 private:
  static const bool kStaticsRegistered;
};

namespace gameplay {
// The first copy keeps itself and becomes persistent; a later copy removes its own object.
template <class T>
void TakeSingleInstance(T& self, engine::Ref<T>& instance) {
  if (!instance) {
    instance = &self;
    self.game_object().engine().DontDestroyOnLoad(self.game_object());
  } else if (instance.Get() != &self) {
    self.game_object().engine().Destroy(self.game_object());
  }
}
}  // namespace gameplay
