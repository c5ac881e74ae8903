// The truck: presets, its inputs and global settings, cargo under braking, drift, triggers,
// wheel poses and repeatable runs.
#include "engine/physics/truck_physics.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/physics/road.h"
#include "engine/physics/test_track.h"
#include "engine/testing/host.h"
#include "tests/physics/contact_recorder.h"

namespace engine {
namespace {

using testing::ContactRecorder;
using testing::Host;

// The top is at y 0, and the slab is 2 km square so that no truck reaches its edge during a test.
SceneObject& Ground(Engine& e) {
  SceneObject& g = e.CreateObject("ground");
  g.transform().SetPosition({0, -0.5f, 0});
  g.AddComponent<BoxCollider>(Vec3{2000, 1, 2000});
  return g;
}

// Builds the preset of the given page with heading 0, so the truck faces +z and its right is +x.
// The returned component belongs to the truck object in the engine, so it must not be used after
// the host is gone.
TruckPhysics& Truck(Engine& e, int page = 1, Vec3 at = {}) {
  SceneObject& truck = BuildTruck(e, VehiclePresetForPage(page), at, 0);
  truck.set_tag("Player");
  return *truck.GetComponent<TruckPhysics>();
}

TEST(TruckPhysicsTest, EveryPresetStandsOnItsWheelsAndCarriesAFullBedUnderThrottle) {
  // Starting from zero, the first page passes these comparisons with any positive values; each
  // later page is held against the one before it.
  float last_mass = 0, last_bed = 0, last_force = 0;
  for (int page = 1; page <= kVehiclePresetCount; ++page) {
    const VehiclePreset& p = VehiclePresetForPage(page);
    // Bigger pages carry more, on a longer bed, with a stronger engine.
    EXPECT_GT(p.mass_kg, last_mass) << p.name;
    EXPECT_GT(p.bed_length, last_bed) << p.name;
    EXPECT_GT(p.engine_force_n, last_force) << p.name;
    last_mass = p.mass_kg, last_bed = p.bed_length, last_force = p.engine_force_n;

    Host host;
    Engine& e = host.engine();
    Ground(e);
    TruckPhysics& truck = Truck(e, page);
    std::vector<SceneObject*> boxes = LoadCargo(e, truck, p.cargo_capacity());
    // The truck and its load settle before the throttle opens, so the wheel contacts are read at
    // rest.
    host.StepSeconds(1);
    for (int w = 0; w < TruckPhysics::kWheelCount; ++w)
      EXPECT_TRUE(truck.wheel_in_contact(w)) << p.name << " wheel " << w;
    e.input().throttle = 1;
    host.StepSeconds(3);
    EXPECT_GT(truck.forward_speed(), 4.0f) << p.name;
    int on_bed = 0;
    for (SceneObject* b : boxes) on_bed += truck.IsOnBed(b->transform().position()) ? 1 : 0;
    EXPECT_EQ(on_bed, p.cargo_capacity()) << p.name;
  }
  // Page numbers outside the presets give page 1. The addresses are compared, so it must be the
  // same preset object and not an equal copy.
  EXPECT_EQ(&VehiclePresetForPage(0), &VehiclePresetForPage(1));
  EXPECT_EQ(&VehiclePresetForPage(6), &VehiclePresetForPage(1));
}

TEST(TruckPhysicsTest, BoxesFillTheWholeFloorBeforeAnyIsStacked) {
  for (int page = 1; page <= kVehiclePresetCount; ++page) {
    const VehiclePreset& p = VehiclePresetForPage(page);
    const int floor = p.cargo_columns * p.cargo_rows;
    // The floor's places use the bed: no room is left for another row or column.
    EXPECT_GT((p.cargo_rows + 1) * (p.box_size_m + 0.04f), p.bed_length) << p.name;
    EXPECT_GT((p.cargo_columns + 1) * (p.box_size_m + 0.04f), p.bed_width) << p.name;
    Host host;
    Engine& e = host.engine();
    Ground(e);
    TruckPhysics& truck = Truck(e, page);
    // One box more than the floor holds: indices 0 to floor - 1 must lie on the floor and the last
    // one on top. No step is run, so these are the places LoadCargo chose.
    const std::vector<SceneObject*> boxes = LoadCargo(e, truck, floor + 1);
    for (int k = 0; k <= floor; ++k) {
      // Measured in the truck's own frame, because floor_top is a height on the truck and not in
      // the world.
      const Vec3 at = truck.transform().InverseTransformPoint(boxes[k]->transform().position());
      // Turns the height of a box's centre into a layer number. A centre half a box above the
      // floor gives 0, and one and a half boxes above it gives 1.
      const float layer = (at.y - p.floor_top() - p.box_size_m * 0.5f) / p.box_size_m;
      EXPECT_NEAR(layer, k < floor ? 0 : 1, 0.1f) << p.name << " box " << k + 1;
      EXPECT_TRUE(truck.IsOnBed(boxes[k]->transform().position())) << p.name << " box " << k + 1;
    }
  }
}

TEST(TruckPhysicsTest, SteersFromTheChosenInputAndIgnoresTheOthers) {
  // Rows with turn 0 feed the inputs that the mode does not use, or a tilt too small to count, and
  // the truck must hold its line.
  struct Case {
    SteeringInput mode;
    float steer, wheel_angle_deg, tilt;
    int turn;  // +1 right, -1 left, 0 straight on
  };
  const Case cases[] = {
      {SteeringInput::Buttons, 1, 0, 0, +1},     {SteeringInput::Buttons, -1, 0, 0, -1},
      {SteeringInput::Buttons, 0, 180, 0.6f, 0}, {SteeringInput::Wheel, 0, 180, 0, +1},
      {SteeringInput::Wheel, 0, -90, 0, -1},     {SteeringInput::Wheel, 1, 0, 0.6f, 0},
      {SteeringInput::Tilt, 0, 0, 0.6f, +1},     {SteeringInput::Tilt, 0, 0, -0.3f, -1},
      {SteeringInput::Tilt, -1, -180, 0.02f, 0},  // within the tilt's dead zone
  };
  for (const Case& c : cases) {
    Host host;
    Engine& e = host.engine();
    Ground(e);
    // Must come after the Host, because each new Host puts the global steering input back to
    // Buttons.
    TruckPhysics::SetSteeringInput(c.mode);
    TruckPhysics& truck = Truck(e);
    host.StepSeconds(0.5);
    e.input().throttle = 0.5f;
    e.input().steer = c.steer;
    e.input().wheel_angle_deg = c.wheel_angle_deg;
    e.input().tilt = c.tilt;
    host.StepSeconds(3);
    const float x = truck.transform().position().x;  // heading +z: right is +x
    const std::string label = "mode " + std::to_string(static_cast<int>(c.mode)) + " steer " +
                              std::to_string(c.steer) + " wheel " +
                              std::to_string(c.wheel_angle_deg) + " tilt " + std::to_string(c.tilt);
    // Multiplying x by the expected sign lets one check serve both sides: a left turn that ends at
    // x -3 gives -3 * -1 = 3.
    if (c.turn == 0)
      EXPECT_NEAR(x, 0, 0.05f) << label;
    else
      EXPECT_GT(x * c.turn, 1.0f) << label;
  }
}

TEST(TruckPhysicsTest, TheLockFallsWithSpeedToWhatALooseLoadRidesThrough) {
  for (int page = 1; page <= kVehiclePresetCount; ++page) {
    const VehiclePreset& p = VehiclePresetForPage(page);
    // A component with no object or world: the lock depends only on the preset, the speed and the
    // global handling mode.
    TruckPhysics truck(p);
    float last = p.max_steer_deg;
    for (float v = 1; v <= p.max_speed_ms; v += 2.5f) {
      const float lock = truck.SteerLockDeg(v);
      EXPECT_LE(lock, last) << p.name << " at " << v;
      // A held key's steady turn: the sideways pull on the load.
      const float lateral = v * v * std::tan(lock * math::kDeg2Rad) / p.wheelbase;
      // The turn's radius is wheelbase / tan(lock), and v * v over that radius is the sideways
      // acceleration. At 10 m/s with a 4 m wheelbase, a lock of 10 degrees gives 100 * 0.176 / 4 =
      // 4.4 m/s2.
      EXPECT_LE(lateral, 5.6f) << p.name << " at " << v;
      last = lock;
    }
    // Below the speeds of the loop the full lock is still there for manoeuvring.
    EXPECT_EQ(truck.SteerLockDeg(0.5f), p.max_steer_deg);
    // Drifting keeps the tyres' larger lock.
    TruckPhysics::SetHandlingMode(HandlingMode::Drift);
    // last now holds the lock at the highest speed the loop tried.
    EXPECT_GT(truck.SteerLockDeg(14), last) << p.name;
    // The mode is global and no Host is made here to reset it, so without this line the next
    // preset would be measured in Drift.
    TruckPhysics::SetHandlingMode(HandlingMode::Simulation);
  }
}

TEST(TruckPhysicsTest, AtSpeedKeysSetTheWheelsByTapsAndTheBrakeBuildsUp) {
  Host host;
  Engine& e = host.engine();
  Ground(e);
  TruckPhysics& truck = Truck(e);
  // Sets the speed directly, so the test needs no run-up and starts where the lock is already
  // reduced.
  truck.game_object().GetComponent<RigidBody>()->SetVelocity({0, 0, 14});
  host.StepSeconds(0.2);
  // The steering angle as a part of the lock at the present speed: 1 is full right, 0 straight on
  // and below 0 left. The lock changes with speed, so bare angles would not compare from one
  // moment to the next.
  auto share = [&] {
    return truck.steer_angle_deg() / truck.SteerLockDeg(truck.velocity().Length());
  };
  InputState& in = e.input();
  in.steer = 1;  // a tap
  host.StepSeconds(0.2);
  in.steer = 0;
  const float after_tap = share();
  EXPECT_GT(after_tap, 0.15f);
  EXPECT_LT(after_tap, 0.4f) << "a tap is a part of the lock";
  host.StepSeconds(0.1);
  // After a tap that reached 0.3, more than 0.12 must be left 0.1 s later; wheels that snapped
  // back would read 0.
  EXPECT_GT(share(), 0.4f * after_tap) << "let go, the wheels come back as gradually as they went";
  in.steer = -1;  // the other key brings them back at once
  host.StepSeconds(0.1);
  // The opposite key must bring the wheels to the centre or past it within 0.1 s, far quicker than
  // letting go does.
  EXPECT_LE(share(), 0.0f);
  in.steer = 1;  // held, a full lock takes most of a second
  host.StepSeconds(0.4);
  EXPECT_LT(share(), 0.8f);
  host.StepSeconds(0.6);
  EXPECT_NEAR(share(), 1.0f, 0.05f);
  in.steer = 0;

  in.brake = 1;  // a tap of the brake is a light brake
  host.StepSeconds(0.2);
  EXPECT_LT(truck.controls().brake, 0.35f);
  host.StepSeconds(0.6);
  // After 0.8 s in all, the held brake has built up to its full value.
  EXPECT_FLOAT_EQ(truck.controls().brake, 1);
  in.brake = 0;
  host.Step(2);  // a fixed step
  EXPECT_FLOAT_EQ(truck.controls().brake, 0) << "it lets go at once";
}

TEST(TruckPhysicsTest, SteeringFlagsAndHandlingModeAreGlobalsThatEachHostResets) {
  // The two flags as the game passes them and the single input they resolve to. With both set, the
  // wheel wins.
  struct Case {
    bool wheel, tilt;
    SteeringInput input;
  };
  const Case cases[] = {{true, false, SteeringInput::Wheel},
                        {false, true, SteeringInput::Tilt},
                        {false, false, SteeringInput::Buttons},
                        {true, true, SteeringInput::Wheel}};
  for (const Case& c : cases) {
    TruckPhysics::SetSteeringFlags(c.wheel, c.tilt);
    EXPECT_EQ(TruckPhysics::steering_input(), c.input);
    // The flags are read back from the resolved input, so in the row with both set tilt_flag is
    // false although true was passed in.
    EXPECT_EQ(TruckPhysics::wheel_flag(), c.input == SteeringInput::Wheel);
    EXPECT_EQ(TruckPhysics::tilt_flag(), c.input == SteeringInput::Tilt);
  }
  {
    // The inner scope ends this host before the next one starts, with both globals left away from
    // their defaults.
    Host host;
    TruckPhysics::SetHandlingMode(HandlingMode::Drift);
    TruckPhysics::SetSteeringInput(SteeringInput::Tilt);
  }
  Host next;  // a new process, as far as the game can tell
  EXPECT_EQ(TruckPhysics::handling_mode(), HandlingMode::Simulation);
  EXPECT_EQ(TruckPhysics::steering_input(), SteeringInput::Buttons);
}

// The rear's largest slip angle while holding a right turn at speed.
float RearSlipOnACurve(HandlingMode mode) {
  Host host;
  Engine& e = host.engine();
  Ground(e);
  // Set after the Host, whose start resets the handling mode to Simulation.
  TruckPhysics::SetHandlingMode(mode);
  TruckPhysics& truck = Truck(e);
  truck.game_object().GetComponent<RigidBody>()->SetVelocity({0, 0, 12});
  e.input().throttle = 0.3f;
  host.StepSeconds(0.5);
  e.input().steer = 1;
  float worst = 0;
  // 180 default frames are three seconds. The slip is read after each one, since its peak may lie
  // anywhere in the turn and the final value could miss it.
  for (int i = 0; i < 180; ++i) {
    host.Step();
    worst = std::max(worst, truck.rear_slip_angle_deg());
  }
  return worst;
}

TEST(TruckPhysicsTest, DriftLetsTheRearSlideMoreThanSimulationOnTheSameCurve) {
  // Each call runs in a host of its own with the same speed, throttle and steering, so the mode is
  // the only difference between the two numbers.
  const float simulation = RearSlipOnACurve(HandlingMode::Simulation);
  const float drift = RearSlipOnACurve(HandlingMode::Drift);
  EXPECT_LT(simulation, 6.0f);  // the tyres hold
  EXPECT_GT(drift, 15.0f);      // the rear steps out
  EXPECT_LT(drift, 60.0f);      // ... but the truck does not spin round
}

TEST(TruckPhysicsTest, ABoxKnockedOffTheBedAtSpeedReportsItsLandingOnTheRoad) {
  Host host;
  Engine& e = host.engine();
  Ground(e);
  RoadPath road({0, 0, 0}, 0, 9);
  road.Straight(200);
  AddRoad(e, road.points());
  TruckPhysics& truck = Truck(e, 1, {0, 0, 10});
  truck.game_object().GetComponent<RigidBody>()->SetVelocity({0, 0, 15});
  std::vector<ContactRecorder*> logs;
  // The boxes get their tag and recorder after loading and before the first step, so no contact
  // goes unrecorded.
  for (SceneObject* box : LoadCargo(e, truck, 4)) {
    box->set_tag("kutular");
    logs.push_back(&box->AddComponent<ContactRecorder>());
  }
  e.input().throttle = 0.15f;
  host.StepSeconds(1);
  for (ContactRecorder* log : logs)
    ASSERT_TRUE(truck.IsOnBed(log->transform().position())) << "cargo rides at speed";

  // A knock from the side lifts the first box over the rail.
  RigidBody* knocked = logs[0]->game_object().GetComponent<RigidBody>();
  // The knock is added to the truck's velocity, so relative to the bed the box moves 4 m/s to the
  // left and 3 m/s up. Set on its own, it would stop the box's forward motion and throw it against
  // the back of the bed.
  knocked->SetVelocity(truck.velocity() + Vec3{-4, 3, 0});
  e.input().throttle = 0;
  e.input().brake = 1;
  // Ends when the truck has all but stopped, or after 6 s at the latest. The brake is then
  // released while the fallen box comes to rest.
  host.StepUntil([&] { return truck.forward_speed() < 0.3f; }, 6);
  e.input().brake = 0;
  host.StepSeconds(2);
  ASSERT_FALSE(truck.IsOnBed(logs[0]->transform().position()));
  // The box also records what it touches on its way, such as the truck or other cargo, so the
  // whole list is searched and not just the first entry.
  bool landed_on_road = false;
  for (const auto& entry : logs[0]->entries)
    landed_on_road |= !entry.trigger && entry.name == "road";
  EXPECT_TRUE(landed_on_road);
  // The others ride out the full brake.
  for (size_t i = 1; i < logs.size(); ++i)
    EXPECT_TRUE(truck.IsOnBed(logs[i]->transform().position())) << logs[i]->game_object().name();
}

TEST(TruckPhysicsTest, ATruckDrivenIntoATriggerRaisesOneEventOnEachSide) {
  Host host;
  Engine& e = host.engine();
  Ground(e);
  SceneObject& finish = e.CreateObject("finish");
  // 5 m high and centred at 2.5, the trigger stands on the ground and reaches from z 24 to z 26
  // across the truck's way.
  finish.transform().SetPosition({0, 2.5f, 25});
  finish.AddComponent<BoxCollider>(Vec3{12, 5, 2}).set_is_trigger(true);
  auto& finish_log = finish.AddComponent<ContactRecorder>();
  TruckPhysics& truck = Truck(e);
  auto& truck_log = truck.game_object().AddComponent<ContactRecorder>();
  e.input().throttle = 0.6f;
  // Running on to z 40 takes the truck right through and out again, so a repeated report would
  // show in the counts.
  host.StepUntil([&] { return truck.transform().position().z > 40; }, 20);
  ASSERT_EQ(finish_log.triggers(), 1);
  EXPECT_EQ(finish_log.entries[0].name, "truck");
  EXPECT_EQ(finish_log.entries[0].tag, "Player");
  ASSERT_EQ(truck_log.triggers(), 1);
  EXPECT_EQ(truck_log.entries[0].name, "finish");
}

TEST(TruckPhysicsTest, WheelPosesHangUnderTheChassisAndWheelObjectsFollowThem) {
  Host host;
  Engine& e = host.engine();
  Ground(e);
  TruckPhysics& truck = Truck(e);
  const VehiclePreset& p = truck.preset();
  SceneObject& mesh = e.CreateObject("front left wheel");
  // Wheel 0 is the front left one. The object is a bare stand-alone one, moved by the truck and
  // not by a parent.
  truck.SetWheelObject(0, &mesh);
  e.input().steer = 1;
  host.StepSeconds(1);
  for (int w = 0; w < TruckPhysics::kWheelCount; ++w) {
    Vec3 local = truck.transform().InverseTransformPoint(truck.wheel_pose(w).position);
    // Even indices are on the left and the first two are in front: wheel 2, for example, is rear
    // left, at -0.5 track widths and -0.5 wheelbases.
    EXPECT_NEAR(local.x, (w % 2 == 0 ? -0.5f : 0.5f) * p.track_width, 0.01f) << w;
    EXPECT_NEAR(local.z, (w < 2 ? 0.5f : -0.5f) * p.wheelbase, 0.01f) << w;
    // The wheel's centre rests a radius above the ground.
    EXPECT_NEAR(truck.wheel_pose(w).position.y, p.wheel_radius, 0.03f) << w;
  }
  EXPECT_EQ(mesh.transform().position(), truck.wheel_pose(0).position);
  // Turned in by the steering: the front wheel's forward axis points right of the chassis.
  Vec3 wheel_forward = truck.wheel_pose(0).rotation * Vec3::Forward();
  // For unit axes this product is the sine of the steering angle, so 0.3 asks for more than about
  // 17 degrees to the right.
  EXPECT_GT(Vec3::Dot(wheel_forward, truck.transform().right()), 0.3f);
  // With no throttle the truck stands still, so the lock is not reduced and one second is enough
  // to reach it.
  EXPECT_NEAR(truck.steer_angle_deg(), p.max_steer_deg, 0.5f);
}

TEST(TruckPhysicsTest, ATruckWithoutARigidBodySaysSoAndDoesNotDrive) {
  Host host;
  SceneObject& o = host.engine().CreateObject("chassis only");
  auto& truck = o.AddComponent<TruckPhysics>();
  host.engine().input().throttle = 1;
  host.Step(10);
  EXPECT_TRUE(host.HasLogLine(
      "TruckPhysics on chassis only needs an enabled RigidBody on the same object; the truck "
      "does not drive"));
  EXPECT_EQ(truck.forward_speed(), 0);
}

TEST(TruckPhysicsTest, AClonedTruckBuildsAndDrivesItsOwnVehicle) {
  Host host;
  Engine& e = host.engine();
  Ground(e);
  TruckPhysics& original = Truck(e);
  host.Step(5);
  // Cloned after the original has run for a few frames, so there is a live vehicle that the copy
  // must not share. The 10 m to the side keeps the two apart.
  SceneObject& copy = e.Clone(original.game_object(), {10, 0.95f, 0}, Quat::Identity());
  TruckPhysics* copy_truck = copy.GetComponent<TruckPhysics>();
  ASSERT_NE(copy_truck, nullptr);
  // Both trucks read the same engine input, so one throttle drives them together.
  e.input().throttle = 1;
  host.StepSeconds(2);
  EXPECT_GT(original.forward_speed(), 3);
  EXPECT_GT(copy_truck->forward_speed(), 3);
  EXPECT_NEAR(copy.transform().position().x, 10, 0.1f);
}

// Positions of the truck and its boxes after a stretch of autopilot driving, as raw bits.
std::vector<float> DriveAndRecord() {
  // The frame time is fixed, so both runs cut game time into the same frames and fixed steps.
  testing::HostOptions options;
  options.dt = 1.0 / 60;
  Host host(options);
  Engine& e = host.engine();
  TestTrack track = BuildTestTrack(e);
  track.truck_physics->EngageAutopilot(track.path);
  host.StepSeconds(12);
  std::vector<float> out;
  // Adds seven floats per object, position then rotation. A truck with four boxes would give 5 * 7
  // = 35.
  auto add = [&](const SceneObject& o) {
    Vec3 p = o.transform().position();
    Quat q = o.transform().rotation();
    out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  };
  // The truck goes first, so index 2 of the result is its z.
  add(*track.truck);
  for (const Ref<SceneObject>& box : track.boxes) add(*box);
  return out;
}

TEST(TruckPhysicsTest, TheSameInputsGiveBitIdenticalPositionsOnTwoRuns) {
  std::vector<float> first = DriveAndRecord();
  std::vector<float> second = DriveAndRecord();
  ASSERT_EQ(first.size(), second.size());
  // Compares bytes, which is stricter than ==: 0 and -0 would count as different. The size check
  // before it keeps the read within both buffers.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  EXPECT_GT(first[2], 50.0f);  // it did drive
}

}  // namespace
}  // namespace engine
