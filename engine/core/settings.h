// Settings: every address, id, host and salt the game leaves open. Defaults come from
// assets/settings.json; a user file (XDG config directory) overrides any of them.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A settings file that does not parse, or a key that is missing or of the wrong type.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Settings {
 public:
  // Reads the defaults and, when it exists, the user file. Throws SettingsError naming the file,
  // line and column of a syntax error.
  static void Load(const std::filesystem::path& defaults, const std::filesystem::path& user);
  // Loads the built-in defaults (and the user file) unless something is loaded already.
  static void EnsureLoaded();
  // Values by dotted path ("shell.salt_name"); a missing or mistyped key throws SettingsError.
  static std::string GetString(std::string_view path);
  static int GetInt(std::string_view path);
  static double GetFloat(std::string_view path);
  static bool GetBool(std::string_view path);
  static const nlohmann::json& Get(std::string_view path);
  static bool Has(std::string_view path);
  // Replaces one value for the rest of the process (tests, command-line options).
  static void Override(std::string_view path, nlohmann::json value);
  // Forgets overrides and loaded files.
  static void Reset();

  // Parses JSON text, turning a syntax error into "FILE:LINE:COLUMN: message".
  static nlohmann::json Parse(const std::string& text, const std::string& file_name);
  // Where the defaults and the user file are looked for.
  static std::filesystem::path DefaultsPath();
  static std::filesystem::path UserPath();
};

// Folders of the installed game: assets (settings, levels, text sources) and the build's packed
// resources. HARLOWMEAD_ASSETS and HARLOWMEAD_RESOURCES override them.
std::filesystem::path AssetDir();
std::filesystem::path ResourceDir();

}  // namespace engine
