/*
 * Runs the main menu from one page number, hangiotobus, which picks the five levels that FillPage
 * shows, the camera stand that Update glides to and the level that a button starts. Awake restores
 * the saved choices before it fills the first page. The Apply methods change colours and engine
 * state without saving, so Awake can reuse them, and the button handlers save afterwards. A level
 * starts by storing its number in bolumbilgileri and then loading the scene from a routine. Unlock
 * progress and best times come from preferences that oyunkontrol writes.
 */
#include "gameplay/menukontrol.h"

#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/truck_physics.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"
#include "gameplay/bolumbilgileri.h"
#include "gameplay/oyunkontrol.h"
#include "shell/sys.h"

using engine::Prefs;

namespace {

constexpr engine::Color kOrange = engine::Color::FromBytes(246, 168, 0, 255);
constexpr engine::Color kWhite = engine::Color::FromBytes(255, 255, 255, 255);
// The road is a line of piece positions spaced this far apart.
constexpr float kPieceRise = 25.8f;
constexpr float kPieceRun = 96.3f;
constexpr float kGroupSpeed = 10;  // units per second along the group's forward axis
constexpr float kCameraSmoothTime = 0.8f;

// Animators not bound in the scene are skipped, so the button handlers need no checks of their
// own.
void Play(const engine::Ref<engine::Animator>& animator, const char* state) {
  if (animator) animator->Play(state);
}

}  // namespace

void menukontrol::Awake() {
  // Counts menu loads: the first finds no key, keeps the member's initial value and stores 2; the
  // second reads 2 and stores 3. bolumegiris compares the value read here, not the one stored.
  if (Prefs::HasKey("kacincigiris")) {
    kacincigiris = Prefs::GetInt("kacincigiris");
    Prefs::SetInt("kacincigiris", kacincigiris + 1);
  } else {
    Prefs::SetInt("kacincigiris", 2);
  }
  if (Prefs::HasKey("hangibolumleracik")) hangibolumacik = Prefs::GetInt("hangibolumleracik");
  if (Prefs::HasKey("hangikontrol")) {
    int choice = Prefs::GetInt("hangikontrol");
    // A stored value outside 1 to 3 is ignored, because ApplySteering would treat it as Buttons.
    if (choice >= 1 && choice <= 3) ApplySteering(choice);
  }
  if (!Prefs::HasKey("goruntukalitesi")) {
    engine::QualitySettings::SetQualityLevel(0);
  } else {
    // A stored 1 means good and any other value means fast; these are not the engine's quality
    // levels.
    ApplyQuality(Prefs::GetInt("goruntukalitesi") == 1);
  }
  FillPage();
}

// Must run again whenever hangiotobus changes, as the same five slots serve every page. Missing
// pictures, boxes or texts are skipped slot by slot.
void menukontrol::FillPage() {
  for (int s = 0; s < 5; ++s) {
    // Levels run on across pages: page 3, slot 1 gives 5 * 2 + 1 + 1 = 12. bolumegiris must number
    // them the same way.
    const int level = 5 * (hangiotobus - 1) + s + 1;
    const size_t slot = static_cast<size_t>(s);
    engine::Image* picture = slot < kilitgameobjects.size() && kilitgameobjects[slot]
                                 ? kilitgameobjects[slot]->GetComponent<engine::Image>()
                                 : nullptr;
    auto show_box = [&](bool on) {
      if (slot < bestscores.size() && bestscores[slot]) bestscores[slot]->SetActive(on);
    };
    if (level > hangibolumacik) {
      // Sprites 0 to 4 belong to the open slots; index 5 is the one shared by all locked slots.
      if (picture && kilitresimleri.size() > 5) picture->SetSprite(kilitresimleri[5]);
      show_box(false);
      continue;
    }
    if (picture && slot < kilitresimleri.size()) picture->SetSprite(kilitresimleri[slot]);
    show_box(true);
    const std::string key = gameplay::BestTimeKey(level);
    bestscoreint = Prefs::GetInt(key, 0);
    // HasKey decides, since the default of 0 would otherwise be shown as a best time of 00:00.
    if (Prefs::HasKey(key)) {
      if (slot < bestscoretexts.size() && bestscoretexts[slot])
        bestscoretexts[slot]->SetText(gameplay::TimeText(bestscoreint));
    } else {
      show_box(false);
    }
  }
}

void menukontrol::Update() {
  const float dt = static_cast<float>(engine::Time::delta_time());
  if (allobject) {
    allobject->transform().Translate({0, 0, kGroupSpeed * dt});
    // Each time the group passes the threshold, one piece jumps ahead. The first goes to y 77.4, z
    // 288.9, the second to y 103.2, z 385.2, while the threshold moves from 96.3 to 192.6. At most
    // one piece moves per frame, so any backlog is worked off in the following frames.
    if (allobject->transform().position().z > ilkyer) {
      engine::Ref<engine::SceneObject>* pieces[] = {&yol1, &yol2, &yol3};
      if (kacinciyer >= 0 && kacinciyer <= 2 && *pieces[kacinciyer]) {
        const float k = static_cast<float>(kackere);
        (*pieces[kacinciyer])
            ->transform()
            .SetPosition({0, kPieceRise * k + 3 * kPieceRise, kPieceRun * k + 3 * kPieceRun});
      }
      // These three advance together even if the piece is null, or the order and spacing of the
      // others would drift.
      kacinciyer = (kacinciyer + 1) % 3;
      ++kackere;
      ilkyer += kPieceRun;
    }
  }
  const size_t page = static_cast<size_t>(hangiotobus - 1);
  // Page changes move only the target; the glide happens here. velocity is SmoothDamp's state and
  // must survive between frames for the motion to stay smooth.
  if (kamera && page < kamerayerleri.size() && kamerayerleri[page]) {
    engine::Vec3 target = kamerayerleri[page]->transform().position();
    kamera->transform().SetPosition(
        engine::math::SmoothDamp(kamera->transform().position(), target, velocity,
                                 kCameraSmoothTime, std::numeric_limits<float>::infinity(), dt));
  }
}

