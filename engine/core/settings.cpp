/*
 * Serves settings from one process-wide JSON tree: the defaults with the user file merged over
 * them. The typed getters go through Lookup, which loads the files on first use and finds the
 * value by a JSON pointer built from the dotted path. Parse checks nesting before the JSON library
 * sees the text, and turns the library's exceptions into a SettingsError with file, line and
 * column. Overrides are written into the same tree, so they last until the next Load or Reset.
 */
#include "engine/core/settings.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>

#include "engine/core/file_read.h"

namespace engine {
namespace {

// One tree for the whole process. `loaded` tells an empty tree that was never filled from one that
// Load has stored.
struct SettingsState {
  std::mutex mutex;
  nlohmann::json merged = nlohmann::json::object();
  bool loaded = false;
};

SettingsState& State() {
  // Built on the first call, so initialisers of statics in other files can read settings whatever
  // order they run in.
  static SettingsState state;
  return state;
}

// Far more than any settings file needs; a file beyond it is a mistake, not settings.
constexpr size_t kMaxSettingsBytes = 1 << 20;
// Objects and arrays nested deeper than this are refused before they are parsed: the merge and
// every copy of a value recurse once a level.
constexpr int kMaxDepth = 256;

std::string ReadFile(const std::filesystem::path& path) {
  std::string error;
  std::optional<std::string> text = ReadRegularFile(path, kMaxSettingsBytes, &error);
  if (!text) throw SettingsError(path.string() + ": " + error);
  return *std::move(text);
}

// "FILE:LINE:COLUMN: reason" for the byte at `offset` of `text`.
SettingsError ErrorAt(const std::string& text, size_t offset, const std::string& file_name,
                      const std::string& reason) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return SettingsError(file_name + ":" + std::to_string(line) + ":" + std::to_string(column) +
                       ": " + reason);
}

// Throws at the first bracket that opens a level deeper than kMaxDepth; brackets in strings do
// not count.
void CheckDepth(const std::string& text, const std::string& file_name) {
  int depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // An escape takes the next byte with it, so \" does not end the string and brackets after it
      // still count as text.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      // The 256th open level passes; the 257th throws at its own bracket.
      if (++depth > kMaxDepth)
        throw ErrorAt(text, i, file_name,
                      "objects and arrays nest deeper than " + std::to_string(kMaxDepth));
    } else if (c == '}' || c == ']') {
      // An unmatched closer can take this below 0; the parser rejects such text afterwards.
      --depth;
    }
  }
}

// Finds where the parser gave up when its exception does not say (a number out of range).
struct ErrorLocator {
  using json = nlohmann::json;
  size_t byte = 0;
  // The value handlers accept everything and keep nothing: the second parse is run just for the
  // position that parse_error receives.
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(json::number_integer_t) { return true; }
  bool number_unsigned(json::number_unsigned_t) { return true; }
  bool number_float(json::number_float_t, const json::string_t&) { return true; }
  bool string(json::string_t&) { return true; }
  bool binary(json::binary_t&) { return true; }
  bool start_object(size_t) { return true; }
  bool key(json::string_t&) { return true; }
  bool end_object() { return true; }
  bool start_array(size_t) { return true; }
  bool end_array() { return true; }
  bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception&) {
    byte = position;
    // Ends the parse; sax_parse then returns false instead of throwing.
    return false;
  }
};

// The library's message without its "[json.exception.kind.NNN] " tag.
std::string Reason(const nlohmann::json::exception& e) {
  std::string what = e.what();
  if (what.starts_with("[json.exception.")) {
    if (auto end = what.find("] "); end != std::string::npos) what.erase(0, end + 2);
  }
  return what;
}

// Deep merge: objects merge key by key, anything else replaces.
void Merge(nlohmann::json& into, const nlohmann::json& from) {
  if (!into.is_object() || !from.is_object()) {
    // Arrays are replaced whole, not joined, and a null in `from` replaces the value too.
    into = from;
    return;
  }
  // {"a":{"x":1,"y":2}} merged with {"a":{"y":3}} gives {"a":{"x":1,"y":3}}. For a key that `into`
  // lacks, operator[] first makes a null, which is no object, so the recursive call simply assigns
  // over it.
  for (auto it = from.begin(); it != from.end(); ++it) Merge(into[it.key()], it.value());
}

// A dotted path as a JSON pointer; the pointer's own special characters stand for themselves.
nlohmann::json::json_pointer Pointer(std::string_view path) {
  // "a.b/c" becomes "/a/b~1c": key "a", then key "b/c". A number steps into an array, so "list.0"
  // reads its first element.
  std::string p = "/";
  for (char c : path) {
    if (c == '.')
      p += '/';
    else if (c == '~')
      p += "~0";
    else if (c == '/')
      p += "~1";
    else
      p += c;
  }
  return nlohmann::json::json_pointer(p);
}

