// The five vehicles of the menu's pages, from a light pickup to a heavy truck.
#include <array>

#include "engine/physics/truck_physics.h"

namespace engine {
namespace {

// The struct's defaults are the base of the other presets too, so a changed default also reaches
// each preset that doesn't set that field, such as suspension, grip and box mass.
VehiclePreset Pickup() {
  VehiclePreset p;  // the defaults describe it
  p.name = "pickup";
  return p;
}

VehiclePreset LightTruck() {
  VehiclePreset p;
  p.name = "light truck";
  p.mass_kg = 2600;
  p.frame_width = 2.0f, p.frame_height = 0.55f;
  p.cab_length = 1.8f, p.cab_height = 0.9f;
  p.bed_length = 3.2f, p.bed_width = 1.9f, p.rail_height = 0.2f;
  p.wheel_radius = 0.45f, p.wheelbase = 3.4f, p.track_width = 1.8f;
  // Brake force has to grow with mass: 16000 N / 2600 kg is about 6.2 m/s², close to the pickup's
  // 6.1.
  p.engine_force_n = 9500, p.brake_force_n = 16000;
  p.max_steer_deg = 31, p.max_speed_ms = 27;
  p.drag = 0.5f;
  p.cargo_columns = 2, p.cargo_rows = 4, p.cargo_layers = 2;
  return p;
}

VehiclePreset Flatbed() {
  VehiclePreset p;
  p.name = "flatbed";
  p.mass_kg = 3500;
  p.frame_width = 2.1f, p.frame_height = 0.6f;
  p.cab_length = 1.9f, p.cab_height = 1.0f;
  p.bed_length = 3.9f, p.bed_width = 2.0f, p.rail_height = 0.15f;
  p.wheel_radius = 0.48f, p.wheelbase = 4.0f, p.track_width = 1.85f;
  p.engine_force_n = 12500, p.brake_force_n = 21000;
  p.max_steer_deg = 30, p.max_speed_ms = 25;
  p.drag = 0.6f;
  // Five rows of 0.7 m boxes take 3.5 m of the 3.9 m bed; capacity is 2 * 5 * 2 = 20.
  p.cargo_columns = 2, p.cargo_rows = 5, p.cargo_layers = 2;
  return p;
}

VehiclePreset BoxHauler() {
  VehiclePreset p;
  p.name = "box hauler";
  p.mass_kg = 5000;
  p.frame_width = 2.3f, p.frame_height = 0.65f;
  p.cab_length = 2.0f, p.cab_height = 1.1f;
  p.bed_length = 4.8f, p.bed_width = 2.2f, p.rail_height = 0.2f;
  p.wheel_radius = 0.52f, p.wheelbase = 4.6f, p.track_width = 2.0f;
  p.engine_force_n = 17000, p.brake_force_n = 30000;
  p.max_steer_deg = 28, p.max_speed_ms = 24;
  p.drag = 0.7f;
  // Three 0.65 m boxes span 1.95 m of the 2.2 m bed; at the default 0.7 m they would span 2.1 m.
  p.box_size_m = 0.65f;
  p.cargo_columns = 3, p.cargo_rows = 6, p.cargo_layers = 2;
  return p;
}

VehiclePreset HeavyTruck() {
  VehiclePreset p;
  p.name = "heavy truck";
  p.mass_kg = 7000;
  p.frame_width = 2.4f, p.frame_height = 0.7f;
  p.cab_length = 2.2f, p.cab_height = 1.2f;
  p.bed_length = 5.8f, p.bed_width = 2.3f, p.rail_height = 0.22f;
  p.wheel_radius = 0.55f, p.wheelbase = 5.2f, p.track_width = 2.05f;
  p.engine_force_n = 23000, p.brake_force_n = 42000;
  p.max_steer_deg = 28, p.max_speed_ms = 23;
  // At 23 m/s this gives 0.8 * 23² = 423 N, far below the engine's force, so drag alone doesn't
  // set the top speed.
  p.drag = 0.8f;
  p.cargo_columns = 3, p.cargo_rows = 7, p.cargo_layers = 2;
  return p;
}

}  // namespace

const VehiclePreset& VehiclePresetForPage(int page) {
  // Built once, on the first call, so returned references stay valid until static destruction. The
  // order is the page order.
  static const std::array<VehiclePreset, kVehiclePresetCount> presets = {
      Pickup(), LightTruck(), Flatbed(), BoxHauler(), HeavyTruck()};
  // Pages count from 1 and the array from 0: page 5 reads index 4, while 0, 6 or a negative page
  // reads index 0.
  if (page < 1 || page > kVehiclePresetCount) page = 1;
  return presets[page - 1];
}

}  // namespace engine
