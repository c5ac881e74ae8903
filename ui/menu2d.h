// The shell's screen manager. Only what the shell reaches is declared so far: the on-screen
// keyboard it holds. The menu and UI kit builds the rest of the class here.
#pragma once

#include "engine/core/ref.h"
#include "engine/core/script.h"

class Keyboard;

class Menu2D : public engine::Script {
 public:
  // The on-screen keyboard, set in the scene.
  engine::Ref<Keyboard> keyboard;
};
