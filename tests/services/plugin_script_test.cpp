/*
 * Checks the device id, locale tag, package name and game language that PluginScript reports on
 * and off Android. The Android answers come from the services.android_bridge setting, which maps a
 * class name to its methods and their results, so a test chooses them by overriding that setting.
 * AndroidJavaClass counts the calls made, and the tests use this count to tell a kept answer from
 * one that was asked for again. Kept answers last as long as the host, so a test that needs a
 * clean start needs a new host.
 */
#include "services/plugin_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/settings.h"
#include "engine/testing/host.h"
#include "services/android_bridge.h"

namespace {

using engine::RuntimePlatform;
using engine::SystemLanguage;
using services::AndroidJavaClass;

// The bridge setting is keyed by this name, so it must match the class the script asks for;
// otherwise the calls end in AndroidBridgeError.
constexpr const char* kTool = "com.kalvo.common.Tool";

class PluginScriptTest : public ::testing::Test {
 protected:
  // The Android tool class answers these texts (null: no text).
  void OnAndroid(nlohmann::json language, nlohmann::json android_id = "a1b2c3d4e5f60718",
                 nlohmann::json package = "com.test.app") {
    // Both parts are needed: the platform makes the script use the bridge, and the override
    // decides what the bridge answers. A second call replaces the answers but does not clear what
    // the script has already kept.
    host.engine().SetPlatform(RuntimePlatform::kAndroid);
    engine::Settings::Override(
        "services.android_bridge",
        {{kTool,
          {{"GetLanguage", language}, {"GetAndroidId", android_id}, {"GetPackageName", package}}}});
  }
  engine::testing::Host host;
};

TEST_F(PluginScriptTest, OffAndroidGivesFixedTextsWithoutTheBridge) {
  for (RuntimePlatform platform :
       {RuntimePlatform::kOther, RuntimePlatform::kIPhonePlayer, RuntimePlatform::kWP8Player}) {
    host.engine().SetPlatform(platform);
    EXPECT_EQ(PluginScript::GetUUID(), "android");
    EXPECT_EQ(PluginScript::GetUUID(), "android");
    EXPECT_EQ(PluginScript::_GetAndroidId(), "android");
    EXPECT_EQ(PluginScript::_GetLanguage(), "null");
    EXPECT_EQ(PluginScript::_GetPackageName(), "");
    host.engine().SetSystemLanguage(SystemLanguage::kChinese);
    EXPECT_EQ(PluginScript::GetLanguage(), ELanguage::zh);
  }
  // Checked after the loop, so it covers every getter on all three platforms, including the
  // Chinese case that would need the locale tag on Android.
  EXPECT_EQ(AndroidJavaClass::call_count(), 0);
}

TEST_F(PluginScriptTest, MapsEverySystemLanguage) {
  struct Case {
    SystemLanguage system;
    ELanguage off_android, on_android;  // on Android with the tag zh-Hant-TW
  };
  // The two columns differ only for kChinese, where the tag decides the script. The separate
  // simplified and traditional values are not treated as Chinese at all and fall back to English,
  // like Spanish and unknown.
  const std::vector<Case> cases = {
      {SystemLanguage::kRussian, ELanguage::ru, ELanguage::ru},
      {SystemLanguage::kJapanese, ELanguage::jp, ELanguage::jp},
      {SystemLanguage::kKorean, ELanguage::ko, ELanguage::ko},
      {SystemLanguage::kFrench, ELanguage::fr, ELanguage::fr},
      {SystemLanguage::kGerman, ELanguage::de, ELanguage::de},
      {SystemLanguage::kArabic, ELanguage::ar, ELanguage::ar},
      {SystemLanguage::kChinese, ELanguage::zh, ELanguage::zh_tw},
      {SystemLanguage::kEnglish, ELanguage::en, ELanguage::en},
      {SystemLanguage::kSpanish, ELanguage::en, ELanguage::en},
      {SystemLanguage::kChineseSimplified, ELanguage::en, ELanguage::en},
      {SystemLanguage::kChineseTraditional, ELanguage::en, ELanguage::en},
      {SystemLanguage::kUnknown, ELanguage::en, ELanguage::en},
  };
  // One host for every row: the language is asked afresh on every call.
  for (const Case& c : cases) {
    host.engine().SetPlatform(RuntimePlatform::kOther);
    host.engine().SetSystemLanguage(c.system);
    EXPECT_EQ(PluginScript::GetLanguage(), c.off_android) << static_cast<int>(c.system);
  }
  OnAndroid("zh-Hant-TW");
  for (const Case& c : cases) {
    host.engine().SetSystemLanguage(c.system);
    EXPECT_EQ(PluginScript::GetLanguage(), c.on_android) << static_cast<int>(c.system);
  }
  // Only Chinese needs the locale tag, and it is asked for once.
  EXPECT_EQ(AndroidJavaClass::call_count(), 1);
}

TEST(PluginScriptAndroid, ChineseScriptFollowsTheLocaleTag) {
  struct Case {
    nlohmann::json tag;
    ELanguage language;
  };
  // Only a tag that begins with exactly zh-Hans gives simplified Chinese. Everything else,
  // including zh-CN, an empty tag and no text, falls through to zh_tw.
  const std::vector<Case> cases = {
      {"zh-Hans-CN", ELanguage::zh},    {"zh-Hans", ELanguage::zh},
      {"zh-Hant-TW", ELanguage::zh_tw}, {"zh-CN", ELanguage::zh_tw},
      {"zh-hans-CN", ELanguage::zh_tw},  // the prefix test keeps letter case
      {"", ELanguage::zh_tw},           {nullptr, ELanguage::zh_tw},
  };
  for (const Case& c : cases) {
    // The tag is kept once read, so with a shared host the first row's zh-Hans-CN would answer for
    // all later rows. This is also why the test does not use the fixture, which has one host for
    // the whole test.
    engine::testing::Host host;  // a new process: nothing kept
    host.engine().SetPlatform(RuntimePlatform::kAndroid);
    host.engine().SetSystemLanguage(SystemLanguage::kChinese);
    engine::Settings::Override("services.android_bridge", {{kTool, {{"GetLanguage", c.tag}}}});
    EXPECT_EQ(PluginScript::GetLanguage(), c.language) << c.tag.dump();
  }
}

TEST_F(PluginScriptTest, OnAndroidKeepsTheIdAndTagButAsksThePackageNameEveryTime) {
  OnAndroid("zh-Hans-CN", "a1b2c3d4e5f60718", "com.test.app");
  EXPECT_EQ(PluginScript::GetUUID(), "a1b2c3d4e5f60718");
  EXPECT_EQ(AndroidJavaClass::call_count(), 1);
  EXPECT_EQ(PluginScript::GetUUID(), "a1b2c3d4e5f60718");
  EXPECT_EQ(PluginScript::_GetAndroidId(), "a1b2c3d4e5f60718");
  // GetUUID and _GetAndroidId share one kept id, so three reads cost a single bridge call.
  EXPECT_EQ(AndroidJavaClass::call_count(), 1);

  EXPECT_EQ(PluginScript::_GetLanguage(), "zh-Hans-CN");
  EXPECT_EQ(PluginScript::_GetLanguage(), "zh-Hans-CN");
  EXPECT_EQ(AndroidJavaClass::call_count(), 2);

  EXPECT_EQ(PluginScript::_GetPackageName(), "com.test.app");
  EXPECT_EQ(PluginScript::_GetPackageName(), "com.test.app");
  // One call for the id, one for the tag and two for the package name, which is fetched on each
  // read.
  EXPECT_EQ(AndroidJavaClass::call_count(), 4);
}

TEST_F(PluginScriptTest, AnAnswerWithNoTextIsAskedForAgain) {
  OnAndroid(nullptr, nullptr, nullptr);
  EXPECT_EQ(PluginScript::GetUUID(), "");
  EXPECT_EQ(PluginScript::GetUUID(), "");
  EXPECT_EQ(PluginScript::_GetLanguage(), "");
  EXPECT_EQ(PluginScript::_GetPackageName(), "");
  // An empty result is returned but not kept: two id reads, one tag read and one package read make
  // four calls.
  EXPECT_EQ(AndroidJavaClass::call_count(), 4);

  // Once the tool class has an answer it is kept.
  OnAndroid("en-GB", "0f0e0d0c0b0a0908");
  EXPECT_EQ(PluginScript::GetUUID(), "0f0e0d0c0b0a0908");
  EXPECT_EQ(PluginScript::GetUUID(), "0f0e0d0c0b0a0908");
  // The next id read goes to the bridge as the fifth call and gets a text; the read after it uses
  // the kept one and adds none.
  EXPECT_EQ(AndroidJavaClass::call_count(), 5);
}

TEST_F(PluginScriptTest, ABridgeThatLacksTheClassOrMethodReportsAnError) {
  host.engine().SetPlatform(RuntimePlatform::kAndroid);
  engine::Settings::Override("services.android_bridge", nlohmann::json::object());
  EXPECT_THROW(PluginScript::GetUUID(), services::AndroidBridgeError);

  // Here the class is known but has only one method, so the package name fails while the language
  // still answers. The empty object above covers the case where the class itself is absent.
  engine::Settings::Override("services.android_bridge", {{kTool, {{"GetLanguage", "en-US"}}}});
  EXPECT_THROW(PluginScript::_GetPackageName(), services::AndroidBridgeError);
  EXPECT_EQ(PluginScript::_GetLanguage(), "en-US");
}

TEST_F(PluginScriptTest, DefaultSettingsAnswerForTheToolClass) {
  // No override is made, so the answers come from the default settings, which must therefore hold
  // a non-empty text for all three methods.
  host.engine().SetPlatform(RuntimePlatform::kAndroid);
  EXPECT_FALSE(PluginScript::GetUUID().empty());
  EXPECT_FALSE(PluginScript::_GetLanguage().empty());
  EXPECT_FALSE(PluginScript::_GetPackageName().empty());
}

}  // namespace
