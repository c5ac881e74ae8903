/*
 * Animates a button by setting targets that the frame update then approaches. Show and Hide start
 * a timed slide, during which pushes are ignored; afterwards the position follows targetPos by a
 * share of the gap per frame. The look methods change sprite, alpha and glow at once but leave the
 * scale to the update. playLocked is shared by all buttons.
 */
#include "ui/button2d.h"

#include "engine/core/static_reset.h"
#include "engine/ui/ui.h"
#include "ui/ui_element.h"

bool Button2D::playLocked = false;
engine::Color Button2D::mainColor{0, 0, 0, 0};

const bool Button2D::kStaticsRegistered = engine::RegisterStaticReset([] {
  playLocked = false;
  mainColor = engine::Color{0, 0, 0, 0};
});

namespace {

constexpr float kSlideDistance = 200;
constexpr float kPushDistance = 100;
constexpr double kSlideRate = 4;
// Shares of the remaining gap closed in each frame.
constexpr float kFollowShare = 0.1f;
constexpr float kScaleShare = 0.2f;

}  // namespace

void Button2D::TakeRect() {
  if (uiText) {
    uiRect = uiText->game_object().GetComponent<engine::RectTransform>();
  } else if (uiImage) {
    uiRect = uiImage->game_object().GetComponent<engine::RectTransform>();
  }
  // The caption's own outline is the one that glows.
  if (uiTextGlow && uiText) uiTextGlow = uiText->game_object().GetComponent<engine::Outline>();
  if (uiRect) startPosition = uikit::AnchoredOf(*uiRect);
  isInit = true;
}

void Button2D::Start() {
  TakeRect();
  if (uiRect) startScale = maxScale = uiRect->local_scale();
}

engine::Vec3 Button2D::TowardsMarker(engine::Vec3 from) const {
  if (!vector) return {};
  return uikit::Normalised(uikit::AnchoredOf(*vector) - from);
}

engine::Vec3 Button2D::PushTarget() const {
  return startPosition + TowardsMarker(startPosition) * kPushDistance;
}

void Button2D::Show() {
  // Show and Hide may run before Start, and the rest position has to be read before a slide moves
  // the rect.
  if (!isInit) TakeRect();
  action = true;
  startTimeHide = static_cast<float>(uikit::Now());
  // Measured from the origin of the parent's anchored coordinates, not from the rest position.
  currentPos = TowardsMarker({}) * kSlideDistance;
  targetPos = startPosition;
}

void Button2D::Hide() {
  if (!isInit) TakeRect();
  action = true;
  startTimeHide = static_cast<float>(uikit::Now());
  // With the rest position at (100, 50) and the marker at (100, -250) the direction is (0, -1), so
  // the slide ends at (100, -150).
  targetPos = startPosition + TowardsMarker(startPosition) * kSlideDistance;
  locked = false;
  playLocked = false;
  SetState(false);
  // Starts from where the rect is now, so a hide during a show does not jump.
  currentPos = uiRect ? uikit::AnchoredOf(*uiRect) : startPosition;
}

void Button2D::Update() {
  if (!uiRect) return;
  engine::RectTransform& rect = *uiRect;
  if (action) {
    // A rate of 4 makes the slide last 0.25 s. Only the factor is clamped, so the step that ends
    // the slide has already put the rect on its target.
    const double t = (uikit::Now() - startTimeHide) * kSlideRate;
    const float f = engine::math::Clamp01(static_cast<float>(t));
    uikit::SetAnchored(rect, currentPos + (targetPos - currentPos) * f);
    if (t > 1) action = false;
  }
  if (!action) {
    const engine::Vec3 p = uikit::AnchoredOf(rect);
    // A gap of 100 units shrinks to 90, then 81. The speed therefore depends on the frame rate,
    // unlike the slide's.
    uikit::SetAnchored(rect, p + (targetPos - p) * kFollowShare);
  }
  engine::Vec3 s = rect.local_scale();
  s.x += (maxScale.x - s.x) * kScaleShare;
  s.y += (maxScale.y - s.y) * kScaleShare;
  s.z = 1;
  rect.SetLocalScale(s);
}

void Button2D::ApplyLook(const std::shared_ptr<const engine::Sprite>& sprite, float alpha,
                         bool glow, engine::Vec3 scale) {
  if (uiImage) {
    uiImage->SetSprite(sprite);
    engine::Color c = uiImage->color();
    c.a = alpha;
    uiImage->SetColor(c);
  }
  if (uiText) {
    engine::Color c = uiText->color();
    c.a = alpha;
    uiText->SetColor(c);
  }
  if (uiTextGlow) uiTextGlow->set_enabled(glow);
  maxScale = scale;
}

void Button2D::SetState(bool pressed) {
  if (!pressed) {
    ApplyLook(normalSpr, normalAlpha, false, startScale);
  } else if (locked) {
    ApplyLook(pressedSpr, pressedAlpha, true, startScale * scaleFactor);
  }
}

void Button2D::Locked(bool state) {
  // Stored first because SetState gives the pressed look only when locked is set.
  locked = state;
  SetState(state);
}

void Button2D::PlayLocked(bool state) { playLocked = state; }

void Button2D::Push(bool state) {
  // During a slide targetPos is the slide's end point, so a push must not replace it.
  if (action) return;
  if (!state) {
    targetPos = startPosition;
  } else if (playLocked) {
    targetPos = PushTarget();
  }
}

void Button2D::PushNow(bool state) {
  if (action) return;
  // The push is measured from the rest position, so repeated pushes do not add up.
  targetPos = state ? PushTarget() : startPosition;
}

void Button2D::SetMainColor(engine::Color c) { mainColor = c; }
