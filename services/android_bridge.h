// Stand-in for the platform's bridge to the app's own Android classes. On a phone the bridge
// reaches Java; here each static method of a known class answers with a setting, so the Android
// branches of the game run, and are tested, on the desktop.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace services {

// A class or method the bridge does not know.
class AndroidBridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One Android class, opened by its full name. The answers live in the settings under
// "services.android_bridge", one object per class name with one entry per static method; an
// entry of null stands for a method that returns no text.
class AndroidJavaClass {
 public:
  // Throws AndroidBridgeError when the class is not in the settings.
  explicit AndroidJavaClass(std::string class_name);

  // Calls a static method with no arguments. Returns nullopt when the method gives no text;
  // throws AndroidBridgeError for a method the class does not have.
  std::optional<std::string> CallStatic(std::string_view method) const;

  const std::string& class_name() const { return class_name_; }

  // How many static calls went through the bridge since the process (or test) started, so
  // callers that cache can be checked.
  static int call_count();

 private:
  std::string class_name_;
};

}  // namespace services
