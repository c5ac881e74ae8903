// The command line of the harlowmead program.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace app {

struct Options {
  bool headless = false;
  int window_width = 1280;  // --window WxH
  int window_height = 720;
  bool fullscreen = false;
  bool help = false;
  std::string data_dir;    // absolute; empty: the XDG data directory
  long frames = -1;        // -1: run until quit
  double dt = 1.0 / 60.0;  // the fixed step of headless runs
  std::string script;      // scripted input, headless or in the window
  bool autopilot = false;
  bool dump_prefs = false;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses argv; throws UsageError naming the bad option.
Options ParseOptions(const std::vector<std::string>& args);
const char* Usage();

// The system language of a POSIX locale name ("de_DE.UTF-8", "pt_BR", "zh_TW"); English for
// "C", "POSIX", an empty name or a language the platform does not name.
engine::SystemLanguage SystemLanguageFromLocale(const std::string& locale);
// The locale the user reads messages in: LC_ALL, else LC_MESSAGES, else LANG.
std::string MessageLocale();

}  // namespace app
