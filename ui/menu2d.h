// The shell's screen manager, on the shell object beside KvGlobals: it shows and hides the
// shell's screens, keeps the menu state and the click guard, switches the popup screens' UI input
// object on only while one of them is up, asks for a rating at most once per process, and opens
// the share links and the developer's store page.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/script.h"

namespace engine {
class WebRequest;
class Button;
class RectTransform;
class Text;
}  // namespace engine
class Keyboard;
class UiElement;
class UploadWindow;

// The values of the menu state. The name step before the first upload uses 32, which has no
// name here.
enum class MenuType : int32_t {
  MainMenu = 0,
  ExitMenu = 1,
  MoreGameMenu = 2,
  ScoreMenu = 3,
  RateMenu = 4,
  KeyboardMenu = 31,
};

class Menu2D : public engine::Script {
 public:
  // The score table screen, a popup screen.
  engine::Ref<UiElement> m_Score;
  // The quit confirmation, a popup screen.
  engine::Ref<UiElement> m_Quit;
  // Carries the score table's rows; its parent carries the scroll view and the info line.
  engine::Ref<engine::SceneObject> leaderboard;
  // The on-screen keyboard.
  engine::Ref<Keyboard> keyboard;
  // The name confirmation panel; not a popup screen.
  engine::Ref<UiElement> nameConfirmPanel;
  engine::Ref<UploadWindow> uploadWindow;
  // The send-score button.
  engine::Ref<engine::Button> btnSend;
  // The score period on show: 0 none yet, 1 today, 2 the last 30 days, 3 all time.
  int32_t leaderboardState = 0;
  // The score-table fetch a period tab started last; empty until the first one.
  engine::RoutineHandle routineGetScores;
  // A MenuType value, or 32 for the name step.
  int32_t menuState = 0;
  // The more-games screen and the rate prompt, popup screens.
  engine::Ref<UiElement> m_MoreGame;
  engine::Ref<UiElement> m_RateGame;
  // The UI input object of the popup screens.
  engine::Ref<engine::SceneObject> m_EventSystem;
  // The running screen manager.
  static engine::Ref<Menu2D> Instance;
  // The rate prompt check has run in this process.
  static bool IsChecked;
  // When a screen was last shown or hidden, seconds of the real-time clock.
  float clickableTimer = 0;
  // The click guard is open.
  bool clickable = false;

  // Publishes the instance, switches the UI input object off and, once per process, shows the
  // rate prompt when the launch counter has passed the rate counter.
  void Start() override;
  // The click guard: open from the first frame more than 0.3 s after a show or hide.
  void Update() override;
  void OnDestroy() override;

  void SetMenuState(int32_t state);
  // Switches the screen on, fades it in and shows its child panels and buttons. A popup screen
  // switches the UI input object on; the score screen reloads the best score first.
  void ShowScreen(UiElement* scr);
  // Fades the screen out, hides its children and switches it off 0.25 s later. A popup screen
  // also returns the state to the main menu and switches the UI input object off.
  void HideScreen(UiElement* scr);

  void ShowRateMenu();
  // The prompt's answers. None hides the prompt by itself.
  void RateThis_Later();
  void RateThis_Never();
  void RateThis_Rate();
  // Hides the rate prompt when `state` is true.
  void ShowElements(bool state);
  void ShowQuitConfirm();
  void Quit();
  // The developer's store page (not the more-games screen).
  void ShowMoreGame();
  void ShareFacebook();
  void ShareTwitter();
  void ShareVk();
  void ShowArchieve() {}
  void GetArchievements() {}
  void ShareToWeChat() {}
  void OnBtnShare() {}
  // No popup screen is up and the click guard is open.
  bool canClick() const;
  // True without a running screen manager.
  static bool CanClick();

  // --- the score screens ---
  // Shows the score table, for all time.
  void ShowScore();
  void HideScore();
  // A period tab: "today", "month" (the last 30 days), "last30days" or "alltime". Fetches only
  // a period that is not on show already.
  void GetScoresDataUI(const std::string& period);
  // The fetch: blank rows and the loading line, then the rows of the reply or the
  // connection-failed line.
  engine::Routine GetScoresData(std::string period);
  void ClearLeaderboard();
  // The info line: orange-red for type 1, green for any other.
  void LeaderboardInfo(const std::string& str, int32_t type);
  void ShowKeyboard();
  // The send button: the name step until a name was confirmed once, then the upload.
  void PostScoresDataUI();
  // The upload of the best score, with its progress and result in the upload window.
  engine::Routine PostScoresData();
  void ShowPostError();
  void UploadConfirmShow();
  // The upload window's message: 0 uploading, 1 complete, 2 failed; any other type is white.
  void UploadConfirmMessage(const std::string& str, int32_t type);
  // The upload window's close control: fetches the period on show again and closes the window.
  void UploadConfirmHide();
  // Scales the panel from 0 to 1 (isShow) or 1 to 0 over `time` seconds of real time; closing
  // switches the panel and the upload window off at the end.
  engine::Routine ScaleUIPanel(engine::Ref<engine::RectTransform> panel, bool isShow, float time);
  // Records an accepted upload and disables the send button.
  void SendScore();
  // The keyboard's enter key.
  void KeyboardEnter();
  // Enables `btn` for a positive best score not yet sent.
  void UpdateBtnSend(engine::Button* btn);

 private:
  // Fills the rows from a finished score-table request; false when it holds no table.
  bool FillLeaderboard(const engine::WebRequest& request);
  // Digit groups of a score cell longer than three characters, separated by spaces.
  static std::string FormatNum(const std::string& str);
  void SaveName();
  engine::Text* InfoLine() const;
  engine::RectTransform* UploadPanel() const;

  bool IsPopup(const UiElement* scr) const;
  // The share description: the best score, grouped in threes, and the title.
  std::string GetDesc(const std::string& title) const;

  static const bool kStaticsRegistered;
};
