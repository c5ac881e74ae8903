/*
 * Reads a whole file into memory by its relative name, trying the resource folder first and the
 * assets only when no file opens there.
 */
#include "engine/core/resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/settings.h"

namespace engine {

std::vector<uint8_t> Resources::Load(std::string_view name) {
  std::filesystem::path rel(name);
  bool safe = !name.empty() && rel.is_relative();
  // Whole path parts are compared: "a/../b" is refused although it stays inside, while "a..b"
  // passes.
  for (const auto& part : rel)
    if (part == "..") safe = false;
  if (!safe) throw ResourceError("resource name \"" + std::string(name) + "\" is not allowed");
  for (const auto& dir : {ResourceDir(), AssetDir()}) {
    std::ifstream in(dir / rel, std::ios::binary);
    if (!in) continue;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  throw ResourceError("resource \"" + std::string(name) + "\" not found in " +
                      ResourceDir().string() + " or " + AssetDir().string());
}

}  // namespace engine
