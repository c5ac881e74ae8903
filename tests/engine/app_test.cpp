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

TEST(App, BadSettingsStopTheProgramWithStatus2NamingWhereAndWhy) {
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
  EXPECT_TRUE(std::filesystem::exists(dir / "prefs.sqlite3") ||
              std::filesystem::exists(dir / "harlowmead.log"));
  std::filesystem::remove_all(dir);
}

}  // namespace
