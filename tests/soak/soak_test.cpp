// A long session headless: a thousand round trips from the menu to a level and back. Whatever a
// trip leaves behind (objects, memory, per-frame work) would grow with the trips.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <thread>

#include "engine/platform/local_notifications.h"
#include "engine/testing/host.h"
#include "engine/ui/ui.h"
#include "localisation/gtxt_storage_loc.h"
#include "scenes/scenes.h"
#include "ui/bubble_info_ui.h"

namespace {

constexpr int kTrips = 1000;

// Resident memory of the process, bytes.
size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Seconds of this thread's processor time a menu frame takes: the best of many short
// batches, so the machine's other work (another process on the core, a preemption) counts as
// little as it can.
double MenuFrameSeconds(engine::testing::Host& host) {
  constexpr int kBatches = 30, kFrames = 200;
  double best = 1e9;
  for (int b = 0; b < kBatches; ++b) {
    timespec start{}, end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    host.Step(kFrames);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    const double took = static_cast<double>(end.tv_sec - start.tv_sec) +
                        static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
    best = std::min(best, took / kFrames);
  }
  return best;
}

// Returns false when a scene did not come up.
bool Trip(engine::testing::Host& host) {
  host.engine().LoadScene(1);
  host.Step(10);
  const bool level = host.engine().active_scene().build_index == 1;
  host.engine().LoadScene(0);
  host.Step(5);
  // The host keeps every log line for the test to read; the game writes them away.
  host.ClearLog();
  return level && host.engine().active_scene().build_index == 0;
}

// The small form of the fault the long session shows: each menu load used to add one more
// persistent bubble canvas and reminder object.
TEST(Soak, MenuLoadsShareOneBubbleAndOneReminderObject) {
  engine::testing::Host host({.register_scenes = scenes::RegisterGameScenes});
  for (int load = 0; load < 4; ++load) {
    host.LoadScene(0);
    host.Step(2);
  }
  int canvases = 0, reminders = 0;
  for (engine::SceneObject* o : host.engine().AllObjects()) {
    canvases += o->name() == "bubblecanvas";
    reminders += o->name() == "NotificationsScript";
  }
  EXPECT_EQ(canvases, 1);
  EXPECT_EQ(reminders, 1);
  BubbleInfoUI::s_ShowText("VIDEO IS NOT READY!");
  engine::SceneObject* text = host.engine().FindByName("bubbletext");
  ASSERT_NE(text, nullptr) << "the bubble of the first load still serves";
  EXPECT_EQ(text->GetComponent<engine::Text>()->text(), "VIDEO IS NOT READY!");
}

TEST(Soak, AThousandTripsToALevelAndBackLeaveNothingBehind) {
  // Both measurements on one processor, so they compare the work and not two cores.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);
  engine::testing::Host host({.register_scenes = scenes::RegisterGameScenes});
  g::txt::GTXTManager::GetInstance().Init();
  host.LoadScene(0);
  host.Step(10);
  ASSERT_TRUE(Trip(host));
  const size_t objects_first = host.engine().live_object_count();
  const double frame_first = MenuFrameSeconds(host);
  const size_t memory_first = ResidentBytes();

  const auto start = std::chrono::steady_clock::now();
  for (int trip = 1; trip < kTrips; ++trip) ASSERT_TRUE(Trip(host)) << "trip " << trip;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  host.engine().SendApplicationPause(true);

  const size_t objects_last = host.engine().live_object_count();
  double frame_last = MenuFrameSeconds(host);
  // A busy machine can slow a whole measurement down; a real growth shows in every one.
  for (int retry = 0; retry < 20 && frame_last > frame_first * 1.1; ++retry) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    frame_last = std::min(frame_last, MenuFrameSeconds(host));
  }
  const size_t memory_last = ResidentBytes();
  std::printf(
      "%d trips in %.1f s; objects %zu -> %zu; menu frame %.1f -> %.1f us; "
      "resident %.1f -> %.1f MB\n",
      kTrips, took.count(), objects_first, objects_last, frame_first * 1e6, frame_last * 1e6,
      memory_first / 1e6, memory_last / 1e6);

  EXPECT_LE(objects_last, objects_first * 1.1);
  EXPECT_GE(objects_last, objects_first * 0.9);
  EXPECT_LE(frame_last, frame_first * 1.1);
  EXPECT_LT(memory_last, memory_first + 5'000'000);
  EXPECT_LE(engine::LocalNotificationService::handed().size(),
            engine::LocalNotificationService::kKeptHanded);
}

}  // namespace
