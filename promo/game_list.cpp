// The promotion list's parser, apart from the loader so the fuzz harness takes it alone.
#include <nlohmann/json.hpp>

#include "engine/core/settings.h"
#include "promo/more_game_loader.h"

namespace {

// One pass over the text, outside its strings: a list is an array of objects, so nothing nests
// deeper than two; entries and keys are counted against the limits. What this refuses the
// parse would refuse too, or would take too long over.
void CheckShape(std::string_view text, const MoreGameLoader::ListLimits& limits) {
  size_t depth = 0, entries = 0, keys = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > 2) throw GameListError("the list nests deeper than a list of entries");
      if (depth == 2 && ++entries > limits.max_entries)
        throw GameListError("the list has more than " + std::to_string(limits.max_entries) +
                            " entries");
      if (depth == 2) keys = 0;
    } else if (c == ']' || c == '}') {
      if (depth > 0) --depth;
    } else if (c == ':' && depth == 2 && ++keys > limits.max_keys) {
      throw GameListError("entry " + std::to_string(entries - 1) + " has more than " +
                          std::to_string(limits.max_keys) + " keys");
    }
  }
}

}  // namespace

MoreGameLoader::ListLimits MoreGameLoader::ListLimits::FromSettings() {
  ListLimits limits;
  limits.max_entries =
      static_cast<size_t>(engine::Settings::GetInt("net.limits.promo_list.max_entries"));
  limits.max_keys = static_cast<size_t>(engine::Settings::GetInt("net.limits.promo_list.max_keys"));
  return limits;
}

MoreGameLoader::GameListData MoreGameLoader::ParseGameList(std::string_view text) {
  return ParseGameList(text, ListLimits());
}

MoreGameLoader::GameListData MoreGameLoader::ParseGameList(std::string_view text,
                                                           const ListLimits& limits) {
  CheckShape(text, limits);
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
