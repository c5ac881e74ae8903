// Scripts of the scene content itself: the chase camera, the autopilot switch, the on-screen
// driving buttons and the small helpers that keep captions and choices readable.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace engine {
class Graphic;
class Outline;
class TruckPhysics;
}  // namespace engine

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

// Keeps a caption readable on a button whose colour changes: dark on a light button, white on a
// dark one. It sits on the caption; the button's image is its parent's.
class ContrastCaption : public engine::Script {
 public:
  void Update() override;
};

// Hides the on-screen steering buttons while the on-screen wheel steers in their place.
class WheelHidesSteeringButtons : public engine::Script {
 public:
  std::vector<engine::Ref<engine::SceneObject>> buttons;
  void Update() override;
};

// Marks the chosen one of a group of choices with a frame around it (an outline, switched on).
// A choice counts as chosen while its `sign` graphic has the colour that the menu gives a choice
// it makes.
class ChoiceMark : public engine::Script {
 public:
  struct Choice {
    engine::Ref<engine::Graphic> sign;
    engine::Ref<engine::Outline> frame;
  };
  std::vector<Choice> choices;
  engine::Color chosen;
  void Update() override;
};

// Which part of the driving input an on-screen button holds while pressed.
enum class DriveButton { kLeft, kRight, kGas, kBrake };

// Points the game's scripted "tap" and the window's pointer at the driving input.
void HoldDriveInput(DriveButton button, bool held);

}  // namespace scenes
