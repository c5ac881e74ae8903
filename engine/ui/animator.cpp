/*
 * Plays named states on layers by sampling a clock rather than adding up frame times. Entering a
 * state looks up its targets and captures the start values; each Advance then derives the time
 * since the start and writes the blended values to those targets. playing_ shares its indices with
 * layers_ but may be shorter, as in a fresh copy, so code that reads it by layer checks its size
 * or goes through Enter first. Apply depends on Enter having sized the target and start arrays to
 * the state's lists.
 */
#include "engine/ui/animator.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// Switches that fall due at the very end of a state still fire on its last frame.
constexpr double kTimeEpsilon = 1e-6;

// current_state returns a reference, so its empty answer needs a string that outlives the call.
const std::string kNoState;

template <class T>
T Mix(T a, T b, float t) {
  return a + (b - a) * t;
}

}  // namespace

// playing_ stays empty and defaults_entered_ false, so the copy enters its own default states on
// its first Advance and looks up targets below its own object.
Animator::Animator(const Animator& other)
    : Component(other), layers_(other.layers_), clock_(other.clock_) {}

void Animator::OnEnable() {
  UiSystem::Of(game_object().engine()).Add(*this);
  registered_ = true;
}

void Animator::OnDisable() {
  if (!registered_) return;
  registered_ = false;
  if (auto* ui = game_object().engine().FindModule<UiSystem>()) ui->Remove(*this);
}

AnimatorLayer& Animator::AddLayer(std::string name) {
  layers_.push_back({std::move(name), {}, -1});
  playing_.resize(layers_.size());
  return layers_.back();
}

AnimatorState& Animator::AddState(AnimatorState state, size_t layer) {
  // Only an animator with no layers gets one made; any other index past the end makes at() throw
  // std::out_of_range.
  if (layers_.empty()) AddLayer("Base Layer");
  return layers_.at(layer).states.emplace_back(std::move(state));
}

SceneObject* Animator::Resolve(const std::string& path) const {
  return FindByPath(game_object(), path);
}

void Animator::Play(std::string_view state_name) {
  for (size_t l = 0; l < layers_.size(); ++l) {
    const auto& states = layers_[l].states;
    for (size_t s = 0; s < states.size(); ++s) {
      if (states[s].name != state_name) continue;
      Enter(l, static_cast<int>(s));
      // Applied at once, so the start values and the switches due at 0 take effect now and not at
      // the next Advance. A state without duration lands on its end values here.
      Apply(l);
      return;
    }
  }
  Log::Line("Animator on \"" + (attached() ? game_object().name() : std::string()) +
            "\" has no state named \"" + std::string(state_name) + "\"");
}

void Animator::Enter(size_t layer, int state) {
  // A copied animator has layers but no playing_ entries yet; without this the index below would
  // be out of range.
  playing_.resize(layers_.size());
  Playing& p = playing_[layer];
  const AnimatorState& s = layers_[layer].states[static_cast<size_t>(state)];
  p.state = state;
  p.start_s = Now();
  p.time_s = 0;
  p.running = true;
  // Targets are found once per start, so a state that switches an object off still reaches it.
  auto resolve = [&](const std::string& path) -> SceneObject* {
    // A detached animator gets null targets and logs nothing; Apply passes over null targets.
    SceneObject* o = attached() ? Resolve(path) : nullptr;
    if (!o && attached())
      Log::Line("Animator on \"" + game_object().name() + "\", state \"" + s.name +
                "\": no object at \"" + path + "\"");
    return o;
  };
  p.move_targets.assign(s.moves.size(), nullptr);
  p.move_from.assign(s.moves.size(), Vec2{});
  for (size_t i = 0; i < s.moves.size(); ++i) {
    SceneObject* o = resolve(s.moves[i].target);
    RectTransform* r = o ? o->GetComponent<RectTransform>() : nullptr;
    p.move_targets[i] = o;
    // With no `from`, the present position is captured once here, so a state that interrupts
    // another carries on from where the rect stands.
    p.move_from[i] = s.moves[i].from.value_or(r ? r->anchored_position() : Vec2{});
  }
  p.scale_targets.assign(s.scales.size(), nullptr);
  p.scale_from.assign(s.scales.size(), Vec3::One());
  for (size_t i = 0; i < s.scales.size(); ++i) {
    SceneObject* o = resolve(s.scales[i].target);
    p.scale_targets[i] = o;
    p.scale_from[i] = s.scales[i].from.value_or(o ? o->transform().local_scale() : Vec3::One());
  }
  p.fade_targets.assign(s.fades.size(), nullptr);
  p.fade_from.assign(s.fades.size(), 1.0f);
  for (size_t i = 0; i < s.fades.size(); ++i) {
    SceneObject* o = resolve(s.fades[i].target);
    CanvasGroup* g = o ? o->GetComponent<CanvasGroup>() : nullptr;
    p.fade_targets[i] = o;
    p.fade_from[i] = s.fades[i].from.value_or(g ? g->alpha() : 1.0f);
  }
  p.switch_targets.assign(s.switches.size(), nullptr);
  p.switched.assign(s.switches.size(), false);
  for (size_t i = 0; i < s.switches.size(); ++i)
    p.switch_targets[i] = resolve(s.switches[i].target);
}

