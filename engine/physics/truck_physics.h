// The truck's vehicle physics: a raycast vehicle (chassis, four wheels with suspension, engine,
// brakes, steering) over the RigidBody of its object, the cargo bed that loose boxes ride on,
// and the two global settings the game writes: the handling mode and the steering input.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/physics/autopilot.h"
#include "engine/physics/physics.h"

namespace engine {

namespace detail {
struct VehicleRig;
}
}  // namespace engine
class btRigidBody;
namespace engine {

// Simulation keeps the rear tyres' grip; Drift takes much of it away so the rear slides out in
// curves.
enum class HandlingMode { Simulation, Drift };
// Where the steering comes from: the on-screen wheel's angle, the device tilt, or the left and
// right buttons (InputState::wheel_angle_deg, tilt and steer).
enum class SteeringInput { Wheel, Tilt, Buttons };

// One vehicle of the menu's pages: size, power and cargo bed. Lengths in metres, along the
// vehicle's own axes (x right, y up, z forward); the object's pivot is the frame's centre, which
// is also the centre of mass.
struct VehiclePreset {
  std::string name;
  float mass_kg = 1800;
  // The frame under cab and bed.
  float frame_width = 1.9f, frame_height = 0.5f;
  // The cab at the front; its roof is the bed's headboard.
  float cab_length = 1.7f, cab_height = 0.85f;
  // The bed behind the cab: floor on top of the frame, low rails on both sides and the tail.
  float bed_length = 2.6f, bed_width = 1.8f, floor_thickness = 0.1f, rail_height = 0.18f;
  float rail_thickness = 0.08f;
  float bed_friction = 0.9f;
  // Wheels and suspension.
  float wheel_radius = 0.42f, wheel_width = 0.3f;
  float wheelbase = 3.0f, track_width = 1.7f;
  float suspension_rest_m = 0.35f, suspension_travel_m = 0.25f;
  float suspension_stiffness = 30;  // per unit of mass, so heavier trucks sit the same
  float grip = 1.2f;                // tyre friction, both axles
  float drift_rear_grip = 0.6f;     // rear tyres in the drift handling mode
  // Drive.
  float engine_force_n = 7000;  // rear-wheel drive, at full throttle
  // All wheels together, at full brake: about 0.6 g, which leaves the tyres grip to steer.
  float brake_force_n = 11000;
  float max_steer_deg = 32;
  float max_speed_ms = 28;
  float drag = 0.4f;  // N per (m/s)^2
  // The cargo the bed is laid out for: boxes per row across the bed, rows along it, layers.
  float box_size_m = 0.7f, box_mass_kg = 20, box_friction = 0.8f;
  int cargo_columns = 2, cargo_rows = 3, cargo_layers = 2;

  float length() const { return cab_length + bed_length + rail_thickness; }
  // The bed floor's top, above the pivot.
  float floor_top() const { return frame_height * 0.5f + floor_thickness; }
  int cargo_capacity() const { return cargo_columns * cargo_rows * cargo_layers; }
};

// The five vehicles, one per menu page (1 to 5); other pages give the first.
const VehiclePreset& VehiclePresetForPage(int page);
constexpr int kVehiclePresetCount = 5;

struct Pose {
  Vec3 position;
  Quat rotation;
};

class TruckPhysics : public Component {
 public:
  explicit TruckPhysics(VehiclePreset preset = VehiclePresetForPage(1));
  // Copies the preset and the autopilot's path; a copy builds its own vehicle.
  TruckPhysics(const TruckPhysics& other);
  ~TruckPhysics() override;

  // --- global settings, shared by every truck; a test host resets them ---
  static HandlingMode handling_mode();
  static void SetHandlingMode(HandlingMode mode);
  static SteeringInput steering_input();
  static void SetSteeringInput(SteeringInput input);
  // The menu's two flags: the wheel flag wins over the tilt flag; with both off, buttons.
  static void SetSteeringFlags(bool wheel, bool tilt);
  static bool wheel_flag() { return steering_input() == SteeringInput::Wheel; }
  static bool tilt_flag() { return steering_input() == SteeringInput::Tilt; }
  // The on-screen wheel's angle that gives full lock, and the tilt that does.
  static constexpr float kWheelFullLockDeg = 180;
  static constexpr float kTiltFullLock = 0.6f;

