// The harlowmead program's command line and its handling of bad settings.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "app/options.h"
#include "engine/testing/host.h"

namespace {

struct Result {
  int status;
  std::string output;
};

Result RunApp(const std::string& args, const std::string& env = "") {
  std::string cmd = env + " " + HM_APP_BIN + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  int status = pclose(p);
  return {WEXITSTATUS(status), out};
}

TEST(App, BadCommandLinesPrintTheUsageAndExitWith2) {
  const char* cases[] = {"--bogus", "--frames", "--frames -3", "--frames ten", "--dt 0"};
  for (const char* args : cases) {
    Result r = RunApp(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.output.find("usage: harlowmead"), std::string::npos) << args;
  }
}

TEST(App, MalformedSettingsStopTheProgramNamingFileLineAndColumn) {
  auto dir = engine::testing::MakeTempDir("hm-app");
  auto cfg = dir / "config" / "harlowmead";
  std::filesystem::create_directories(cfg);
  std::ofstream(cfg / "settings.json") << "{\n  \"shell\": {\n    \"x\": 1,,\n  }\n}\n";
  Result r = RunApp("--headless --frames 1 --data-dir " + (dir / "data").string(),
                    "XDG_CONFIG_HOME=" + (dir / "config").string());
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find((cfg / "settings.json").string() + ":3:12"), std::string::npos)
      << r.output;
  std::filesystem::remove_all(dir);
}

TEST(App, AMissingFontStopsTheProgramNamingItsPath) {
  auto dir = engine::testing::MakeTempDir("hm-app");
  auto cfg = dir / "config" / "harlowmead";
  std::filesystem::create_directories(cfg);
  std::ofstream(cfg / "settings.json") << R"({"ui": {"font": "/nonexistent/font.ttf"}})";
  Result r = RunApp("--headless --frames 1 --data-dir " + (dir / "data").string(),
                    "XDG_CONFIG_HOME=" + (dir / "config").string());
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("/nonexistent/font.ttf"), std::string::npos) << r.output;
  std::filesystem::remove_all(dir);
}

TEST(App, HeadlessFramesRunAndExit) {
  auto dir = engine::testing::MakeTempDir("hm-app");
  Result r = RunApp("--headless --frames 30 --data-dir " + dir.string());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "prefs.sqlite3") ||
              std::filesystem::exists(dir / "harlowmead.log"));
  std::filesystem::remove_all(dir);
}

}  // namespace
