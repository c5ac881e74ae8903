// The cargo sensor on every cargo box: touching anything but the truck or another box is a
// fallen load.
#pragma once

#include "engine/core/script.h"

class kutukontrol : public engine::Script {
 public:
  void OnCollisionEnter(const engine::Collision& collision) override;
};
