// The preference store: persistence, types, crash safety, and the odd files, locks, full disks
// and read-only directories that must never cost the player a value.
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>

#include "engine/core/log.h"
#include "engine/testing/host.h"

namespace engine {
namespace {

// Files beside the store whose name says they were moved aside.
int MovedAside(const std::filesystem::path& dir) {
  // The match is anywhere in the name, so the count covers every moved file in `dir`, whichever
  // store it came from. A missing directory makes the iterator throw and fails the test.
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) ++n;
  return n;
}

// For logs whose exact number of lines is not pinned: one line containing the text is enough.
bool HasLine(const std::vector<std::string>& lines, std::string_view text) {
  for (const auto& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// Runs `body` in a child process (for process-wide limits such as a file-size limit or another
// user). The body returns what went wrong, or ""; the child's log lines come back too.
struct ChildReport {
  // Empty means success. Trouble with the child itself, such as a failed pipe or a crash, is
  // reported here too, so one comparison with "" covers both.
  std::string failures;
  std::vector<std::string> log;
};

// The result travels through a pipe as the body's text followed by each log line behind a 0x1e
// byte. The body has to return its failures as text because a gtest expectation failing in the
// child would be recorded only in the child's copy of the test state.
ChildReport InChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return {"pipe failed", {}};
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    Log::SetEcho(false);
    std::vector<std::string> log;
    Log::AddSink([&](std::string_view l) { log.emplace_back(l); });
    std::string out = body();
    // Added after the body has returned and destroyed its locals, so lines logged while a store
    // inside it closes are included.
    for (const auto& l : log) out += "\x1e" + l;
    // A pipe may take fewer bytes than offered, so the loop goes on from where the last write
    // stopped.
    for (size_t done = 0; done < out.size();) {
      ssize_t n = write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) _exit(2);
      done += static_cast<size_t>(n);
    }
    // Leaves without running the exit handlers and static destructors inherited from the test
    // program, which belong to the parent.
    _exit(0);
  }
  // The read loop ends only when no write end is open, so the parent would wait forever on its own
  // copy.
  close(fds[1]);
  std::string all;
  char buf[4096];
  // Read to the end before waiting for the child. The other way round, a child with more output
  // than the pipe holds would block in write while the parent blocks in waitpid.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) all.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A signal or a non-zero exit means the text may be cut short, so it is dropped in favour of the
  // status.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {"the child died (status " + std::to_string(status) + ")", {}};
  ChildReport report;
  // Without any log line `cut` is npos, and substr(0, npos) then takes the whole text as failures.
  size_t cut = all.find('\x1e');
  report.failures = all.substr(0, cut);
  // Each 0x1e starts one line. For "bad; ", 0x1e, "A", 0x1e, "B" the first cut is 5 and the next
  // 7, giving one character from position 6; for "B" there is no next, npos takes the rest and the
  // loop ends.
  while (cut != std::string::npos) {
    size_t next = all.find('\x1e', cut + 1);
    report.log.push_back(all.substr(cut + 1, next == std::string::npos ? next : next - cut - 1));
    cut = next;
  }
  return report;
}

// Collects failed checks inside a child process.
struct Checks {
  std::string failures;
  // Notes the failure and carries on, so one run reports every failed check. `failures` stays ""
  // when all pass, which is what InChild's callers expect.
  void operator()(bool ok, const std::string& what) {
    if (!ok) failures += what + "; ";
  }
};

// A store holding a little progress, closed cleanly.
std::filesystem::path StoreWithProgress(const std::string& prefix) {
  // The store is a local and is closed before the caller gets the path, so tests start from a file
  // nobody holds. Removing the directory is the caller's job.
  auto dir = testing::MakeTempDir(prefix);
  PrefStore store(dir / "prefs.sqlite3");
  store.SetInt("besttime1", 42);
  store.SetInt("hangibolumleracik", 7);
  store.SetString("PlayerName", "Ada");
  return dir;
}

