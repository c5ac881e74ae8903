// The menu road pieces and the ambient traffic.
#include "gameplay/menu_road.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/testing/host.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// The x scale of the object tagged "Finish" is the shared counter. The first piece cuts 2.7 down
// to 2 and leaves 3, the second takes 3 and leaves 4.
TEST(MenuRoad, PiecesTakeTheCounterInStartOrder) {
  engine::testing::Host host;
  engine::Engine& e = host.engine();
  SceneObject& counter = e.CreateObject("counter");
  counter.set_tag("Finish");
  counter.transform().SetLocalScale({2.7f, 5, 6});
  SceneObject& a = e.CreateObject("yol-a");
  a.transform().SetPosition({1, 2, 3});
  auto& sa = a.AddComponent<menuyolscript>();
  SceneObject& b = e.CreateObject("yol-b");
  auto& sb = b.AddComponent<menuyolscript>();
  host.Step();
  EXPECT_EQ(sa.yolsayisikac, 2);
  // The shift grows with the number taken: 2 * 25.87375 up and 2 * 96.56242 ahead, added to the
  // position the piece already had.
  EXPECT_NEAR(a.transform().position().y, 2 + 51.7475f, 1e-3);
  EXPECT_NEAR(a.transform().position().z, 3 + 193.12484f, 1e-3);
  EXPECT_NEAR(a.transform().position().x, 1, 1e-5);
  EXPECT_EQ(sb.yolsayisikac, 3);
  EXPECT_EQ(counter.transform().local_scale(), Vec3(4, 5, 6)) << "only x counts";
  // Tilted 15 degrees up: forward rises.
  Vec3 f = a.transform().forward();
  EXPECT_NEAR(std::atan2(f.y, f.z) * engine::math::kRad2Deg, 15, 1e-3);
}

struct TrafficScene {
  engine::testing::Host host;
  SceneObject* reference;
  SceneObject* templates[2];
  aracolusturma* spawner;

  TrafficScene() {
    engine::Engine& e = host.engine();
    reference = &e.CreateObject("reference");
    reference->set_tag("car");
    SceneObject& holder = e.CreateObject("templates");
    // With their parent switched off, the templates neither drive nor remove themselves.
    holder.SetActive(false);
    for (int i = 0; i < 2; ++i) {
      templates[i] = &e.CreateObject("vehicle" + std::to_string(i), &holder);
      templates[i]->AddComponent<arachareket>();
    }
    spawner = &e.CreateObject("spawner").AddComponent<aracolusturma>();
    // Filled in before the first step, so the spawner has its templates when it starts.
    spawner->araclar = {templates[0], templates[1]};
  }
  // Templates hang below the holder and spawned copies have no parent, which tells them apart
  // although their names are the same.
  std::vector<SceneObject*> Vehicles() {
    std::vector<SceneObject*> v;
    for (SceneObject* o : host.engine().AllObjects())
      if (!o->parent() && o->name().starts_with("vehicle")) v.push_back(o);
    return v;
  }
};

TEST(Traffic, SpawnsAtOnceThenEveryFiveSecondsAlternatingTemplates) {
  TrafficScene s;
  std::vector<std::pair<double, std::string>> spawns;
  size_t seen = 0;
  // Eleven seconds at 60 frames a second, enough for the spawns at 0, 5 and 10 s.
  for (int frame = 0; frame < 60 * 11; ++frame) {
    s.host.Step();
    auto v = s.Vehicles();
    if (v.size() > seen) spawns.emplace_back(engine::Time::time(), v.back()->name());
    // Updated every frame because vehicles also vanish: at 50 units a second one covers 100 units
    // in 2 s. With a highest count kept instead, the next spawn would be missed.
    seen = v.size();
  }
  ASSERT_EQ(spawns.size(), 3u);
  const char* names[] = {"vehicle0", "vehicle1", "vehicle0"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(spawns[i].first, 5.0 * i + s.host.dt(), 1e-6);
    EXPECT_EQ(spawns[i].second, names[i]);
  }
}

TEST(Traffic, VehiclesDriveAndVanishBeyond100Units) {
  struct Case {
    float beyond;
    bool removed;
  };
  // The limit is strict: at exactly 100 units the vehicle stays.
  for (const Case& c : {Case{100.0f, false}, Case{100.01f, true}}) {
    engine::testing::Host host;
    engine::Engine& e = host.engine();
    SceneObject& reference = e.CreateObject("reference");
    reference.set_tag("car");
    SceneObject& vehicle = e.CreateObject("vehicle");
    auto& drive = vehicle.AddComponent<arachareket>();
    engine::Ref<SceneObject> ref(vehicle);
    host.Step();  // start step finds the reference
    // Stops the driving, so the distance checked is the one set below. The frame still runs.
    engine::Time::SetTimeScale(0);
    vehicle.transform().SetPosition({0, 0, c.beyond});
    host.Step();
    EXPECT_EQ(!ref, c.removed) << c.beyond;
    (void)drive;
  }
  // 50 units a second along its own z, also in the frame of its removal.
  engine::testing::Host host;
  engine::Engine& e = host.engine();
  e.CreateObject("reference").set_tag("car");
  SceneObject& vehicle = e.CreateObject("vehicle");
  vehicle.AddComponent<arachareket>();
  // A quarter turn about y points the vehicle's own z along world x, so driving along world z by
  // mistake would leave x at 0.
  vehicle.transform().SetLocalRotation(engine::Quat::Euler(0, 90, 0));
  host.Step(60);
  EXPECT_NEAR(vehicle.transform().position().x, 50, 1e-2);
}

}  // namespace
