#include "scenes/service_objects.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/settings.h"
#include "engine/ui/ui.h"
#include "promo/game_info_page.h"
#include "promo/icon_switches.h"
#include "promo/more_game_checker.h"
#include "promo/more_game_loader.h"
#include "scenes/ui_builder.h"
#include "services/analytics_script.h"
#include "services/notifications_script.h"

namespace scenes {
namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Vec2;

constexpr int kSlots = 4;
constexpr float kSlotSpacing = 280;
constexpr engine::Color kSlotColor{0.14f, 0.15f, 0.18f, 1};

// Localises the caption of a button built with a caption.
void LocaliseCaption(engine::Button& button, const std::string& loc_id) {
  ui::Localise(*button.game_object().GetComponentInChildren<engine::Text>(), loc_id);
}

GameInfoItemScript& BuildSlot(SceneObject& page, int index,
                              const std::shared_ptr<engine::Texture>& placeholder) {
  const std::string n = std::to_string(index + 1);
  const float x = kSlotSpacing * (static_cast<float>(index) - (kSlots - 1) / 2.0f);
  SceneObject& slot =
      ui::Panel(page, "moregameslot" + n, {x, 0}, {260, 360}, kSlotColor).game_object();
  auto& item = slot.AddComponent<GameInfoItemScript>();
  auto& icon = engine::CreateUiObject(slot, "moregameicon" + n, {0, 95}, {140, 140})
                   .game_object()
                   .AddComponent<engine::RawImage>();
  icon.SetTexture(placeholder);
  item.m_RawImage = icon;
  // The title keeps to its own box above the description, however long the list's title is.
  item.m_Title = ui::Label(slot, "moregamename" + n, {0, -10}, {240, 50}, "", 24, ui::kAccent);
  item.m_Desc = ui::Label(slot, "moregamedesc" + n, {0, -68}, {240, 52}, "", 16);
  engine::Button& view = ui::MakeButton(slot, "moregameview" + n, {0, -135}, {220, ui::kMinControl},
                                        "VIEW", Call(item, &GameInfoItemScript::View), ui::kAccent);
  LocaliseCaption(view, "moregame_view");
  return item;
}

// The page, switched off until its button opens it.
SceneObject& BuildPage(SceneObject& canvas) {
  // Clear of the shell's bar along the bottom edge, which stays on show beside it.
  SceneObject& page = ui::Panel(canvas, "moregamepage", {}, {1180, 520}, ui::kDark).game_object();
  page.SetActive(false);
  ui::Localise(
      ui::Label(page, "moregametitle", {0, 225}, {1000, 56}, "MORE GAMES", 40, ui::kAccent),
      "moregame_title");
  // The placeholder of every slot; the page never releases it.
  auto placeholder =
      engine::Texture::Solid(64, 64, engine::Color{0.3f, 0.32f, 0.36f, 1}, "null_game");
  std::vector<Ref<GameInfoItemScript>> slots;
  for (int i = 0; i < kSlots; ++i) slots.emplace_back(BuildSlot(page, i, placeholder));
  engine::Button& close = ui::MakeButton(page, "moregameclose", {0, -215}, {240, ui::kMinControl},
                                         "CLOSE", [p = Ref<SceneObject>(page)] {
                                           if (p) p->SetActive(false);
                                         });
  LocaliseCaption(close, "moregame_close");

  auto& script = page.AddComponent<GameInfoPage>();
  script.m_Items = slots;
  script.m_Item = slots.front()->game_object();
  script.m_Parent = page;
  return page;
}

void BuildMoreGames(engine::Engine& e, engine::EventSystem& events) {
  SceneObject& canvas = ui::MakeCanvas(e, "moregamecanvas", 15, events).game_object();
  SceneObject& page = BuildPage(canvas);
  engine::Button& open = ui::MakeButton(canvas, "moregamebutton", {}, {240, ui::kMinControl},
                                        "MORE GAMES", [p = Ref<SceneObject>(page)] {
                                          if (p) p->SetActive(true);
                                        });
  ui::Pin(open.game_object(), ui::kTopRight, {-24, -24});
  LocaliseCaption(open, "menu_more");
  SceneObject& button = open.game_object();
  button.AddComponent<MoreGameIcon>();
  // Off until the loader has read a list with games.
  button.SetActive(false);
  canvas.AddComponent<MoreGameObserver>().moreButtons = {button};
}

}  // namespace

void BuildServiceObjects(engine::Engine& e, engine::EventSystem& events) {
  e.CreateObject("AnalyticsScript").AddComponent<AnalyticsScript>().productId =
      engine::Settings::GetString("services.analytics.product_id");
  // The reminder script keeps its object for the process and has no single-instance rule, so
  // the scene builds it once: every later menu load would add one more copy.
  if (!e.FindAnyByName("NotificationsScript"))
    e.CreateObject("NotificationsScript").AddComponent<NotificationsScript>();
  e.CreateObject("MoreGameChecker").AddComponent<MoreGameChecker>();
  e.CreateObject("MoreGameLoader").AddComponent<MoreGameLoader>();
  BuildMoreGames(e, events);
}

}  // namespace scenes