// Opens a store of its own, so it sees what reached the file and not what another store object has
// in memory. The values must match those set in StoreWithProgress.
void ExpectProgress(const std::filesystem::path& dir, const std::string& when) {
  PrefStore store(dir / "prefs.sqlite3");
  EXPECT_EQ(store.GetInt("besttime1"), 42) << when;
  EXPECT_EQ(store.GetInt("hangibolumleracik"), 7) << when;
  EXPECT_EQ(store.GetString("PlayerName"), "Ada") << when;
  EXPECT_EQ(MovedAside(dir), 0) << when;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

TEST(Prefs, ValuesSurviveANewEngineOnTheSameDirectory) {
  auto dir = testing::MakeTempDir("hm-prefs");
  {
    // The block ends this host before the next one opens the same directory, so the second can
    // only know what was stored.
    testing::Host host({.data_dir = dir});
    Prefs::SetInt("besttime7", 42);
    Prefs::SetFloat("volume", 0.25f);
    Prefs::SetString("PlayerName", "Ada Ö");
    Prefs::SetInt("gone", 1);
    Prefs::DeleteKey("gone");
  }
  testing::Host host({.data_dir = dir});
  EXPECT_EQ(Prefs::GetInt("besttime7"), 42);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.25f);
  EXPECT_EQ(Prefs::GetString("PlayerName"), "Ada Ö");
  EXPECT_FALSE(Prefs::HasKey("gone"));
  std::filesystem::remove_all(dir);
}

TEST(Prefs, HasKeyForEveryTypeAndDefaultsForMissingOrOtherTypes) {
  testing::Host host;
  // Zero and the empty string are deliberate: HasKey must go by the key being there, not by its
  // value.
  Prefs::SetInt("i", 0);
  Prefs::SetFloat("f", 0);
  Prefs::SetString("s", "");
  for (const char* key : {"i", "f", "s"}) EXPECT_TRUE(Prefs::HasKey(key)) << key;
  EXPECT_FALSE(Prefs::HasKey("missing"));
  EXPECT_EQ(Prefs::GetInt("missing", 5), 5);
  EXPECT_EQ(Prefs::GetInt("s", 6), 6) << "a text key read as an integer gives the default";
  EXPECT_EQ(Prefs::GetString("i", "x"), "x");
  // A Set of another type replaces the value and its type.
  Prefs::SetString("i", "now text");
  EXPECT_EQ(Prefs::GetString("i"), "now text");
}

