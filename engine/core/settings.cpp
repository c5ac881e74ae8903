#include "engine/core/settings.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace engine {
namespace {

struct SettingsState {
  std::mutex mutex;
  nlohmann::json merged = nlohmann::json::object();
  bool loaded = false;
};

SettingsState& State() {
  static SettingsState state;
  return state;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SettingsError(path.string() + ": cannot be read");
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Deep merge: objects merge key by key, anything else replaces.
void Merge(nlohmann::json& into, const nlohmann::json& from) {
  if (!into.is_object() || !from.is_object()) {
    into = from;
    return;
  }
  for (auto it = from.begin(); it != from.end(); ++it) Merge(into[it.key()], it.value());
}

nlohmann::json::json_pointer Pointer(std::string_view path) {
  std::string p = "/";
  for (char c : path) p += (c == '.') ? '/' : c;
  return nlohmann::json::json_pointer(p);
}

const nlohmann::json& Lookup(std::string_view path) {
  Settings::EnsureLoaded();
  SettingsState& s = State();
  auto ptr = Pointer(path);
  if (!s.merged.contains(ptr))
    throw SettingsError("setting \"" + std::string(path) + "\" is missing from " +
                        Settings::DefaultsPath().string());
  return s.merged.at(ptr);
}

template <class T>
T Typed(std::string_view path, const char* type_name, bool (nlohmann::json::*is)() const) {
  const auto& v = Lookup(path);
  if (!(v.*is)()) throw SettingsError("setting \"" + std::string(path) + "\" must be " + type_name);
  return v.get<T>();
}

std::filesystem::path EnvOr(const char* name, const std::filesystem::path& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::filesystem::path(v) : fallback;
}

}  // namespace

nlohmann::json Settings::Parse(const std::string& text, const std::string& file_name) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // The byte offset of the error, turned into a line and a column.
    size_t offset = e.byte == 0 ? 0 : e.byte - 1;
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    auto colon = what.find("; ");
    std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
    throw SettingsError(file_name + ":" + std::to_string(line) + ":" + std::to_string(column) +
                        ": " + reason);
  }
}

void Settings::Load(const std::filesystem::path& defaults, const std::filesystem::path& user) {
  nlohmann::json merged = Parse(ReadFile(defaults), defaults.string());
  if (!merged.is_object()) throw SettingsError(defaults.string() + ": must hold a JSON object");
  std::error_code ec;
  if (!user.empty() && std::filesystem::exists(user, ec)) {
    nlohmann::json over = Parse(ReadFile(user), user.string());
    if (!over.is_object()) throw SettingsError(user.string() + ": must hold a JSON object");
    Merge(merged, over);
  }
  SettingsState& s = State();
  std::lock_guard lock(s.mutex);
  s.merged = std::move(merged);
  s.loaded = true;
}

void Settings::EnsureLoaded() {
  {
    std::lock_guard lock(State().mutex);
    if (State().loaded) return;
  }
  Load(DefaultsPath(), UserPath());
}

std::string Settings::GetString(std::string_view path) {
  return Typed<std::string>(path, "a string", &nlohmann::json::is_string);
}
int Settings::GetInt(std::string_view path) {
  return Typed<int>(path, "an integer", &nlohmann::json::is_number_integer);
}
double Settings::GetFloat(std::string_view path) {
  return Typed<double>(path, "a number", &nlohmann::json::is_number);
}
bool Settings::GetBool(std::string_view path) {
  return Typed<bool>(path, "true or false", &nlohmann::json::is_boolean);
}
const nlohmann::json& Settings::Get(std::string_view path) { return Lookup(path); }

bool Settings::Has(std::string_view path) {
  EnsureLoaded();
  return State().merged.contains(Pointer(path));
}

void Settings::Override(std::string_view path, nlohmann::json value) {
  EnsureLoaded();
  SettingsState& s = State();
  std::lock_guard lock(s.mutex);
  s.merged[Pointer(path)] = std::move(value);
}

void Settings::Reset() {
  SettingsState& s = State();
  std::lock_guard lock(s.mutex);
  s.merged = nlohmann::json::object();
  s.loaded = false;
}

std::filesystem::path Settings::DefaultsPath() { return AssetDir() / "settings.json"; }

std::filesystem::path Settings::UserPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  std::filesystem::path base = (xdg && *xdg) ? std::filesystem::path(xdg)
                               : home        ? std::filesystem::path(home) / ".config"
                                             : std::filesystem::path();
  if (base.empty()) return {};
  return base / "harlowmead" / "settings.json";
}

std::filesystem::path AssetDir() { return EnvOr("HARLOWMEAD_ASSETS", HM_ASSET_DIR); }
std::filesystem::path ResourceDir() { return EnvOr("HARLOWMEAD_RESOURCES", HM_RESOURCE_DIR); }

}  // namespace engine
