// A script that writes down every contact report its object receives.
#pragma once

#include <string>
#include <vector>

#include "engine/core/script.h"
#include "engine/physics/physics.h"

namespace engine::testing {

// Trigger and collision reports share one list in the order they arrive, so entries[0] is the
// first report of either kind and the flag tells them apart.
struct ContactRecorder : Script {
  struct Entry {
    bool trigger = false;
    std::string name, tag;  // the other party
    Vec3 normal, relative_velocity;
  };
  std::vector<Entry> entries;

  void OnTriggerEnter(Collider& other) override {
    // A trigger hands over only the other collider, so the two vectors keep their defaults.
    entries.push_back({true, other.game_object().name(), other.game_object().tag(), {}, {}});
  }
  void OnCollisionEnter(const Collision& c) override {
    entries.push_back({false, c.name(), c.tag(), c.normal, c.relative_velocity});
  }
  int Count(bool trigger) const {
    int n = 0;
    for (const Entry& e : entries) n += e.trigger == trigger ? 1 : 0;
    return n;
  }
  int collisions() const { return Count(false); }
  int triggers() const { return Count(true); }
};

}  // namespace engine::testing