TEST(Prefs, AKilledWriterLosesNothingWhoseSetHadReturned) {
  auto dir = testing::MakeTempDir("hm-prefs-kill");
  auto file = dir / "prefs.sqlite3";
  // All rounds share one file, so each opens what the previous kill left behind. The counter
  // starts again at 1, and `last` is read only after this round has overwritten the old one.
  for (int round = 0; round < 5; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      PrefStore store(file);
      for (int32_t i = 1;; ++i) {
        store.SetInt("counter", i);
        store.SetString("k" + std::to_string(i % 50), std::to_string(i));
        // The number goes out only after both Sets have returned, so each number the parent reads
        // stands for two finished saves.
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
      }
    }
    // Without this the draining loop below would never see the end of the pipe once the child is
    // dead.
    close(fds[1]);
    // Kill it once it is writing, at a different moment each round.
    int32_t last = 0, v;
    // Blocks until the first number arrives, so the kill cannot come before the store is open and
    // has saved something.
    ASSERT_EQ(read(fds[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
    // The delays are 5, 12, 19, 26 and 33 ms.
    usleep(5000 + round * 7000);
    kill(child, SIGKILL);
    // The child must be gone, and its file locks with it, before the store is opened again.
    // Numbers it had already sent stay readable in the pipe.
    waitpid(child, nullptr, 0);
    while (read(fds[0], &v, sizeof v) == sizeof v) last = v;
    close(fds[0]);
    ASSERT_GT(last, 0);
    PrefStore store(file);
    // The child may have saved one step more than it reported, so with last = 120 the counter is
    // 120 or 121. The k-key can be compared exactly: 120 went to k20, and the unreported 121 could
    // only touch k21.
    EXPECT_GE(store.GetInt("counter"), last) << "round " << round;
    EXPECT_EQ(store.GetString("k" + std::to_string(last % 50)), std::to_string(last));
  }
  std::filesystem::remove_all(dir);
}

TEST(Prefs, ACorruptOrOddFileIsMovedAsideWholeAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    std::filesystem::path kept;  // what must still be there, under the name it was moved to
  };
  const Case cases[] = {
      {"not a database", [](const auto& file) { std::ofstream(file) << std::string(4096, 'x'); },
       ""},
      {"a directory",
       [](const auto& file) {
         std::filesystem::create_directories(file);
         std::ofstream(file / "note") << std::string(4096, 'x');
       },
       "note"},
  };
  for (const Case& c : cases) {
    auto dir = testing::MakeTempDir("hm-prefs-corrupt");
    auto file = dir / "prefs.sqlite3";
    c.make(file);
    std::vector<std::string> lines;
    int sink = Log::AddSink([&](std::string_view l) { lines.emplace_back(l); });
    {
      PrefStore store(file);
      EXPECT_TRUE(store.values().empty()) << c.name;
      store.SetInt("fresh", 1);
    }
    // The sink refers to `lines`, so it goes before `lines` does; the reopening further down is
    // then not recorded either.
    Log::RemoveSink(sink);
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().filename().string().starts_with("prefs.sqlite3.corrupt-")) {
        ++aside;
        // For the directory case the bytes to compare are in the file inside it, which shows that
        // the directory was moved with its contents.
        std::ifstream in(c.kept.empty() ? entry.path() : entry.path() / c.kept);
        std::string kept((std::istreambuf_iterator<char>(in)), {});
        EXPECT_TRUE(kept == std::string(4096, 'x')) << c.name << ": nothing is deleted";
        // Stops here on any other count, because the next check reads lines[0].
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find(entry.path().string()), std::string::npos) << lines[0];
      }
    EXPECT_EQ(aside, 1) << c.name;
    // A new store on the original path finds the value, so the replacement file was really written
    // and not just held in memory.
    EXPECT_EQ(PrefStore(file).GetInt("fresh"), 1) << c.name;
    std::filesystem::remove_all(dir);
  }
}

TEST(Prefs, RowsWithoutAUsableKeyOrTypeAreSkippedAndTheRestIsUsed) {
  auto dir = StoreWithProgress("hm-prefs-null");
  auto file = dir / "prefs.sqlite3";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Five unusable rows: two with a NULL key, one with a blob key, one with type 9 and one whose
  // type is text. sqlite3_exec stops at the first statement that fails, so SQLITE_OK means all
  // five are in.
  ASSERT_EQ(Exec(db,
                 "INSERT INTO prefs VALUES (NULL, 0, 5); INSERT INTO prefs VALUES (NULL, 2, 'x');"
                 "INSERT INTO prefs VALUES (x'00ff', 0, 1); INSERT INTO prefs VALUES ('odd', 9, 1);"
                 "INSERT INTO prefs VALUES ('typed', 'int', 1);"),
            SQLITE_OK);
  sqlite3_close(db);
  std::vector<std::string> lines;
  int sink = Log::AddSink([&](std::string_view l) { lines.emplace_back(l); });
  {
    PrefStore store(file);
    // Only the three values from StoreWithProgress remain.
    EXPECT_EQ(store.values().size(), 3u);
    EXPECT_FALSE(store.HasKey("odd"));
    store.SetInt("besttime2", 50);
  }
  Log::RemoveSink(sink);
  // One line for all the skipped rows together, carrying their number.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("5 rows"), std::string::npos) << lines[0];
  ExpectProgress(dir, "after the odd rows");
  EXPECT_EQ(PrefStore(file).GetInt("besttime2"), 50);
  std::filesystem::remove_all(dir);
}

