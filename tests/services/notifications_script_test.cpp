/*
 * Checks which local notifications the script hands to the service, when they fire and which texts
 * they carry. Most tests publish a text table, load a scene that holds the script, step once so it
 * starts, then send application pauses and read the service's handed list. Time comes from a clock
 * set on the engine, which keeps the expected dates exact. The handed list grows from pause to
 * pause, so a test that wants a fresh count has to clear it or start with a new host.
 */
#include "services/notifications_script.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/local_notifications.h"
#include "engine/testing/host.h"
#include "localisation/gtxt_storage_loc.h"

namespace {

using namespace std::chrono;
using engine::LocalNotification;
using engine::LocalNotificationService;
using g::txt::GTXTStorageLoc;

// Builds a wall-clock time with no time zone attached, so expected dates do not depend on the zone
// of the machine running the tests.
local_seconds At(int y, unsigned m, unsigned d, int hh, int mm, int ss = 0) {
  return local_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss};
}

// Publishes a table holding these rows.
void PublishTable(const std::vector<std::pair<std::string, std::string>>& rows) {
  // Nothing is returned and this pointer ends with the function, so tests reach the rows only
  // through what TxtComplete publishes.
  auto store = std::make_shared<GTXTStorageLoc>();
  g::txt::GTXTList list;
  for (const auto& [id, val] : rows) list.push_back(std::make_shared<g::txt::TXTloc>(id, val));
  store->TxtComplete(list);
}

// The first letter of each text tells its kind, D for the daily reminder and R for the one-off, so
// a test can recognise the kind without knowing which of the four was drawn.
const std::vector<std::pair<std::string, std::string>> kReminderRows = {
    {"title", "Trucks"},    {"notify_day_1", "D1"}, {"notify_day_2", "D2"},
    {"notify_day_3", "D3"}, {"notify_day_4", "D4"}, {"notify_rt_1", "R1"},
    {"notify_rt_2", "R2"},  {"notify_rt_3", "R3"},  {"notify_rt_4", "R4"},
};

engine::testing::HostOptions SceneWithReminders() {
  return {.register_scenes = [](engine::Engine& e) {
    e.RegisterScene(0, "menu", [](engine::Engine& e) {
      e.CreateObject("Notifications").AddComponent<NotificationsScript>();
    });
  }};
}

TEST(NotificationsScript, TheDailyReminderIsTheNextNinePmOfLocalTime) {
  struct Case {
    local_seconds now, expected;
  };
  // The reminder must lie strictly after now: 20:59:59 still gives 21:00 the same day, but
  // 21:00:00 exactly already gives the next day. The last two rows carry the date over a year's
  // end and into a leap day.
  const Case cases[] = {
      {At(2024, 5, 10, 20, 59), At(2024, 5, 10, 21, 0)},
      {At(2024, 5, 10, 20, 59, 59), At(2024, 5, 10, 21, 0)},
      {At(2024, 5, 10, 21, 0), At(2024, 5, 11, 21, 0)},
      {At(2024, 5, 10, 21, 0, 1), At(2024, 5, 11, 21, 0)},
      {At(2024, 5, 10, 0, 0), At(2024, 5, 10, 21, 0)},
      {At(2024, 5, 10, 23, 59, 59), At(2024, 5, 11, 21, 0)},
      {At(2024, 12, 31, 22, 0), At(2025, 1, 1, 21, 0)},
      {At(2024, 2, 28, 21, 30), At(2024, 2, 29, 21, 0)},
  };
  engine::testing::Host host;
  for (const Case& c : cases) {
    // Without this the entries of earlier rows would stay in the list, and both the size check and
    // index 0 would refer to the wrong row.
    LocalNotificationService::ClearHanded();
    host.engine().SetLocalNow(c.now);
    NotificationsScript::NotificationMessage("msg", 21, true);
    ASSERT_EQ(LocalNotificationService::handed().size(), 1u);
    EXPECT_EQ(LocalNotificationService::handed()[0], (LocalNotification{"msg", c.expected, true}))
        << c.now.time_since_epoch().count();
  }
}

