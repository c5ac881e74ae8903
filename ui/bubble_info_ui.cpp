/*
 * Shows short notices that rise, fade and are then switched off. Each show resets its object,
 * starts the two tweens and starts a routine that hides the object after they end. The static call
 * reaches the one registered bubble through Instance, which Awake sets and OnDestroy clears.
 */
#include "ui/bubble_info_ui.h"

#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"

engine::Ref<BubbleInfoUI> BubbleInfoUI::Instance;
bool BubbleInfoUI::bInit = false;

const bool BubbleInfoUI::kStaticsRegistered = engine::RegisterStaticReset([] {
  Instance = nullptr;
  bInit = false;
});

namespace {

constexpr engine::Vec3 kRise{0, 80, 0};
// A hide comes this long after its tween ends, so the last frame of the fade is seen.
constexpr float kHideMargin = 0.05f;

void StartRise(engine::SceneObject& o, double duration) {
  engine::Tween::MoveLocal(o, kRise, duration, engine::Ease::kInCubic);
  engine::Tween::Fade(o, 0, duration);
}

}  // namespace

void BubbleInfoUI::Awake() {
  // Only the first bubble of the process ever serves the static operation.
  if (bInit) return;
  // bInit stays true after this bubble is destroyed, so a later one does not take its place until
  // the static reset.
  Instance = this;
  bInit = true;
}

void BubbleInfoUI::OnDestroy() {
  if (Instance.Get() == this) Instance = nullptr;
}

void BubbleInfoUI::s_ShowText(const std::string& str) {
  if (BubbleInfoUI* bubble = Instance.Get()) bubble->ShowText(str);
}

void BubbleInfoUI::ShowText(const std::string& str) {
  if (!m_Text) return;
  engine::SceneObject& o = m_Text->game_object();
  // The previous show left the text raised and transparent, so the position here and the alpha
  // below are put back before the new tweens start.
  o.transform().SetLocalPosition({0, 0, 0});
  o.SetActive(true);
  // Cancels the hide still pending from an earlier text, which would otherwise cut this one short.
  StopAllRoutines();
  m_Text->SetText(str);
  engine::Color c = m_Text->color();
  c.a = 1;
  m_Text->SetColor(c);
  StartRise(o, 1);
  StartRoutine(_DelayHideText(1));
}

void BubbleInfoUI::ShowTextAndIcon(const std::vector<int>& coins) {
  // Counts pair with icons by index, up to the shorter list. With {0, 3, 5} the second icon shows
  // "+3" and the 5 is ignored. An empty icon at the chosen index ends the call without trying the
  // next.
  for (size_t i = 0; i < m_TextAndIcons.size() && i < coins.size(); ++i) {
    if (coins[i] < 1) continue;
    if (!m_TextAndIcons[i]) return;
    engine::SceneObject& icon = *m_TextAndIcons[i];
    icon.transform().SetLocalPosition({0, 0, 0});
    icon.SetActive(true);
    if (auto* group = icon.GetComponent<engine::CanvasGroup>()) group->SetAlpha(1);
    if (auto* label = icon.GetComponentInChildren<engine::Text>())
      label->SetText("+" + std::to_string(coins[i]));
    StartRise(icon, 2);
    StartRoutine(_DelayHideTextAndIcon(2, icon));
    return;
  }
}

engine::Routine BubbleInfoUI::_DelayHideText(float t) {
  const double endTime = engine::Time::realtime_since_startup() + t + kHideMargin;
  while (engine::Time::realtime_since_startup() < endTime) co_await engine::NextFrame();
  // The label may have gone during the wait, so it is tested again.
  if (m_Text) m_Text->game_object().SetActive(false);
}

engine::Routine BubbleInfoUI::_DelayHideTextAndIcon(float t, engine::Ref<engine::SceneObject> go) {
  const double endTime = engine::Time::realtime_since_startup() + t + kHideMargin;
  while (engine::Time::realtime_since_startup() < endTime) co_await engine::NextFrame();
  if (go) go->SetActive(false);
}