// The reference points into the shared tree. Load and Reset replace that tree, so do not keep the
// reference across them.
const nlohmann::json& Lookup(std::string_view path) {
  Settings::EnsureLoaded();
  SettingsState& s = State();
  auto ptr = Pointer(path);
  // Asked first so that a missing key ends in a SettingsError naming the path, not in the
  // library's own exception from at().
  if (!s.merged.contains(ptr))
    throw SettingsError("setting \"" + std::string(path) + "\" is missing from " +
                        Settings::DefaultsPath().string());
  return s.merged.at(ptr);
}

template <class T>
T Typed(std::string_view path, const char* type_name, bool (nlohmann::json::*is)() const) {
  const auto& v = Lookup(path);
  // `is` is the library's own type test. It runs before get<T>(), whose type error would not name
  // the setting.
  if (!(v.*is)()) throw SettingsError("setting \"" + std::string(path) + "\" must be " + type_name);
  return v.get<T>();
}

std::filesystem::path EnvOr(const char* name, const std::filesystem::path& fallback) {
  const char* v = std::getenv(name);
  // A variable that is set but empty counts as unset.
  return (v && *v) ? std::filesystem::path(v) : fallback;
}

}  // namespace

nlohmann::json Settings::Parse(const std::string& text, const std::string& file_name) {
  CheckDepth(text, file_name);
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // The library's own "parse error at line L, column C: " gives way to the file's position.
    std::string reason = Reason(e);
    if (reason.starts_with("parse error"))
      if (auto colon = reason.find(": "); colon != std::string::npos) reason.erase(0, colon + 2);
    // The library counts bytes from 1 and uses 0 for "no position", so byte 5 is offset 4 of the
    // text.
    throw ErrorAt(text, e.byte == 0 ? 0 : e.byte - 1, file_name, reason);
  } catch (const nlohmann::json::exception& e) {
    // Other exceptions, such as a number out of range, carry no byte. The text is parsed again
    // with the locator to find it.
    ErrorLocator locator;
    nlohmann::json::sax_parse(text, &locator);
    throw ErrorAt(text, locator.byte == 0 ? 0 : locator.byte - 1, file_name, Reason(e));
  }
}

void Settings::Load(const std::filesystem::path& defaults, const std::filesystem::path& user) {
  // Both files are read, parsed and merged in a local value before the lock is taken. If either
  // fails, the exception leaves the settings already loaded as they were.
  nlohmann::json merged = Parse(ReadFile(defaults), defaults.string());
  if (!merged.is_object()) throw SettingsError(defaults.string() + ": must hold a JSON object");
  std::error_code ec;
  // With the error_code overload a failed check yields false instead of throwing, and the defaults
  // then stand alone.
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
    // The inner block frees the mutex before Load, which locks the same one; std::mutex is not
    // recursive, so holding it here would deadlock.
    std::lock_guard lock(State().mutex);
    if (State().loaded) return;
  }
  Load(DefaultsPath(), UserPath());
}

std::string Settings::GetString(std::string_view path) {
  return Typed<std::string>(path, "a string", &nlohmann::json::is_string);
}
int Settings::GetInt(std::string_view path) {
  // The unsigned case must come first, because is_number_integer() is true for unsigned values as
  // well: 18446744073709551615 read as int64_t would become -1 and pass the range test. A number
  // written as 2.0 is a float and is refused.
  const auto& v = Lookup(path);
  using Limits = std::numeric_limits<int>;
  // A larger integer would be cut down to an unrelated value.
  const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t{Limits::max()}
                    : v.is_number_integer()
                        ? v.get<int64_t>() >= Limits::min() && v.get<int64_t>() <= Limits::max()
                        : false;
  if (!fits)
    throw SettingsError("setting \"" + std::string(path) + "\" must be an integer from " +
                        std::to_string(Limits::min()) + " to " + std::to_string(Limits::max()));
  return v.get<int>();
}
double Settings::GetFloat(std::string_view path) {
  // is_number also accepts integers, so a setting written as 3 reads as 3.0.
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
  // Loading comes first: a load after the write would replace the tree and lose the override.
  EnsureLoaded();
  SettingsState& s = State();
  std::lock_guard lock(s.mutex);
  // operator[] creates the missing levels of the path, so a setting that the defaults lack can be
  // added.
  s.merged[Pointer(path)] = std::move(value);
}

void Settings::Reset() {
  SettingsState& s = State();
  std::lock_guard lock(s.mutex);
  s.merged = nlohmann::json::object();
  // Makes the next EnsureLoaded read the files again.
  s.loaded = false;
}

std::filesystem::path Settings::DefaultsPath() { return AssetDir() / "settings.json"; }

std::filesystem::path Settings::UserPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  std::filesystem::path base = (xdg && *xdg) ? std::filesystem::path(xdg)
                               : home        ? std::filesystem::path(home) / ".config"
                                             : std::filesystem::path();
  // Without a base folder the path is empty, which Load takes as "no user file".
  if (base.empty()) return {};
  return base / "harlowmead" / "settings.json";
}

std::filesystem::path AssetDir() { return EnvOr("HARLOWMEAD_ASSETS", HM_ASSET_DIR); }
std::filesystem::path ResourceDir() { return EnvOr("HARLOWMEAD_RESOURCES", HM_RESOURCE_DIR); }

}  // namespace engine