TEST(NotificationsScript, APauseHandsOverAOneOffAndADailyReminderAndAResumeNothing) {
  engine::testing::Host host(SceneWithReminders());
  PublishTable(kReminderRows);
  host.engine().SetLocalNow(At(2024, 5, 10, 20, 59));
  host.LoadScene(0);
  host.Step();

  host.engine().SendApplicationPause(false);
  EXPECT_TRUE(LocalNotificationService::handed().empty());

  host.engine().SendApplicationPause(true);
  const auto& handed = LocalNotificationService::handed();
  ASSERT_EQ(handed.size(), 2u);
  // The one-off fires five minutes after the pause: 20:59 plus 5 minutes is 21:04. It comes first
  // in the list although the daily one fires earlier, at 21:00, so the list follows the order of
  // handing over and not the fire dates.
  EXPECT_EQ(handed[0].fire_date, At(2024, 5, 10, 21, 4));
  EXPECT_FALSE(handed[0].repeat_daily);
  EXPECT_EQ(handed[0].message[0], 'R');
  EXPECT_EQ(handed[1].fire_date, At(2024, 5, 10, 21, 0));
  EXPECT_TRUE(handed[1].repeat_daily);
  EXPECT_EQ(handed[1].message[0], 'D');
}

TEST(NotificationsScript, EachTextIsDrawnFromAllFourOfItsKind) {
  engine::testing::Host host(SceneWithReminders());
  PublishTable(kReminderRows);
  host.LoadScene(0);
  host.Step();
  // The texts are drawn at random, so the test repeats the draw. If the four are equally likely,
  // the chance that 200 draws miss a given one is 0.75 to the power 200, which is negligible.
  for (int i = 0; i < 200; ++i) host.engine().SendApplicationPause(true);
  std::set<std::string> one_off, daily;
  for (const LocalNotification& n : LocalNotificationService::handed())
    (n.repeat_daily ? daily : one_off).insert(n.message);
  EXPECT_EQ(one_off, (std::set<std::string>{"R1", "R2", "R3", "R4"}));
  EXPECT_EQ(daily, (std::set<std::string>{"D1", "D2", "D3", "D4"}));
}

TEST(NotificationsScript, EveryLoadOfItsSceneAddsAPersistentCopyThatRemindsToo) {
  engine::testing::Host host(SceneWithReminders());
  PublishTable(kReminderRows);
  for (int load = 0; load < 3; ++load) {
    host.LoadScene(0);
    host.Step();
  }
  int copies = 0;
  for (engine::SceneObject* o : host.engine().AllObjects())
    if (o->name() == "Notifications" && o->persistent()) ++copies;
  EXPECT_EQ(copies, 3);
  host.engine().SendApplicationPause(true);
  // Each of the three copies hands over a one-off and a daily reminder, giving 6 for one pause and
  // 12 after the second.
  EXPECT_EQ(LocalNotificationService::handed().size(), 6u);
  host.engine().SendApplicationPause(true);
  EXPECT_EQ(LocalNotificationService::handed().size(), 12u);
}

// The stand-in keeps a long session's newest reminders, not every one of them.
TEST(NotificationsScript, TheServiceKeepsOnlyTheNewestReminders) {
  engine::testing::Host host;
  const auto kept = static_cast<int>(LocalNotificationService::kKeptHanded);
  for (int i = 0; i < kept + 10; ++i)
    LocalNotificationService::Schedule({std::to_string(i), At(2026, 1, 1, 9, 0), false});
  const auto& handed = LocalNotificationService::handed();
  ASSERT_EQ(handed.size(), LocalNotificationService::kKeptHanded);
  // Messages 0 to kept + 9 were scheduled, ten more than fit, so 0 to 9 have dropped out and 10 is
  // now the oldest.
  EXPECT_EQ(handed.front().message, "10");
  EXPECT_EQ(handed.back().message, std::to_string(kept + 9));
}

TEST(NotificationsScript, IdsMissingFromTheTableAreTheirOwnTexts) {
  engine::testing::Host host(SceneWithReminders());
  PublishTable({{"title", "Trucks"}});
  host.LoadScene(0);
  host.Step();
  for (int i = 0; i < 100; ++i) host.engine().SendApplicationPause(true);
  std::set<std::string> texts;
  for (const LocalNotification& n : LocalNotificationService::handed()) texts.insert(n.message);
  EXPECT_TRUE(texts.contains("notify_rt_1"));
  EXPECT_TRUE(texts.contains("notify_day_4"));
  // Four one-off ids and four daily ids, each shown as its own text because the table holds only
  // the title.
  EXPECT_EQ(texts.size(), 8u);
  EXPECT_TRUE(host.HasLogLine("Not found loc string for id = notify_rt_1"));
}

}  // namespace
