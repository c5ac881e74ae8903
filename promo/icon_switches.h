// Icon switches: each hides its own scene object when its preference key holds 1, at its start
// step and whenever its class's shouldUpdate is set. Nothing switches the object on again.
#pragma once

#include "engine/core/script.h"

class MoreGameIcon : public engine::Script {
 public:
  // Shared by every script of the class; the first frame update that finds it set clears it and
  // checks again.
  static bool shouldUpdate;
  void Start() override;
  void Update() override;

 private:
  static const bool kStaticsRegistered;
};

class RateGameIcon : public engine::Script {
 public:
  static bool shouldUpdate;
  void Start() override;
  void Update() override;

 private:
  static const bool kStaticsRegistered;
};