TEST(Prefs, AStoreLockedByAnotherProgramIsReadAndLeftAlone) {
  auto dir = StoreWithProgress("hm-prefs-locked");
  auto file = dir / "prefs.sqlite3";
  // Another connection takes the file for itself and holds it.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(Exec(other, "PRAGMA locking_mode=EXCLUSIVE"), SQLITE_OK);
  ASSERT_EQ(Exec(other, "INSERT INTO prefs VALUES ('theirs', 0, 9)"), SQLITE_OK);
  std::vector<std::string> lines;
  int sink = Log::AddSink([&](std::string_view l) { lines.emplace_back(l); });
  {
    const auto start = std::chrono::steady_clock::now();
    PrefStore store(file, {.busy_timeout_ms = 300});
    // Only a lower limit is checked, since a slow machine may take longer than the 300 ms timeout.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300))
        << "the lock is waited for first";
    EXPECT_EQ(store.GetInt("besttime1"), 42) << "read as it is on disk";
    // This value lives in memory only: ExpectProgress below must still find 42 in the file.
    store.SetInt("besttime1", 1);
    EXPECT_EQ(store.GetInt("besttime1"), 1) << "the game goes on with what it set";
  }
  Log::RemoveSink(sink);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("in use by another program"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("saves no changes"), std::string::npos) << lines[0];
  // Closing releases the lock; before that, ExpectProgress would meet it as well.
  sqlite3_close(other);
  ExpectProgress(dir, "once the other program has let go");
  EXPECT_EQ(PrefStore(file).GetInt("theirs"), 9) << "nothing of the other program's is undone";
  std::filesystem::remove_all(dir);
}

