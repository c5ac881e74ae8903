#include "engine/physics/truck_physics.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/physics/world_impl.h"

namespace engine {

using detail::FromBt;
using detail::ToBt;

namespace {

constexpr float kGravity = 9.81f;
// Below this speed the brake pedal reverses (player input only) and an idle truck holds still.
constexpr float kStandstill = 0.5f;
constexpr float kReverseSpeed = 5.0f;
constexpr float kReverseForceShare = 0.5f;
// Rolling resistance while coasting, as a share of the weight.
constexpr float kRollingResistance = 0.015f;
constexpr float kHoldShare = 0.5f;
// Steering speed of the player's controls, in full ranges per second. The buttons (and the
// keys) turn the wheels more slowly at speed, so a short tap there is a small correction.
constexpr float kButtonSteerRate = 2.0f;
constexpr float kButtonSteerRateAtSpeed = 1.4f;
constexpr float kButtonRateFallsFrom = 4, kButtonRateFallsTo = 14;  // m/s
constexpr float kButtonReturnRate = 4.0f;
constexpr float kButtonReturnRateAtSpeed = 1.2f;
constexpr float kButtonCounterRate = 4.0f;
constexpr float kWheelSteerRate = 8.0f;
constexpr float kTiltSteerRate = 5.0f;
constexpr float kTiltDeadZone = 0.04f;
// At speed the lock shrinks so that a full lock turns the truck no harder than this sideways
// acceleration, which loose boxes on the bed ride through (the tyres could hold much more);
// never below this many degrees, so a slow truck can still be put straight.
constexpr float kLockLateralAccel = 5.5f;
constexpr float kMinLockDeg = 1.0f;
constexpr float kDriftMinLockShare = 0.25f;
// The brake builds to its full force over this long and lets go at once, so a tap of an
// all-or-nothing brake key is a light brake.
constexpr float kBrakeRampS = 0.7f;
constexpr float kFrontBrakeShare = 0.65f;
// The drive falls from full at this rear slip angle to its least share at the next.
constexpr float kTractionFromDeg = 2.5f, kTractionNoneDeg = 6;
constexpr float kTractionLeast = 0.1f;
// How strongly the body's yaw is drawn toward the turn the front wheels ask for, per second.
constexpr float kSteadyYawRate = 4;
// Drift assist: yaw damping that starts at this rear slip angle and is full this much later,
// taking out this share of the yaw rate per second.
constexpr float kDriftAssistFromDeg = 12;
constexpr float kDriftAssistFullDeg = 15;
constexpr float kDriftAssistRate = 3;

struct GlobalSettings {
  HandlingMode handling = HandlingMode::Simulation;
  SteeringInput steering = SteeringInput::Buttons;
};

GlobalSettings& Globals() {
  static GlobalSettings settings;
  return settings;
}

[[maybe_unused]] const bool kGlobalsReset = RegisterStaticReset([] { Globals() = {}; });

float Approach(float current, float target, float max_delta) {
  if (target > current) return std::min(target, current + max_delta);
  return std::max(target, current - max_delta);
}

// Wheel rays hit everything solid except the truck's own chassis.
struct ChassisRaycaster : btVehicleRaycaster {
  ChassisRaycaster(btDynamicsWorld* world, const btCollisionObject* chassis)
      : world_(world), chassis_(chassis) {}
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    detail::ClosestSolidHit hit(from, to, chassis_);
    world_->rayTest(from, to, hit);
    if (!hit.hasHit()) return nullptr;
    result.m_hitPointInWorld = hit.m_hitPointWorld;
    result.m_hitNormalInWorld = hit.m_hitNormalWorld.normalized();
    result.m_distFraction = hit.m_closestHitFraction;
    return const_cast<btCollisionObject*>(hit.m_collisionObject);
  }
  btDynamicsWorld* world_;
  const btCollisionObject* chassis_;
};

}  // namespace

namespace detail {
struct VehicleRig {
  PhysicsRecord* record = nullptr;
  btDiscreteDynamicsWorld* world = nullptr;
  std::unique_ptr<ChassisRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  btRigidBody* chassis() const { return record->rigid(); }
};
}  // namespace detail

// --- global settings ---

