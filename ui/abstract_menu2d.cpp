/*
 * Shows and hides menu screens and blocks clicks briefly after each change. A show or hide stamps
 * clickableTimer and clears clickable; the frame update sets it again. Fades and the delayed
 * switch-off run as routines on the screen itself, so they depend on its being active.
 */
#include "ui/abstract_menu2d.h"

#include "engine/core/application.h"
#include "engine/ui/ui.h"
#include "shell/sys.h"
#include "ui/ui_element.h"

namespace uikit {

void StopScreenRoutines(UiElement& scr) { scr.StopAllRoutines(); }

void FadeInScreen(UiElement& scr) {
  scr.StartRoutine(scr.CanvasGroupAlpha(1, kScreenFade));
  ShowScreenChildren(scr.game_object());
}

void FadeOutScreen(UiElement& scr) {
  // A screen that is already off has nothing to fade; its routines could not start.
  if (scr.game_object().active_in_hierarchy())
    scr.StartRoutine(scr.CanvasGroupAlpha(0, kScreenFade));
}

void SwitchOffScreenLater(UiElement& scr) {
  if (scr.game_object().active_in_hierarchy()) scr.StartRoutine(scr.DisableDelay(kScreenFade));
}

}  // namespace uikit

void AbstractMenu2D::Update() {
  if (uikit::Now() - clickableTimer > uikit::kClickGuard) clickable = true;
}

void AbstractMenu2D::SetMenuState(int32_t state) { menuState = state; }

void AbstractMenu2D::ShowScreen(UiElement* scr) {
  if (!scr) return;
  uikit::StopScreenRoutines(*scr);
  // Must come before the fade, whose routine could not start on a screen that is off.
  scr->game_object().SetActive(true);
  clickableTimer = static_cast<float>(uikit::Now());
  clickable = false;
  uikit::FadeInScreen(*scr);
}

void AbstractMenu2D::HideScreen(UiElement* scr) {
  if (!scr) return;
  uikit::StopScreenRoutines(*scr);
  uikit::FadeOutScreen(*scr);
  clickableTimer = static_cast<float>(uikit::Now());
  clickable = false;
  uikit::HideScreenChildren(scr->game_object());
  uikit::SwitchOffScreenLater(*scr);
  // When one screen replaces another, set the new state after this call, or it is lost.
  menuState = 0;
}

void AbstractMenu2D::Quit() { engine::Application::Quit(); }
void AbstractMenu2D::MoreGame() { Sys::MoreGame(); }
void AbstractMenu2D::RateGame() { Sys::RateGame(); }

// The name is passed by value so that the routine still owns it after the wait.
engine::Routine AbstractMenu2D::LoadLevel(std::string levelname, int levelIndex) {
  co_await engine::NextFrame();
  if (levelname.empty()) {
    engine::SceneManager::LoadScene(levelIndex);
  } else {
    engine::SceneManager::LoadScene(levelname);
  }
}

engine::Rect AbstractMenu2D::CalScreenArea(const engine::RectTransform& btn, EAncher ancher,
                                           bool isLandScape, bool includeEdge) {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  // The width alone sets the scale of both axes.
  const float scale = w / (isLandScape ? 1280.0f : 720.0f);
  // On a 1920 wide landscape screen the scale is 1.5: a 200 x 100 rect at (-120, 80) from
  // BottomRight becomes 300 x 150 centred on (1740, 120), so its corner is (1590, 45).
  const engine::Vec2 size = btn.size_delta() * scale;
  engine::Vec2 pos = btn.anchored_position() * scale;
  switch (ancher) {
    case EAncher::BottomRight:
      pos = pos + engine::Vec2{w, 0};
      break;
    case EAncher::TopLeft:
      pos = pos + engine::Vec2{0, h};
      break;
    case EAncher::TopRight:
      pos = pos + engine::Vec2{w, h};
      break;
    case EAncher::Center:
      pos = pos + engine::Vec2{w * 0.5f, h * 0.5f};
      break;
    default:  // BottomLeft, and any value without a name
      break;
  }
  engine::Rect r{pos.x - size.x * 0.5f, pos.y - size.y * 0.5f, size.x, size.y};
  if (ancher == EAncher::TopLeft && includeEdge) {
    // The width must take in x before x is cleared: x 60 and width 180 become x 0 and width 240,
    // which keeps the right edge. The bottom edge stays too.
    r.width = r.width + r.x;
    r.x = 0;
    r.height = h - r.y;
  }
  return r;
}
