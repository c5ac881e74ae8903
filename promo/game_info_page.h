// The more-games page: each time it becomes active it fills its row of item slots from the
// promotion list, one promoted game a slot; each time it becomes inactive it releases the icons
// it loaded. A slot shows the game's title and description in the player's language, caches its
// icon in the promotion folder and opens the game's store page.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/script.h"
#include "engine/ui/graphics.h"
#include "promo/more_game_loader.h"

class GameInfoItemScript : public engine::Script {
 public:
  engine::Ref<engine::Text> m_Title;
  engine::Ref<engine::Text> m_Desc;
  // Shows the icon; a picture named "null_game" on it is the scene's placeholder.
  engine::Ref<engine::RawImage> m_RawImage;
  // The store page of the game shown, built by Init.
  std::string m_AppleIdUrl;

  // Fills the slot from one entry of the promotion list and starts loading its icon.
  void Init(const MoreGameLoader::GameEntry& dict);
  // Bound to the slot's button: opens the game's store page.
  void View();
  // Starts an icon load that Init could not start yet.
  void OnEnable() override;

 private:
  // A slot switched on by the page as the page itself comes on is active in the hierarchy only
  // once the engine reaches it, just after; its icon load waits for that.
  void StartIconLoad();
  std::optional<std::string> pending_icon_;

  // Shows the icon of that address: from the promotion folder when it is stored there, else
  // downloaded and stored.
  engine::Routine SetIcon(std::string url);
};

class GameInfoPage : public engine::Script {
 public:
  // Set in the scene; nothing reads them.
  engine::Ref<engine::SceneObject> m_Item;
  engine::Ref<engine::SceneObject> m_Parent;
  // The item slots in display order; their count bounds the games shown.
  std::vector<engine::Ref<GameInfoItemScript>> m_Items;

  // Fills the slots afresh.
  void OnEnable() override;
  // Releases every icon the filled slots show, but the placeholder.
  void OnDisable() override;

 private:
  // The slots filled since the page last became active.
  std::vector<engine::Ref<engine::SceneObject>> items;
};
