/*
 * Assembles the test scene from the road path outward: the finish, the autopilot path and the
 * truck's position are taken from it, so it is laid first. The truck must stand in place before
 * cargo is loaded, because the boxes are positioned from its transform.
 */
#include "engine/physics/test_track.h"

namespace engine {

int TestTrack::BoxesOnBed() const {
  const TruckPhysics* t = truck_physics.Get();
  if (!t) return 0;
  int n = 0;
  for (const Ref<SceneObject>& box : boxes)
    if (box && t->IsOnBed(box->transform().position())) ++n;
  return n;
}

TestTrack BuildTestTrack(Engine& engine, const TestTrackOptions& options) {
  TestTrack track;
  constexpr float kRunOut = 25;
  track.road_path = RoadPath({0, 0, 0}, 0, 9);
  // The climb and descent do not cancel: about 2.6 m up and 2.19 m down leave the curve some 0.41
  // m above the start.
  track.road_path.Straight(40)
      .Straight(35, 0.08f)
      .Straight(20)
      .Straight(35, -0.07f)
      .Straight(15)
      .Curve(35, 90, 0, 4)
      .Straight(30)
      .Straight(kRunOut);
  track.finish_distance_m = track.road_path.length_m() - kRunOut;
  track.path = track.road_path.Centreline();

  track.ground = AddGround(engine, {0, -0.05f, 0}, 1000);
  track.road = AddRoad(engine, track.road_path.points());

  SceneObject& finish = engine.CreateObject("finish");
  // Raising the 5 m high trigger by half its height puts its base on the road; the heading turns
  // its 12 m side across the 9 m surface.
  finish.transform().SetPositionAndRotation(
      track.road_path.PointAt(track.finish_distance_m) + Vec3::Up() * 2.5f,
      Quat::AngleAxis(track.road_path.HeadingAt(track.finish_distance_m), Vec3::Up()));
  auto& trigger = finish.AddComponent<BoxCollider>(Vec3{12, 5, 2});
  trigger.set_is_trigger(true);
  track.finish = finish;

  const VehiclePreset& preset = VehiclePresetForPage(options.vehicle_page);
  SceneObject& truck = BuildTruck(engine, preset, track.road_path.PointAt(8), 0);
  truck.set_tag(options.truck_tag);
  track.truck = truck;
  track.truck_physics = truck.GetComponent<TruckPhysics>();
  for (SceneObject* box : LoadCargo(engine, *track.truck_physics, options.boxes)) {
    box->set_tag(options.box_tag);
    track.boxes.emplace_back(box);
  }
  return track;
}

}  // namespace engine
