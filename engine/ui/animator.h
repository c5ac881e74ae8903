// Animation controllers with named states. A state moves rects, scales them, fades canvas
// groups and switches objects over its duration. Targets are named by their path below the
// animator's object ("" for the object itself, "Panel/Title" for a grandchild), so a copy of an
// animated tree animates its own objects.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/tween.h"

namespace engine {

// The anchored position of a rect, from `from` (or where it is when the state starts) to `to`.
struct AnimatorMove {
  std::string target = {};
  std::optional<Vec2> from = {};
  Vec2 to = {};
  Ease ease = Ease::kLinear;
};

// The local scale of an object.
struct AnimatorScale {
  std::string target = {};
  std::optional<Vec3> from = {};
  Vec3 to = Vec3::One();
  Ease ease = Ease::kLinear;
};

// The alpha of a canvas group.
struct AnimatorFade {
  std::string target = {};
  std::optional<float> from = {};
  float to = 1;
};

// Switches an object on or off once the state has run for `at_s` seconds (0: when it starts).
struct AnimatorSwitch {
  std::string target = {};
  bool active = true;
  double at_s = 0;
};

struct AnimatorState {
  std::string name = {};
  double duration_s = 0;
  bool loop = false;
  std::vector<AnimatorMove> moves = {};
  std::vector<AnimatorScale> scales = {};
  std::vector<AnimatorFade> fades = {};
  std::vector<AnimatorSwitch> switches = {};
};

struct AnimatorLayer {
  std::string name;
  std::vector<AnimatorState> states;
  // The state entered when the animator first runs; -1 for none (the layer waits for Play).
  int default_state = -1;
};

enum class AnimatorClock : uint8_t { kGame, kReal };

class Animator : public Component {
 public:
  Animator() = default;
  // Copies the layers and states, not what is playing.
  Animator(const Animator& other);

  void OnEnable() override;
  void OnDisable() override;

  // The references returned hold until the next AddLayer or AddState.
  AnimatorLayer& AddLayer(std::string name);
  // Adds a state to a layer (layer 0 is made when there is none yet).
  AnimatorState& AddState(AnimatorState state, size_t layer = 0);
  const std::vector<AnimatorLayer>& layers() const { return layers_; }

  // The game clock (stopped while paused) or the real-time clock. A change keeps the time
  // already played.
  AnimatorClock clock() const { return clock_; }
  void SetClock(AnimatorClock c);

  // Plays the first state of that name on any layer, from its start. A name no layer has is
  // logged and changes nothing.
  void Play(std::string_view state_name);
  // The state a layer plays (or last played to its end); empty for none.
  const std::string& current_state(size_t layer = 0) const;
  // Whether any layer's current state has this name.
  bool IsInState(std::string_view state_name) const;
  // Seconds into the layer's current state.
  double state_time(size_t layer = 0) const;
  // Whether the layer's state is still running (a looping state always is).
  bool IsPlaying(size_t layer = 0) const;

  // Brings every layer to the clock's present; the UI system calls it once a frame.
  void Advance();

 private:
  struct Playing {
    int state = -1;
    double start_s = 0;  // the clock when the state started
    double time_s = 0;
    bool running = false;
    std::vector<Ref<SceneObject>> move_targets, scale_targets, fade_targets, switch_targets;
    std::vector<Vec2> move_from;
    std::vector<Vec3> scale_from;
    std::vector<float> fade_from;
    std::vector<bool> switched;
  };

  void Enter(size_t layer, int state);
  void Apply(size_t layer);
  SceneObject* Resolve(const std::string& path) const;
  double Now() const;

  std::vector<AnimatorLayer> layers_;
  AnimatorClock clock_ = AnimatorClock::kGame;
  // Runtime state, never copied.
  std::vector<Playing> playing_;
  bool defaults_entered_ = false;
  bool registered_ = false;
};

}  // namespace engine
