// The level descriptions of assets/levels.json, and the road centrelines built from them.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/road.h"

namespace scenes {

struct RoadSegment {
  enum class Type { kStraight, kCurve } type = Type::kStraight;
  float length = 0;  // straight: metres along the road
  float angle = 0;   // curve: degrees of heading change, positive to the right
  float radius = 0;  // curve: metres
  float grade = 0;   // rise per metre along the road
};

struct LevelData {
  int level = 0;
  int vehicle = 1;     // 1 to 5, the menu page
  int time_limit = 0;  // seconds
  int boxes = 0;
  float road_width = 8;
  std::vector<RoadSegment> segments;
};

class LevelDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads every level from the JSON text; throws LevelDataError naming the level and field.
std::vector<LevelData> ParseLevels(const std::string& json_text);
// The levels of assets/levels.json, read once per process.
const std::vector<LevelData>& GameLevels();

// The road of a level from the origin heading +z; curves bank towards their inside.
engine::RoadPath BuildRoadPath(const LevelData& level);
// Total length of the road in metres.
float RoadLength(const std::vector<RoadSegment>& segments);

}  // namespace scenes
