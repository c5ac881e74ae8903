// A more-games page built by hand: slots under the page, each with a title, a description and a
// raw image showing the placeholder picture.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/graphics.h"
#include "engine/ui/texture.h"
#include "promo/game_info_page.h"

namespace promo::testing {

struct PageParts {
  engine::SceneObject* page = nullptr;
  std::vector<GameInfoItemScript*> slots;
  std::shared_ptr<engine::Texture> placeholder;

  std::string title(size_t i) const { return slots[i]->m_Title->text(); }
  std::string desc(size_t i) const { return slots[i]->m_Desc->text(); }
  bool on(size_t i) const { return slots[i]->game_object().active_self(); }
  const std::shared_ptr<engine::Texture>& picture(size_t i) const {
    return slots[i]->m_RawImage->texture();
  }
};

// The page starts switched off, as the screen that carries it does.
inline PageParts BuildPage(engine::Engine& e, int slot_count) {
  PageParts parts;
  parts.placeholder = engine::Texture::Solid(2, 2, {0.5f, 0.5f, 0.5f, 1}, "null_game");
  engine::SceneObject& page = e.CreateObject("moregamepage");
  page.SetActive(false);
  std::vector<engine::Ref<GameInfoItemScript>> slots;
  for (int i = 0; i < slot_count; ++i) {
    const std::string n = std::to_string(i);
    engine::SceneObject& slot = e.CreateObject("slot" + n, &page);
    auto& item = slot.AddComponent<GameInfoItemScript>();
    item.m_Title = e.CreateObject("title" + n, &slot).AddComponent<engine::Text>();
    item.m_Desc = e.CreateObject("desc" + n, &slot).AddComponent<engine::Text>();
    auto& image = e.CreateObject("icon" + n, &slot).AddComponent<engine::RawImage>();
    image.SetTexture(parts.placeholder);
    item.m_RawImage = image;
    slots.emplace_back(item);
    parts.slots.push_back(&item);
  }
  page.AddComponent<GameInfoPage>().m_Items = slots;
  parts.page = &page;
  return parts;
}

// One entry of the promotion list with every key; the titles and descriptions tell the language.
inline MoreGameLoader::GameEntry Game(const std::string& id, const std::string& icon = "",
                                      const std::string& status = "1") {
  return {{"id", id},
          {"status", status},
          {"title_zh", id + " 中"},
          {"title_en", id + " en"},
          {"desc_zh", id + " 描述"},
          {"desc_en", id + " desc"},
          {"apple_id", "100" + id},
          {"icon", icon}};
}

}  // namespace promo::testing
