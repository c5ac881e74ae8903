// The harlowmead program's command line, its handling of bad settings, and signals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "app/options.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/host.h"

namespace {

struct Result {
  int status;
  std::string output;
};

Result RunApp(const std::string& args, const std::string& env = "") {
  // The command goes through a shell, which splits args at spaces, takes env as a variable
  // assignment in front of the program, and merges stderr into the captured output.
  std::string cmd = env + " " + HM_APP_BIN + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  // The output has been read to its end by now, so the program cannot be stuck on a full pipe
  // while pclose waits for it. pclose returns a wait status, from which the exit code still has to
  // be extracted.
  int status = pclose(p);
  return {WEXITSTATUS(status), out};
}

TEST(App, BadCommandLinesPrintTheUsageAndExitWith2) {
  auto dir = engine::testing::MakeTempDir("hm-app");
  // The long number does not fit in 64 bits, so it tests overflow rather than syntax. The last two
  // name a script that is a directory and one that does not exist.
  const std::string cases[] = {"--bogus",
                               "--frames",
                               "--frames -3",
                               "--frames ten",
                               "--frames 99999999999999999999",
                               "--dt 0",
                               "--script " + dir.string(),
                               "--script " + (dir / "missing.txt").string()};
  for (const std::string& args : cases) {
    // The case's arguments go last, so that a bare "--frames" really has no value after it.
    Result r = RunApp("--headless --data-dir " + (dir / "data").string() + " " + args);
    EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
    EXPECT_NE(r.output.find("usage: harlowmead"), std::string::npos) << args;
  }
  std::filesystem::remove_all(dir);
}

// Ctrl+C or SIGTERM stops a run at the next frame, with the store closed as at any exit.
TEST(App, SignalsStopARunCleanlyWithTheShellsStatus) {
  struct Case {
    const char* name;
    int signal;
    bool script;  // else a long --frames run
  };
  const Case cases[] = {
      {"Ctrl+C in a script", SIGINT, true},
      {"SIGTERM in a script", SIGTERM, true},
      {"SIGTERM in a --frames run", SIGTERM, false},
  };
  for (const Case& c : cases) {
    auto dir = engine::testing::MakeTempDir("hm-app-signal");
    auto data = dir / "data";
    auto script = dir / "long.txt";
    // The wait is long enough that only the signal ends the run. The temporary stream closes at
    // the end of this statement, so the script is complete on disk before the child starts.
    std::ofstream(script) << "dump prefs\nwait 100000\n";
    // fork and exec give the pid of the program itself; through popen the signal would have to get
    // past a shell.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (c.script)
        execl(HM_APP_BIN, HM_APP_BIN, "--headless", "--data-dir", data.c_str(), "--script",
              script.c_str(), nullptr);
      else
        execl(HM_APP_BIN, HM_APP_BIN, "--headless", "--data-dir", data.c_str(), "--frames",
              "100000000", nullptr);
      // Reached only if exec fails. _exit leaves without running the test process's exit handlers
      // in the child, and 127 then fails the status check.
      _exit(127);
    }
    // Running: the menu has counted the launch in the store.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline &&
           !(std::filesystem::exists(data / "prefs.sqlite3") &&
             engine::PrefStore(data / "prefs.sqlite3").HasKey("kacincigiris")))
      usleep(20000);
    kill(child, c.signal);
    int status = -1;
    // Polls for up to 1000 times 10 ms, about ten seconds. waitpid leaves status untouched while
    // the child runs, so -1 afterwards means that it never stopped.
    for (int i = 0; i < 1000 && waitpid(child, &status, WNOHANG) == 0; ++i) usleep(10000);
    if (status == -1) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << c.name << ": the run did not stop";
    }
    EXPECT_TRUE(WIFEXITED(status)) << c.name << ": status " << status;
    // The program has to exit by itself with the status a shell would report for the signal: 130
    // for SIGINT (2) and 143 for SIGTERM (15).
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal) << c.name;
    // Checked before the store is opened again below, because opening and closing a SQLite
    // database can itself fold in and remove the log.
    EXPECT_FALSE(std::filesystem::exists(data / "prefs.sqlite3-wal"))
        << c.name << ": the store's log is folded in at a clean close";
    EXPECT_EQ(engine::PrefStore(data / "prefs.sqlite3").GetInt("kacincigiris"), 2) << c.name;
    std::filesystem::remove_all(dir);
  }
}

TEST(App, BadSettingsStopTheProgramWithStatus2NamingWhereAndWhy) {
  // Depth 2 gives {"a":{"a":1}}, so each level adds five characters before the value.
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"a\":";
    return text + "1" + std::string(depth, '}');
  };
  struct Case {
    std::string settings;  // empty: the settings file is a directory
    std::string message;   // after the settings file's path, unless it starts with '/'
    int status = 2;
  };
  const Case cases[] = {
      {"{\n  \"shell\": {\n    \"x\": 1,,\n  }\n}\n", ":3:12: syntax error"},
      {nested(100000), ":1:1281: objects and arrays nest deeper than 256"},
      {nested(256), "", 0},
      {"{\"shell\": {\"x\": 1e999}}", ":1:21: number overflow parsing '1e999'"},
      {"", ": is a directory"},
      {R"({"ui": {"font": "/nonexistent/font.ttf"}})", "/nonexistent/font.ttf cannot be read"},
      {R"({"ui": {"font": "/dev/zero"}})", "/dev/zero is not a regular file"},
      {R"({"ui": {"font": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                 "max_font_bytes": 1000}})",
       "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf is larger than 1000 bytes"},
  };
  for (const Case& c : cases) {
    auto dir = engine::testing::MakeTempDir("hm-app");
    auto cfg = dir / "config" / "harlowmead";
    std::filesystem::create_directories(cfg);
    if (c.settings.empty())
      std::filesystem::create_directories(cfg / "settings.json");
    else
      std::ofstream(cfg / "settings.json") << c.settings;
    // Pointing XDG_CONFIG_HOME at the case's own directory makes the program read this settings
    // file instead of the user's.
    Result r = RunApp("--headless --frames 1 --data-dir " + (dir / "data").string(),
                      "XDG_CONFIG_HOME=" + (dir / "config").string());
    EXPECT_EQ(r.status, c.status) << c.message << "\n" << r.output;
    const std::string expected =
        c.message.starts_with('/') ? c.message : (cfg / "settings.json").string() + c.message;
    if (c.status != 0) EXPECT_NE(r.output.find(expected), std::string::npos) << r.output;
    std::filesystem::remove_all(dir);
  }
}

TEST(App, HeadlessFramesRunAndExit) {
  auto dir = engine::testing::MakeTempDir("hm-app");
  Result r = RunApp("--headless --frames 30 --data-dir " + dir.string());
  EXPECT_EQ(r.status, 0) << r.output;
  // Either file is enough to show that the run used the given directory.
  EXPECT_TRUE(std::filesystem::exists(dir / "prefs.sqlite3") ||
              std::filesystem::exists(dir / "harlowmead.log"));
  std::filesystem::remove_all(dir);
}

}  // namespace
