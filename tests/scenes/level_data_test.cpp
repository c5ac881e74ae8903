// The level descriptions and the roads built from them.
#include "scenes/level_data.h"

#include <gtest/gtest.h>

#include "engine/physics/truck_physics.h"

namespace scenes {
namespace {

// The table must hold exactly 25 entries before the loop and the final comparison index it, hence
// the ASSERT.
TEST(LevelData, TheGameHas25LevelsOfRisingDifficulty) {
  const auto& levels = GameLevels();
  ASSERT_EQ(levels.size(), 25u);
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelData& l = levels[i];
    // Five levels in a row share a truck: indices 0 to 4 expect vehicle 1, index 24 expects 24 / 5
    // + 1 = 5.
    EXPECT_EQ(l.vehicle, static_cast<int>(i) / 5 + 1) << "level " << l.level;
    EXPECT_GT(l.time_limit, 0);
    // Every box stands on the bed's floor: no level rides a layer above the rails.
    const engine::VehiclePreset& truck = engine::VehiclePresetForPage(l.vehicle);
    EXPECT_LE(l.boxes, truck.cargo_columns * truck.cargo_rows) << "level " << l.level;
    // The first level has no predecessor, and i - 1 would wrap around for an unsigned zero.
    if (i == 0) continue;
    const LevelData& prev = levels[i - 1];
    EXPECT_GE(l.boxes, prev.boxes) << "level " << l.level;
    EXPECT_LE(l.road_width, prev.road_width) << "level " << l.level;
  }
  EXPECT_GT(RoadLength(levels[24].segments), 2 * RoadLength(levels[0].segments));
}

// The 10 of straight plus the curve's 20 forward give z = 30, and the length is about 10 + 31.4 =
// 41.4. The curve has grade 0, so the height comes from the straight.
TEST(LevelData, TheRoadFollowsStraightsCurvesAndGrades) {
  LevelData level;
  level.road_width = 8;
  level.segments = {
      {RoadSegment::Type::kStraight, 10, 0, 0, 0.1f},
      {RoadSegment::Type::kCurve, 0, 90, 20, 0},
  };
  engine::RoadPath path = BuildRoadPath(level);
  EXPECT_NEAR(path.length_m(), RoadLength(level.segments), 0.05);
  // A right turn of 90 degrees on radius 20 ends 20 to the right and 20 further on.
  EXPECT_NEAR(path.end().x, 20, 0.1);
  EXPECT_NEAR(path.end().z, 30, 0.1);
  EXPECT_NEAR(path.heading_deg(), 90, 0.1);
  EXPECT_GT(path.end().y, 0.5) << "the grade climbs";
}

// Parsing must throw LevelDataError for each input. Returning normally reaches ADD_FAILURE, and
// the message is matched as a substring, so wording around the expected part may change freely.
TEST(LevelData, BadDescriptionsNameTheLevelAndField) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"levels": 3})", "\"levels\" must be an array"},
      {R"({"levels": [{"level": 1, "vehicle": 1, "time_limit": 60, "boxes": 2,
           "road_width": 8, "segments": [{"type": "loop", "grade": 0}]}]})",
       "level 1: unknown segment type \"loop\""},
      {R"({"levels": [{"level": 1, "vehicle": 9, "time_limit": 60, "boxes": 2,
           "road_width": 8, "segments": []}]})",
       "level 1: a value is out of range"},
      {R"({"levels": [{"level": 1, "vehicle": 1, "boxes": 2, "road_width": 8,
           "segments": []}]})",
       "level 1: \"time_limit\" must be a number"},
  };
  for (const auto& c : cases) {
    try {
      ParseLevels(c.json);
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const LevelDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace scenes
