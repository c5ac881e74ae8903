/*
 * Checks the shared values of KvGlobals and QoGlobals: the launch and rate counters, the link to
 * the current menu, store and server addresses, data folders and screen shape tests. Creating a
 * KvGlobals component by loading a scene updates the counters and the menu link, while the other
 * values are read through static calls with no scene loaded. Several addresses are worked out on
 * first read and then kept, so a test has to override settings before that read. The fixture gives
 * each test its own host.
 */
#include "shell/kv_globals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/settings.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/host.h"
#include "shell/qo_globals.h"
#include "shell/text_codec.h"
#include "ui/menu2d.h"

namespace {

using engine::Prefs;
using engine::RuntimePlatform;
using engine::Settings;

constexpr int kWithMenu = 0;
constexpr int kWithoutMenu = 1;

// Scene 0 holds a shell object with a screen manager, scene 1 one without.
void RegisterShellScenes(engine::Engine& engine) {
  // Both components sit on one object, because KvGlobals takes its menu from there; the second
  // scene leaves the menu out to show the empty case.
  engine.RegisterScene(kWithMenu, "menu", [](engine::Engine& e) {
    engine::SceneObject& shell = e.CreateObject("Shell");
    shell.AddComponent<Menu2D>();
    shell.AddComponent<KvGlobals>();
  });
  engine.RegisterScene(kWithoutMenu, "1", [](engine::Engine& e) {
    e.CreateObject("Shell").AddComponent<KvGlobals>();
  });
}

engine::testing::HostOptions ShellHostOptions() {
  engine::testing::HostOptions options;
  options.register_scenes = RegisterShellScenes;
  return options;
}

class KvGlobalsTest : public ::testing::Test {
 protected:
  engine::testing::Host host{ShellHostOptions()};

