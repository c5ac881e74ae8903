/*
 * Runs one level, from its time limit to the scene that follows. Countdown ticks once a second,
 * and the level ends by arrival in OnTriggerEnter, by a fallen load reported through yukdustu, or
 * by running out of time. These ends and the pause show their picture through ShowEnd on one
 * shared canvas, and the state flags decide which events still count. Leaving goes through
 * PrepareToLeave and a routine that loads the scene after two seconds. Progress is kept in
 * preferences that the menu reads.
 */
#include "gameplay/oyunkontrol.h"

#include <cstdio>

#include "ads/admob_script.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/truck_physics.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"
#include "gameplay/admob_ads.h"
#include "gameplay/bolumbilgileri.h"

using engine::Prefs;

engine::Ref<oyunkontrol> oyunkontrol::Instance;

const bool oyunkontrol::kStaticsRegistered =
    engine::RegisterStaticReset([] { Instance = nullptr; });

namespace gameplay {

// 125 gives "02:05". Minutes do not roll over into hours, so 3600 gives "60:00".
std::string TimeText(int32_t seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
  return buf;
}

// The menu looks best times up by this same key; changing the format would orphan the saved ones.
std::string BestTimeKey(int32_t level) { return "besttime" + std::to_string(level); }

}  // namespace gameplay

namespace {

// menukontrol reads this key by its literal name, so both must change together.
constexpr const char* kUnlockedKey = "hangibolumleracik";

void SetActive(const engine::Ref<engine::SceneObject>& o, bool active) {
  if (o) o->SetActive(active);
}

void SetText(const engine::Ref<engine::Text>& t, const std::string& text) {
  if (t) t->SetText(text);
}

}  // namespace

void oyunkontrol::Awake() {
  Instance = this;
  if (!bolumbilgileri::Instance) {
    // The level information comes with the menu scene; without it there is no level to run.
    engine::Log::Line("A level scene needs the menu scene's level information; loading the menu");
    engine::SceneManager::LoadScene(0);
    return;
  }
  bolumbilgileri& info = *bolumbilgileri::Instance;
  int32_t index = info.kacincibolum - 1;
  // Levels count from 1 and the list from 0. A level without an entry gets 0 seconds and so runs
  // out at the first tick.
  kalanzaman = (index >= 0 && index < static_cast<int32_t>(info.zamanlar.size()))
                   ? info.zamanlar[static_cast<size_t>(index)]
                   : 0;
  // Plain digits until the first tick shows the time text.
  SetText(oyunzamani, std::to_string(kalanzaman));
  // Levels 21 to 25, the menu's fifth page, use quality level 1 and the others level 0.
  engine::QualitySettings::SetQualityLevel(info.kacincibolum >= 21 && info.kacincibolum <= 25 ? 1
                                                                                              : 0);
}

void oyunkontrol::Start() {
  engine::TruckPhysics::SetHandlingMode(engine::HandlingMode::Simulation);
  InvokeRepeating("Countdown", &oyunkontrol::Countdown, 1, 1);
}

void oyunkontrol::Countdown() {
  // A fallen load does not cancel the repeating call, so ticks keep coming and must be dropped
  // here.
  if (pausemi || yukdustumu) return;
  if (kalanzaman > 0) {
    // Counts played seconds up while the limit counts down; this is the finish time. With a limit
    // of 3, ticks one to three show 00:02, 00:01 and 00:00, and the fourth ends the level.
    ++kacsaniyedebitti;
    --kalanzaman;
    SetText(oyunzamani, gameplay::TimeText(kalanzaman));
    return;
  }
  // No second left: 00:00 has been on the display for one second.
  ShowEnd(surebittiimage);
  surebittimi = true;
  // The reward raises the unlock mark by one, so it is offered just where that opens the next
  // level. Without the key only level 1 is open, which makes it the highest.
  bool offer = !Prefs::HasKey(kUnlockedKey) ||
               Prefs::GetInt(kUnlockedKey) == bolumbilgileri::Instance->kacincibolum;
  // Readiness is asked only for the highest unlocked level.
  SetActive(videobutton, offer && AdmobAds::Instance && AdmobAds::Instance->rewardedhazirmi());
  CancelInvoke();
  AdmobScript::s_ShowInterstitial(0.4f);
}

void oyunkontrol::ShowEnd(const engine::Ref<engine::SceneObject>& picture) {
  SetActive(gameplaycanvas, false);
  SetActive(gamefinishcanvas, true);
  SetActive(picture, true);
}

