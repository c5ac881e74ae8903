#include "app/options.h"

#include <cstdlib>

namespace app {
namespace {

long ParseLong(const std::string& option, const std::string& text) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < 0)
    throw UsageError(option + " needs a whole number of 0 or more, not \"" + text + "\"");
  return v;
}

double ParseSeconds(const std::string& option, const std::string& text) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(v > 0) || v > 1)
    throw UsageError(option + " needs a step in seconds above 0 and at most 1, not \"" + text +
                     "\"");
  return v;
}

}  // namespace

const char* Usage() {
  return "usage: harlowmead [options]\n"
         "  --headless        run without a window\n"
         "  --data-dir DIR    keep preferences, logs and captures in DIR\n"
         "  --frames N        run N frames of the fixed step, then exit\n"
         "  --dt SECONDS      the fixed step of headless runs (default 1/60)\n"
         "  --script FILE     run the commands of FILE (headless), then exit\n"
         "  --autopilot       let the autopilot drive the truck\n"
         "  --dump-prefs      print every preference at exit\n"
         "  --help            show this text\n";
}

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      return args[++i];
    };
    if (a == "--headless")
      o.headless = true;
    else if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--data-dir")
      o.data_dir = value();
    else if (a == "--frames")
      o.frames = ParseLong(a, value());
    else if (a == "--dt")
      o.dt = ParseSeconds(a, value());
    else if (a == "--script")
      o.script = value();
    else if (a == "--autopilot")
      o.autopilot = true;
    else if (a == "--dump-prefs")
      o.dump_prefs = true;
    else
      throw UsageError("unknown option \"" + a + "\"");
  }
  return o;
}

}  // namespace app