void Animator::Apply(size_t layer) {
  Playing& p = playing_[layer];
  if (p.state < 0) return;
  const AnimatorState& s = layers_[layer].states[static_cast<size_t>(p.state)];
  // The share of the state played, held at 1 past the end. At 0.2 s of a 0.5 s state t is 0.4, so
  // a fade from 1 to 0 gives an alpha of 0.6.
  const float t =
      s.duration_s > 0 ? static_cast<float>(std::min(p.time_s / s.duration_s, 1.0)) : 1.0f;
  for (size_t i = 0; i < s.moves.size(); ++i) {
    SceneObject* o = p.move_targets[i].Get();
    RectTransform* r = o ? o->GetComponent<RectTransform>() : nullptr;
    if (r)
      r->SetAnchoredPosition(Mix(p.move_from[i], s.moves[i].to, EaseValue(s.moves[i].ease, t)));
  }
  for (size_t i = 0; i < s.scales.size(); ++i)
    if (SceneObject* o = p.scale_targets[i].Get())
      o->transform().SetLocalScale(
          Mix(p.scale_from[i], s.scales[i].to, EaseValue(s.scales[i].ease, t)));
  for (size_t i = 0; i < s.fades.size(); ++i) {
    SceneObject* o = p.fade_targets[i].Get();
    CanvasGroup* g = o ? o->GetComponent<CanvasGroup>() : nullptr;
    if (g) g->SetAlpha(Mix(p.fade_from[i], s.fades[i].to, t));
  }
  for (size_t i = 0; i < s.switches.size(); ++i) {
    // Compared with the unclamped time, and the flag limits a switch to one firing per round. With
    // at_s 0.5 it is already due at 0.4999995 s.
    if (p.switched[i] || p.time_s < s.switches[i].at_s - kTimeEpsilon) continue;
    p.switched[i] = true;
    if (SceneObject* o = p.switch_targets[i].Get()) o->SetActive(s.switches[i].active);
  }
}

double Animator::Now() const {
  if (!attached()) return 0;
  const Engine& e = game_object().engine();
  return clock_ == AnimatorClock::kGame ? e.time() : e.realtime();
}

void Animator::SetClock(AnimatorClock c) {
  if (c == clock_) return;
  clock_ = c;
  const double now = Now();
  // Moves each start so that now - start_s still equals the time played: after 2 s, a new clock
  // reading 50 gives a start of 48.
  for (Playing& p : playing_) p.start_s = now - p.time_s;
}

void Animator::Advance() {
  if (!defaults_entered_) {
    defaults_entered_ = true;
    for (size_t l = 0; l < layers_.size(); ++l) {
      const int d = layers_[l].default_state;
      // A layer that Play has already started keeps its state, and a default index outside the
      // states is ignored.
      if (d >= 0 && static_cast<size_t>(d) < layers_[l].states.size() &&
          (l >= playing_.size() || playing_[l].state < 0))
        Enter(l, d);
    }
  }
  const double now = Now();
  for (size_t l = 0; l < playing_.size(); ++l) {
    Playing& p = playing_[l];
    // A finished layer writes nothing more, so other code may move its targets freely.
    if (!p.running) continue;
    const AnimatorState& s = layers_[l].states[static_cast<size_t>(p.state)];
    p.time_s = now - p.start_s;
    if (s.loop && s.duration_s > 0 && p.time_s >= s.duration_s) {
      // A new round: its switches fire again.
      const double rounds = std::floor(p.time_s / s.duration_s);
      // Moves the start by whole rounds to keep the phase. With a duration of 2, a start at 10 and
      // a clock at 15, two rounds have passed, the start becomes 14 and the time 1.
      p.start_s += rounds * s.duration_s;
      p.time_s = now - p.start_s;
      p.switched.assign(p.switched.size(), false);
    }
    Apply(l);
    // Cleared only after Apply, so the closing frame is still written.
    if (!s.loop && p.time_s >= s.duration_s - kTimeEpsilon) p.running = false;
  }
}

const std::string& Animator::current_state(size_t layer) const {
  if (layer >= playing_.size() || playing_[layer].state < 0) return kNoState;
  return layers_[layer].states[static_cast<size_t>(playing_[layer].state)].name;
}

bool Animator::IsInState(std::string_view state_name) const {
  for (size_t l = 0; l < playing_.size(); ++l)
    if (playing_[l].state >= 0 && current_state(l) == state_name) return true;
  return false;
}

double Animator::state_time(size_t layer) const {
  // The time as of the last Advance, Play or Enter, not a fresh reading of the clock; it stands
  // still once the state has ended.
  return layer < playing_.size() ? playing_[layer].time_s : 0;
}

bool Animator::IsPlaying(size_t layer) const {
  return layer < playing_.size() && playing_[layer].running;
}

}  // namespace engine
