// The table that loads is the one of the language the native bridge reports.
#include <gtest/gtest.h>

#include "engine/core/settings.h"
#include "engine/testing/host.h"
#include "localisation/gtxt_storage_loc.h"

namespace g::txt {
namespace {

TEST(DeviceLanguage, TheManagerLoadsTheTableOfTheBridgesLanguage) {
  struct Case {
    engine::RuntimePlatform platform;
    engine::SystemLanguage system;
    const char* locale_tag;
    ELanguage language;
    // Null where the case checks only the language and that a table was loaded.
    const char* play;
  };
  // Off Android the tag is empty and the system language decides. The two Android cases share
  // kChinese, so only the tag can tell them apart: Hant gives zh_tw, Hans gives zh.
  const Case cases[] = {
      {engine::RuntimePlatform::kOther, engine::SystemLanguage::kGerman, "", ELanguage::de,
       "SPIELEN"},
      {engine::RuntimePlatform::kAndroid, engine::SystemLanguage::kChinese, "zh-Hant-TW",
       ELanguage::zh_tw, nullptr},
      {engine::RuntimePlatform::kAndroid, engine::SystemLanguage::kChinese, "zh-Hans-CN",
       ELanguage::zh, nullptr},
  };
  for (const Case& c : cases) {
    // A new host for each case; platform, system language and bridge answer must all be in place
    // before Init, which picks the language and loads its table.
    engine::testing::Host host;
    host.engine().SetPlatform(c.platform);
    host.engine().SetSystemLanguage(c.system);
    engine::Settings::Override("services.android_bridge",
                               {{"com.kalvo.common.Tool", {{"GetLanguage", c.locale_tag}}}});
    GTXTManager::GetInstance().Init();
    EXPECT_EQ(GTXTStorageLoc::GetLanguage(), c.language) << c.locale_tag;
    ASSERT_TRUE(GTXTStorageLoc::Instance) << c.locale_tag;
    if (c.play) {
      EXPECT_EQ(GTXTStorageLoc::Instance->Get("menu_play"), c.play);
    }
  }
}

}  // namespace
}  // namespace g::txt