HandlingMode TruckPhysics::handling_mode() { return Globals().handling; }
void TruckPhysics::SetHandlingMode(HandlingMode mode) { Globals().handling = mode; }
SteeringInput TruckPhysics::steering_input() { return Globals().steering; }
void TruckPhysics::SetSteeringInput(SteeringInput input) { Globals().steering = input; }
void TruckPhysics::SetSteeringFlags(bool wheel, bool tilt) {
  Globals().steering = wheel  ? SteeringInput::Wheel
                       : tilt ? SteeringInput::Tilt
                              : SteeringInput::Buttons;
}

// --- component ---

TruckPhysics::TruckPhysics(VehiclePreset preset) : preset_(std::move(preset)) {}

TruckPhysics::TruckPhysics(const TruckPhysics& other)
    : Component(other),
      preset_(other.preset_),
      autopilot_path_(other.autopilot_path_),
      autopilot_options_(other.autopilot_options_) {
  if (other.autopilot_) EngageAutopilot(autopilot_path_, autopilot_options_);
}

TruckPhysics::~TruckPhysics() {
  if (world_) world_->impl().RemoveVehicle(*this);
}

void TruckPhysics::OnEnable() {
  world_ = &game_object().engine().Module<PhysicsWorld>();
  world_->impl().AddVehicle(*this);
}

void TruckPhysics::OnDisable() {
  if (!world_) return;
  world_->impl().RemoveVehicle(*this);
  world_ = nullptr;
}

AutopilotVehicle TruckPhysics::autopilot_vehicle() const {
  AutopilotVehicle v;
  v.wheelbase_m = preset_.wheelbase;
  v.max_steer_deg = preset_.max_steer_deg;
  v.mass_kg = preset_.mass_kg;
  v.engine_force_n = preset_.engine_force_n;
  v.brake_force_n = preset_.brake_force_n;
  v.drag = preset_.drag;
  v.max_speed_ms = preset_.max_speed_ms;
  v.length_m = preset_.length() + preset_.wheel_radius;  // the front tyres stand out a little
  return v;
}

void TruckPhysics::EngageAutopilot(std::vector<Vec3> path, AutopilotOptions options) {
  autopilot_path_ = std::move(path);
  autopilot_options_ = options;
  autopilot_.emplace(autopilot_path_, autopilot_vehicle(), autopilot_options_);
}

void TruckPhysics::DisengageAutopilot() { autopilot_.reset(); }

void TruckPhysics::SetWheelObject(int wheel, SceneObject* object) {
  if (wheel < 0 || wheel >= kWheelCount) return;
  wheel_objects_[wheel] = object;
}

// --- the Bullet vehicle ---

void TruckPhysics::BuildRig(detail::PhysicsImpl& impl) {
  RigidBody* body = game_object().GetComponent<RigidBody>();
  detail::PhysicsRecord* record = body ? detail::PhysicsImpl::RecordOf(*body) : nullptr;
  if (!record) {
    if (!warned_)
      Log::Line("TruckPhysics on " + game_object().name() +
                " needs an enabled RigidBody on the same object; the truck does not drive");
    warned_ = true;
    return;
  }
  auto rig = std::make_unique<detail::VehicleRig>();
  rig->record = record;
  rig->world = impl.bt_world.get();
  rig->raycaster = std::make_unique<ChassisRaycaster>(rig->world, record->rigid());

  const VehiclePreset& p = preset_;
  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = p.suspension_stiffness;
  // Damping per unit of mass, as the stiffness: about 0.4 (compression) and 0.6 (rebound) of
  // the critical value for a wheel carrying a quarter of the truck.
  tuning.m_suspensionCompression = 0.4f * std::sqrt(p.suspension_stiffness);
  tuning.m_suspensionDamping = 0.6f * std::sqrt(p.suspension_stiffness);
  tuning.m_maxSuspensionTravelCm = p.suspension_travel_m * 100;
  tuning.m_frictionSlip = p.grip;
  tuning.m_maxSuspensionForce = p.mass_kg * kGravity * 2;
  rig->vehicle = std::make_unique<btRaycastVehicle>(tuning, record->rigid(), rig->raycaster.get());
  rig->vehicle->setCoordinateSystem(0, 1, 2);
  const btVector3 down(0, -1, 0), axle(-1, 0, 0);
  const float y = -p.frame_height * 0.5f;
  for (int i = 0; i < kWheelCount; ++i) {
    const bool front = i < 2;
    const float x = (i % 2 == 0 ? -0.5f : 0.5f) * p.track_width;
    const float z = (front ? 0.5f : -0.5f) * p.wheelbase;
    btWheelInfo& w = rig->vehicle->addWheel(btVector3(x, y, z), down, axle, p.suspension_rest_m,
                                            p.wheel_radius, tuning, front);
    // Side forces act lower than they would, so the truck leans in curves without rolling over.
    w.m_rollInfluence = 0.1f;
  }
  record->rigid()->setActivationState(DISABLE_DEACTIVATION);
  rig->world->addAction(rig->vehicle.get());
  rig_ = std::move(rig);
  AfterStep();
}

