// The promotion list's parser, apart from the loader so the fuzz harness takes it alone.
#include <nlohmann/json.hpp>

#include "promo/more_game_loader.h"

MoreGameLoader::GameListData MoreGameLoader::ParseGameList(std::string_view text) {
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // Syntax errors and numbers beyond a double (1e999) alike: every malformed list is one
    // rejected list.
    throw GameListError(e.what());
  }
  if (!json.is_array()) throw GameListError("the list is not a JSON array");
  GameListData list;
  for (size_t i = 0; i < json.size(); ++i) {
    const nlohmann::json& entry = json[i];
    if (!entry.is_object())
      throw GameListError("entry " + std::to_string(i) + " is not a JSON object");
    GameEntry game;
    for (const auto& [key, value] : entry.items()) {
      if (!value.is_string())
        throw GameListError("entry " + std::to_string(i) + ", key \"" + key.substr(0, 64) +
                            "\": not a text");
      game.emplace(key, value.get<std::string>());
    }
    list.push_back(std::move(game));
  }
  return list;
}
