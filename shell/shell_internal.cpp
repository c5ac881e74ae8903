/*
 * Shared helpers behind the shell's and the framework's globals: texts made on first use, default
 * preferences, data folders and the screen's shape. A lazy text keeps its maker function, so after
 * a static reset the next Get makes the value again.
 */
#include "shell/shell_internal.h"

#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/settings.h"
#include "engine/core/static_reset.h"
#include "engine/prefs/prefs.h"
#include "shell/text_codec.h"

namespace shell::internal {

LazyText::LazyText(std::function<std::string()> make) : make_(std::move(make)) {
  // Instances are statics, so `this` outlives every reset.
  engine::RegisterStaticReset([this] { value_.reset(); });
}

const std::string& LazyText::Get() {
  // If make_ throws, value_ stays empty and the next call tries again. The returned reference
  // holds until the next reset.
  if (!value_) value_ = make_();
  return *value_;
}

std::function<std::string()> TextSetting(std::string path) {
  return [path = std::move(path)] { return engine::Settings::GetString(path); };
}

void InitDefaultPref(std::string_view name, std::string_view val, int type) {
  using engine::Prefs;
  // Comes before any parsing, so a malformed default goes unnoticed while the key exists.
  if (Prefs::HasKey(name)) return;
  try {
    switch (type) {
      case 2:
        Prefs::SetString(name, val);
        break;
      case 1:
        Prefs::SetFloat(name, ParseFloat(val));
        break;
      case 0:
        Prefs::SetInt(name, ParseInt32(val));
        break;
      default:
        Prefs::SetInt(name, 0);
        break;
    }
  } catch (const FormatError& e) {
    // Parsing fails before anything is stored; the new error adds which preference was at fault.
    throw FormatError("the default preference \"" + std::string(name) + "\" of type " +
                      std::to_string(type) + ": " + e.what());
  }
}

std::string DataFolder(std::string_view folder) {
  using engine::Application;
  std::string path;
  switch (Application::platform()) {
    case engine::RuntimePlatform::kAndroid:
    case engine::RuntimePlatform::kIPhonePlayer:
      path = Application::persistent_data_path() + "/" + std::string(folder) + "/";
      break;
    case engine::RuntimePlatform::kWP8Player:
      path = Application::persistent_data_path() + "/Documents/";
      break;
    default:
      // From "/g/app/Data" and folder "x" this gives "/g/app/Data/../../x/", and the folder
      // created is "/g/x/".
      path = Application::data_path() + "/../../" + std::string(folder) + "/";
      break;
  }
  // Created through its normal form: ".." needs no folder below it to exist first.
  std::filesystem::create_directories(std::filesystem::path(path).lexically_normal());
  return path;
}

float ScreenAspect() {
  // Dividing as floats keeps the fraction: 1080 high by 2400 wide gives 0.45.
  return static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width());
}

}  // namespace shell::internal
