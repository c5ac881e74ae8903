// Scripts of the scene content itself: the chase camera, the autopilot switch and the on-screen
// driving buttons.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace engine {
class TruckPhysics;
}

namespace scenes {

// Keeps the camera behind and above its target, looking at it.
class ChaseCamera : public engine::Script {
 public:
  engine::Ref<engine::SceneObject> target;
  float distance = 10;
  float height = 4.5f;
  float smooth_time = 0.25f;

  void Start() override;
  // After the truck has moved this frame.
  void Update() override;

 private:
  void Place(bool at_once);
  engine::Vec3 velocity_;
};

// Hands the truck to the autopilot while the input asks for it, along the level's road.
class AutopilotSwitch : public engine::Script {
 public:
  std::vector<engine::Vec3> path;
  void Update() override;
};

// An ambient vehicle of the menu, just cloned at its fixed point, moves onto the menu road: into
// its lane, as far behind the moving group (tagged "car") along the road as the point lies behind
// the world's origin, and turned to climb with the road.
class RoadTraffic : public engine::Script {
 public:
  float lane_x = -3;
  float surface_y = 0;
  void Awake() override;
};

// Which part of the driving input an on-screen button holds while pressed.
enum class DriveButton { kLeft, kRight, kGas, kBrake };

// Points the game's scripted "tap" and the window's pointer at the driving input.
void HoldDriveInput(DriveButton button, bool held);

}  // namespace scenes
