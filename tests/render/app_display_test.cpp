// Without a display the program says so in one line and plays headless.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>

#include "engine/testing/host.h"

namespace {

struct Case {
  const char* env;
  const char* line;
};

class NoDisplay : public ::testing::TestWithParam<Case> {};

TEST_P(NoDisplay, TheProgramSaysSoInOneLineAndRunsHeadless) {
  const auto dir = engine::testing::MakeTempDir("hm-nodisplay");
  const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") +
                          GetParam().env + " " + HM_APP_BIN +
                          " --frames 30 --dump-prefs --data-dir " + dir.string() + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int status = pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  int mentions = 0;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.find("display") != std::string::npos) {
      ++mentions;
      EXPECT_EQ(line, GetParam().line);
    }
  EXPECT_EQ(mentions, 1) << out;
  // The headless game ran: the menu counted its visit.
  EXPECT_NE(out.find("kacincigiris=int:"), std::string::npos) << out;
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    UnsetOrUnreachable, NoDisplay,
    ::testing::Values(
        Case{"", "harlowmead: no display (DISPLAY is not set); running headless"},
        // A display that names no server: no other driver of SDL's steps in unasked.
        Case{"DISPLAY=:65531",
             "harlowmead: cannot reach the display :65531 (x11 not available); running headless"}));

}  // namespace
