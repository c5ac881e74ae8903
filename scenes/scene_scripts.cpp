/*
 * Moves ambient cars onto the menu road once, then lets per-frame scripts compare scene state with
 * input or colours and correct it. Null references and missing components are skipped. Held
 * buttons and the autopilot switch meet in the shared engine::Input::state().
 */
#include "scenes/scene_scripts.h"

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/truck_physics.h"
#include "engine/ui/ui.h"

namespace scenes {

void RoadTraffic::Awake() {
  engine::SceneObject* group = game_object().engine().FindWithTag("car");
  if (!group) return;
  const engine::Transform& road = group->transform();
  // The clone's own z is read before the move overwrites it. At z -40 in the default lane the
  // offset is (-3, 0, -40) along the road's axes.
  const engine::Vec3 along{lane_x, surface_y, transform().position().z};
  transform().SetPositionAndRotation(road.position() + road.rotation() * along, road.rotation());
}

void ChaseCamera::Start() { Place(true); }

void ChaseCamera::Update() { Place(false); }

void ChaseCamera::Place(bool at_once) {
  if (!target) return;
  const engine::Transform& t = target->transform();
  engine::Vec3 flat_forward = t.forward();
  flat_forward.y = 0;
  flat_forward = flat_forward.Normalized();
  // A target pointing straight up or down has no level heading, so world forward stands in.
  if (flat_forward == engine::Vec3{}) flat_forward = engine::Vec3::Forward();
  engine::Vec3 goal = t.position() - flat_forward * distance + engine::Vec3{0, height, 0};
  engine::Vec3 pos =
      at_once ? goal
              : engine::math::SmoothDamp(transform().position(), goal, velocity_, smooth_time, 1e6f,
                                         static_cast<float>(engine::Time::delta_time()));
  // Aims one unit above the target. Settled at the defaults, look drops 3.5 over 10, and the minus
  // below makes that a pitch of about +19.3 degrees.
  engine::Vec3 look = (t.position() + engine::Vec3{0, 1, 0}) - pos;
  float yaw = std::atan2(look.x, look.z) * engine::math::kRad2Deg;
  float pitch =
      -std::atan2(look.y, std::sqrt(look.x * look.x + look.z * look.z)) * engine::math::kRad2Deg;
  transform().SetPositionAndRotation(pos, engine::Quat::Euler(pitch, yaw, 0));
}

void AutopilotSwitch::Update() {
  auto* truck = game_object().GetComponent<engine::TruckPhysics>();
  if (!truck) return;
  const bool wanted = engine::Input::state().autopilot;
  // Acts only when wish and state differ; a path under two points leaves the wish waiting.
  if (wanted && !truck->autopilot() && path.size() >= 2)
    truck->EngageAutopilot(path);
  else if (!wanted && truck->autopilot())
    truck->DisengageAutopilot();
}

void ContrastCaption::Update() {
  auto* caption = game_object().GetComponent<engine::Text>();
  engine::SceneObject* button = game_object().parent();
  auto* image = button ? button->GetComponent<engine::Image>() : nullptr;
  if (!caption || !image) return;
  const engine::Color c = image->color();
  const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
  caption->SetColor(luminance > 0.6f ? engine::Color::FromBytes(30, 30, 30)
                                     : engine::Color{1, 1, 1, 1});
}

void WheelHidesSteeringButtons::Update() {
  const bool wheel = engine::TruckPhysics::steering_input() == engine::SteeringInput::Wheel;
  // Equality means the button is in the wrong state, so SetActive runs only on a change.
  for (const auto& b : buttons)
    if (b && b->active_self() == wheel) b->SetActive(!wheel);
}

void ChoiceMark::Update() {
  for (const Choice& c : choices) {
    if (!c.sign || !c.frame) continue;
    c.frame->set_enabled(c.sign->color() == chosen);
  }
}

void HoldDriveInput(DriveButton button, bool held) {
  engine::InputState& in = engine::Input::state();
  const float v = held ? 1.0f : 0.0f;
  switch (button) {
    case DriveButton::kLeft:
      // Releasing left clears only a left steer: if right has since set 1, it stays.
      in.steer = held ? -1.0f : (in.steer < 0 ? 0 : in.steer);
      break;
    case DriveButton::kRight:
      in.steer = held ? 1.0f : (in.steer > 0 ? 0 : in.steer);
      break;
    case DriveButton::kGas:
      in.throttle = v;
      break;
    case DriveButton::kBrake:
      in.brake = v;
      break;
  }
}

}  // namespace scenes
