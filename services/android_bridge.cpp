/*
 * Answers static calls from the settings, looked up afresh each time: the constructor only checks
 * that the class is there, and CallStatic finds it again through the same helper before reading
 * the method's entry.
 */
#include "services/android_bridge.h"

#include "engine/core/settings.h"
#include "engine/core/static_reset.h"

namespace services {
namespace {

int g_calls = 0;
const bool kReset = engine::RegisterStaticReset([] { g_calls = 0; });

// The settings object of one class, or nullptr when the bridge does not know it.
const nlohmann::json* FindClass(const std::string& class_name) {
  const nlohmann::json& classes = engine::Settings::Get("services.android_bridge");
  if (!classes.is_object()) return nullptr;
  auto it = classes.find(class_name);
  // An entry that is present but not an object counts as an unknown class, so callers can look up
  // methods in the result without testing its type.
  if (it == classes.end() || !it->is_object()) return nullptr;
  return &*it;
}

}  // namespace

AndroidJavaClass::AndroidJavaClass(std::string class_name) : class_name_(std::move(class_name)) {
  if (!FindClass(class_name_))
    throw AndroidBridgeError("the Android class \"" + class_name_ +
                             "\" cannot be opened: add it under services.android_bridge in the "
                             "settings");
}

std::optional<std::string> AndroidJavaClass::CallStatic(std::string_view method) const {
  // Counted before any check, so a call that ends in an exception counts too.
  ++g_calls;
  const std::string name(method);
  const nlohmann::json* methods = FindClass(class_name_);
  // The class is tested again because the settings are read anew; if it has gone since
  // construction, the error names the method.
  if (!methods || !methods->contains(name))
    throw AndroidBridgeError("the Android class \"" + class_name_ + "\" has no static method \"" +
                             name + "\"");
  const nlohmann::json& answer = methods->at(name);
  if (answer.is_null()) return std::nullopt;
  if (!answer.is_string())
    throw AndroidBridgeError("the answer of " + class_name_ + "." + name +
                             " in the settings must be a text or null");
  return answer.get<std::string>();
}

int AndroidJavaClass::call_count() { return g_calls; }

}  // namespace services
