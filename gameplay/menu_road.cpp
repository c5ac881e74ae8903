/*
 * Lays out the menu road and runs its traffic; road pieces share a counter object in the scene,
 * while spawned vehicles move and remove themselves.
 */
#include "gameplay/menu_road.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace {

// A step of 99.969 units up a 15-degree slope.
constexpr float kStepUp = 25.87375f;
constexpr float kStepAlong = 96.56242f;
constexpr engine::Vec3 kSpawnPoints[2] = {{0.1464472f, -0.563813f, -103.36046f},
                                          {0.7636781f, -0.9268966f, -53.36046f}};
constexpr float kVehicleSpeed = 50;  // units per second of game clock
constexpr float kRemoveBeyond = 100;

}  // namespace

void menuyolscript::Start() {
  yolsayisi = game_object().engine().FindWithTag("Finish");
  transform().Rotate({345, 0, 0});
  if (!yolsayisi) return;
  engine::Transform& counter = yolsayisi->transform();
  // Read the count before raising it, since the next piece's Start builds on it: a scale of 2
  // lifts this piece by 51.7475 and along by 193.12484, then leaves 3.
  yolsayisikac = static_cast<int32_t>(counter.local_scale().x);
  engine::Vec3 p = transform().position();
  p.y += static_cast<float>(yolsayisikac) * kStepUp;
  p.z += static_cast<float>(yolsayisikac) * kStepAlong;
  transform().SetPosition(p);
  engine::Vec3 scale = counter.local_scale();
  scale.x = static_cast<float>(yolsayisikac + 1);
  counter.SetLocalScale(scale);
}

void aracolusturma::Start() { InvokeRepeating("aracolustur", &aracolusturma::aracolustur, 0, 5); }

void aracolusturma::aracolustur() {
  // araba indexes both the templates and the two spawn points, so other values must stop here.
  if (araba != 0 && araba != 1) return;
  if (araclar.size() < 2) return;  // the scene must give both templates
  const auto& original = araclar[static_cast<size_t>(araba)];
  if (original) {
    game_object().engine().Clone(*original, kSpawnPoints[araba], engine::Quat::Identity());
  }
  // The turn passes even when a template is null, so the other one still spawns on its own turn.
  araba = araba == 0 ? 1 : 0;
}

void arachareket::Start() { arac = game_object().engine().FindWithTag("car"); }

void arachareket::Update() {
  // With the car at z 0, a vehicle at z 101 gives -101 and is removed.
  if (arac && arac->transform().position().z - transform().position().z < -kRemoveBeyond)
    game_object().engine().Destroy(game_object());
  transform().Translate({0, 0, kVehicleSpeed * static_cast<float>(engine::Time::delta_time())});
}
