/*
 * Serves typed preferences from an in-memory map and writes changes through to an SQLite table.
 * The constructor opens the file and fills cache_; if that fails, it sorts the error into corrupt
 * (moved aside), busy (read, then not written) or unwritable (read, with writes retried). A setter
 * goes through Change, which updates cache_, notes the change in pending_ and has Flush write
 * everything pending in one transaction. Entries leave pending_ only after a commit or when
 * DeleteAll supersedes them, so a failed write waits for the next change or the destructor.
 */
#include "engine/prefs/prefs.h"

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/settings.h"

namespace engine {
namespace {

// These tags are stored in the type column, so renumbering them would make existing files read
// back as the wrong types.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

std::string TimeStamp() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// SQLite keeps the primary code in the low byte of an extended one: SQLITE_BUSY_SNAPSHOT is 517,
// and 517 & 0xff is 5, SQLITE_BUSY.
int Primary(int code) { return code & 0xff; }

// Only these say that the file itself is bad; anything else (a lock, a full disk, a read-only
// directory) is about the moment, and moving the store aside for it would lose the player's
// progress.
bool IsCorrupt(int code) {
  return Primary(code) == SQLITE_NOTADB || Primary(code) == SQLITE_CORRUPT;
}
bool IsBusy(int code) { return Primary(code) == SQLITE_BUSY || Primary(code) == SQLITE_LOCKED; }

struct StmtFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// A file name as a URI path: everything but unreserved characters and '/' percent-encoded.
std::string UriPath(const std::filesystem::path& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Bytes are taken unsigned, as isalnum requires and so that c >> 4 stays within 0 to 15. A
  // question mark (0x3F) becomes %3F; left as it is, it would start the URI's query.
  for (unsigned char c : file.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Fills ?1 to ?3 of the upsert in Flush. SQLITE_STATIC means SQLite keeps only the pointers, so
// key and value must stay alive and unchanged until the statement has been stepped and its
// bindings cleared.
void Bind(sqlite3_stmt* upsert, std::string_view key, const PrefValue& value) {
  sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (auto* i = std::get_if<int32_t>(&value)) {
    sqlite3_bind_int(upsert, 2, kTypeInt);
    sqlite3_bind_int(upsert, 3, *i);
  } else if (auto* f = std::get_if<float>(&value)) {
    sqlite3_bind_int(upsert, 2, kTypeFloat);
    sqlite3_bind_double(upsert, 3, *f);
  } else {
    const auto& s = std::get<std::string>(value);
    sqlite3_bind_int(upsert, 2, kTypeString);
    sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
}

// SQLite reports the latest call on the connection, so this has to run before any other call on
// db. The message is copied, so the outcome outlives the connection.
PrefStore::Outcome Failed(sqlite3* db) {
  return {sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
}

PrefStore::Outcome Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return {};
  return Failed(db);
}

std::string Changes(size_t n) { return n == 1 ? "1 change" : std::to_string(n) + " changes"; }

}  // namespace

// Defined here because the header only forward-declares sqlite3.
void PrefStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

PrefStore::PrefStore(std::filesystem::path file, PrefStoreOptions options)
    : file_(std::move(file)), options_(options) {
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  const auto status = std::filesystem::status(file_, ec);
  // This outcome stands when something other than a regular file, such as a directory, has the
  // store's name; it then takes the corrupt path and is moved aside. A missing file, or one whose
  // status cannot be told, goes to Connect, which creates it or gives SQLite's own error.
  Outcome opened = {SQLITE_NOTADB, "it is not a regular file"};
  if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status))
    opened = Connect(/*read=*/true);
  if (opened.ok()) return;
  db_.reset();
  cache_.clear();
  if (IsCorrupt(opened.code)) {
    if (!MoveAside(opened.message)) return;
    if (Outcome fresh = Connect(/*read=*/false); !fresh.ok()) {
      // saving_ stays kYes here, so changes gather in pending_ and each later change tries Connect
      // again through Flush.
      failing_ = true;
      Log::Line("The preference store " + file_.string() + " cannot be created (" + fresh.message +
                "); changes are kept and saved once it can be");
    }
    return;
  }
  // Fills cache_ if it succeeds, so the getters work for both a busy and an unwritable store.
  const Outcome snapshot = ReadSnapshot();
  const std::string shown = snapshot.ok()
                                ? "its values are read as they are on disk"
                                : "its values cannot be read either (" + snapshot.message + ")";
  if (IsBusy(opened.code)) {
    saving_ = Saving::kNever;
    Log::Line("The preference store " + file_.string() + " is in use by another program (" +
              opened.message + "); " + shown + " and this run saves no changes to it");
    return;
  }
  // Set in advance, so the next failed save is not logged a second time and the first good one
  // logs the recovery.
  failing_ = true;
  Log::Line("The preference store " + file_.string() + " cannot be written (" + opened.message +
            "); it is kept, " + shown + ", and changes are saved once it can be written");
}

PrefStore::~PrefStore() {
  // While saving is on, anything still unsaved is left from a failed Flush. This is the last
  // attempt, and a failure can only be logged.
  if (saving_ != Saving::kYes || unsaved() == 0) return;
  const size_t changes = unsaved();
  if (Outcome o = Flush(); !o.ok())
    Log::Line("The preference store " + file_.string() + " could not save " + Changes(changes) +
              " before closing (" + o.message + ")");
}

// Opens the file, sets up the connection and creates the table; on success db_ holds the
// connection, on failure it is null. With read set it also replaces cache_, which only the first
// opening may ask for.
PrefStore::Outcome PrefStore::Connect(bool read) {
  // Another copy of the game may be creating or converting the same file at this moment; some
  // of SQLite's lock conflicts return at once rather than waiting, so the whole opening is tried
  // again until the busy timeout has passed.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.busy_timeout_ms);
  for (;;) {
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite can return a handle even when opening fails, so it is owned before rc is looked at.
    db_.reset(raw);
    Outcome o;
    if (rc != SQLITE_OK) o = raw ? Failed(raw) : Outcome{rc, sqlite3_errstr(rc)};
    if (o.ok()) {
      // Has to come before the first statement, since switching to WAL may already meet another
      // program's lock.
      sqlite3_busy_timeout(raw, options_.busy_timeout_ms);
      o = Exec(raw, "PRAGMA journal_mode=WAL");
    }
    // This setting belongs to the connection, not to the file, so each new connection sets it
    // again.
    if (o.ok()) o = Exec(raw, "PRAGMA synchronous=NORMAL");
    if (o.ok())
      o = Exec(raw,
               "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, type INTEGER NOT NULL, "
               "value)");
    if (o.ok() && read) o = ReadRows(raw);
    if (o.ok()) return o;
    db_.reset();
    // The outcome was copied out before the connection closed. At least one attempt is made even
    // with a timeout of 0, and an error other than a lock ends the loop at once.
    if (!IsBusy(o.code) || std::chrono::steady_clock::now() >= deadline) return o;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

PrefStore::Outcome PrefStore::ReadRows(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &raw, nullptr) != SQLITE_OK)
    return Failed(db);
  Stmt select(raw);
  // Rows gather here and replace cache_ only after the last one was read, so an error halfway
  // leaves cache_ as it was.
  std::map<std::string, PrefValue, std::less<>> rows;
  int skipped = 0;
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    // SQLite lets a TEXT primary key hold NULL or a blob, and other programs may write rows of
    // a type this game does not know: such rows are left in the file and not used.
    const int type = sqlite3_column_int(raw, 1);
    if (sqlite3_column_type(raw, 0) != SQLITE_TEXT ||
        sqlite3_column_type(raw, 1) != SQLITE_INTEGER ||
        (type != kTypeInt && type != kTypeFloat && type != kTypeString)) {
      ++skipped;
      continue;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(raw, 0)));
    if (type == kTypeInt) {
      rows[key] = static_cast<int32_t>(sqlite3_column_int(raw, 2));
    } else if (type == kTypeFloat) {
      rows[key] = static_cast<float>(sqlite3_column_double(raw, 2));
    } else {
      // SQLite gives a null pointer for a NULL value, which is read as an empty text. The length
      // comes from the byte count, so a text with a zero byte inside is kept whole.
      const unsigned char* text = sqlite3_column_text(raw, 2);
      rows[key] = text ? std::string(reinterpret_cast<const char*>(text),
                                     static_cast<size_t>(sqlite3_column_bytes(raw, 2)))
                       : std::string();
    }
  }
  if (rc != SQLITE_DONE) return Failed(db);
  if (skipped > 0)
    Log::Line("The preference store " + file_.string() + " has " + std::to_string(skipped) +
              " rows without a readable key or with an unknown type; they are skipped");
  cache_ = std::move(rows);
  return {};
}