void menukontrol::bolumegiris(int sayi) {
  // On the 2nd, 5th and 12th counted menu load the first level press opens the rate page instead
  // of a level. The flag lets the next press through.
  if ((kacincigiris == 2 || kacincigiris == 5 || kacincigiris == 12) && !ratesayfasiacildimi) {
    ratesayfasiacildimi = true;
    if (ratepage) ratepage->SetActive(true);
    return;
  }
  // sayi is the button's place on the page, from 1: button 3 on page 2 is level 8. Locked levels
  // end here without any response.
  const int level = sayi + 5 * (hangiotobus - 1);
  if (level > hangibolumacik) return;
  hangibolumacilacak = level;
  // The number must be in the persistent object before the scene loads, because the level's Awake
  // takes its time limit from there.
  bolumbilgileri::Instance->bolumayarla(level);
  if (loadingimage) loadingimage->SetActive(true);
  StartRoutine(oyunbaslatma());
}

engine::Routine menukontrol::oyunbaslatma() {
  co_await engine::WaitSeconds(2);
  // Loads by scene name, so level 7 is scene "7". oyunkontrol loads levels by build index, so name
  // and index must agree for both ways to reach the same level.
  engine::SceneManager::LoadScene(std::to_string(hangibolumacilacak));
}

void menukontrol::kamerasaga() {
  // Together with kamerasola this keeps the page within 1 to 5, which the level numbers and the
  // camera index rely on.
  if (hangiotobus == 5) return;
  ++hangiotobus;
  FillPage();
}

void menukontrol::kamerasola() {
  if (hangiotobus == 1) return;
  --hangiotobus;
  FillPage();
}

void menukontrol::ApplySteering(int choice) {
  for (size_t i = 0; i < kontrols.size(); ++i)
    if (kontrols[i]) kontrols[i]->SetColor(static_cast<int>(i) == choice - 1 ? kOrange : kWhite);
  // Anything but 1 or 2 falls to Buttons, so callers check the range first.
  engine::TruckPhysics::SetSteeringInput(choice == 1   ? engine::SteeringInput::Wheel
                                         : choice == 2 ? engine::SteeringInput::Tilt
                                                       : engine::SteeringInput::Buttons);
}

void menukontrol::kontrolayarla(int sayi1) {
  if (sayi1 < 1 || sayi1 > 3) return;
  ApplySteering(sayi1);
  Prefs::SetInt("hangikontrol", sayi1);
}

void menukontrol::ApplyQuality(bool good) {
  if (goruntukalitesitextgood) goruntukalitesitextgood->SetColor(good ? kOrange : kWhite);
  if (goruntukalitesitextfast) goruntukalitesitextfast->SetColor(good ? kWhite : kOrange);
  // Good is engine level 0 and fast is level 2, while the preference holds 1 and 2.
  engine::QualitySettings::SetQualityLevel(good ? 0 : 2);
}

void menukontrol::goruntukalitesigood() {
  ApplyQuality(true);
  Prefs::SetInt("goruntukalitesi", 1);
}

void menukontrol::goruntukalitesifast() {
  ApplyQuality(false);
  Prefs::SetInt("goruntukalitesi", 2);
}

void menukontrol::missionbutton() {
  Play(panelanim, "panelanimduzu");
  Play(solbuttonanim, "solbuttonanimationduzu");
  Play(sagbuttonanim, "sagbuttonanimationduzu");
  Play(bolumleranim, "menubolumleranimduzu");
  Play(backbuttonanim, "backbuttonanimduzu");
  Play(logoanim, "menubuttonsanimduzu");
}

// Plays the tersi state on the same six animators that missionbutton set to duzu; a panel added to
// one must be added to the other.
void menukontrol::backbutton() {
  Play(panelanim, "panelanimtersi");
  Play(solbuttonanim, "solbuttonanimationtersi");
  Play(sagbuttonanim, "sagbuttonanimationtersi");
  Play(bolumleranim, "menubolumleranimtersi");
  Play(backbuttonanim, "backbuttonanimtersi");
  Play(logoanim, "menubuttonsanimtersi");
}

void menukontrol::settingbutton() {
  Play(panelanim, "panelanimduzu");
  Play(logoanim, "menubuttonsanimduzu");
  Play(settingsanim, "settingsanimduzu");
}

void menukontrol::settingbackbutton() {
  Play(panelanim, "panelanimtersi");
  Play(logoanim, "menubuttonsanimtersi");
  Play(settingsanim, "settingsanimtersi");
}

void menukontrol::ratebutton() { Sys::RateGame(); }
void menukontrol::facebooklike() { Sys::RateGame(); }
void menukontrol::chartboostreklamgoster() { Sys::MoreGame(); }
void menukontrol::MoreGame() { Sys::MoreGame(); }

void menukontrol::ratepageonay() {
  if (ratepage) ratepage->SetActive(false);
  // Keeps bolumegiris from opening the page again while this menu lives. Closing needs no such
  // line, as bolumegiris sets the flag before it opens the page.
  ratesayfasiacildimi = true;
  Sys::RateGame();
}

void menukontrol::ratepagekapat() {
  if (ratepage) ratepage->SetActive(false);
}
