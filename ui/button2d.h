// The animated button script of the UI kit: a normal look and a pressed look (while locked), a
// slide in and out of 200 units like a panel's, a push of 100 units towards its direction marker,
// and an ease of its position and scale towards their targets in every frame.
#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace engine {
class Image;
class Outline;
class RectTransform;
class Sprite;
class Text;
}  // namespace engine

class Button2D : public engine::Script {
 public:
  std::shared_ptr<const engine::Sprite> normalSpr;
  float normalAlpha = 0.6f;
  std::shared_ptr<const engine::Sprite> pressedSpr;
  float pressedAlpha = 1;
  // The picture, the caption and the caption's outline; each may be empty.
  engine::Ref<engine::Image> uiImage;
  engine::Ref<engine::Text> uiText;
  engine::Ref<engine::Outline> uiTextGlow;
  // The rect that slides, is pushed and scales: the caption's, else the picture's, else this.
  engine::Ref<engine::RectTransform> uiRect;
  // The direction marker.
  engine::Ref<engine::RectTransform> vector;
  // Size of the pressed look relative to the rest scale.
  float scaleFactor = 1.2f;
  // The pressed look may be shown.
  bool locked = false;
  // End point of the running slide, and the point the follow step approaches.
  engine::Vec3 targetPos;
  // When the running slide started, seconds of the real-time clock.
  float startTimeHide = 0;
  // The rest scale: the local scale of the moving rect at the start step.
  engine::Vec3 startScale;
  // A slide is running.
  bool action = false;
  // Pushes may move buttons; one flag for every button.
  static bool playLocked;
  // The scale the frame update approaches.
  engine::Vec3 maxScale;
  // Stored by SetMainColor; nothing reads it.
  static engine::Color mainColor;
  // The moving rect and the rest position have been taken.
  bool isInit = false;
  // Start point of the running slide.
  engine::Vec3 currentPos;
  // The rest position: the anchored position of the moving rect when it was taken.
  engine::Vec3 startPosition;

  // Takes the moving rect, the outline, the rest position and the rest scale.
  void Start() override;
  // The slide or the follow step, then the scale step.
  void Update() override;

  // Slides in, from 200 units along the marker to the rest position.
  void Show();
  // Slides out towards the marker, unlocks this button, forbids pushes for every button and
  // gives the normal look.
  void Hide();
  // false: the normal look; true: the pressed look when locked.
  void SetState(bool pressed);
  void Locked(bool state);
  static void PlayLocked(bool state);
  // true moves the follow target 100 units towards the marker (only while pushes are allowed);
  // false sends it back to the rest position. Nothing while a slide runs.
  void Push(bool state);
  // As Push, whether pushes are allowed or not.
  void PushNow(bool state);
  static void SetMainColor(engine::Color c);
  void Main() {}

 private:
  // The moving rect, the caption's own outline and the rest position.
  void TakeRect();
  void ApplyLook(const std::shared_ptr<const engine::Sprite>& sprite, float alpha, bool glow,
                 engine::Vec3 scale);
  // 100 units from the rest position towards the marker.
  engine::Vec3 PushTarget() const;
  // A unit vector towards the marker's position seen from `from`, or zero.
  engine::Vec3 TowardsMarker(engine::Vec3 from) const;

  static const bool kStaticsRegistered;
};
