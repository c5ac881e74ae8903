/*
 * Opens and closes screens through ShowScreen and HideScreen, which stop the screen's running
 * routines, start its fade and close the click guard that Update later reopens. ShowScreen leaves
 * menuState alone, so its callers set the state themselves, while hiding a popup resets it to the
 * main menu. Start publishes the instance that the static CanClick asks; before that and after
 * OnDestroy, CanClick answers true. The rating answers store a counter that Start compares with
 * the launch counter in a later process.
 */
#include "ui/menu2d.h"

#include "engine/core/application.h"
#include "engine/core/settings.h"
#include "engine/core/static_reset.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"
#include "localisation/gtxt_storage_loc.h"
#include "shell/kv_globals.h"
#include "shell/sys.h"
#include "shell/text_codec.h"
#include "ui/abstract_menu2d.h"
#include "ui/ui_element.h"

engine::Ref<Menu2D> Menu2D::Instance;
bool Menu2D::IsChecked = false;

const bool Menu2D::kStaticsRegistered = engine::RegisterStaticReset([] {
  Instance = nullptr;
  IsChecked = false;
});

namespace {

constexpr int32_t State(MenuType type) { return static_cast<int32_t>(type); }

void SetActiveIfNeeded(const engine::Ref<engine::SceneObject>& object, bool active) {
  if (object && object->active_self() != active) object->SetActive(active);
}

}  // namespace

void Menu2D::Start() {
  Instance = this;
  SetActiveIfNeeded(m_EventSystem, false);
  if (IsChecked) return;
  // Set whether or not the prompt is due, so a later Start in the same process does not check
  // again.
  IsChecked = true;
  // KvGlobals read and advanced both counters at its creation step, before any start step.
  if (KvGlobals::rateCounter > 0 && KvGlobals::rateCounter < KvGlobals::launchCounter) {
    // With a rate counter of 4 the prompt first appears at launch 5; a counter of -1 fails the
    // first test, so it stays away.
    ShowScreen(m_RateGame.Get());
    menuState = State(MenuType::RateMenu);
  }
}

void Menu2D::Update() {
  // Measured on the real-time clock, so the guard also opens while the game clock is stopped.
  if (uikit::Now() - clickableTimer > uikit::kClickGuard) clickable = true;
}

void Menu2D::OnDestroy() { Instance = nullptr; }

void Menu2D::SetMenuState(int32_t state) { menuState = state; }

// A field left empty counts as the same screen as no screen at all.
bool Menu2D::IsPopup(const UiElement* scr) const {
  return scr == m_Score.Get() || scr == m_MoreGame.Get() || scr == m_Quit.Get() ||
         scr == m_RateGame.Get();
}

void Menu2D::ShowScreen(UiElement* scr) {
  if (IsPopup(scr)) SetActiveIfNeeded(m_EventSystem, true);
  if (!scr) return;
  // A recent HideScreen may still have its delayed switch-off waiting; it has to end here, or it
  // would switch the reopened screen off.
  uikit::StopScreenRoutines(*scr);
  scr->game_object().SetActive(true);
  clickableTimer = static_cast<float>(uikit::Now());
  clickable = false;
  if (scr == m_Score.Get()) {
    // Read before the comparison below, which decides on the stored score whether there is
    // something new to send.
    KvGlobals::bestScore = engine::Prefs::GetInt("Gold", 0);
    // Only ever enables: an upload that was accepted disables it.
    if (KvGlobals::bestScore > KvGlobals::lastSendedScore && btnSend)
      btnSend->SetInteractable(true);
  }
  uikit::FadeInScreen(*scr);
}

void Menu2D::HideScreen(UiElement* scr) {
  if (scr) {
    uikit::StopScreenRoutines(*scr);
    uikit::FadeOutScreen(*scr);
    clickableTimer = static_cast<float>(uikit::Now());
    clickable = false;
    uikit::HideScreenChildren(scr->game_object());
    uikit::SwitchOffScreenLater(*scr);
  }
  // Outside the null check on purpose of the empty-field rule: hiding an empty popup field still
  // resets the state and the input object.
  if (IsPopup(scr)) {
    menuState = State(MenuType::MainMenu);
    SetActiveIfNeeded(m_EventSystem, false);
  }
}

void Menu2D::ShowRateMenu() {
  ShowScreen(m_RateGame.Get());
  menuState = State(MenuType::RateMenu);
}

void Menu2D::RateThis_Later() {
  // Moves the threshold on by four launches: from 4 to 8, the prompt next appears at launch 9.
  KvGlobals::rateCounter += 4;
  engine::Prefs::SetInt("RateCounter", KvGlobals::rateCounter);
}

void Menu2D::RateThis_Never() {
  engine::Prefs::SetInt("RateCounter", -1);
  KvGlobals::rateCounter = -1;
}

void Menu2D::RateThis_Rate() {
  engine::Prefs::SetInt("RateCounter", -1);
  KvGlobals::rateCounter = -1;
  Sys::RateGame();
}

void Menu2D::ShowElements(bool state) {
  // A false state does nothing; it does not bring the prompt back.
  if (state) HideScreen(m_RateGame.Get());
}

void Menu2D::ShowQuitConfirm() {
  ShowScreen(m_Quit.Get());
  menuState = State(MenuType::ExitMenu);
}

void Menu2D::Quit() { engine::Application::Quit(); }

void Menu2D::ShowMoreGame() { Sys::MoreGame(); }

std::string Menu2D::GetDesc(const std::string& title) const {
  return g::txt::GTXTStorageLoc::GetText(
      "share_desc", {Sys::NormalizeTextScore(std::to_string(KvGlobals::bestScore)), title});
}

void Menu2D::ShareFacebook() {
  const std::string title = g::txt::GTXTStorageLoc::GetText("title", {});
  Sys::ShareFacebook(KvGlobals::fbID(), KvGlobals::APPLE_URL(), title, "Apple Store",
                     GetDesc(title));
}

void Menu2D::ShareVk() {
  const std::string title = g::txt::GTXTStorageLoc::GetText("title", {});
  Sys::ShareVk(KvGlobals::APPLE_URL(), title, GetDesc(title));
}

void Menu2D::ShareTwitter() {
  using shell::EscapeURL;
  const std::string title = g::txt::GTXTStorageLoc::GetText("title", {});
  std::string address =
      "http://" + engine::Settings::GetString("shell.post_intent_host") + "/intent/tweet";
  // Each value is escaped by itself, since the description holds spaces and an unescaped & would
  // start a new parameter.
  address += "?text=" + EscapeURL(GetDesc(title));
  address += "&url=" + EscapeURL(KvGlobals::APPLE_URL());
  address += "&related=" + EscapeURL(engine::Settings::GetString("shell.post_related_account"));
  address += "&lang=" + EscapeURL("en");
  engine::Application::OpenURL(address);
}

// The name step and the score, quit and rate states all block clicks, as they differ from the main
// menu's 0.
bool Menu2D::canClick() const { return menuState == State(MenuType::MainMenu) && clickable; }

bool Menu2D::CanClick() {
  Menu2D* menu = Instance.Get();
  return menu ? menu->canClick() : true;
}
