// The menu scene's services and more-games page, as BuildServiceObjects sets them up.
#include "scenes/service_objects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/settings.h"
#include "engine/platform/analytics.h"
#include "engine/platform/local_notifications.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/host.h"
#include "engine/ui/ui.h"
#include "promo/icon_switches.h"
#include "scenes/ui_builder.h"

namespace {

// Builds a menu scene from BuildServiceObjects alone and follows one session through it: the
// analytics start, the notifications handed over on pause, then the more-games page opened, used
// and closed. The fixture's constructor puts the settings and the stored list in place, and only
// then does the test load the scene. Each later stage relies on the state the earlier one left, so
// the order of the steps matters.
constexpr const char* kList =
    R"([{"id": "Harlowmead", "status": "1", "title_zh": "", "title_en": "Self", "desc_zh": "",)"
    R"( "desc_en": "", "apple_id": "1", "icon": ""},)"
    R"( {"id": "Orchard", "status": "1", "title_zh": "果园", "title_en": "Orchard Run",)"
    R"( "desc_zh": "", "desc_en": "Pick them all", "apple_id": "123", "icon": ""}])";

class ServiceObjectsTest : public ::testing::Test {
 protected:
  ServiceObjectsTest()
      : host({.register_scenes = [](engine::Engine& e) {
          e.RegisterScene(0, "menu", [](engine::Engine& e) {
            scenes::BuildServiceObjects(e, scenes::ui::MakeEventSystem(e));
          });
        }}) {
    engine::Settings::Override("services.analytics.product_id", "PRODUCT-1");
    // A stored list and no checksum address: the list is shown without a server.
    engine::Settings::Override("shell.more_game_url", "http://127.0.0.1:9/promo/list.json");
    const auto folder = host.data_dir() / "pembervoltia.data" / "moregame";
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the list is fully written
    // before a scene can read it.
    std::ofstream(folder / "list.json") << kList;
  }
  engine::SceneObject& Find(const std::string& name) {
    engine::SceneObject* o = host.engine().FindAnyByName(name);
    // Throwing makes a missing object fail the test by name instead of through a null reference.
    if (!o) throw std::runtime_error("no object named " + name);
    return *o;
  }
  engine::TapResult Tap(const std::string& name) {
    auto& ui = engine::UiSystem::Of(host.engine());
    // The test taps several times with no host step between, so the UI is rebuilt first for the
    // tap to meet what the previous one opened or closed.
    ui.Rebuild();
    return ui.Tap(name);
  }
  engine::testing::Host host;
};

TEST_F(ServiceObjectsTest, TheMenuSceneRunsItsServicesAndOpensThePageOnceAListIsRead) {
  host.LoadScene(0);
  host.Step();
  ASSERT_FALSE(engine::AnalyticsClient::calls().empty());
  EXPECT_EQ(engine::AnalyticsClient::calls()[0], "StartSession(PRODUCT-1, Google)");
  EXPECT_TRUE(Find("NotificationsScript").persistent());
  EXPECT_TRUE(Find("MoreGameChecker").persistent());
  host.engine().SendApplicationPause(true);
  EXPECT_EQ(engine::LocalNotificationService::handed().size(), 2u);

  EXPECT_FALSE(Find("moregamebutton").active_self());
  host.Step(5);
  ASSERT_TRUE(Find("moregamebutton").active_self());
  ASSERT_TRUE(Tap("moregamebutton").ok());
  ASSERT_TRUE(Find("moregamepage").active_self());
  // Number 1 carries Orchard, the second entry of kList, under its English title although a
  // Chinese one is given.
  EXPECT_EQ(Find("moregamename1").GetComponent<engine::Text>()->text(), "Orchard Run");
  EXPECT_FALSE(Find("moregameslot2").active_self());

  ASSERT_TRUE(Tap("moregameview1").ok());
  // The link ends in the entry's apple_id: "123" gives id123.
  EXPECT_EQ(host.opened_urls().back(), "https://apps.example.com/us/app/id123");
  ASSERT_TRUE(Tap("moregameclose").ok());
  EXPECT_FALSE(Find("moregamepage").active_self());

  engine::Prefs::SetInt("more_game_icon", 1);
  // The preference is written before the flag is raised, so the next step finds both.
  MoreGameIcon::shouldUpdate = true;
  host.Step();
  EXPECT_FALSE(Find("moregamebutton").active_self());
}

}  // namespace
