#include "engine/prefs/prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string TimeStamp() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

PrefStore::PrefStore(std::filesystem::path file) : file_(std::move(file)) {
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  if (Open()) return;
  // Keep the unreadable file for inspection and start afresh.
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  cache_.clear();
  std::filesystem::path aside = file_;
  aside += ".corrupt-" + TimeStamp();
  std::filesystem::rename(file_, aside, ec);
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path side = file_;
    side += suffix;
    std::filesystem::path side_aside = aside;
    side_aside += suffix;
    if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, side_aside, ec);
  }
  Log::Line("The preference store " + file_.string() + " could not be read; it was kept as " +
            aside.string() + " and the game starts with an empty store");
  if (!Open()) Log::Line("The preference store " + file_.string() + " cannot be created");
}

PrefStore::~PrefStore() {
  if (upsert_) sqlite3_finalize(upsert_);
  if (db_) sqlite3_close(db_);
}

bool PrefStore::Open() {
  if (sqlite3_open(file_.c_str(), &db_) != SQLITE_OK) return false;
  sqlite3_busy_timeout(db_, 2000);
  if (!Exec(db_, "PRAGMA journal_mode=WAL") || !Exec(db_, "PRAGMA synchronous=NORMAL") ||
      !Exec(db_,
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, type INTEGER NOT NULL, "
            "value)"))
    return false;
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select, nullptr) !=
      SQLITE_OK)
    return false;
  int rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
    switch (sqlite3_column_int(select, 1)) {
      case kTypeInt:
        cache_[key] = static_cast<int32_t>(sqlite3_column_int(select, 2));
        break;
      case kTypeFloat:
        cache_[key] = static_cast<float>(sqlite3_column_double(select, 2));
        break;
      default: {
        const unsigned char* text = sqlite3_column_text(select, 2);
        cache_[key] = std::string(text ? reinterpret_cast<const char*>(text) : "");
      }
    }
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) return false;
  return sqlite3_prepare_v2(db_,
                            "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET type = ?2, value = ?3",
                            -1, &upsert_, nullptr) == SQLITE_OK;
}

void PrefStore::Write(std::string_view key, const PrefValue& value) {
  auto it = cache_.find(key);
  if (it == cache_.end())
    it = cache_.emplace(std::string(key), value).first;
  else
    it->second = value;
  if (!upsert_) return;
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (auto* i = std::get_if<int32_t>(&value)) {
    sqlite3_bind_int(upsert_, 2, kTypeInt);
    sqlite3_bind_int(upsert_, 3, *i);
  } else if (auto* f = std::get_if<float>(&value)) {
    sqlite3_bind_int(upsert_, 2, kTypeFloat);
    sqlite3_bind_double(upsert_, 3, *f);
  } else {
    const auto& s = std::get<std::string>(value);
    sqlite3_bind_int(upsert_, 2, kTypeString);
    sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
  if (sqlite3_step(upsert_) != SQLITE_DONE)
    Log::Line("The preference store could not save \"" + std::string(key) +
              "\": " + sqlite3_errmsg(db_));
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
}

bool PrefStore::HasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

int32_t PrefStore::GetInt(std::string_view key, int32_t fallback) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return fallback;
  if (auto* i = std::get_if<int32_t>(&it->second)) return *i;
  return fallback;
}

float PrefStore::GetFloat(std::string_view key, float fallback) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return fallback;
}

std::string PrefStore::GetString(std::string_view key, std::string_view fallback) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return std::string(fallback);
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(fallback);
}

void PrefStore::SetInt(std::string_view key, int32_t value) { Write(key, value); }
void PrefStore::SetFloat(std::string_view key, float value) { Write(key, value); }
void PrefStore::SetString(std::string_view key, std::string_view value) {
  Write(key, std::string(value));
}

void PrefStore::DeleteKey(std::string_view key) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return;
  cache_.erase(it);
  if (!db_) return;
  sqlite3_stmt* del = nullptr;
  if (sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &del, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(del, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_step(del);
  }
  sqlite3_finalize(del);
}

void PrefStore::DeleteAll() {
  cache_.clear();
  if (db_) Exec(db_, "DELETE FROM prefs");
}

PrefsModule::PrefsModule(Engine& engine) : store_(engine.config().data_dir / "prefs.sqlite3") {}

std::string FormatPref(const std::string& key, const PrefValue& value) {
  std::ostringstream out;
  out << key << '=';
  if (auto* i = std::get_if<int32_t>(&value)) {
    out << "int:" << *i;
  } else if (auto* f = std::get_if<float>(&value)) {
    out << "float:" << *f;
  } else {
    out << "string:" << std::get<std::string>(value);
  }
  return out.str();
}

}  // namespace engine
