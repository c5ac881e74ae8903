// The preference store: integers, floats and texts by key, kept in SQLite.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/engine.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

using PrefValue = std::variant<int32_t, float, std::string>;

// One store file. Every Set is committed before it returns, so a crash loses nothing that was
// set; reads come from an in-memory copy.
class PrefStore {
 public:
  // Opens (or creates) `file`. A file that is not a readable store is moved aside to
  // "<file>.corrupt-<time>" with a log line, and the store starts empty.
  explicit PrefStore(std::filesystem::path file);
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;
  ~PrefStore();

  bool HasKey(std::string_view key) const;
  int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Everything, sorted by key.
  const std::map<std::string, PrefValue, std::less<>>& values() const { return cache_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  bool Open();
  void Write(std::string_view key, const PrefValue& value);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::map<std::string, PrefValue, std::less<>> cache_;
};

// The running engine's store, in "prefs.sqlite3" of the persistent data directory.
class PrefsModule : public EngineModule {
 public:
  explicit PrefsModule(Engine& engine);
  PrefStore& store() { return store_; }

 private:
  PrefStore store_;
};

// The preference store of the running engine, as the game calls it.
struct Prefs {
  static PrefStore& store() { return Engine::Current().Module<PrefsModule>().store(); }
  static bool HasKey(std::string_view key) { return store().HasKey(key); }
  static int32_t GetInt(std::string_view key, int32_t fallback = 0) {
    return store().GetInt(key, fallback);
  }
  static float GetFloat(std::string_view key, float fallback = 0) {
    return store().GetFloat(key, fallback);
  }
  static std::string GetString(std::string_view key, std::string_view fallback = {}) {
    return store().GetString(key, fallback);
  }
  static void SetInt(std::string_view key, int32_t value) { store().SetInt(key, value); }
  static void SetFloat(std::string_view key, float value) { store().SetFloat(key, value); }
  static void SetString(std::string_view key, std::string_view value) {
    store().SetString(key, value);
  }
  static void DeleteKey(std::string_view key) { store().DeleteKey(key); }
};

// "key=type:value", the form the scripted runs print.
std::string FormatPref(const std::string& key, const PrefValue& value);

}  // namespace engine