void TruckPhysics::ReleaseRig() {
  if (!rig_) return;
  rig_->world->removeAction(rig_->vehicle.get());
  rig_.reset();
}

detail::PhysicsRecord* TruckPhysics::rig_record() const { return rig_ ? rig_->record : nullptr; }

AutopilotPose TruckPhysics::CurrentPose() const {
  const btTransform& t = rig_->chassis()->getWorldTransform();
  AutopilotPose pose;
  pose.position = FromBt(t.getOrigin());
  pose.forward = FromBt(t.getBasis().getColumn(2));
  pose.up = FromBt(t.getBasis().getColumn(1));
  pose.velocity = FromBt(rig_->chassis()->getLinearVelocity());
  return pose;
}

DriveControls TruckPhysics::ReadPlayerInput(float dt) {
  const InputState& in = world_->engine().input();
  float target = 0, rate = kButtonSteerRate;
  switch (steering_input()) {
    case SteeringInput::Wheel:
      target = in.wheel_angle_deg / kWheelFullLockDeg;
      rate = kWheelSteerRate;
      break;
    case SteeringInput::Tilt: {
      float tilt = std::fabs(in.tilt) < kTiltDeadZone ? 0.0f : in.tilt;
      target = tilt / kTiltFullLock;
      rate = kTiltSteerRate;
      break;
    }
    case SteeringInput::Buttons: {
      target = in.steer;
      // Buttons are all or nothing: the wheels turn in gradually, and the other button brings
      // them back quickly. Let go at speed, they come back about as gradually as they went in,
      // so taps build up a turn through a bend instead of each one springing back.
      const float fall = std::clamp((std::fabs(forward_speed()) - kButtonRateFallsFrom) /
                                        (kButtonRateFallsTo - kButtonRateFallsFrom),
                                    0.0f, 1.0f);
      if (target * player_steer_ < 0)
        rate = kButtonCounterRate;
      else if (std::fabs(target) < std::fabs(player_steer_))
        rate = kButtonReturnRate + (kButtonReturnRateAtSpeed - kButtonReturnRate) * fall;
      else
        rate = kButtonSteerRate + (kButtonSteerRateAtSpeed - kButtonSteerRate) * fall;
      break;
    }
  }
  target = std::clamp(std::isfinite(target) ? target : 0.0f, -1.0f, 1.0f);
  player_steer_ = Approach(player_steer_, target, rate * dt);

  // The player's full steering is the lock of the moment.
  DriveControls c;
  c.throttle = math::Clamp01(std::isfinite(in.throttle) ? in.throttle : 0.0f);
  c.brake = math::Clamp01(std::isfinite(in.brake) ? in.brake : 0.0f);
  c.steer = player_steer_ * LockShare();
  return c;
}

