// What the shell's globals classes share inside the module; not part of its surface.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace shell::internal {

inline constexpr std::string_view kGameTitle = "Harlowmead";

// A text worked out on first use (from the settings) and kept for the process. The engine's
// static reset forgets it, so each test reads the settings afresh.
class LazyText {
 public:
  explicit LazyText(std::function<std::string()> make);
  LazyText(const LazyText&) = delete;
  LazyText& operator=(const LazyText&) = delete;
  // A failure to work it out keeps nothing, so the next use tries again.
  const std::string& Get();

 private:
  std::function<std::string()> make_;
  std::optional<std::string> value_;
};

// A LazyText of one text setting.
std::function<std::string()> TextSetting(std::string path);

// Writes a default preference when its key is absent (of any type): type 2 the text, 1 the text
// as a float, 0 as an integer, anything else the integer 0. Throws shell::FormatError naming the
// key when the number does not parse.
void InitDefaultPref(std::string_view name, std::string_view val, int type);

// The platform's data folder for `folder` (a name such as "x.data"), created when missing;
// ends in a slash. Throws std::filesystem::filesystem_error when it cannot be created.
std::string DataFolder(std::string_view folder);

// Screen height over width, in single precision.
float ScreenAspect();

}  // namespace shell::internal