PrefStore::Outcome PrefStore::ReadSnapshot() {
  // Immutable: no lock is taken and nothing is created beside the file, so this reads a store
  // that another program holds, or one in a directory that takes no new files. It sees what
  // has been checkpointed into the file itself.
  sqlite3* raw = nullptr;
  const std::string uri = "file:" + UriPath(file_) + "?immutable=1";
  int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  // Closes this temporary connection on each return; db_ stays null, so a later Flush opens a
  // writable one.
  Db db(raw);
  if (rc != SQLITE_OK) return raw ? Failed(raw) : Outcome{rc, sqlite3_errstr(rc)};
  return ReadRows(raw);
}

// Renames the store and returns true if its name is free for a new one. On false nothing was moved
// and saving is off for the whole run.
bool PrefStore::MoveAside(const std::string& why) {
  std::filesystem::path aside = file_;
  aside += ".corrupt-" + TimeStamp();
  std::error_code ec;
  std::filesystem::rename(file_, aside, ec);
  if (ec) {
    // The unreadable file stays where it is, so this run cannot have a store of its own there.
    saving_ = Saving::kNever;
    Log::Line("The preference store " + file_.string() + " could not be read (" + why +
              ") and could not be moved aside (" + ec.message() +
              "); the game starts with an empty store and saves no changes");
    return false;
  }
  // SQLite finds the write-ahead log by the database's name plus a suffix. Left behind, the old
  // log would sit beside the new store; moved under the matching name, it stays with the data it
  // belongs to.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path side = file_;
    side += suffix;
    std::filesystem::path side_aside = aside;
    side_aside += suffix;
    if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, side_aside, ec);
  }
  Log::Line("The preference store " + file_.string() + " could not be read (" + why +
            "); it was kept as " + aside.string() + " and the game starts with an empty store");
  return true;
}

