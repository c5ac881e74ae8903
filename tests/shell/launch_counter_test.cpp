// The launch and rate counters across real processes: the harlowmead program run again and
// again on one data directory, its preferences read from --dump-prefs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "engine/testing/host.h"

extern char** environ;

namespace {

struct GameRun {
  int exit_code = -1;
  std::map<std::string, std::string> prefs;  // key -> "type:value"
};

// Runs the program with these arguments (no shell) and reads the "key=type:value" lines it
// prints. The user's own settings file is kept out of the run.
GameRun RunGame(const std::filesystem::path& data_dir) {
  std::vector<std::string> args = {HM_HARLOWMEAD_BIN, "--headless",      "--frames",    "3",
                                   "--data-dir",      data_dir.string(), "--dump-prefs"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> env_strings = {"XDG_CONFIG_HOME=" + (data_dir / "config").string()};
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).substr(0, 16) != "XDG_CONFIG_HOME=") env_strings.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  while (spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
  close(out[0]);
  GameRun run;
  if (spawned != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    auto eq = line.find('=');
    if (eq != std::string::npos) run.prefs[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return run;
}

TEST(LaunchCounters, AdvanceOncePerProcess) {
  const std::filesystem::path dir = engine::testing::MakeTempDir("hm-launch");

  GameRun first = RunGame(dir);
  ASSERT_EQ(first.exit_code, 0);
  EXPECT_EQ(first.prefs["SystemCounter"], "int:2");
  EXPECT_EQ(first.prefs["RateCounter"], "int:2");

  GameRun second = RunGame(dir);
  ASSERT_EQ(second.exit_code, 0);
  EXPECT_EQ(second.prefs["SystemCounter"], "int:3");
  EXPECT_EQ(second.prefs["RateCounter"], "int:2");

  // "Never ask again" survives the seeding of later launches.
  {
    engine::PrefStore store(dir / "prefs.sqlite3");
    store.SetInt("RateCounter", -1);
  }
  GameRun third = RunGame(dir);
  ASSERT_EQ(third.exit_code, 0);
  EXPECT_EQ(third.prefs["SystemCounter"], "int:4");
  EXPECT_EQ(third.prefs["RateCounter"], "int:-1");

  std::filesystem::remove_all(dir);
}

}  // namespace
