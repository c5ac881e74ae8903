// The preference store: integers, floats and texts by key, kept in SQLite.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/engine.h"

struct sqlite3;

namespace engine {

using PrefValue = std::variant<int32_t, float, std::string>;

struct PrefStoreOptions {
  // How long a store locked by another program is waited for, at opening and at each write.
  int busy_timeout_ms = 2000;
};

// One store file. Every Set is committed before it returns, so a crash loses nothing that was
// set; reads come from an in-memory copy. A Set that cannot be written (a full disk, a read-only
// directory) is kept and written at the next Set or at closing, so the game never shows a value
// that a later run loses without saying so in the log.
class PrefStore {
 public:
  // Opens (or creates) `file`. Only a file that is not a database, is corrupt or is not a regular
  // file is moved aside to "<file>.corrupt-<time>", with a log line, and the store starts empty.
  // A store locked by another program is waited for, then read as it is on disk and not written.
  // A store that cannot be written is kept: its values are read and writes are retried.
  explicit PrefStore(std::filesystem::path file, PrefStoreOptions options = {});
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
  // Changes made in this run that are not in the file yet.
  size_t unsaved() const { return pending_.size() + (pending_delete_all_ ? 1 : 0); }

  // An outcome of SQLite: its extended result code and message.
  struct Outcome {
    int code = 0;
    std::string message;
    bool ok() const { return code == 0; }
  };

 private:
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  using Db = std::unique_ptr<sqlite3, DbCloser>;
  enum class Saving {
    kYes,    // writes go to the file (or wait in pending_ until it takes them again)
    kNever,  // locked by another program, or corrupt and not movable: this run saves nothing
  };

  Outcome Connect(bool read);
  Outcome ReadRows(sqlite3* db);
  Outcome ReadSnapshot();
  bool MoveAside(const std::string& why);
  void Change(std::string_view key, std::optional<PrefValue> value);
  Outcome Flush();
  void SaveOrNote();

  std::filesystem::path file_;
  PrefStoreOptions options_;
  Db db_;
  Saving saving_ = Saving::kYes;
  bool failing_ = false;  // the last attempt to write failed; logged once until it recovers
  std::map<std::string, PrefValue, std::less<>> cache_;
  // Changes not yet in the file; nullopt deletes the key. A pending DeleteAll comes first.
  std::map<std::string, std::optional<PrefValue>, std::less<>> pending_;
  bool pending_delete_all_ = false;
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
