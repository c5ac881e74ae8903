// Script: the base of every game behaviour.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/routine.h"
#include "engine/core/scene_object.h"

namespace engine {

class Collider;
struct Collision;

class Script : public Component {
 public:
  Script();
  Script(const Script& other);
  ~Script() override;

  // Start step: once, before the first frame update.
  virtual void Start() {}
  // Frame update: once per frame while active and enabled.
  virtual void Update() {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnApplicationPause(bool paused) {}

  // Runs the routine at once up to its first wait, then once a frame until it ends, stops, or
  // this script's object is switched off or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  // The same, under a name that StopRoutines(name) can stop.
  RoutineHandle StartRoutine(std::string_view name, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutines(std::string_view name);
  void StopAllRoutines();
  // Whether the routine is still running (not ended and not stopped).
  bool IsRunning(RoutineHandle handle) const;

  // Calls `fn` after `first_s` seconds of game clock, then every `interval_s`; no calls come while
  // the clock's rate is 0. An interval of 0 or less makes a one-off call.
  void InvokeRepeating(std::string_view name, std::function<void()> fn, double first_s,
                       double interval_s);
  void Invoke(std::string_view name, std::function<void()> fn, double delay_s) {
    InvokeRepeating(name, std::move(fn), delay_s, 0);
  }
  template <class S>
  void InvokeRepeating(std::string_view name, void (S::*fn)(), double first_s, double interval_s) {
    S* self = static_cast<S*>(this);
    InvokeRepeating(
        name, [self, fn] { (self->*fn)(); }, first_s, interval_s);
  }
  // Cancels every repeating call of this script, or those of one name.
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking(std::string_view name) const;

 private:
  friend class Engine;
  bool started_ = false;
  bool start_queued_ = false;
  int64_t update_index_ = -1;  // slot in the engine's update list
};

}  // namespace engine