TEST(Prefs, ASetThatMeetsAWriteLockIsKeptAndWrittenWithTheNext) {
  auto dir = StoreWithProgress("hm-prefs-busy");
  auto file = dir / "prefs.sqlite3";
  std::vector<std::string> lines;
  int sink = Log::AddSink([&](std::string_view l) { lines.emplace_back(l); });
  {
    // Opened before the other connection takes its lock, so opening succeeds and only the Sets
    // fail. The short timeout keeps each failing Set quick.
    PrefStore store(file, {.busy_timeout_ms = 50});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Takes the write lock at once without changing anything, so the later COMMIT only lets go of
    // it.
    ASSERT_EQ(Exec(other, "BEGIN IMMEDIATE"), SQLITE_OK);
    store.SetInt("besttime2", 30);
    store.SetInt("besttime3", 31);
    EXPECT_EQ(store.unsaved(), 2u);
    ASSERT_EQ(Exec(other, "COMMIT"), SQLITE_OK);
    sqlite3_close(other);
    // One successful Set also carries the two that were waiting, which brings the count from 2 to
    // 0.
    store.SetInt("besttime4", 32);
    EXPECT_EQ(store.unsaved(), 0u);
  }
  Log::RemoveSink(sink);
  ASSERT_EQ(lines.size(), 2u) << "once when it starts failing, once when it recovers";
  EXPECT_NE(lines[0].find("could not save"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("saved again"), std::string::npos) << lines[1];
  PrefStore store(file);
  // The values were chosen to follow the level: 2 gives 30, 3 gives 31 and 4 gives 32.
  for (int level : {2, 3, 4})
    EXPECT_EQ(store.GetInt("besttime" + std::to_string(level)), 28 + level);
  ExpectProgress(dir, "after the lock");
  std::filesystem::remove_all(dir);
}

TEST(Prefs, AFullDiskKeepsTheStoreItsValuesAndEveryChange) {
  // A file-size limit stands in for the full disk: SQLite can neither grow its log nor make the
  // shared-memory file it needs to open the store.
  struct Case {
    const char* name;
    bool full_at_launch;  // else the disk fills during play
    bool recover_by_set;  // else the changes wait for the store's closing
  };
  const Case cases[] = {
      {"full at launch, space back before the next Set", true, true},
      {"full during play, space back before exit", false, false},
  };
  for (const Case& c : cases) {
    auto dir = StoreWithProgress("hm-prefs-full");
    auto file = dir / "prefs.sqlite3";
    ChildReport r = InChild([&] {
      Checks check;
      // Writing past the limit raises SIGXFSZ, which would end the child. Ignored, it lets the
      // write fail with an error that the store can handle.
      signal(SIGXFSZ, SIG_IGN);
      auto limit = [](rlim_t bytes) {
        rlimit l{};
        getrlimit(RLIMIT_FSIZE, &l);
        // Only the soft limit changes. The hard limit is kept as read, so the soft one can be
        // raised again later without privileges.
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
      };
      // An optional lets the store be opened after the limit is set and closed at a chosen point,
      // while `check` is still there to report.
      std::optional<PrefStore> store;
      if (c.full_at_launch) limit(1);
      store.emplace(file);
      if (!c.full_at_launch) limit(1);
      check(store->GetInt("besttime1") == 42, "the best time reads");
      check(store->GetInt("hangibolumleracik") == 7, "the unlocked level reads");
      store->SetInt("besttime2", 55);
      store->SetInt("hangibolumleracik", 8);
      check(store->GetInt("besttime2") == 55, "a new best time shows");
      check(store->unsaved() == 2, "both changes wait");
      // Space is back before either way of recovering: the next Set, or the closing below.
      limit(RLIM_INFINITY);
      if (c.recover_by_set) {
        store->SetString("PlayerName", "Ada L");
        check(store->unsaved() == 0, "the next Set writes everything");
      }
      // In the second case this is what writes the two waiting changes.
      store.reset();
      return check.failures;
    });
    EXPECT_EQ(r.failures, "") << c.name;
    // Recovery by a Set logs a second line; changes written at closing leave only the line about
    // the failure.
    EXPECT_EQ(r.log.size(), c.recover_by_set ? 2u : 1u) << c.name;
    if (!r.log.empty())
      EXPECT_NE(r.log[0].find(c.full_at_launch ? "cannot be written" : "could not save"),
                std::string::npos)
          << r.log[0];
    PrefStore store(file);
    EXPECT_EQ(store.GetInt("besttime1"), 42) << c.name;
    EXPECT_EQ(store.GetInt("besttime2"), 55) << c.name;
    EXPECT_EQ(store.GetInt("hangibolumleracik"), 8) << c.name;
    EXPECT_EQ(store.GetString("PlayerName"), c.recover_by_set ? "Ada L" : "Ada") << c.name;
    EXPECT_EQ(MovedAside(dir), 0) << c.name;
    std::filesystem::remove_all(dir);
  }
}

TEST(Prefs, AReadOnlyDataDirectoryKeepsTheStoreAndSaysWhatHappened) {
  // Root writes anywhere, so the child gives up root for an unprivileged user first.
  auto as_reader = [](const std::filesystem::path& dir) {
    // Comes before setuid because only the owner or root may change the mode. 0555 still lets the
    // other user list and enter the directory.
    chmod(dir.c_str(), 0555);
    if (geteuid() == 0 && setuid(65534) != 0) return false;
    // Confirms that the directory really refuses writes; otherwise the checks that follow would
    // prove nothing.
    return access(dir.c_str(), W_OK) != 0;
  };
  {
    auto dir = StoreWithProgress("hm-prefs-rodir");
    // The file itself is writable for everyone, so it is the directory alone that stands in the
    // way.
    chmod((dir / "prefs.sqlite3").c_str(), 0666);
    ChildReport r = InChild([&] {
      Checks check;
      if (!as_reader(dir)) return std::string("the directory stays writable");
      PrefStore store(dir / "prefs.sqlite3");
      check(store.GetInt("besttime1") == 42, "the best time reads");
      store.SetInt("besttime1", 40);
      check(store.GetInt("besttime1") == 40, "the new best time shows");
      return check.failures;
    });
    // Write permission is needed again to open the store normally and to remove the directory.
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(r.failures, "");
    EXPECT_TRUE(HasLine(r.log, "cannot be written")) << ::testing::PrintToString(r.log);
    // This line comes from the store's destructor, which runs as the body returns and so before
    // InChild collects the log.
    EXPECT_TRUE(HasLine(r.log, "could not save 1 change before closing"))
        << ::testing::PrintToString(r.log);
    // Finds 42 and not the 40 set in the child, which never reached the file.
    ExpectProgress(dir, "a good store");
    std::filesystem::remove_all(dir);
  }
  {
    auto dir = testing::MakeTempDir("hm-prefs-rodir");
    // Not a database, so the store would move it aside, but renaming needs write permission on the
    // directory.
    std::ofstream(dir / "prefs.sqlite3") << std::string(4096, 'x');
    ChildReport r = InChild([&] {
      if (!as_reader(dir)) return std::string("the directory stays writable");
      PrefStore store(dir / "prefs.sqlite3");
      store.SetInt("fresh", 1);
      return store.GetInt("fresh") == 1 ? std::string() : std::string("the value set is shown");
    });
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(r.failures, "");
    ASSERT_EQ(r.log.size(), 1u) << ::testing::PrintToString(r.log);
    EXPECT_NE(r.log[0].find("could not be moved aside (Permission denied)"), std::string::npos)
        << r.log[0];
    // The message must not claim a copy under another name when the move failed.
    EXPECT_EQ(r.log[0].find("kept as"), std::string::npos) << r.log[0];
    EXPECT_EQ(MovedAside(dir), 0);
    std::ifstream in(dir / "prefs.sqlite3");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), std::string(4096, 'x'));
    std::filesystem::remove_all(dir);
  }
}

