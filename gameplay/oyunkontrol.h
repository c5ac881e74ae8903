// The level controller: the countdown, the three endings (finish, time up, load fell), best
// times and unlocking, pause, the handling mode, and leaving the level.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/script.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

class oyunkontrol : public engine::Script {
 public:
  engine::Ref<engine::SceneObject> gamefinishcanvas;
  engine::Ref<engine::SceneObject> gameplaycanvas;
  engine::Ref<engine::Text> oyunzamani;
  int32_t kalanzaman = 0;
  bool surebittimi = false;
  bool oyunbittimi = false;
  engine::Ref<engine::SceneObject> loadingimage;
  engine::Ref<engine::SceneObject> oyunbittiimage;
  engine::Ref<engine::SceneObject> surebittiimage;
  engine::Ref<engine::SceneObject> yukdustuimage;
  engine::Ref<engine::SceneObject> pauseimage;
  int32_t kacsaniyedebitti = 0;
  engine::Ref<engine::Text> finishtext;
  engine::Ref<engine::Text> besttimetext;
  engine::Ref<engine::SceneObject> videobutton;
  bool gamemodedriftmi = false;
  engine::Ref<engine::Image> gamemodebutton;
  bool pausemi = false;
  static engine::Ref<oyunkontrol> Instance;
  bool videobittimi = false;
  bool yukdustumu = false;

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // A cargo box has fallen.
  void yukdustu();
  // A rewarded video after time up was watched to the end.
  void videoizlendimi();
  void pausebutton();
  void resumebutton();
  void changegamemode();
  void nextlevel();
  void restart();
  void menu();
  void videoizle();

 private:
  void Countdown();
  engine::Routine nextlevelbekleme();
  engine::Routine restartbekleme();
  engine::Routine menubekleme();
  engine::Routine LoadAfterWait(int build_index);
  void ShowEnd(const engine::Ref<engine::SceneObject>& picture);
  // Game clock back to rate 1, end pictures off, loading picture on.
  void PrepareToLeave(bool hide_pause);

  static const bool kStaticsRegistered;
};

namespace gameplay {
// Whole seconds as "{0:00}:{1:00}": minutes (growing past two digits) and seconds.
std::string TimeText(int32_t seconds);
// The preference key of a level's best time ("besttime7").
std::string BestTimeKey(int32_t level);
}  // namespace gameplay
