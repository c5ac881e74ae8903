// Whole drives of the test track under the autopilot, one per vehicle, with the cargo watched
// the way the game watches it: a box touching anything but the truck or another box has fallen.
#include <gtest/gtest.h>

#include "engine/physics/test_track.h"
#include "engine/testing/host.h"
#include "tests/physics/contact_recorder.h"

namespace engine {
namespace {

struct Drive {
  double finish_s = -1;  // game time of the first finish contact
  int boxes_on_bed = 0;
  std::vector<std::string> fallen;  // boxes that touched something other than truck or cargo
  bool finished = false;
  double planned_s = 0;
};

Drive DriveTheTrack(int page, int boxes) {
  testing::HostOptions options;
  options.dt = 1.0 / 60;
  testing::Host host(options);
  Engine& e = host.engine();
  TestTrackOptions track_options;
  track_options.vehicle_page = page;
  track_options.boxes = boxes;
  TestTrack track = BuildTestTrack(e, track_options);
  auto& truck_log = track.truck->AddComponent<testing::ContactRecorder>();
  std::vector<testing::ContactRecorder*> box_logs;
  for (const Ref<SceneObject>& box : track.boxes)
    box_logs.push_back(&box->AddComponent<testing::ContactRecorder>());
  track.truck_physics->EngageAutopilot(track.path);
  const Autopilot& pilot = *track.truck_physics->autopilot();

  Drive drive;
  drive.planned_s = pilot.PlannedTime(track.finish_distance_m);
  host.StepUntil(
      [&] {
        if (drive.finish_s < 0 && truck_log.triggers() > 0) drive.finish_s = e.time();
        return pilot.finished();
      },
      3 * pilot.PlannedTime());
  drive.finished = pilot.finished();
  drive.boxes_on_bed = track.BoxesOnBed();
  for (testing::ContactRecorder* log : box_logs) {
    for (const auto& entry : log->entries) {
      if (!entry.trigger && entry.tag != "Player" && entry.tag != "kutular")
        drive.fallen.push_back(log->game_object().name() + " on " + entry.name);
    }
  }
  EXPECT_EQ(truck_log.triggers(), 1);
  if (truck_log.triggers() > 0) {
    EXPECT_EQ(truck_log.entries.back().name, "finish");
  }
  return drive;
}

TEST(TestTrackDriveTest, TheAutopilotDrivesEveryVehicleToTheFinishWithEveryBoxOnTheBed) {
  struct Case {
    int page, boxes;
  };
  const Case cases[] = {{1, 4}, {1, 8}, {2, 8}, {3, 12}, {4, 24}, {5, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(VehiclePresetForPage(c.page).name + " with " + std::to_string(c.boxes));
    Drive d = DriveTheTrack(c.page, c.boxes);
    EXPECT_TRUE(d.finished);
    EXPECT_GT(d.finish_s, 0);
    // The plan is a fair guide to the time a level may allow.
    EXPECT_LT(d.finish_s, d.planned_s * 1.1);
    EXPECT_EQ(d.boxes_on_bed, c.boxes);
    EXPECT_TRUE(d.fallen.empty()) << d.fallen.front();
  }
}

}  // namespace
}  // namespace engine
