// A base for screen managers: a menu state, a click guard, showing and hiding screens (panels
// with their child panels and buttons), quitting, the store links, a scene load one frame later
// and the screen rectangle of a UI rect. The shell's own screen manager does not derive from it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/routine.h"
#include "engine/core/script.h"
#include "engine/ui/geometry.h"

namespace engine {
class RectTransform;
}
class UiElement;

// The corner of the screen that CalScreenArea measures a rect's anchored position from.
enum class EAncher : int32_t {
  BottomLeft = 0,
  BottomRight = 1,
  TopLeft = 2,
  TopRight = 3,
  Center = 4,
};

class AbstractMenu2D : public engine::Script {
 public:
  // Which screen is up; 0 when none. Subclasses give the other values.
  int32_t menuState = 0;
  // When a screen was last shown or hidden, seconds of the real-time clock.
  float clickableTimer = 0;
  // Input may act again.
  bool clickable = false;

  // The click guard. A replacement keeps it only by calling this one.
  void Update() override;

  void SetMenuState(int32_t state);
  // Switches the screen on, fades it in and shows its child panels and buttons; nothing for
  // none.
  void ShowScreen(UiElement* scr);
  // Fades the screen out, hides its children, switches it off 0.25 s later and sets the menu
  // state to 0; nothing for none.
  void HideScreen(UiElement* scr);
  bool IsClickable() const { return clickable; }
  void Quit();
  // The developer's store page.
  void MoreGame();
  // The app's store page.
  void RateGame();

  // The rectangle (x, y, width, height in screen pixels from the bottom left) that `btn`
  // covers on a screen laid out for 1280 (landscape) or 720 (portrait) units across. With
  // TopLeft and `includeEdge` it reaches the screen's left and top edges.
  static engine::Rect CalScreenArea(const engine::RectTransform& btn, EAncher ancher,
                                    bool isLandScape, bool includeEdge);

 protected:
  AbstractMenu2D() = default;
  AbstractMenu2D(const AbstractMenu2D&) = default;

  // A routine that waits one frame, then loads the scene named `levelname`, or the one with
  // build index `levelIndex` when the name is empty.
  engine::Routine LoadLevel(std::string levelname, int levelIndex);
};

namespace uikit {

// The click guard's wait after a show or hide, seconds of the real-time clock.
inline constexpr double kClickGuard = 0.3;
// A screen's fade and its delayed switch-off.
inline constexpr float kScreenFade = 0.25f;

// The screen steps of a show after its routines are stopped and it is switched on: the fade-in
// and the children's shows. And of a hide: the fade-out, the children's hides and the
// switch-off. Both begin by stopping the screen's own routines, which cancels a fade or a
// switch-off left by an earlier show or hide.
void StopScreenRoutines(UiElement& scr);
void FadeInScreen(UiElement& scr);
void FadeOutScreen(UiElement& scr);
void SwitchOffScreenLater(UiElement& scr);

}  // namespace uikit