void TruckPhysics::Apply(const DriveControls& c, float dt) {
  btRaycastVehicle& v = *rig_->vehicle;
  btRigidBody& chassis = *rig_->chassis();
  const VehiclePreset& p = preset_;
  const float speed = forward_speed();
  float engine = 0, brake = 0;
  if (c.throttle > 0 && c.throttle >= c.brake) {
    if (speed < p.max_speed_ms) engine = c.throttle * p.engine_force_n * Traction();
  } else if (c.brake > 0) {
    if (speed > kStandstill || autopilot_)
      brake = c.brake * p.brake_force_n;
    else if (speed > -kReverseSpeed)
      engine = -c.brake * p.engine_force_n * kReverseForceShare;
  }
  if (engine == 0 && brake == 0)
    brake =
        p.mass_kg * kGravity * (std::fabs(speed) < kStandstill ? kHoldShare : kRollingResistance);
  for (int i = 0; i < kWheelCount; ++i) {
    const bool front = i < 2;
    v.applyEngineForce(front ? 0.0f : engine * 0.5f, i);
    // Bullet's brake is the most impulse a wheel may take in one step. The front axle takes
    // the larger share, as the weight moves forward under braking: rear wheels that lock first
    // would swing the truck round.
    const float share = (front ? kFrontBrakeShare : 1 - kFrontBrakeShare) * 0.5f;
    v.setBrake(engine != 0 ? 0.0f : brake * share * dt, i);
    if (front) v.setSteeringValue(c.steer * p.max_steer_deg * math::kDeg2Rad, i);
    v.getWheelInfo(i).m_frictionSlip =
        !front && handling_mode() == HandlingMode::Drift ? p.drift_rear_grip : p.grip;
  }
  const btVector3 vel = chassis.getLinearVelocity();
  chassis.applyCentralForce(-vel * vel.length() * p.drag);
  if (handling_mode() == HandlingMode::Drift)
    AssistDrift(chassis);
  else
    SteadyYaw(chassis, c);
}

void TruckPhysics::SteadyYaw(btRigidBody& chassis, const DriveControls& c) {
  // In the simulation handling the tyres hold the truck to the turn its front wheels ask for:
  // the body's yaw is drawn toward it, so a late correction is not swung into a weave. Only on
  // the ground: a truck in the air turns as it will.
  if (std::count(wheel_contacts_.begin(), wheel_contacts_.end(), true) < 3) return;
  const btVector3 up = chassis.getWorldTransform().getBasis().getColumn(1);
  const float yaw_rate = chassis.getAngularVelocity().dot(up);
  const float inv_inertia = chassis.getInvInertiaDiagLocal().y();
  if (inv_inertia <= 0) return;
  const float delta = c.steer * preset_.max_steer_deg * math::kDeg2Rad;
  const float wanted = forward_speed() * std::tan(delta) / preset_.wheelbase;
  chassis.applyTorque(-up * ((yaw_rate - wanted) / inv_inertia * kSteadyYawRate));
}

float TruckPhysics::Traction() const {
  // Full throttle in a bend would spin the driven rear wheels and swing the truck round; in
  // the simulation handling the drive gives way as the rear starts to slide.
  if (handling_mode() == HandlingMode::Drift) return 1;
  const float slip = rear_slip_angle_deg();
  return std::clamp(1 - (slip - kTractionFromDeg) / (kTractionNoneDeg - kTractionFromDeg),
                    kTractionLeast, 1.0f);
}

void TruckPhysics::AssistDrift(btRigidBody& chassis) {
  // With its weak rear grip the truck would spin at the first full lock; past a modest slide
  // the yaw is damped so the slide can be held and caught.
  const float slip = rear_slip_angle_deg();
  if (slip < kDriftAssistFromDeg) return;
  const btVector3 up = chassis.getWorldTransform().getBasis().getColumn(1);
  const float yaw_rate = chassis.getAngularVelocity().dot(up);
  const float inv_inertia = chassis.getInvInertiaDiagLocal().y();
  if (inv_inertia <= 0) return;
  const float strength = std::min(1.0f, (slip - kDriftAssistFromDeg) / kDriftAssistFullDeg);
  chassis.applyTorque(-up * (yaw_rate / inv_inertia * kDriftAssistRate * strength));
}

void TruckPhysics::BeforeStep(float dt) {
  if (!rig_) return;
  // The autopilot's controls reach the wheels the way the player's do.
  controls_ = Limit(autopilot_ ? autopilot_->Update(CurrentPose(), dt) : ReadPlayerInput(dt), dt);
  Apply(controls_, dt);
}