void oyunkontrol::OnTriggerEnter(engine::Collider& other) {
  // A paused, lost or timed-out run cannot count as an arrival. oyunbittimi is not tested, so the
  // trigger can get past this line again after an arrival.
  if (pausemi || yukdustumu || other.game_object().name() != "finish" || surebittimi) return;
  const int32_t level = bolumbilgileri::Instance->kacincibolum;
  const std::string key = gameplay::BestTimeKey(level);
  // Lower is better: with 40 stored, 35 replaces it and 45 does not. The text below reads the
  // preference back, so it shows the better of the two.
  if (!Prefs::HasKey(key) || kacsaniyedebitti < Prefs::GetInt(key))
    Prefs::SetInt(key, kacsaniyedebitti);
  SetText(besttimetext, "BEST TIME : " + gameplay::TimeText(Prefs::GetInt(key)));
  SetText(finishtext, "TIME : " + gameplay::TimeText(kacsaniyedebitti));
  // Only finishing the highest open level moves the mark: at 7, finishing 7 stores 8 and replaying
  // 3 changes nothing.
  if (!Prefs::HasKey(kUnlockedKey))
    Prefs::SetInt(kUnlockedKey, 2);
  else if (Prefs::GetInt(kUnlockedKey) == level)
    Prefs::SetInt(kUnlockedKey, level + 1);
  CancelInvoke();
  // Taken before the flag is set, so that a repeated trigger does not ask for another ad.
  const bool arrived_before = oyunbittimi;
  oyunbittimi = true;
  ShowEnd(oyunbittiimage);
  if (!arrived_before) AdmobScript::s_ShowInterstitialOrVideo(0.5f, nullptr);
}

void oyunkontrol::yukdustu() {
  // Boxes that fall after an arrival do not spoil it, and further contacts after the first fall
  // are ignored.
  if (oyunbittimi || yukdustumu) return;
  yukdustumu = true;
  ShowEnd(yukdustuimage);
  AdmobScript::s_ShowInterstitial(0.5f);
}

void oyunkontrol::videoizlendimi() {
  // A missing key stands for level 1, so one step up from it is 2.
  Prefs::SetInt(kUnlockedKey, Prefs::HasKey(kUnlockedKey) ? Prefs::GetInt(kUnlockedKey) + 1 : 2);
  videobittimi = true;
  nextlevel();
}

void oyunkontrol::pausebutton() {
  engine::Time::SetTimeScale(0);
  pausemi = true;
  ShowEnd(pauseimage);
  AdmobScript::s_ShowInterstitial(0.5f);
}

// The pause borrows the finish canvas, so its picture must be hidden too or it would show behind a
// later end.
void oyunkontrol::resumebutton() {
  engine::Time::SetTimeScale(1);
  pausemi = false;
  SetActive(gameplaycanvas, true);
  SetActive(gamefinishcanvas, false);
  SetActive(pauseimage, false);
}

void oyunkontrol::changegamemode() {
  if (gamemodedriftmi) {
    engine::TruckPhysics::SetHandlingMode(engine::HandlingMode::Simulation);
    if (gamemodebutton) gamemodebutton->SetColor(engine::Color::FromBytes(133, 133, 133, 255));
    gamemodedriftmi = false;
  } else {
    engine::TruckPhysics::SetHandlingMode(engine::HandlingMode::Drift);
    if (gamemodebutton) gamemodebutton->SetColor(engine::Color::FromBytes(255, 255, 255, 255));
    gamemodedriftmi = true;
  }
}

void oyunkontrol::PrepareToLeave(bool hide_pause) {
  // A pause leaves the time scale at 0; it must run again before the wait and the next scene.
  engine::Time::SetTimeScale(1);
  SetActive(yukdustuimage, false);
  if (hide_pause) SetActive(pauseimage, false);
  SetActive(surebittiimage, false);
  SetActive(oyunbittiimage, false);
  SetActive(loadingimage, true);
}

void oyunkontrol::nextlevel() {
  // Advance the number first: nextlevelbekleme reads it to pick the scene, and the new level's
  // Awake reads it for the time limit.
  bolumbilgileri::Instance->bolumayarla(bolumbilgileri::Instance->kacincibolum + 1);
  // A next level leaves the pause picture as it is.
  PrepareToLeave(false);
  StartRoutine(nextlevelbekleme());
}

void oyunkontrol::restart() {
  PrepareToLeave(true);
  StartRoutine(restartbekleme());
}

void oyunkontrol::menu() {
  PrepareToLeave(true);
  StartRoutine(menubekleme());
}

// Relies on AdmobAds existing; Countdown shows the video button only when it does.
void oyunkontrol::videoizle() { AdmobAds::Instance->rewardedgoster(); }

engine::Routine oyunkontrol::LoadAfterWait(int build_index) {
  co_await engine::WaitSeconds(2);
  engine::SceneManager::LoadScene(build_index);
}

// Not a coroutine itself, so the level number is read at the call, not after the two-second wait.
engine::Routine oyunkontrol::nextlevelbekleme() {
  return LoadAfterWait(bolumbilgileri::Instance->kacincibolum);
}
engine::Routine oyunkontrol::restartbekleme() {
  return LoadAfterWait(bolumbilgileri::Instance->kacincibolum);
}
// Build index 0 is the menu scene.
engine::Routine oyunkontrol::menubekleme() { return LoadAfterWait(0); }
