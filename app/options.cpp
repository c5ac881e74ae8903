/*
 * Turns the words of the command line into an Options value and works out the user's language from
 * the environment. ParseOptions walks the words from left to right and hands each value that needs
 * checking to a small parser, which throws UsageError naming the option. A caller therefore gets
 * either complete options or an exception, never a half-filled result. The locale functions stand
 * apart from this and form a chain: the name MessageLocale returns, even an empty one, is valid
 * input for SystemLanguageFromLocale.
 */
#include "app/options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace app {
namespace {

long ParseLong(const std::string& option, const std::string& text) {
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so a stale ERANGE would reject a good
  // number.
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  // Empty text needs its own test: strtol leaves end on the terminator and returns 0, which would
  // pass as a number. "7x" fails because end stops at the x.
  if (text.empty() || *end != '\0' || v < 0 || errno == ERANGE)
    throw UsageError(option + " needs a whole number from 0 to " + std::to_string(LONG_MAX) +
                     ", not \"" + text + "\"");
  return v;
}

double ParseSeconds(const std::string& option, const std::string& text) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // Written as !(v > 0) so that "nan", which strtod accepts, is refused too; "inf" fails the upper
  // bound.
  if (text.empty() || *end != '\0' || !(v > 0) || v > 1)
    throw UsageError(option + " needs a step in seconds above 0 and at most 1, not \"" + text +
                     "\"");
  return v;
}

// "1280x720": both sides whole numbers of pixels within what a window can have.
void ParseWindowSize(const std::string& option, const std::string& text, Options* o) {
  const size_t x = text.find('x');
  auto side = [&](const std::string& part, int* out) {
    char* end = nullptr;
    long v = std::strtol(part.c_str(), &end, 10);
    // The range is checked while the value is still a long, so the cast to int cannot lose digits.
    // An overflowing number is clamped by strtol and falls outside the range as well.
    if (part.empty() || *end != '\0' || v < 64 || v > 16384) return false;
    *out = static_cast<int>(v);
    return true;
  };
  int w = 0, h = 0;
  // The test for a missing x must come first: npos + 1 wraps to 0, so "800" would otherwise be
  // read as 800x800. A second x, as in "800x600x2", ends up in the height and fails there.
  if (x == std::string::npos || !side(text.substr(0, x), &w) || !side(text.substr(x + 1), &h))
    throw UsageError(option + " needs WIDTHxHEIGHT in pixels, each from 64 to 16384, not \"" +
                     text + "\"");
  o->window_width = w;
  o->window_height = h;
}

// Made absolute once, here: file addresses are built from it, and a relative one would name a
// folder under the file system's root.
std::string ParseDataDir(const std::string& option, const std::string& text) {
  // An empty data_dir in Options means the default directory, so an empty value given on purpose
  // is refused here.
  if (text.empty()) throw UsageError(option + " needs a folder, not an empty value");
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(text, ec);
  if (ec) throw UsageError(option + " " + text + ": " + ec.message());
  return absolute.string();
}

}  // namespace

const char* Usage() {
  // The defaults quoted in this text repeat those in Options; change both together.
  return "usage: harlowmead [options]\n"
         "  --headless        run without a window (also when there is no display)\n"
         "  --window WxH      the window's size in pixels (default 1280x720)\n"
         "  --fullscreen      fill the screen\n"
         "  --data-dir DIR    keep preferences, logs and captures in DIR\n"
         "  --frames N        run N frames of the fixed step, then exit\n"
         "  --dt SECONDS      the fixed step of headless runs (default 1/60)\n"
         "  --script FILE     run the commands of FILE, then exit\n"
         "  --autopilot       let the autopilot drive the truck\n"
         "  --dump-prefs      print every preference at exit\n"
         "  --help            show this text\n";
}

// The words must not include the program name, since an unknown word throws. A repeated option
// overwrites the earlier value, and --help does not end the parse, so a bad option after it still
// throws.
Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value, so the loop's own increment then skips it: with "--frames 10" at 0
    // and 1, the loop goes on at 2. The reference a stays bound to the option, so messages name
    // the right word.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      return args[++i];
    };
    if (a == "--headless")
      o.headless = true;
    else if (a == "--window")
      ParseWindowSize(a, value(), &o);
    else if (a == "--fullscreen")
      o.fullscreen = true;
    else if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--data-dir")
      o.data_dir = ParseDataDir(a, value());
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

engine::SystemLanguage SystemLanguageFromLocale(const std::string& locale) {
  using L = engine::SystemLanguage;
  struct Named {
    std::string_view code;
    L language;
  };
  static constexpr Named kLanguages[] = {
      {"af", L::kAfrikaans},     {"ar", L::kArabic},        {"eu", L::kBasque},
      {"be", L::kBelarusian},    {"bg", L::kBulgarian},     {"ca", L::kCatalan},
      {"zh", L::kChinese},       {"cs", L::kCzech},         {"da", L::kDanish},
      {"nl", L::kDutch},         {"en", L::kEnglish},       {"et", L::kEstonian},
      {"fo", L::kFaroese},       {"fi", L::kFinnish},       {"fr", L::kFrench},
      {"de", L::kGerman},        {"el", L::kGreek},         {"he", L::kHebrew},
      {"hu", L::kHungarian},     {"is", L::kIcelandic},     {"id", L::kIndonesian},
      {"it", L::kItalian},       {"ja", L::kJapanese},      {"ko", L::kKorean},
      {"lv", L::kLatvian},       {"lt", L::kLithuanian},    {"nb", L::kNorwegian},
      {"nn", L::kNorwegian},     {"no", L::kNorwegian},     {"pl", L::kPolish},
      {"pt", L::kPortuguese},    {"ro", L::kRomanian},      {"ru", L::kRussian},
      {"sr", L::kSerboCroatian}, {"hr", L::kSerboCroatian}, {"bs", L::kSerboCroatian},
      {"sk", L::kSlovak},        {"sl", L::kSlovenian},     {"es", L::kSpanish},
      {"sv", L::kSwedish},       {"th", L::kThai},          {"tr", L::kTurkish},
      {"uk", L::kUkrainian},     {"vi", L::kVietnamese},
  };
  // The language is what comes before the territory, the encoding and the modifier.
  const std::string code = locale.substr(0, locale.find_first_of("_.@-"));
  // "de_DE.UTF-8" has been cut to "de", and a name without a separator is kept whole. "C.UTF-8"
  // becomes "C", matches no row and falls through to English.
  for (const Named& n : kLanguages)
    if (n.code == code) return n.language;
  return L::kEnglish;
}

std::string MessageLocale() {
  // A variable that is set but empty counts as unset, and the search moves on to the next one.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return "";
}

}  // namespace app
