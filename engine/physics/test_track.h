// A small proving ground for the physics tests and benchmarks: a flat start, a slope up and
// down, a banked right-hand curve, a finish trigger named "finish" and a run-out, over a wide
// ground plane, with a truck at the start and boxes on its bed.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/physics/road.h"
#include "engine/physics/truck_physics.h"

namespace engine {

struct TestTrackOptions {
  int vehicle_page = 1;
  int boxes = 4;
  std::string truck_tag = "Player";
  std::string box_tag = "kutular";
};

struct TestTrack {
  Ref<SceneObject> truck;
  Ref<TruckPhysics> truck_physics;
  std::vector<Ref<SceneObject>> boxes;
  Ref<SceneObject> road, ground, finish;
  RoadPath road_path;
  // The autopilot's path: the road's centreline from the start to the end of the run-out.
  std::vector<Vec3> path;
  float finish_distance_m = 0;  // along the road, horizontally

  // Boxes still lying over the truck's bed.
  int BoxesOnBed() const;
};

TestTrack BuildTestTrack(Engine& engine, const TestTrackOptions& options = {});

}  // namespace engine