// The one path for changes to a single key; nullopt deletes it. A deletion needs the key to be in
// cache_, because erasing the end iterator is undefined; DeleteKey checks that first.
void PrefStore::Change(std::string_view key, std::optional<PrefValue> value) {
  if (value)
    cache_.insert_or_assign(std::string(key), *value);
  else
    cache_.erase(cache_.find(key));
  // With saving off, the change lives in cache_ for this run and never enters pending_.
  if (saving_ != Saving::kYes) return;
  // Holds one entry for each key, the latest: setting a key to 1 and then to 2 while the disk is
  // full leaves a single pending 2. The value is moved only here, after cache_ has taken its copy.
  pending_.insert_or_assign(std::string(key), std::move(value));
  SaveOrNote();
}

// Logs only when failing_ changes, so a disk that stays full gives one line rather than one for
// each change.
void PrefStore::SaveOrNote() {
  Outcome o = Flush();
  if (o.ok()) {
    if (failing_)
      Log::Line("The preference store " + file_.string() + " is saved again, with every change");
    failing_ = false;
    return;
  }
  if (!failing_)
    Log::Line("The preference store " + file_.string() + " could not save a change (" + o.message +
              "); changes are kept and saved at the next change or at exit");
  failing_ = true;
}

// Writes the pending changes, connecting first if there is no connection. BEGIN IMMEDIATE takes
// the write lock at the start, so a lock held elsewhere shows up before any row is touched.
PrefStore::Outcome PrefStore::Flush() {
  if (!db_) {
    // Must not read the rows: cache_ already holds changes that the file lacks, and reading would
    // overwrite them.
    if (Outcome o = Connect(/*read=*/false); !o.ok()) return o;
  }
  sqlite3* db = db_.get();
  sqlite3_stmt* raw_upsert = nullptr;
  sqlite3_stmt* raw_delete = nullptr;
  if (sqlite3_prepare_v2(db,
                         "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET type = ?2, value = ?3",
                         -1, &raw_upsert, nullptr) != SQLITE_OK)
    return Failed(db);
  Stmt upsert(raw_upsert);
  if (sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &raw_delete, nullptr) !=
      SQLITE_OK)
    return Failed(db);
  Stmt del(raw_delete);
  // One transaction, so a retry after a failure writes all that waited or nothing.
  Outcome o = Exec(db, "BEGIN IMMEDIATE");
  // Runs before the single changes, so keys set after a DeleteAll survive it.
  if (o.ok() && pending_delete_all_) o = Exec(db, "DELETE FROM prefs");
  for (auto it = pending_.begin(); o.ok() && it != pending_.end(); ++it) {
    sqlite3_stmt* step = it->second ? raw_upsert : raw_delete;
    if (it->second)
      Bind(step, it->first, *it->second);
    else
      sqlite3_bind_text(step, 1, it->first.data(), static_cast<int>(it->first.size()),
                        SQLITE_STATIC);
    // The error is taken before the reset. Both statements are reused for the next entry, which
    // needs the reset, and clearing the bindings drops the pointers into pending_.
    if (sqlite3_step(step) != SQLITE_DONE) o = Failed(db);
    sqlite3_reset(step);
    sqlite3_clear_bindings(step);
  }
  if (o.ok()) o = Exec(db, "COMMIT");
  if (!o.ok()) {
    // Some errors, a full disk among them, can make SQLite roll back by itself. Autocommit is then
    // on again and there is no transaction left to end.
    if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    return o;
  }
  // Reached only after the commit; on the failing returns above, everything pending is kept for
  // the next attempt.
  pending_.clear();
  pending_delete_all_ = false;
  return {};
}