void TruckPhysics::AfterStep() {
  if (!rig_) return;
  for (int i = 0; i < kWheelCount; ++i) {
    // Updating the wheel's transform clears Bullet's contact flag, so read it first.
    wheel_contacts_[i] = rig_->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
    rig_->vehicle->updateWheelTransform(i, false);
    const btTransform& t = rig_->vehicle->getWheelTransformWS(i);
    wheel_poses_[i] = {FromBt(t.getOrigin()), FromBt(t.getRotation())};
    if (SceneObject* o = wheel_objects_[i].Get())
      o->transform().SetPositionAndRotation(wheel_poses_[i].position, wheel_poses_[i].rotation);
  }
}

// --- state ---

float TruckPhysics::forward_speed() const {
  if (!rig_) return Vec3::Dot(velocity(), attached() ? transform().forward() : Vec3::Forward());
  const btRigidBody& b = *rig_->chassis();
  return b.getLinearVelocity().dot(b.getWorldTransform().getBasis().getColumn(2));
}

Vec3 TruckPhysics::velocity() const {
  if (rig_) return FromBt(rig_->chassis()->getLinearVelocity());
  // Not built yet (before the first step): the body's own setting.
  const RigidBody* body = attached() ? game_object().GetComponent<RigidBody>() : nullptr;
  return body ? body->velocity() : Vec3{};
}

float TruckPhysics::rear_slip_angle_deg() const {
  if (!rig_) return 0;
  const btRigidBody& b = *rig_->chassis();
  const btMatrix3x3& basis = b.getWorldTransform().getBasis();
  const btVector3 forward = basis.getColumn(2), right = basis.getColumn(0);
  const btVector3 arm = -forward * (preset_.wheelbase * 0.5f);
  const btVector3 at_axle = b.getLinearVelocity() + b.getAngularVelocity().cross(arm);
  const float along = at_axle.dot(forward), across = at_axle.dot(right);
  if (std::sqrt(along * along + across * across) < 1) return 0;
  return std::atan2(std::fabs(across), std::fabs(along)) * math::kRad2Deg;
}

Pose TruckPhysics::chassis_pose() const {
  if (!rig_) return {transform().position(), transform().rotation()};
  const btTransform& t = rig_->chassis()->getWorldTransform();
  return {FromBt(t.getOrigin()), FromBt(t.getRotation())};
}

Pose TruckPhysics::wheel_pose(int wheel) const {
  if (wheel < 0 || wheel >= kWheelCount) return {};
  return wheel_poses_[wheel];
}

bool TruckPhysics::wheel_in_contact(int wheel) const {
  if (!rig_ || wheel < 0 || wheel >= kWheelCount) return false;
  return wheel_contacts_[wheel];
}

float TruckPhysics::SteerLockDeg(float v) const {
  const float lock = preset_.max_steer_deg;
  if (v <= 1) return lock;
  // Drifting is sliding on purpose: the lock is what the tyres hold (never below a quarter of
  // the full lock), so the rear can be thrown out.
  const bool drift = handling_mode() == HandlingMode::Drift;
  const float lateral = drift ? preset_.grip * kGravity : kLockLateralAccel;
  const float holdable = std::atan(preset_.wheelbase * lateral / (v * v)) * math::kRad2Deg;
  return std::clamp(holdable, std::min(drift ? kDriftMinLockShare * lock : kMinLockDeg, lock),
                    lock);
}

float TruckPhysics::LockShare() const {
  // Whole speed, not forward speed: a truck sliding sideways must not get more lock as its
  // forward speed falls.
  return SteerLockDeg(velocity().Length()) / preset_.max_steer_deg;
}

DriveControls TruckPhysics::Limit(DriveControls c, float dt) {
  const float share = LockShare();
  c.steer = std::clamp(c.steer, -share, share);
  brake_ = c.brake > brake_ ? Approach(brake_, c.brake, dt / kBrakeRampS) : c.brake;
  c.brake = brake_;
  return c;
}

float TruckPhysics::steer_angle_deg() const {
  return rig_ ? rig_->vehicle->getSteeringValue(0) * math::kRad2Deg : 0.0f;
}

