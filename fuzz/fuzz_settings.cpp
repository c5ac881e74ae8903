// Fuzzes the settings loader: a defaults file and a user file from arbitrary bytes, merged, then
// read back. The input is the defaults' text, a NUL byte and the user file's text (no NUL: no user
// file). Loading either succeeds or throws SettingsError, and nothing else; every value that the
// user file sets (under keys without dots) is what a lookup of its path gives.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/settings.h"

namespace {

std::filesystem::path g_dir;

void Write(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
}

// Looks up every path of `value` by its dotted name through each typed getter; where no key on
// the way holds a dot, the path must lead to the user's own value.
void ReadBack(const nlohmann::json& value, const std::string& path, bool plain) {
  auto quietly = [](auto get) {
    try {
      get();
    } catch (const engine::SettingsError&) {
    }
  };
  quietly([&] { engine::Settings::GetString(path); });
  quietly([&] { engine::Settings::GetInt(path); });
  quietly([&] { engine::Settings::GetFloat(path); });
  quietly([&] { engine::Settings::GetBool(path); });
  if (!value.is_object()) {
    if (plain && engine::Settings::Get(path) != value) __builtin_trap();
    return;
  }
  for (auto it = value.begin(); it != value.end(); ++it) {
    const std::string child = path.empty() ? it.key() : path + "." + it.key();
    const bool child_plain = plain && it.key().find('.') == std::string::npos;
    if (child_plain && !engine::Settings::Has(child)) __builtin_trap();
    ReadBack(it.value(), child, child_plain);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char name[] = "/tmp/fuzz_settings-XXXXXX";
  if (!mkdtemp(name)) std::abort();
  g_dir = name;
  std::atexit([] { std::filesystem::remove_all(g_dir); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* end = data + size;
  const uint8_t* nul = std::find(data, end, uint8_t{0});
  const auto defaults = g_dir / "settings.json";
  const auto user = g_dir / "user.json";
  Write(defaults, data, static_cast<size_t>(nul - data));
  std::error_code ec;
  std::filesystem::remove(user, ec);
  if (nul != end) Write(user, nul + 1, static_cast<size_t>(end - nul - 1));
  try {
    engine::Settings::Load(defaults, user);
  } catch (const engine::SettingsError&) {
    return 0;
  }
  if (nul != end) {
    // The user file parsed as part of the load, so it parses on its own.
    std::string text(reinterpret_cast<const char*>(nul + 1), static_cast<size_t>(end - nul - 1));
    ReadBack(engine::Settings::Parse(text, "user"), "", true);
  }
  for (const char* odd : {"", ".", "a~b", "a/b", "~1", ".."}) engine::Settings::Has(odd);
  engine::Settings::Reset();
  return 0;
}
