// Fuzzes the promotion list's parser over arbitrary text. Checks that a list either parses
// into entries of texts or is refused with GameListError, and that a parsed list parses again,
// written back as JSON, into the same entries.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "promo/more_game_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  MoreGameLoader::GameListData list;
  try {
    list = MoreGameLoader::ParseGameList(text);
  } catch (const GameListError&) {
    return 0;
  }
  nlohmann::json again = nlohmann::json::array();
  for (const auto& entry : list) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : entry) object[key] = value;
    again.push_back(std::move(object));
  }
  // Texts that came in as JSON strings are valid UTF-8, so they write out again.
  if (MoreGameLoader::ParseGameList(again.dump()) != list) __builtin_trap();
  return 0;
}