  const VehiclePreset& preset() const { return preset_; }

  // --- driving ---
  // From now on the autopilot drives along `path` instead of the player's input.
  void EngageAutopilot(std::vector<Vec3> path, AutopilotOptions options = {});
  void DisengageAutopilot();
  const Autopilot* autopilot() const { return autopilot_ ? &*autopilot_ : nullptr; }
  // The controls applied in the last step, after smoothing and the limits.
  DriveControls controls() const { return controls_; }
  // The autopilot's view of this vehicle.
  AutopilotVehicle autopilot_vehicle() const;

  // --- state ---
  // Speed along the chassis' forward axis, m/s (negative when reversing).
  float forward_speed() const;
  Vec3 velocity() const;
  // Angle between the rear axle's velocity and the heading, degrees; 0 below 1 m/s.
  float rear_slip_angle_deg() const;
  Pose chassis_pose() const;
  // Wheels: 0 front left, 1 front right, 2 rear left, 3 rear right.
  static constexpr int kWheelCount = 4;
  Pose wheel_pose(int wheel) const;
  bool wheel_in_contact(int wheel) const;
  float steer_angle_deg() const;
  // The front wheels' angle that the player's full steering gives at `speed_ms`.
  float SteerLockDeg(float speed_ms) const;
  // Whether a world point lies over the bed, between its rails and above its floor.
  bool IsOnBed(Vec3 world_point) const;
  // Objects (wheel meshes) that follow a wheel's pose after every step.
  void SetWheelObject(int wheel, SceneObject* object);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct detail::PhysicsImpl;
  void BuildRig(detail::PhysicsImpl& impl);
  void ReleaseRig();
  detail::PhysicsRecord* rig_record() const;
  void BeforeStep(float dt);
  void AfterStep();
  DriveControls ReadPlayerInput(float dt);
  // The lock of the moment as a share of the full lock, and the limits every driver's
  // controls pass: the steering within that lock, the brake built up over its ramp.
  float LockShare() const;
  DriveControls Limit(DriveControls c, float dt);
  void Apply(const DriveControls& c, float dt);
  // The share of the engine's force the rear tyres are given.
  float Traction() const;
  void AssistDrift(btRigidBody& chassis);
  // Draws the body's yaw toward the turn the front wheels ask for (simulation handling).
  void SteadyYaw(btRigidBody& chassis, const DriveControls& c);
  AutopilotPose CurrentPose() const;

  VehiclePreset preset_;
  std::optional<Autopilot> autopilot_;
  std::vector<Vec3> autopilot_path_;
  AutopilotOptions autopilot_options_;
  DriveControls controls_;
  float player_steer_ = 0;
  float brake_ = 0;
  std::array<Pose, kWheelCount> wheel_poses_{};
  std::array<bool, kWheelCount> wheel_contacts_{};
  std::array<Ref<SceneObject>, kWheelCount> wheel_objects_{};
  // Runtime state.
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<detail::VehicleRig> rig_;
  bool warned_ = false;
};

// A truck object of this preset: frame, cab, bed and rails as box colliders on one RigidBody,
// and its TruckPhysics, standing on its wheels at `position` (the ground point under its centre)
// and heading `heading_deg` (0 along +z, 90 along +x).
SceneObject& BuildTruck(Engine& engine, const VehiclePreset& preset, Vec3 ground_position,
                        float heading_deg, std::string name = "truck");

// Loose boxes on the truck's bed, up to its capacity: the floor fills first, front row to tail,
// and only a full floor is stacked on.
// Each is its own object with a RigidBody and a BoxCollider, moving with the truck.
std::vector<SceneObject*> LoadCargo(Engine& engine, const TruckPhysics& truck, int count,
                                    const std::string& name_prefix = "box");

}  // namespace engine
