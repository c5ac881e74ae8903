/*
 * Drives scene objects, scripts, timed routines and repeating calls through a fixed order of steps
 * in each frame. Objects sit in numbered slots and are named by index plus serial, so an id kept
 * after its object is freed stops matching. Destroy marks at once and leaves the freeing to a
 * sweep late in the frame, while LoadScene leaves its work to the start of the next one. Updates,
 * repeating calls and routines that end are nulled or flagged in their lists, and CompactLists
 * removes them later. Callbacks find their engine through g_current.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <ctime>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/screen_capture.h"
#include "engine/core/url_opener.h"

namespace engine {
namespace {

Engine* g_current = nullptr;
// Serials are unique for the whole process, so ids of one engine never match another's.
std::atomic<uint64_t> g_object_serial{0};
// Both counters are incremented before use, so the first serial handed out is 1 and 0 is left to
// mean an empty slot.
std::atomic<uint64_t> g_routine_serial{0};

// Clock comparisons forgive the rounding of summed frame steps.
constexpr double kTimeEpsilon = 1e-6;
// A frame may not run more repeating calls of one entry than this (a tiny interval).
constexpr int kMaxCallsPerFrame = 64;

}  // namespace

namespace detail {
bool IsAlive(ObjectId id) { return g_current && g_current->IsAlive(id); }

// The frame number is stored along with the deadline because ResumeRoutines compares it with the
// current frame: a wait begun in this frame, even one of zero seconds, is not over before the
// next. Only end-of-frame waits may end in the frame they began.
void BeginWait(WaitState& wait, WaitKind kind, double seconds) {
  Engine& e = Engine::Current();
  wait.kind = kind;
  wait.frame = e.frame_count();
  wait.deadline = kind == WaitKind::kGameTime   ? e.time() + seconds
                  : kind == WaitKind::kRealTime ? e.realtime() + seconds
                                                : 0;
}
}  // namespace detail

// Rethrowing is how the handler learns the exception's type. Returning normally sends the
// coroutine on to its final suspend point, so the error does not leave resume() and Resume can
// free the routine like any finished one.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Line(std::string("A timed routine failed: ") + e.what());
  } catch (...) {
    Log::Line("A timed routine failed with an unknown error");
  }
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  // Engines can nest: the newest becomes the current one and remembers its predecessor, which the
  // destructor puts back.
  previous_ = g_current;
  g_current = this;
  uint64_t seed = config_.random_seed;
  // A configured seed of 0 means "take one from the clock", so a repeatable run needs a nonzero
  // seed.
  if (seed == 0) seed = std::chrono::steady_clock::now().time_since_epoch().count();
  random_.seed(seed);
  url_opener_ = std::make_unique<SystemUrlOpener>();
  screen_capture_ = std::make_unique<BlankScreenCapture>();
  if (!config_.data_dir.empty()) {
    std::error_code ec;
    // The app data directory lies two levels below, so "../.." from it resolves.
    std::filesystem::create_directories(config_.data_dir / "app" / "data", ec);
  }
}

Engine::~Engine() {
  Engine* saved = g_current;
  // Destroy steps may call Engine::Current(), so this engine has to be the current one while its
  // objects go, even if another was.
  g_current = this;
  // Works on a copy because destroy steps may create objects and so grow creation_order_. Only
  // roots are freed here, as FreeTree takes their children along.
  std::vector<ObjectId> all = creation_order_;
  for (ObjectId id : all) {
    if (!IsAlive(id)) continue;
    SceneObject& o = *slots_[id.index].object;
    if (!o.parent()) {
      MarkDestroyed(o);
      FreeTree(o);
    }
  }
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  invokes_.clear();
  while (!modules_.empty()) modules_.pop_back();
  // If another engine was current on entry it stays current; otherwise the one that was current
  // before this engine was made returns.
  g_current = saved == this ? previous_ : saved;
}

Engine& Engine::Current() {
  assert(g_current && "No engine is running: create an Engine (or a testing::Host) first");
  return *g_current;
}
Engine* Engine::CurrentOrNull() { return g_current; }

// Keeps one failing callback from ending the frame: a std::exception is logged under the step's
// name and the caller goes on with its next object or step.
template <class Fn>
void Engine::Guarded(const char* step, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Line(std::string("Error in ") + step + ": " + e.what());
  }
}

// --- objects ---

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
  uint32_t index;
  if (!free_slots_.empty()) {
    index = free_slots_.back();
    free_slots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  // A reused slot gets a new serial, so ids of the slot's earlier object do not match the new one.
  slot.serial = ++g_object_serial;
  slot.object = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& o = *slot.object;
  o.id_ = {index, slot.serial};
  creation_order_.push_back(o.id_);
  ++live_objects_;
  if (parent) {
    o.parent_ = parent;
    parent->children_.push_back(&o);
    o.active_in_hierarchy_ = parent->active_in_hierarchy_;
  }
  return o;
}

// Copies the object, then its components, then its children depth first. The caller must hold a
// build open, so that no Awake runs before the whole tree exists and is placed.
SceneObject& Engine::CloneTree(const SceneObject& original, SceneObject* parent) {
  SceneObject& copy = CreateObject(original.name(), parent);
  copy.tag_ = original.tag_;
  copy.transform_.SetLocalPosition(original.transform_.local_position());
  copy.transform_.SetLocalRotation(original.transform_.local_rotation());
  copy.transform_.SetLocalScale(original.transform_.local_scale());
  copy.active_self_ = original.active_self_;
  // Worked out from the new parent and not copied: an original that is on by itself but sits under
  // an inactive parent yields an active copy when cloned as a root.
  copy.active_in_hierarchy_ = original.active_self_ && (!parent || parent->active_in_hierarchy_);
  for (const auto& c : original.components_) {
    if (!c->clone_fn_) {
      Log::Line("Clone of " + original.name() + " leaves out a component that cannot be copied");
      continue;
    }
    std::unique_ptr<Component> dup = c->clone_fn_(*c);
    dup->clone_fn_ = c->clone_fn_;
    copy.Attach(std::move(dup));
  }
  for (const SceneObject* child : original.children_) CloneTree(*child, &copy);
  return copy;
}

SceneObject& Engine::Clone(const SceneObject& original, Vec3 position, Quat rotation) {
  BeginBuild();
  SceneObject& copy = CloneTree(original, nullptr);
  copy.transform_.SetPositionAndRotation(position, rotation);
  EndBuild();
  return copy;
}

SceneObject& Engine::Clone(const SceneObject& original) {
  // The copy is a root, so it takes the original's world position and rotation. Its scale is still
  // the original's local one.
  return Clone(original, original.transform().position(), original.transform().rotation());
}

void Engine::Destroy(SceneObject& object) {
  if (object.destroyed_) return;
  MarkDestroyed(object);
  // Only the top object is queued, since FreeTree frees its children with it. Until the sweep the
  // memory stays valid, so pointers held by code running in this frame can still be followed.
  to_destroy_.push_back(object.id_);
}

// Routines and repeating calls stop now, not at the sweep, so no timed code of a destroyed script
// starts again in the rest of the frame. A child already marked is skipped because its own subtree
// was marked with it.
void Engine::MarkDestroyed(SceneObject& object) {
  object.destroyed_ = true;
  for (auto& c : object.components_) {
    if (!c->is_script_) continue;
    auto& s = static_cast<Script&>(*c);
    StopRoutinesOf(s, nullptr);
    CancelInvokes(s, nullptr);
  }
  for (SceneObject* child : object.children_)
    if (!child->destroyed_) MarkDestroyed(*child);
}

void Engine::DontDestroyOnLoad(SceneObject& object) {
  // A scene load keeps or frees whole trees by looking at their roots, so the flag has to go on
  // the topmost parent to have an effect.
  SceneObject* root = &object;
  while (root->parent_) root = root->parent_;
  root->persistent_ = true;
}

// Searches in creation order, so among several matches the oldest active object wins. Dead ids can
// linger in the list until it is compacted, hence the IsAlive test before the slot is read.
SceneObject* Engine::FindWithTag(std::string_view tag) const {
  for (ObjectId id : creation_order_) {
    if (!IsAlive(id)) continue;
    SceneObject* o = slots_[id.index].object.get();
    if (o->active_in_hierarchy_ && !o->destroyed_ && o->tag_ == tag) return o;
  }
  return nullptr;
}

std::vector<SceneObject*> Engine::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> found;
  for (ObjectId id : creation_order_) {
    if (!IsAlive(id)) continue;
    SceneObject* o = slots_[id.index].object.get();
    if (o->active_in_hierarchy_ && !o->destroyed_ && o->tag_ == tag) found.push_back(o);
  }
  return found;
}

SceneObject* Engine::FindByName(std::string_view name) const {
  for (ObjectId id : creation_order_) {
    if (!IsAlive(id)) continue;
    SceneObject* o = slots_[id.index].object.get();
    if (o->active_in_hierarchy_ && !o->destroyed_ && o->name_ == name) return o;
  }
  return nullptr;
}

SceneObject* Engine::FindAnyByName(std::string_view name) const {
  // An active object wins even over an older inactive one of the same name; the second loop
  // matters only when no active one matches.
  if (SceneObject* active = FindByName(name)) return active;
  for (ObjectId id : creation_order_) {
    if (!IsAlive(id)) continue;
    SceneObject* o = slots_[id.index].object.get();
    if (!o->destroyed_ && o->name_ == name) return o;
  }
  return nullptr;
}

std::vector<SceneObject*> Engine::AllObjects() const {
  std::vector<SceneObject*> all;
  for (ObjectId id : creation_order_)
    if (IsAlive(id)) all.push_back(slots_[id.index].object.get());
  return all;
}

// --- lifecycle steps ---

void Engine::OnComponentAttached(Component& c) {
  SceneObject& o = *c.object_;
  if (o.destroyed_) return;
  // During a build the component only joins the queue, and EndBuild runs its steps. Outside one,
  // Awake and OnEnable run before the attaching call returns, while Start waits for
  // RunPendingSteps. A component on an inactive object gets nothing until OnObjectActivated.
  if (build_depth_ > 0) {
    pending_awake_.push_back(&c);
    return;
  }
  if (!o.active_in_hierarchy_) return;
  RunAwake(c);
  SendEnable(c);
  if (c.is_script_) QueueStart(static_cast<Script&>(c));
}

void Engine::EndBuild() {
  assert(build_depth_ > 0 && "EndBuild without BeginBuild");
  // Builds nest, and only the outermost end runs the steps. A Clone inside a scene builder takes
  // the depth from 1 to 2 and back to 1, so its copy wakes up with the rest of the scene.
  if (--build_depth_ > 0) return;
  // Every creation step of the build runs before any of its start steps.
  std::vector<Component*> pending;
  // The depth is 0 by now, so components attached by an Awake below run their own steps at once
  // and do not touch the list being walked.
  pending.swap(pending_awake_);
  for (Component* c : pending) {
    SceneObject& o = *c->object_;
    if (o.destroyed_ || !o.active_in_hierarchy_ || c->awoken_) continue;
    RunAwake(*c);
    // Awake may have destroyed or switched off its own object, in which case OnEnable must not
    // follow.
    if (o.destroyed_ || !o.active_in_hierarchy_) continue;
    SendEnable(*c);
    if (c->is_script_) QueueStart(static_cast<Script&>(*c));
  }
}

void Engine::RunAwake(Component& c) {
  // Set before the call, so an Awake that switches its object off and on does not run twice. It
  // also stays set when Awake throws, and the component still gets its OnDestroy.
  c.awoken_ = true;
  Guarded("a creation step", [&] { c.Awake(); });
}

void Engine::SendEnable(Component& c) {
  // enable_sent_ keeps the two callbacks paired: OnEnable is not repeated without an OnDisable
  // between, and OnDisable comes only after an OnEnable.
  if (!c.enabled_ || c.enable_sent_) return;
  c.enable_sent_ = true;
  Guarded("OnEnable", [&] { c.OnEnable(); });
}

void Engine::SendDisable(Component& c) {
  if (!c.enable_sent_) return;
  c.enable_sent_ = false;
  Guarded("OnDisable", [&] { c.OnDisable(); });
}

void Engine::OnObjectActivated(SceneObject& o) {
  if (build_depth_ > 0) {
    // Components attached while the object was off wait for the end of the build.
    for (auto& c : o.components_)
      if (!c->awoken_ &&
          std::find(pending_awake_.begin(), pending_awake_.end(), c.get()) == pending_awake_.end())
        pending_awake_.push_back(c.get());
    return;
  }
  // Index loop: a creation step may add components to its own object.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (!c.awoken_) RunAwake(c);
    if (o.destroyed_ || !o.active_in_hierarchy_) return;
    SendEnable(c);
    if (c.is_script_) QueueStart(static_cast<Script&>(c));
  }
}

void Engine::OnObjectDeactivated(SceneObject& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    SendDisable(c);
    // Routines end for good when the object is switched off, but repeating calls stay registered;
    // RunInvokes passes over them until the object is on again.
    if (c.is_script_) StopRoutinesOf(static_cast<Script&>(c), nullptr);
  }
}

void Engine::QueueStart(Script& s) {
  // start_queued_ keeps a script from entering the queue twice, for instance when its object is
  // toggled off and on before the queue runs.
  if (s.started_ || s.start_queued_) return;
  s.start_queued_ = true;
  pending_start_.push_back(&s);
}

void Engine::RunPendingSteps() {
  // Start steps may create objects whose own start steps then run in this same pass.
  for (int pass = 0; pass < 16 && !pending_start_.empty(); ++pass) {
    // Swapping lets Start steps queue more scripts in pending_start_ while this batch is walked.
    // The batch is a member and not a local so that ForgetScript can null entries in it.
    pending_start_running_.swap(pending_start_);
    for (Script* s : pending_start_running_) {
      if (!s) continue;
      s->start_queued_ = false;
      // A script that is off at this moment leaves the queue unstarted. Its queued flag is already
      // cleared, so a later QueueStart can take it again.
      if (s->started_ || !s->is_active_and_enabled()) continue;
      s->started_ = true;
      // Updates run in the order scripts were started. The script joins the list before its Start
      // runs, so one whose Start throws still gets updates.
      s->update_index_ = static_cast<int64_t>(update_list_.size());
      update_list_.push_back(s);
      Guarded("a start step", [&] { s->Start(); });
    }
    pending_start_running_.clear();
  }
}

void Engine::RunUpdates() {
  // The length is fixed up front, so scripts added by an update wait for the next frame. Entries
  // become null when their script is freed, which leaves the other indices valid.
  const size_t n = update_list_.size();
  for (size_t i = 0; i < n; ++i) {
    Script* s = update_list_[i];
    if (!s || !s->enabled_) continue;
    const SceneObject& o = *s->object_;
    if (!o.active_in_hierarchy_ || o.destroyed_) continue;
    Guarded("a frame update", [&] { s->Update(); });
  }
}

// Removes each raw pointer the engine's lists hold to a script that is about to be freed. Entries
// are nulled, not erased, because one of these lists may be in the middle of a walk.
void Engine::ForgetScript(Script& s) {
  if (s.update_index_ >= 0) {
    update_list_[static_cast<size_t>(s.update_index_)] = nullptr;
    s.update_index_ = -1;
    update_list_dirty_ = true;
  }
  if (s.start_queued_) {
    for (Script*& p : pending_start_)
      if (p == &s) p = nullptr;
    for (Script*& p : pending_start_running_)
      if (p == &s) p = nullptr;
    s.start_queued_ = false;
  }
  CancelInvokes(s, nullptr);
  StopRoutinesOf(s, nullptr);
  // Routines stopped from inside themselves finish when they suspend; let them not come back to
  // a freed owner.
  for (auto& r : routines_)
    if (r.owner == &s) r.owner = nullptr;
}

// Frees children first, then runs OnDisable and OnDestroy here, then tells the modules. The object
// still answers to its id through all of these, so callbacks can look it up.
void Engine::FreeTree(SceneObject& o) {
  if (o.parent_) {
    std::erase(o.parent_->children_, &o);
    o.parent_ = nullptr;
  }
  std::vector<SceneObject*> children = o.children_;
  for (SceneObject* child : children) {
    // Cutting the link first keeps the recursive call from erasing itself from this object's child
    // list.
    child->parent_ = nullptr;
    FreeTree(*child);
  }
  o.children_.clear();
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    // A component whose Awake never ran, such as one on an object that was never active, gets no
    // OnDestroy either.
    if (!c.awoken_) continue;
    SendDisable(c);
    Guarded("a destroy step", [&] { c.OnDestroy(); });
  }
  for (auto& m : modules_) m->OnObjectFreed(o);
  for (auto& c : o.components_)
    if (c->is_script_) ForgetScript(static_cast<Script&>(*c));
  uint32_t index = o.id_.index;
  // The slot stops answering before the object goes, so nothing reaches it half-destroyed.
  slots_[index].serial = 0;
  std::unique_ptr<SceneObject> dying = std::move(slots_[index].object);
  free_slots_.push_back(index);
  --live_objects_;
  dying.reset();
}

void Engine::SweepDestroyed() {
  // Destroy steps may destroy more objects; those go in the next pass.
  for (int pass = 0; pass < 16 && !to_destroy_.empty(); ++pass) {
    // Objects destroyed by the callbacks below collect in the emptied list. What is left after 16
    // passes stays queued for the next frame's sweep.
    to_destroy_running_.swap(to_destroy_);
    for (ObjectId id : to_destroy_running_) {
      // A child whose parent was freed first is already gone; its id tells.
      if (IsAlive(id)) FreeTree(*slots_[id.index].object);
    }
    to_destroy_running_.clear();
  }
  CompactLists();
}

void Engine::CompactLists() {
  if (update_list_dirty_) {
    size_t w = 0;
    for (Script* s : update_list_) {
      if (!s) continue;
      // Moving a script down the list changes its position, and ForgetScript uses update_index_ to
      // find it, so both must change together.
      s->update_index_ = static_cast<int64_t>(w);
      update_list_[w++] = s;
    }
    update_list_.resize(w);
    update_list_dirty_ = false;
  }
  // Dead ids are dropped only once they clearly outnumber the live ones, which spares a scan on
  // most sweeps: with 10 live objects the list is cleaned when it passes 36 entries.
  if (creation_order_.size() > 2 * live_objects_ + 16)
    std::erase_if(creation_order_, [this](ObjectId id) { return !IsAlive(id); });
  if (invokes_dirty_) {
    std::erase_if(invokes_, [](const auto& e) { return e->cancelled; });
    invokes_dirty_ = false;
  }
  if (routine_order_dirty_) {
    std::erase_if(routine_order_, [this](uint32_t i) {
      // A routine asked to stop while running keeps its serial until it suspends, so its slot is
      // not given away here.
      if (routines_[i].serial != 0) return false;
      routine_free_.push_back(i);
      return true;
    });
    routine_order_dirty_ = false;
  }
}

// --- scenes ---

void Engine::RegisterScene(int build_index, std::string name, SceneBuilder builder) {
  // Registering a build index again replaces the earlier scene.
  std::erase_if(scenes_, [&](const SceneEntry& s) { return s.build_index == build_index; });
  scenes_.push_back({build_index, std::move(name), std::move(builder)});
}

const Engine::SceneEntry* Engine::FindScene(int build_index) const {
  for (const auto& s : scenes_)
    if (s.build_index == build_index) return &s;
  return nullptr;
}

void Engine::LoadScene(int build_index) {
  if (!FindScene(build_index)) {
    Log::Line("Scene " + std::to_string(build_index) +
              " is not in the build; loading the menu scene instead");
    build_index = 0;
  }
  // Only the request is stored, with -1 meaning none. Frame carries it out at its next start, and
  // a second request before then replaces the first.
  pending_load_ = build_index;
}

void Engine::LoadScene(std::string_view name) {
  for (const auto& s : scenes_) {
    if (s.name == name) {
      pending_load_ = s.build_index;
      return;
    }
  }
  Log::Line("Scene \"" + std::string(name) +
            "\" is not in the build; loading the menu scene instead");
  pending_load_ = 0;
}

void Engine::LoadSceneNow(int build_index) {
  // Goes through LoadScene for its fallback to scene 0, then clears the request so the next Frame
  // does not load the scene again.
  LoadScene(build_index);
  int index = pending_load_;
  pending_load_ = -1;
  ApplySceneLoad(index);
}

void Engine::ApplySceneLoad(int build_index) {
  // Modules hear of the unload while the old scene's objects still exist.
  for (auto& m : modules_) m->OnSceneUnloading();
  std::vector<SceneObject*> roots;
  for (ObjectId id : creation_order_) {
    if (!IsAlive(id)) continue;
    SceneObject* o = slots_[id.index].object.get();
    if (!o->parent_ && !o->persistent_) roots.push_back(o);
  }
  // All roots are marked before any is freed, so destroy steps that search by name or tag do not
  // find objects of the scene that is going away.
  for (SceneObject* o : roots)
    if (!o->destroyed_) MarkDestroyed(*o);
  for (SceneObject* o : roots) FreeTree(*o);
  // Objects freed just now may also have been queued by Destroy. Persistent ones that were queued
  // remain for the sweep.
  std::erase_if(to_destroy_, [this](ObjectId id) { return !IsAlive(id); });
  CompactLists();

  const SceneEntry* scene = FindScene(build_index);
  active_scene_ = {build_index, scene ? scene->name : std::string()};
  if (!scene) return;
  BeginBuild();
  // Guarded also ensures that EndBuild is reached when the builder throws a std::exception;
  // otherwise the build depth would stay raised and later components would never wake.
  Guarded("a scene build", [&] { scene->builder(*this); });
  EndBuild();
}

// --- the frame ---

void Engine::Frame(double real_dt) {
  Engine* saved = g_current;
  g_current = this;
  if (real_dt < 0) real_dt = 0;
  ++frame_count_;
  unscaled_delta_time_ = real_dt;
  realtime_ += real_dt;
  // Game time is capped and scaled, real time is neither. At a time scale of 0 game-time waits and
  // repeating calls stand still while real-time waits go on.
  delta_time_ = std::min(real_dt, kMaxDeltaTime) * time_scale_;
  time_ += delta_time_;

  // 1. A load asked for in the previous frame.
  if (pending_load_ >= 0) {
    int index = pending_load_;
    pending_load_ = -1;
    ApplySceneLoad(index);
  }
  // 2. Creation and start steps.
  RunPendingSteps();
  // 3. Physics and its events.
  for (auto& m : modules_) m->OnPhysics(delta_time_);
  // 4. The main-thread queue.
  RunPostedTasks();
  for (auto& m : modules_) m->OnPoll();
  // 5. Updates, repeating calls, routines.
  RunUpdates();
  RunInvokes();
  ResumeRoutines(false);
  // 6. Tweens, animators, layout.
  for (auto& m : modules_) m->OnLateUpdate();
  // 7. Render, then end-of-frame routines.
  for (auto& m : modules_) m->OnRender();
  ResumeRoutines(true);
  // 8. Objects marked for destruction.
  SweepDestroyed();
  input_.EndFrame();
  g_current = saved;
}

// May be called from other threads, since the mutex guards the queue; the task itself runs inside
// Frame.
void Engine::Post(std::function<void()> fn) {
  std::lock_guard lock(posted_mutex_);
  posted_.push_back(std::move(fn));
}

void Engine::RunPostedTasks() {
  {
    std::lock_guard lock(posted_mutex_);
    if (posted_.empty()) return;
    // Tasks run after the lock is released, so a task may call Post without deadlocking. What it
    // posts runs in the next frame.
    posted_running_.swap(posted_);
  }
  for (auto& fn : posted_running_) Guarded("a posted task", fn);
  posted_running_.clear();
}

void Engine::SendApplicationPause(bool paused) {
  // update_list_ holds only scripts that have started, so one still waiting for its Start is not
  // told.
  for (Script* s : update_list_)
    if (s && s->is_active_and_enabled())
      Guarded("OnApplicationPause", [&] { s->OnApplicationPause(paused); });
}

std::chrono::local_seconds Engine::local_now() const {
  using namespace std::chrono;
  if (fixed_local_now_) return *fixed_local_now_;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 125, 0 and 9 give 9 January 2025.
  const local_days day{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
  return day + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

void Engine::SetScreenSize(int width, int height) {
  config_.screen_width = width;
  config_.screen_height = height;
}

void Engine::SetQualityLevel(int level) { quality_level_ = std::clamp(level, 0, 2); }

void Engine::SetUrlOpener(std::unique_ptr<UrlOpener> opener) { url_opener_ = std::move(opener); }

void Engine::SetScreenCapture(std::unique_ptr<ScreenCapture> capture) {
  // Passing null brings back the blank capture, so the engine is never left without one.
  screen_capture_ = capture ? std::move(capture) : std::make_unique<BlankScreenCapture>();
}

// --- routines ---

RoutineHandle Engine::StartRoutine(Script& owner, std::string_view name, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (!owner.attached() || owner.game_object().destroyed() ||
      !owner.game_object().active_in_hierarchy()) {
    Log::Line("A timed routine cannot start: its object " +
              (owner.attached() ? owner.game_object().name() : std::string("(none)")) +
              " is inactive or destroyed");
    // Release handed over the coroutine, so it must be destroyed here or its frame would leak.
    h.destroy();
    return {};
  }
  uint32_t index;
  if (!routine_free_.empty()) {
    index = routine_free_.back();
    routine_free_.pop_back();
  } else {
    index = static_cast<uint32_t>(routines_.size());
    routines_.emplace_back();
  }
  RoutineEntry& e = routines_[index];
  e.handle = h;
  e.owner = &owner;
  e.name.assign(name);
  e.serial = ++g_routine_serial;
  e.running = false;
  e.stop_requested = false;
  routine_order_.push_back(index);
  // Taken before Resume, which runs the body up to its first wait. A routine that ends in that
  // stretch has its serial zeroed, and the caller gets a handle that already reads as not running.
  RoutineHandle handle{index, e.serial};
  Resume(index);
  return handle;
}

void Engine::Resume(uint32_t index) {
  // While this is set, a routine that stops itself is only flagged. Destroying a coroutine that is
  // not suspended is undefined, so the real cleanup waits until resume() returns.
  routines_[index].running = true;
  Routine::Handle h = routines_[index].handle;
  h.resume();
  // The table may have grown while the routine ran.
  RoutineEntry& e = routines_[index];
  e.running = false;
  if (h.done() || e.stop_requested) FinishRoutine(index);
}

void Engine::FinishRoutine(uint32_t index) {
  RoutineEntry& e = routines_[index];
  if (e.serial == 0) return;
  if (e.running) {
    e.stop_requested = true;
    return;
  }
  Routine::Handle h = e.handle;
  // The entry is emptied before the coroutine is destroyed, because destructors of its locals may
  // call back into the engine; a second finish then sees serial 0 and returns.
  e.handle = {};
  e.serial = 0;
  e.owner = nullptr;
  routine_order_dirty_ = true;
  // Slots are reused only after the end-of-frame compaction, so the order list never names a
  // slot twice.
  if (h) h.destroy();
}

void Engine::StopRoutine(RoutineHandle handle) {
  if (!IsRunning(handle)) return;
  FinishRoutine(handle.index);
}

// A null name stops all of the owner's routines.
void Engine::StopRoutinesOf(const Script& owner, const std::string_view* name) {
  for (uint32_t i = 0; i < routines_.size(); ++i) {
    const RoutineEntry& e = routines_[i];
    if (e.serial == 0 || e.owner != &owner || e.stop_requested) continue;
    if (name && e.name != *name) continue;
    FinishRoutine(i);
  }
}

// The serial guards against reused slots: a handle with index 3 and serial 41 reads as not running
// once slot 3 holds serial 57.
bool Engine::IsRunning(RoutineHandle handle) const {
  return handle.valid() && handle.index < routines_.size() &&
         routines_[handle.index].serial == handle.serial && !routines_[handle.index].stop_requested;
}

size_t Engine::running_routine_count() const {
  size_t n = 0;
  for (const auto& e : routines_)
    if (e.serial != 0 && !e.stop_requested) ++n;
  return n;
}

void Engine::ResumeRoutines(bool end_of_frame) {
  // Routines started during this pass have already run to their first wait, so they are left for a
  // later one.
  const size_t n = routine_order_.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t index = routine_order_[i];
    const RoutineEntry& e = routines_[index];
    if (e.serial == 0 || e.stop_requested) continue;
    const WaitState& w = e.handle.promise().wait;
    bool ready = false;
    if (end_of_frame) {
      ready = w.kind == WaitKind::kEndOfFrame && w.frame <= frame_count_;
    } else if (w.frame < frame_count_) {
      switch (w.kind) {
        case WaitKind::kNone:
        case WaitKind::kNextFrame:
          ready = true;
          break;
        case WaitKind::kGameTime:
          ready = time_ >= w.deadline - kTimeEpsilon;
          break;
        case WaitKind::kRealTime:
          // Ten steps of 0.1 add up to 0.9999999999999999, so without the tolerance a one-second
          // wait would take an eleventh frame.
          ready = realtime_ >= w.deadline - kTimeEpsilon;
          break;
        case WaitKind::kOperation:
          ready = !w.operation || w.operation->IsDone();
          break;
        case WaitKind::kRoutine:
          // A routine that was stopped counts as over too, so its waiter is not stuck.
          ready = !IsRunning(w.routine);
          break;
        case WaitKind::kEndOfFrame:
          break;
      }
    }
    if (ready) Resume(index);
  }
}

// --- repeating calls ---

void Engine::AddInvoke(Script& owner, std::string_view name, std::function<void()> fn, double first,
                       double interval) {
  auto e = std::make_unique<InvokeEntry>();
  e->owner = &owner;
  e->name.assign(name);
  e->fn = std::move(fn);
  // With the time at 10, a first delay of 2 and an interval of 0.5, calls fall due at 12, 12.5, 13
  // and so on. A negative delay counts as 0.
  e->next_time = time_ + std::max(0.0, first);
  e->interval = interval;
  invokes_.push_back(std::move(e));
}

void Engine::CancelInvokes(const Script& owner, const std::string_view* name) {
  for (auto& e : invokes_) {
    if (e->cancelled || e->owner != &owner) continue;
    if (name && e->name != *name) continue;
    // Only flagged, as RunInvokes may be walking the list and running this very entry.
    e->cancelled = true;
    invokes_dirty_ = true;
  }
}

bool Engine::IsInvoking(const Script& owner, std::string_view name) const {
  for (const auto& e : invokes_)
    if (!e->cancelled && e->owner == &owner && e->name == name) return true;
  return false;
}

void Engine::RunInvokes() {
  const size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    // The entries are held by pointer, so this one stays put when its callback adds another and
    // the vector grows.
    InvokeEntry* e = invokes_[i].get();
    for (int calls = 0; calls < kMaxCallsPerFrame; ++calls) {
      if (e->cancelled || time_ < e->next_time - kTimeEpsilon) break;
      if (e->interval > 0) {
        // Stepping from the due time and not from the present keeps the rhythm and makes up missed
        // calls: due at 5.0 with an interval of 0.1, a frame at 5.25 makes three calls and leaves
        // 5.3 as the next.
        e->next_time += e->interval;
      } else {
        // A call without an interval is used up before it runs, so inside it IsInvoking no longer
        // counts it and the same name can be scheduled anew.
        e->cancelled = true;
        invokes_dirty_ = true;
      }
      // Calls that fall due while the object is switched off are skipped, not queued.
      if (e->owner->game_object().active_in_hierarchy()) Guarded("a repeating call", e->fn);
    }
  }
}

}  // namespace engine
