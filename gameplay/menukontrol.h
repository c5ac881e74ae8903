// The main menu: five vehicle pages of five level buttons, the steering and quality settings,
// the endless road with the camera glide, the panel animations, the menu's own rate page, and
// the start of a level.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/script.h"

namespace engine {
class Animator;
class Image;
class Sprite;
class Text;
}  // namespace engine

class menukontrol : public engine::Script {
 public:
  engine::Ref<engine::SceneObject> allobject;
  engine::Ref<engine::SceneObject> yol1, yol2, yol3;
  engine::Ref<engine::SceneObject> kamera;
  // Camera stands indexed by page minus 1; a page without one leaves the camera where it is.
  std::vector<engine::Ref<engine::SceneObject>> kamerayerleri;
  // The z that the group must pass before the next road piece moves; grows by one piece length
  // each time.
  float ilkyer = 96.3f;
  // Which of yol1 to yol3 moves next, cycling through 0, 1 and 2.
  int32_t kacinciyer = 0;
  // Pieces moved so far; sets how far up the road the next one lands.
  int32_t kackere = 0;
  // Current page, 1 to 5.
  int32_t hangiotobus = 1;
  engine::Vec3 velocity;
  engine::Ref<engine::Animator> settingsanim, bolumleranim, solbuttonanim, sagbuttonanim, panelanim,
      backbuttonanim, logoanim;
  // Needs six entries: five open pictures by slot, then the locked one.
  std::vector<std::shared_ptr<const engine::Sprite>> kilitresimleri;
  std::vector<engine::Ref<engine::SceneObject>> kilitgameobjects;
  engine::Ref<engine::SceneObject> loadingimage;
  // Highest unlocked level; stays at its initial value until a preference exists.
  int32_t hangibolumacik = 1;
  int32_t hangibolumacilacak = 0;
  // Steering choices in the order wheel, tilt, buttons; choice 1 is index 0.
  std::vector<engine::Ref<engine::Image>> kontrols;
  std::vector<engine::Ref<engine::SceneObject>> bestscores;
  std::vector<engine::Ref<engine::Text>> bestscoretexts;
  int32_t bestscoreint = 0;
  engine::Ref<engine::Text> goruntukalitesitextfast;
  engine::Ref<engine::Text> goruntukalitesitextgood;
  // The menu load count as read by Awake, before the stored value is raised.
  int32_t kacincigiris = 1;
  // Not saved, so a new menu instance starts with it unset.
  bool ratesayfasiacildimi = false;
  engine::Ref<engine::SceneObject> ratepage;

  void Awake() override;
  void Update() override;

  void bolumegiris(int sayi);
  void kamerasaga();
  void kamerasola();
  void kontrolayarla(int sayi1);
  void goruntukalitesigood();
  void goruntukalitesifast();
  void missionbutton();
  void backbutton();
  void settingbutton();
  void settingbackbutton();
  void ratebutton();
  void facebooklike();
  void chartboostreklamgoster();
  void MoreGame();
  void ratepageonay();
  void ratepagekapat();
  bool IsAppInstalled(const std::string& bundleID) { return false; }

 private:
  void FillPage();
  void ApplySteering(int choice);
  void ApplyQuality(bool good);
  engine::Routine oyunbaslatma();
};