TEST(Prefs, TwoCopiesStartingAtOnceOnAnEmptyDirectoryShareOneStore) {
  constexpr int kRounds = 200;
  constexpr int kAtOnce = 4;  // rounds run side by side, each on a directory of its own
  constexpr int kKeys = 5;
  int moved = 0, lost = 0;
  // Makes 50 batches of 4 rounds, with 8 processes in each.
  for (int first = 0; first < kRounds; first += kAtOnce) {
    // Two copies of a small program that opens the store, per round; all wait on one pipe and
    // start when it closes.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<std::filesystem::path> dirs;
    std::vector<pid_t> copies;
    for (int round = first; round < first + kAtOnce; ++round) {
      dirs.push_back(testing::MakeTempDir("hm-prefs-race"));
      const std::string file = (dirs.back() / "prefs.sqlite3").string();
      for (char copy : {'a', 'b'}) {
        pid_t p = fork();
        ASSERT_GE(p, 0);
        if (p == 0) {
          // Every open write end keeps the pipe from ending, so no copy starts until the parent
          // and all the children have closed theirs.
          close(start[1]);
          dup2(start[0], 0);
          const std::string prefix(1, copy), keys = std::to_string(kKeys);
          execl(HM_PREFS_RACE_HELPER, HM_PREFS_RACE_HELPER, file.c_str(), prefix.c_str(),
                keys.c_str(), nullptr);
          // Reached only if execl fails; the status then fails the exit check in the parent.
          _exit(127);
        }
        copies.push_back(p);
      }
    }
    close(start[0]);
    close(start[1]);
    for (pid_t p : copies) {
      int status = 0;
      waitpid(p, &status, 0);
      // The helper exits 0 only when it has nothing unsaved, so a failed save shows here even
      // before the values are read back.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "rounds from " << first;
    }
    for (const auto& dir : dirs) {
      // Counted before the store is opened here, since opening could itself move a bad file aside.
      moved += MovedAside(dir);
      PrefStore store(dir / "prefs.sqlite3");
      for (char copy : {'a', 'b'})
        for (int k = 0; k < kKeys; ++k)
          if (store.GetInt(std::string(1, copy) + std::to_string(k)) != k + 1) ++lost;
      std::filesystem::remove_all(dir);
    }
  }
  EXPECT_EQ(moved, 0) << "stores moved aside in " << kRounds << " rounds";
  EXPECT_EQ(lost, 0) << "values lost in " << kRounds << " rounds";
}

}  // namespace
}  // namespace engine
