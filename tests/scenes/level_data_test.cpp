// The level descriptions and the roads built from them.
#include <gtest/gtest.h>

#include "scenes/level_data.h"

namespace scenes {
namespace {

TEST(LevelData, TheGameHas25LevelsOfRisingDifficulty) {
  const auto& levels = GameLevels();
  ASSERT_EQ(levels.size(), 25u);
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelData& l = levels[i];
    EXPECT_EQ(l.vehicle, static_cast<int>(i) / 5 + 1) << "level " << l.level;
    EXPECT_GT(l.time_limit, 0);
    if (i == 0) continue;
    const LevelData& prev = levels[i - 1];
    EXPECT_GE(l.boxes, prev.boxes) << "level " << l.level;
    EXPECT_LE(l.road_width, prev.road_width) << "level " << l.level;
  }
  EXPECT_GT(RoadLength(levels[24].segments), 2 * RoadLength(levels[0].segments));
}

TEST(LevelData, CentrelineFollowsStraightsCurvesAndGrades) {
  std::vector<RoadSegment> road = {
      {RoadSegment::Type::kStraight, 10, 0, 0, 0.1f},
      {RoadSegment::Type::kCurve, 0, 90, 20, 0},
  };
  auto points = BuildCentreline(road, 1.0f);
  EXPECT_NEAR(points[10].z, 10, 1e-4);
  EXPECT_NEAR(points[10].y, 1, 1e-4);
  // A right turn of 90 degrees on radius 20 ends 20 to the right and 20 further on.
  const auto& end = points.back();
  EXPECT_NEAR(end.x, 20, 0.05);
  EXPECT_NEAR(end.z, 30, 0.05);
  float length = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    engine::Vec3 d = points[i] - points[i - 1];
    length += std::sqrt(d.x * d.x + d.z * d.z);
  }
  EXPECT_NEAR(length, RoadLength(road), 0.01);
}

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