bool PrefStore::HasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

// A key stored with another type gives the fallback, not a conversion: after SetFloat("x", 3),
// GetInt("x", 7) returns 7 although HasKey("x") is true. The other getters work the same way.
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

void PrefStore::SetInt(std::string_view key, int32_t value) { Change(key, value); }
void PrefStore::SetFloat(std::string_view key, float value) { Change(key, value); }
void PrefStore::SetString(std::string_view key, std::string_view value) {
  Change(key, std::string(value));
}

void PrefStore::DeleteKey(std::string_view key) {
  // An absent key causes no write, and Change relies on this check.
  if (cache_.find(key) == cache_.end()) return;
  Change(key, std::nullopt);
}

void PrefStore::DeleteAll() {
  cache_.clear();
  if (saving_ != Saving::kYes) return;
  // Waiting changes are dropped because the deletion covers them. If saving fails and "b" is set
  // next, pending_ holds just "b" with the flag on, and unsaved() is 2.
  pending_.clear();
  pending_delete_all_ = true;
  SaveOrNote();
}

namespace {

PrefStoreOptions ConfiguredOptions() {
  PrefStoreOptions options;
  if (Settings::Has("prefs.busy_timeout_ms"))
    options.busy_timeout_ms = Settings::GetInt("prefs.busy_timeout_ms");
  return options;
}

}  // namespace

PrefsModule::PrefsModule(Engine& engine)
    : store_(engine.config().data_dir / "prefs.sqlite3", ConfiguredOptions()) {}

// Floats use the stream's default of six significant digits, so 2.5 under "speed" gives
// "speed=float:2.5" but 1234567 prints as 1.23457e+06.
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