  // Looks the menu up through the scene and not through KvGlobals, which gives the tests an
  // independent pointer to compare the link with. It returns null when no shell object exists or
  // the object has no menu.
  Menu2D* SceneMenu() {
    engine::SceneObject* shell = host.engine().FindByName("Shell");
    return shell ? shell->GetComponent<Menu2D>() : nullptr;
  }
};

TEST_F(KvGlobalsTest, FirstCreationSeedsReadsAndAdvancesTheCounters) {
  host.LoadScene(kWithMenu);
  // With nothing stored, both counters are seeded and then advanced before the load returns, so
  // the static values and the stored ones already agree at 2 without a step.
  EXPECT_EQ(KvGlobals::launchCounter, 2);
  EXPECT_EQ(KvGlobals::rateCounter, 2);
  EXPECT_EQ(Prefs::GetInt("SystemCounter"), 2);
  EXPECT_EQ(Prefs::GetInt("RateCounter"), 2);
  ASSERT_NE(SceneMenu(), nullptr);
  EXPECT_EQ(KvGlobals::menu.Get(), SceneMenu());
}

TEST_F(KvGlobalsTest, StoredCountersAreNeverOverwrittenBySeeding) {
  // The values must be stored before the scene loads, since the component reads them when it is
  // created. A rate counter of -1 stays as it is, while the launch counter still moves from 7 to
  // 8.
  Prefs::SetInt("RateCounter", -1);
  Prefs::SetInt("SystemCounter", 7);
  host.LoadScene(kWithMenu);
  EXPECT_EQ(KvGlobals::rateCounter, -1);
  EXPECT_EQ(Prefs::GetInt("RateCounter"), -1);
  EXPECT_EQ(KvGlobals::launchCounter, 8);
  EXPECT_EQ(Prefs::GetInt("SystemCounter"), 8);
}

TEST_F(KvGlobalsTest, LaterCreationsRelinkTheMenuAndLeaveTheCounters) {
  host.LoadScene(kWithMenu);
  host.Step();
  // This is a copy of the reference, not a pointer. It turns false once the first menu is
  // destroyed by the second load, which a raw pointer could not show.
  engine::Ref<Menu2D> first = KvGlobals::menu;
  ASSERT_TRUE(first);
  host.LoadScene(kWithMenu);
  host.Step();
  Menu2D* second = SceneMenu();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(first);
  EXPECT_EQ(KvGlobals::menu.Get(), second);
  // Still 2 after a second creation: the counters advance once per run of the app, not once per
  // scene load.
  EXPECT_EQ(KvGlobals::launchCounter, 2);
  EXPECT_EQ(Prefs::GetInt("SystemCounter"), 2);

  // A shell object without a screen manager leaves menu empty.
  host.LoadScene(kWithoutMenu);
  EXPECT_FALSE(KvGlobals::menu);
  EXPECT_EQ(Prefs::GetInt("SystemCounter"), 2);
}

TEST_F(KvGlobalsTest, DefaultsAndSettings) {
  EXPECT_EQ(KvGlobals::GameTitle, "Harlowmead");
  EXPECT_EQ(QoGlobals::GameTitle(), "Harlowmead");
  EXPECT_EQ(KvGlobals::version, "1.0");
  EXPECT_EQ(KvGlobals::playerName, "Player");
  EXPECT_FALSE(KvGlobals::menu);

  Settings::Override("shell.apple_store_page", "https://store.test/us/app/id");
  Settings::Override("shell.apple_id", "123");
  Settings::Override("shell.android_store_page", "https://play.test/store/apps/details?id=");
  Settings::Override("shell.bundle_id", "com.test.app");
  // The address is the store page followed directly by the id, with no separator added, so the
  // page setting has to end where the id begins.
  EXPECT_EQ(KvGlobals::APPLE_URL(), "https://store.test/us/app/id123");
  EXPECT_EQ(QoGlobals::APP_URL(), "https://play.test/store/apps/details?id=com.test.app");
  // Joined on first use and kept for the process.
  Settings::Override("shell.apple_id", "456");
  EXPECT_EQ(KvGlobals::APPLE_URL(), "https://store.test/us/app/id123");
  EXPECT_EQ(KvGlobals::APPLE_ID(), "123");
}

TEST_F(KvGlobalsTest, ServerAddressIsDecodedOnFirstRead) {
  Settings::Override("shell.constants", KvGlobals::StringToBase64("https://scores.test/"));
  EXPECT_EQ(KvGlobals::AD_SERVER(), "https://scores.test/");
  EXPECT_EQ(QoGlobals::AD_SERVER(), "https://scores.test/");
  // This override comes after the first read and so has no effect; the decoded address is kept.
  Settings::Override("shell.constants", "aHR0cDovL290aGVyLw==");
  EXPECT_EQ(KvGlobals::AD_SERVER(), "https://scores.test/");
}

TEST_F(KvGlobalsTest, ServerAddressThatIsNotBase64RaisesAFormatError) {
  Settings::Override("shell.constants", "not base64!");
  EXPECT_THROW(KvGlobals::AD_SERVER(), shell::FormatError);
  EXPECT_THROW(QoGlobals::AD_SERVER(), shell::FormatError);
  // Three characters cannot form a Base64 group of four, and the next input has padding in front
  // of its last character. Both are rejected with an error instead of being decoded in part.
  EXPECT_THROW(KvGlobals::Base64ToString("abc"), shell::FormatError);
  EXPECT_THROW(QoGlobals::Base64ToString("ab=c"), shell::FormatError);
  // The accented letter is two bytes in UTF-8, so the round trip shows that bytes above 127
  // survive.
  EXPECT_EQ(QoGlobals::Base64ToString(QoGlobals::StringToBase64("caf\xc3\xa9")), "caf\xc3\xa9");
}

TEST_F(KvGlobalsTest, DataFoldersDependOnThePlatformAndAreCreated) {
  const std::string persistent = engine::Application::persistent_data_path();
  const std::string app_data = engine::Application::data_path();
  struct Case {
    RuntimePlatform platform;
    std::string game, framework;  // expected paths
    std::string created_game, created_framework;
  };
  // The returned paths are compared as plain strings, so the trailing slash and the unresolved
  // /../../ are part of what callers get. The created paths are listed apart because on kOther the
  // same folder is reached by another spelling. On kWP8Player both calls share one Documents
  // folder.
  const std::vector<Case> cases = {
      {RuntimePlatform::kAndroid, persistent + "/pembervoltia.data/",
       persistent + "/marisquel.data/", persistent + "/pembervoltia.data",
       persistent + "/marisquel.data"},
      {RuntimePlatform::kIPhonePlayer, persistent + "/pembervoltia.data/",
       persistent + "/marisquel.data/", persistent + "/pembervoltia.data",
       persistent + "/marisquel.data"},
      {RuntimePlatform::kWP8Player, persistent + "/Documents/", persistent + "/Documents/",
       persistent + "/Documents", persistent + "/Documents"},
      // The app's data directory sits two levels below the persistent one.
      {RuntimePlatform::kOther, app_data + "/../../pembervoltia.data/",
       app_data + "/../../marisquel.data/", persistent + "/pembervoltia.data",
       persistent + "/marisquel.data"},
  };
  for (const Case& c : cases) {
    // The Android and iPhone rows use the same folders, so without the removal the second row
    // would pass on folders left by the first. Removing a path that is already gone is not an
    // error, which matters for the shared Documents folder.
    std::filesystem::remove_all(c.created_game);
    std::filesystem::remove_all(c.created_framework);
    host.engine().SetPlatform(c.platform);
    EXPECT_EQ(KvGlobals::GetLocalDataPath(), c.game);
    EXPECT_EQ(QoGlobals::GetLocalDataPath(), c.framework);
    EXPECT_TRUE(std::filesystem::is_directory(c.created_game)) << c.created_game;
    EXPECT_TRUE(std::filesystem::is_directory(c.created_framework)) << c.created_framework;
  }
}

TEST_F(KvGlobalsTest, DataFolderThatCannotBeCreatedPassesOnTheError) {
  host.engine().SetPlatform(RuntimePlatform::kAndroid);
  // The temporary stream creates the file and closes it at the end of this statement. A plain file
  // now holds the folder's name, so the directory cannot be made.
  std::ofstream(host.data_dir() / "pembervoltia.data") << "a file in the way";
  EXPECT_THROW(KvGlobals::GetLocalDataPath(), std::filesystem::filesystem_error);
}

TEST_F(KvGlobalsTest, AspectTestsCompareHeightOverWidth) {
  struct Case {
    int width, height;
    bool ipad, iphone8, iphone8_portrait;
  };
  // The rows pin the limits from both sides. The iPad test turns true somewhere between 0.5625 and
  // 0.75 and has no upper limit here, so tall portrait screens pass it too. The portrait limit
  // lies between 2434/1125 and 2436/1125, a difference of two pixels in height.
  const std::vector<Case> cases = {
      {1024, 768, true, false, false},   // 0.75
      {1280, 720, false, false, false},  // 0.5625
      {2436, 1125, false, true, false},  // 0.4618
      {1125, 2436, true, false, true},   // 2.1653
      {1125, 2434, true, false, false},  // 2.1636
  };
  for (const Case& c : cases) {
    host.engine().SetScreenSize(c.width, c.height);
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(KvGlobals::isIPad(), c.ipad);
    EXPECT_EQ(KvGlobals::isiPhone8(), c.iphone8);
    EXPECT_EQ(KvGlobals::isIPhone8Portait(), c.iphone8_portrait);
    EXPECT_EQ(QoGlobals::isIPad(), c.ipad);
    EXPECT_EQ(QoGlobals::isiPhone8(), c.iphone8);
  }
}

}  // namespace
