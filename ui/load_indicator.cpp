/*
 * Derives a stepped spinner angle and a two-level caret opacity on each update, writing back z and
 * alpha while keeping the object's other angles and the image's tint.
 */
#include "ui/load_indicator.h"

#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "shell/sys.h"

namespace {

constexpr float kCaretPeriod = 0.8f;
constexpr float kCaretShownAlpha = 0.6f;

}  // namespace

void LoadIndicator::Update() {
  const float t = static_cast<float>(engine::Time::time());
  const float z = Sys::StepAngle(t * (-angle) * speed, -angle);
  engine::Transform& tr = transform();
  engine::Vec3 euler = tr.local_rotation().EulerAngles();
  euler.z = z;
  tr.SetLocalEulerAngles(euler);
}

void TextCaret::Start() { m_Image = game_object().GetComponent<engine::Image>(); }

void TextCaret::Update() {
  if (!m_Image) return;
  // Doubled time makes a full swing, 0 to 0.8 and back, last 0.8 s: at 0.1 s p is 0.2 and the
  // caret is hidden, at 0.3 s p is 0.6 and it shows.
  const float p =
      engine::math::PingPong(2 * static_cast<float>(engine::Time::time()), kCaretPeriod);
  engine::Color c = m_Image->color();
  c.a = p > kCaretPeriod / 2 ? kCaretShownAlpha : 0;
  m_Image->SetColor(c);
}
