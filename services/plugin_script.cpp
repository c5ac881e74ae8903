/*
 * Turns the engine's system language into an ELanguage and fetches texts by method name from the
 * app's Android tool class. The language tag and the Android id go through Kept, which stores an
 * answer in a static string and asks again only while that string is empty; the package name is
 * not stored. Each path tests IsAndroidPlatform before GetInstance, so the Java class is not
 * opened on other platforms. The static reset empties the strings and drops the tool object
 * together.
 */
#include "services/plugin_script.h"

#include "engine/core/application.h"
#include "engine/core/static_reset.h"

namespace {

constexpr const char* kToolClass = "com.kalvo.common.Tool";
constexpr std::string_view kSimplifiedScript = "zh-Hans";

struct LanguageMatch {
  engine::SystemLanguage system;
  ELanguage language;
};

// Tested in this order, before Chinese. The platforms' separate simplified and traditional
// Chinese values are not plain Chinese and fall through to en.
constexpr LanguageMatch kLanguages[] = {
    {engine::SystemLanguage::kRussian, ELanguage::ru},
    {engine::SystemLanguage::kJapanese, ELanguage::jp},
    {engine::SystemLanguage::kKorean, ELanguage::ko},
    {engine::SystemLanguage::kFrench, ELanguage::fr},
    {engine::SystemLanguage::kGerman, ELanguage::de},
    {engine::SystemLanguage::kArabic, ELanguage::ar},
};

}  // namespace

std::string PluginScript::uuid;
std::string PluginScript::_AndroidId;
std::string PluginScript::_Language;
std::unique_ptr<PluginScript::AndroidClass> PluginScript::AndroidClass::_AndroidClass;
const bool PluginScript::kResetRegistered =
    engine::RegisterStaticReset(&PluginScript::ResetStatics);

void PluginScript::ResetStatics() {
  uuid.clear();
  _AndroidId.clear();
  _Language.clear();
  AndroidClass::_AndroidClass.reset();
}

ELanguage PluginScript::GetLanguage() {
  // The platform is asked afresh for every test.
  for (const LanguageMatch& match : kLanguages)
    if (engine::Application::system_language() == match.system) return match.language;
  if (engine::Application::system_language() == engine::SystemLanguage::kChinese) {
    // Tested before the tag is read, because _GetLanguage answers "null" off Android and that text
    // would select zh_tw. On Android "zh-Hans-CN" gives zh and "zh-Hant-TW" gives zh_tw.
    if (!AndroidClass::IsAndroidPlatform()) return ELanguage::zh;
    // A device that gives no locale tag is not known to use the simplified script.
    return _GetLanguage().starts_with(kSimplifiedScript) ? ELanguage::zh : ELanguage::zh_tw;
  }
  return ELanguage::en;
}

std::string PluginScript::GetUUID() {
  if (uuid.empty()) uuid = _GetAndroidId();
  return uuid;
}

std::string PluginScript::_GetLanguage() { return Kept(_Language, "GetLanguage", "null"); }

std::string PluginScript::_GetAndroidId() { return Kept(_AndroidId, "GetAndroidId", "android"); }

std::string PluginScript::_GetPackageName() {
  if (!AndroidClass::IsAndroidPlatform()) return "";
  return AndroidClass::GetInstance()._AndroidToolClass.CallStatic("GetPackageName").value_or("");
}

// The result refers to the string passed in, so its text changes when ResetStatics clears that
// string; the callers return copies.
const std::string& PluginScript::Kept(std::string& kept, std::string_view method,
                                      std::string_view off_android) {
  if (kept.empty()) {
    if (AndroidClass::IsAndroidPlatform())
      kept = AndroidClass::GetInstance()._AndroidToolClass.CallStatic(method).value_or("");
    else
      kept = off_android;
  }
  return kept;
}

PluginScript::AndroidClass::AndroidClass() : _AndroidToolClass(kToolClass) {}

PluginScript::AndroidClass& PluginScript::AndroidClass::GetInstance() {
  // std::make_unique could not reach the private constructor, so the object is made with new and
  // handed to the pointer at once.
  if (!_AndroidClass) _AndroidClass.reset(new AndroidClass());
  return *_AndroidClass;
}

bool PluginScript::AndroidClass::IsAndroidPlatform() {
  return engine::Application::platform() == engine::RuntimePlatform::kAndroid;
}
