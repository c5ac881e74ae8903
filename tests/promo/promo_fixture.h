// What the promotion tests share: the promotion folder of a host's data directory, files,
// pictures, and frame loops bounded by the wall clock.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/host.h"
#include "engine/ui/texture.h"

namespace promo::testing {

// The promotion folder of a host on the desktop platform.
inline std::filesystem::path PromoFolder(const engine::testing::Host& host) {
  return host.data_dir() / "pembervoltia.data" / "moregame";
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// PNG bytes of a small picture of one colour.
inline std::string Png(engine::Color color, int width = 4, int height = 4) {
  auto png = engine::Texture::Solid(width, height, color)->EncodePng();
  return std::string(png.begin(), png.end());
}

// Frames until `done` holds, for at most `wall_s` seconds of wall-clock time: the server and
// the transfers run in real time, whatever the host's clocks say.
inline bool RunUntil(engine::testing::Host& host, const std::function<bool()>& done,
                     double wall_s = 5) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wall_s);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    host.Step();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// Frames until no timed routine runs any more.
inline bool RunRoutinesOut(engine::testing::Host& host, double wall_s = 5) {
  return RunUntil(
      host, [&] { return host.engine().running_routine_count() == 0; }, wall_s);
}

}  // namespace promo::testing
