// The preference store: persistence, types, crash safety and a corrupt file.
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/testing/host.h"

namespace engine {
namespace {

TEST(Prefs, ValuesSurviveANewEngineOnTheSameDirectory) {
  auto dir = testing::MakeTempDir("hm-prefs");
  {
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
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
      }
    }
    close(fds[1]);
    // Kill it once it is writing, at a different moment each round.
    int32_t last = 0, v;
    ASSERT_EQ(read(fds[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
    usleep(5000 + round * 7000);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    while (read(fds[0], &v, sizeof v) == sizeof v) last = v;
    close(fds[0]);
    ASSERT_GT(last, 0);
    PrefStore store(file);
    EXPECT_GE(store.GetInt("counter"), last) << "round " << round;
    EXPECT_EQ(store.GetString("k" + std::to_string(last % 50)), std::to_string(last));
  }
  std::filesystem::remove_all(dir);
}

TEST(Prefs, ACorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
  auto dir = testing::MakeTempDir("hm-prefs-corrupt");
  auto file = dir / "prefs.sqlite3";
  std::ofstream(file) << std::string(4096, 'x');
  std::vector<std::string> lines;
  int sink = Log::AddSink([&](std::string_view l) { lines.emplace_back(l); });
  {
    PrefStore store(file);
    EXPECT_TRUE(store.values().empty());
    store.SetInt("fresh", 1);
  }
  Log::RemoveSink(sink);
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().starts_with("prefs.sqlite3.corrupt-")) {
      ++aside;
      std::ifstream in(entry.path());
      std::string kept((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(kept, std::string(4096, 'x')) << "nothing is deleted";
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines[0].find(entry.path().string()), std::string::npos) << lines[0];
    }
  EXPECT_EQ(aside, 1);
  EXPECT_EQ(PrefStore(file).GetInt("fresh"), 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
