/*
 * Turns the level file into checked descriptions and those into roads. The first request for the
 * levels reads and parses the file; a failure throws, so callers get the complete list or none.
 * The road path and the road length are both worked out from the same segments.
 */
#include "scenes/level_data.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/settings.h"

namespace scenes {
namespace {

// The level serves only the error message; "level" itself is read with 0 because its number is not
// known yet.
float Number(const nlohmann::json& o, const char* key, int level) {
  if (!o.contains(key) || !o.at(key).is_number())
    throw LevelDataError("level " + std::to_string(level) + ": \"" + key + "\" must be a number");
  return o.at(key).get<float>();
}

float SegmentLength(const RoadSegment& s) {
  // Arc length is the angle in radians times the radius, and the sign only tells the direction: 90
  // or -90 degrees at a radius of 20 m both give about 31.4 m.
  return s.type == RoadSegment::Type::kStraight
             ? s.length
             : std::fabs(s.angle) * engine::math::kDeg2Rad * s.radius;
}

}  // namespace

std::vector<LevelData> ParseLevels(const std::string& json_text) {
  nlohmann::json doc = engine::Settings::Parse(json_text, "levels.json");
  if (!doc.contains("levels") || !doc["levels"].is_array())
    throw LevelDataError("levels.json: \"levels\" must be an array");
  std::vector<LevelData> levels;
  for (const auto& l : doc["levels"]) {
    LevelData d;
    // The casts cut fractions off, so a time limit of 90.9 becomes 90.
    d.level = static_cast<int>(Number(l, "level", 0));
    d.vehicle = static_cast<int>(Number(l, "vehicle", d.level));
    d.time_limit = static_cast<int>(Number(l, "time_limit", d.level));
    d.boxes = static_cast<int>(Number(l, "boxes", d.level));
    d.road_width = Number(l, "road_width", d.level);
    if (d.vehicle < 1 || d.vehicle > 5 || d.time_limit < 0 || d.boxes < 0 || d.road_width <= 0)
      throw LevelDataError("level " + std::to_string(d.level) + ": a value is out of range");
    if (!l.contains("segments") || !l["segments"].is_array())
      throw LevelDataError("level " + std::to_string(d.level) + ": \"segments\" must be an array");
    for (const auto& s : l["segments"]) {
      RoadSegment seg;
      // A missing type takes the default and ends in the unknown-type error below.
      std::string type = s.value("type", "");
      if (type == "straight") {
        seg.type = RoadSegment::Type::kStraight;
        seg.length = Number(s, "length", d.level);
      } else if (type == "curve") {
        seg.type = RoadSegment::Type::kCurve;
        seg.angle = Number(s, "angle", d.level);
        seg.radius = Number(s, "radius", d.level);
      } else {
        throw LevelDataError("level " + std::to_string(d.level) + ": unknown segment type \"" +
                             type + "\"");
      }
      seg.grade = Number(s, "grade", d.level);
      d.segments.push_back(seg);
    }
    levels.push_back(std::move(d));
  }
  // Entry i must hold level i + 1, which refuses gaps, duplicates and swaps alike: levels 1, 3
  // fail at i = 1, where 2 is expected.
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i].level != static_cast<int>(i) + 1)
      throw LevelDataError("levels.json: levels must be numbered 1, 2, 3 ... in order");
  return levels;
}

const std::vector<LevelData>& GameLevels() {
  // If the initialiser throws, the static counts as not yet built, and the next call reads the
  // file again.
  static const std::vector<LevelData> levels = [] {
    auto path = engine::AssetDir() / "levels.json";
    std::ifstream in(path);
    if (!in) throw LevelDataError(path.string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return ParseLevels(text.str());
  }();
  return levels;
}

float RoadLength(const std::vector<RoadSegment>& segments) {
  float total = 0;
  for (const auto& s : segments) total += SegmentLength(s);
  return total;
}

engine::RoadPath BuildRoadPath(const LevelData& level) {
  constexpr float kBankDeg = 4;
  // The last argument is the point spacing in metres. The level scene's kPointSpacing must match
  // it, since it turns distances into route points: 6 m at the start is 3 points.
  engine::RoadPath path({0, 0, 0}, 0, level.road_width, 2.0f);
  for (const auto& s : level.segments) {
    if (s.type == RoadSegment::Type::kStraight) {
      path.Straight(s.length, s.grade);
    } else {
      // The bank takes its sign from the angle: 4 degrees for a right curve, -4 for a left one.
      path.Curve(s.radius, s.angle, s.grade, s.angle > 0 ? kBankDeg : -kBankDeg);
    }
  }
  return path;
}

}  // namespace scenes