bool TruckPhysics::IsOnBed(Vec3 world_point) const {
  const VehiclePreset& p = preset_;
  Vec3 local = transform().InverseTransformPoint(world_point);
  const float rear = -p.length() * 0.5f + p.rail_thickness;
  const float front = p.length() * 0.5f - p.cab_length;
  const float margin = 0.05f;
  return std::fabs(local.x) <= p.bed_width * 0.5f + margin && local.z >= rear - margin &&
         local.z <= front + margin && local.y >= p.floor_top() - 0.1f &&
         local.y <= p.floor_top() + p.cargo_layers * p.box_size_m + 0.8f;
}

// --- building trucks and their cargo ---

SceneObject& BuildTruck(Engine& engine, const VehiclePreset& p, Vec3 ground_position,
                        float heading_deg, std::string name) {
  SceneObject& truck = engine.CreateObject(std::move(name));
  // Standing on its wheels with the springs as far in as the truck's weight pushes them.
  const float sag = kGravity / (4 * p.suspension_stiffness);
  const float height = p.wheel_radius + p.suspension_rest_m - sag + p.frame_height * 0.5f;
  truck.transform().SetPositionAndRotation(ground_position + Vec3::Up() * height,
                                           Quat::AngleAxis(heading_deg, Vec3::Up()));
  const float half_length = p.length() * 0.5f;
  const float t = p.rail_thickness;
  const float bed_z = -half_length + (p.bed_length + t) * 0.5f;
  const float rail_y = p.floor_top() + p.rail_height * 0.5f;
  auto add = [&](Vec3 size, Vec3 center) {
    auto& box = truck.AddComponent<BoxCollider>(size, center);
    box.set_friction(p.bed_friction);
  };
  add({p.frame_width, p.frame_height, p.length()}, {});
  add({p.frame_width, p.cab_height, p.cab_length},
      {0, p.frame_height * 0.5f + p.cab_height * 0.5f, half_length - p.cab_length * 0.5f});
  add({p.bed_width + 2 * t, p.floor_thickness, p.bed_length + t},
      {0, p.frame_height * 0.5f + p.floor_thickness * 0.5f, bed_z});
  for (float side : {-1.0f, 1.0f})
    add({t, p.rail_height, p.bed_length + t}, {side * (p.bed_width + t) * 0.5f, rail_y, bed_z});
  add({p.bed_width + 2 * t, p.rail_height, t}, {0, rail_y, -half_length + t * 0.5f});
  auto& body = truck.AddComponent<RigidBody>(p.mass_kg);
  body.set_damping(0.0f, 0.1f);
  truck.AddComponent<TruckPhysics>(p);
  return truck;
}

std::vector<SceneObject*> LoadCargo(Engine& engine, const TruckPhysics& truck, int count,
                                    const std::string& name_prefix) {
  const VehiclePreset& p = truck.preset();
  if (count > p.cargo_capacity()) {
    Log::Line("The bed of " + p.name + " holds " + std::to_string(p.cargo_capacity()) +
              " boxes; loading that many instead of " + std::to_string(count));
    count = p.cargo_capacity();
  }
  const Transform& t = truck.transform();
  const float box = p.box_size_m, gap = 0.04f;
  const float front = p.length() * 0.5f - p.cab_length;
  const int per_layer = p.cargo_columns * p.cargo_rows;
  std::vector<SceneObject*> boxes;
  for (int k = 0; k < count; ++k) {
    const int layer = k / per_layer, row = (k % per_layer) / p.cargo_columns;
    const int column = k % p.cargo_columns;
    Vec3 local{(static_cast<float>(column) - (p.cargo_columns - 1) * 0.5f) * (box + gap),
               p.floor_top() + box * 0.5f + static_cast<float>(layer) * (box + 0.01f) + 0.005f,
               front - gap - box * 0.5f - static_cast<float>(row) * (box + gap)};
    SceneObject& o = engine.CreateObject(name_prefix + std::to_string(k + 1));
    o.transform().SetPositionAndRotation(t.TransformPoint(local), t.rotation());
    o.AddComponent<BoxCollider>(Vec3{box, box, box}).set_friction(p.box_friction);
    o.AddComponent<RigidBody>(p.box_mass_kg).SetVelocity(truck.velocity());
    boxes.push_back(&o);
  }
  return boxes;
}

}  // namespace engine
