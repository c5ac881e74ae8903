/*
 * Hands a script's routines and repeated calls to the engine, naming the script as their owner,
 * and holds the enabled switch of components. A null name pointer asks for all of the script's
 * entries, a given one for those under that name. The script must be attached first, since the
 * engine is reached through its object.
 */
#include "engine/core/script.h"

#include "engine/core/engine.h"

namespace engine {

Script::Script() = default;
Script::Script(const Script& other) : Component(other) {}
Script::~Script() = default;

RoutineHandle Script::StartRoutine(Routine routine) {
  return game_object().engine().StartRoutine(*this, {}, std::move(routine));
}
RoutineHandle Script::StartRoutine(std::string_view name, Routine routine) {
  return game_object().engine().StartRoutine(*this, name, std::move(routine));
}
void Script::StopRoutine(RoutineHandle handle) { game_object().engine().StopRoutine(handle); }
void Script::StopRoutines(std::string_view name) {
  game_object().engine().StopRoutinesOf(*this, &name);
}
void Script::StopAllRoutines() { game_object().engine().StopRoutinesOf(*this, nullptr); }
bool Script::IsRunning(RoutineHandle handle) const {
  return game_object().engine().IsRunning(handle);
}

void Script::InvokeRepeating(std::string_view name, std::function<void()> fn, double first_s,
                             double interval_s) {
  game_object().engine().AddInvoke(*this, name, std::move(fn), first_s, interval_s);
}
void Script::CancelInvoke() { game_object().engine().CancelInvokes(*this, nullptr); }
void Script::CancelInvoke(std::string_view name) {
  game_object().engine().CancelInvokes(*this, &name);
}
bool Script::IsInvoking(std::string_view name) const {
  return game_object().engine().IsInvoking(*this, name);
}

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already stored here, so a component not yet awoken or on an inactive object keeps
  // the setting but runs no step now.
  if (!object_ || !awoken_ || !object_->active_in_hierarchy() || object_->destroyed()) return;
  Engine& e = object_->engine();
  if (enabled) {
    e.SendEnable(*this);
    // The cast relies on Attach having set is_script_ from the real type.
    if (is_script_) e.QueueStart(static_cast<Script&>(*this));
  } else {
    e.SendDisable(*this);
  }
}

}  // namespace engine
