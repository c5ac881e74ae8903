// The menu road and the ambient traffic: road pieces that lay themselves out up a slope, a
// spawner that clones two vehicle templates in turn, and the vehicles that drive off and vanish.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/script.h"

// A road piece: at its start step it tilts 15 degrees up and moves as many steps up the slope as
// the road counter (the object tagged "Finish", its local x scale) says, then counts itself.
class menuyolscript : public engine::Script {
 public:
  engine::Ref<engine::SceneObject> yolsayisi;
  int32_t yolsayisikac = 0;

  void Start() override;
  void Main() {}
};

// Spawns an ambient vehicle every 5 s of game clock, alternating its two templates.
class aracolusturma : public engine::Script {
 public:
  std::vector<engine::Ref<engine::SceneObject>> araclar{2};
  int32_t araba = 0;

  void Start() override;
  void aracolustur();
  void Main() {}
};

// Drives an ambient vehicle forward and removes it once it is well past the reference object
// tagged "car".
class arachareket : public engine::Script {
 public:
  engine::Ref<engine::SceneObject> arac;

  void Start() override;
  void Update() override;
  void Main() {}
};

// Does nothing.
class deneme : public engine::Script {};
