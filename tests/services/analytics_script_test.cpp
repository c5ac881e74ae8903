/*
 * Checks that one analytics session spans the whole run of the app, however often its scene is
 * loaded, and that it is closed once. A scene or a direct CreateObject call supplies a component
 * with a product id, a host step runs its start, and the recorded AnalyticsClient calls are then
 * compared in order. That list is read through a static accessor, so it can still be inspected
 * after the host is destroyed.
 */
#include "services/analytics_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/platform/analytics.h"
#include "engine/testing/host.h"

namespace {

using ::testing::ElementsAre;

// Scene 0 holds one analytics object, as a scene would set it.
engine::testing::HostOptions SceneWithAnalytics() {
  return {.register_scenes = [](engine::Engine& e) {
    e.RegisterScene(0, "menu", [](engine::Engine& e) {
      e.CreateObject("Analytics").AddComponent<AnalyticsScript>().productId = "PRODUCT-7";
    });
  }};
}

// Log lines seen after the host is gone (the app's end).
class LogRecorder {
 public:
  LogRecorder()
      : id_(engine::Log::AddSink([this](std::string_view l) { lines.emplace_back(l); })) {}
  // The sink captures a raw pointer to this recorder, so it has to be unregistered before the
  // recorder's memory goes.
  ~LogRecorder() { engine::Log::RemoveSink(id_); }
  std::vector<std::string> lines;

 private:
  // Declared after lines on purpose: members are built in declaration order, so the vector exists
  // before a sink that appends to it is registered.
  int id_;
};

TEST(AnalyticsScript, OneSessionFromTheFirstStartToTheEndOfTheApp) {
  auto host = std::make_unique<engine::testing::Host>(SceneWithAnalytics());
  engine::Settings::Override("services.analytics.device_id", "device-42");
  host->LoadScene(0);
  EXPECT_TRUE(engine::AnalyticsClient::calls().empty()) << "nothing before the start step";
  host->Step();
  EXPECT_THAT(engine::AnalyticsClient::calls(),
              ElementsAre("StartSession(PRODUCT-7, Google)", "SetAccount(device-42)"));
  EXPECT_TRUE(host->HasLogLine("start...!!!!!!!!!!"));
  engine::SceneObject* kept = host->engine().FindByName("Analytics");
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->persistent());

  // Later loads of the scene: each new copy removes itself and touches no session.
  host->ClearLog();
  for (int load = 0; load < 2; ++load) {
    host->LoadScene(0);
    host->Step(3);
  }
  EXPECT_EQ(host->engine().FindByName("Analytics"), kept);
  int copies = 0;
  for (engine::SceneObject* o : host->engine().AllObjects())
    if (o->name() == "Analytics") ++copies;
  EXPECT_EQ(copies, 1);
  EXPECT_TRUE(host->log_lines().empty()) << host->log_lines()[0];
  EXPECT_EQ(engine::AnalyticsClient::calls().size(), 2u);
  EXPECT_TRUE(engine::AnalyticsClient::session_open());

  // Attached only now, so that earlier lines do not count, and needed because the host's own log
  // cannot be read once the host is reset.
  LogRecorder log;
  host.reset();  // the app ends
  EXPECT_THAT(
      engine::AnalyticsClient::calls(),
      ElementsAre("StartSession(PRODUCT-7, Google)", "SetAccount(device-42)", "EndSession()"));
  EXPECT_THAT(log.lines, ElementsAre("onDestroy"));
}

TEST(AnalyticsScript, TheOwnersDestroyEndsTheSessionOnce) {
  engine::testing::Host host;
  engine::SceneObject& o = host.engine().CreateObject("Analytics");
  o.AddComponent<AnalyticsScript>().productId = "P";
  host.Step();
  host.engine().Destroy(o);
  host.Step();
  EXPECT_FALSE(engine::AnalyticsClient::session_open());
  EXPECT_EQ(engine::AnalyticsClient::calls().back(), "EndSession()");
  EXPECT_TRUE(host.HasLogLine("onDestroy"));
  // With the owner gone, a new copy owns a new session.
  host.engine().CreateObject("Analytics").AddComponent<AnalyticsScript>().productId = "Q";
  host.Step();
  // The list runs on across both owners: start, account and end for P make three, then start and
  // account for Q make five, which puts Q's start at index 3.
  EXPECT_EQ(engine::AnalyticsClient::calls().size(), 5u);
  EXPECT_EQ(engine::AnalyticsClient::calls()[3], "StartSession(Q, Google)");
}

}  // namespace
