// The message bubble: a short notice that rises 80 units and vanishes about a second later, on
// the real-time clock so a paused game does not freeze it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/script.h"

namespace engine {
class Text;
}

class BubbleInfoUI : public engine::Script {
 public:
  engine::Ref<engine::Text> m_Text;
  std::vector<engine::Ref<engine::SceneObject>> m_TextAndIcons;
  static engine::Ref<BubbleInfoUI> Instance;
  static bool bInit;

  void Awake() override;
  void OnDestroy() override;

  // Shows the text in the registered bubble; nothing when none is registered.
  static void s_ShowText(const std::string& str);
  void ShowText(const std::string& str);
  // Shows "+" and the first count of at least 1 on its icon.
  void ShowTextAndIcon(const std::vector<int>& coins);

 private:
  engine::Routine _DelayHideText(float t);
  engine::Routine _DelayHideTextAndIcon(float t, engine::Ref<engine::SceneObject> go);

  static const bool kStaticsRegistered;
};
