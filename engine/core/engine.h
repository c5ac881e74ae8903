// The engine: owns the scene objects, runs the frame, loads scenes and hosts the services.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/script.h"

namespace engine {

class UrlOpener;
class ScreenCapture;

// A system that takes part in the frame (physics, UI, network, renderer). Modules are created
// on first use through Engine::Module<T>() and live as long as the engine.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  // Step 3: the game clock advanced by `game_dt` seconds (0 while paused).
  virtual void OnPhysics(double game_dt) {}
  // Step 4: completions and events that arrived since the last frame.
  virtual void OnPoll() {}
  // Step 6: tweens, animators, layout.
  virtual void OnLateUpdate() {}
  // Step 7: drawing.
  virtual void OnRender() {}
  // Before the objects of the running scene are destroyed by a scene load.
  virtual void OnSceneUnloading() {}
  // A scene object is about to be freed; its components are still there.
  virtual void OnObjectFreed(SceneObject& object) {}
};

enum class RuntimePlatform { kAndroid, kIPhonePlayer, kWP8Player, kOther };

// The platform's named system languages.
enum class SystemLanguage {
  kAfrikaans,
  kArabic,
  kBasque,
  kBelarusian,
  kBulgarian,
  kCatalan,
  kChinese,
  kCzech,
  kDanish,
  kDutch,
  kEnglish,
  kEstonian,
  kFaroese,
  kFinnish,
  kFrench,
  kGerman,
  kGreek,
  kHebrew,
  kHungarian,
  kIcelandic,
  kIndonesian,
  kItalian,
  kJapanese,
  kKorean,
  kLatvian,
  kLithuanian,
  kNorwegian,
  kPolish,
  kPortuguese,
  kRomanian,
  kRussian,
  kSerboCroatian,
  kSlovak,
  kSlovenian,
  kSpanish,
  kSwedish,
  kThai,
  kTurkish,
  kUkrainian,
  kVietnamese,
  kChineseSimplified,
  kChineseTraditional,
  kUnknown,
};

struct EngineConfig {
  std::filesystem::path data_dir;  // persistent data directory (created when missing)
  int screen_width = 1280;
  int screen_height = 720;
  uint64_t random_seed = 0;  // 0: seeded from the clock
  bool headless = true;
};

struct SceneInfo {
  int build_index = -1;
  std::string name;
};

using SceneBuilder = std::function<void(Engine&)>;

class Engine {
 public:
  explicit Engine(EngineConfig config);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // The running engine. There is one at a time.
  static Engine& Current();
  static Engine* CurrentOrNull();

  // --- objects ---
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // Copies a template with its children and components, placed at a world pose.
  SceneObject& Clone(const SceneObject& original, Vec3 position, Quat rotation);
  SceneObject& Clone(const SceneObject& original);
  // Marks the object and its children; they are removed at the end of the frame.
  void Destroy(SceneObject& object);
  // Keeps a root object (and its children) through scene loads.
  void DontDestroyOnLoad(SceneObject& object);
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
  // The first active object of that name, searched in creation order.
  SceneObject* FindByName(std::string_view name) const;
  // The same, or else the first inactive one not yet destroyed (tests, scripted runs).
  SceneObject* FindAnyByName(std::string_view name) const;
  // Every live object, in creation order (inactive ones too).
  std::vector<SceneObject*> AllObjects() const;
  bool IsAlive(ObjectId id) const {
    return id.serial != 0 && id.index < slots_.size() && slots_[id.index].serial == id.serial;
  }
  // While a scene builds, creation steps wait for the build to end.
  void BeginBuild() { ++build_depth_; }
  void EndBuild();

  // --- scenes ---
  void RegisterScene(int build_index, std::string name, SceneBuilder builder);
  void LoadScene(int build_index);
  void LoadScene(std::string_view name);
  // Applies a load at once instead of at the next frame boundary (tests, start-up).
  void LoadSceneNow(int build_index);
  const SceneInfo& active_scene() const { return active_scene_; }
  int scene_count() const { return static_cast<int>(scenes_.size()); }

  // --- the frame ---
  // One frame: `real_dt` seconds of real time have passed since the last one.
  void Frame(double real_dt);
  double time() const { return time_; }
  double delta_time() const { return delta_time_; }
  double unscaled_delta_time() const { return unscaled_delta_time_; }
  double realtime() const { return realtime_; }
  double time_scale() const { return time_scale_; }
  void SetTimeScale(double scale) { time_scale_ = scale < 0 ? 0 : scale; }
  int64_t frame_count() const { return frame_count_; }
  // The longest game-clock step of one frame.
  static constexpr double kMaxDeltaTime = 1.0 / 3.0;

  // Runs `fn` on the main thread in step 4 of the next frame. Safe from any thread.
  void Post(std::function<void()> fn);
  void SendApplicationPause(bool paused);

  // --- modules ---
  template <class M>
  M& Module() {
    auto it = module_index_.find(typeid(M));
    if (it != module_index_.end()) return static_cast<M&>(*modules_[it->second]);
    auto owned = std::make_unique<M>(*this);
    M& ref = *owned;
    module_index_.emplace(typeid(M), modules_.size());
    modules_.push_back(std::move(owned));
    return ref;
  }
  template <class M>
  M* FindModule() const {
    auto it = module_index_.find(typeid(M));
    return it == module_index_.end() ? nullptr : static_cast<M*>(modules_[it->second].get());
  }

  // --- application state ---
  const EngineConfig& config() const { return config_; }
  RuntimePlatform platform() const { return platform_; }
  void SetPlatform(RuntimePlatform p) { platform_ = p; }
  SystemLanguage system_language() const { return system_language_; }
  void SetSystemLanguage(SystemLanguage l) { system_language_ = l; }
  int screen_width() const { return config_.screen_width; }
  int screen_height() const { return config_.screen_height; }
  void SetScreenSize(int width, int height);
  int quality_level() const { return quality_level_; }
  void SetQualityLevel(int level);
  void Quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }
  UrlOpener& url_opener() { return *url_opener_; }
  void SetUrlOpener(std::unique_ptr<UrlOpener> opener);
  // Reads the rendered frame back: the window's renderer, or a blank frame without one.
  ScreenCapture& screen_capture() { return *screen_capture_; }
  // nullptr puts the blank capture back.
  void SetScreenCapture(std::unique_ptr<ScreenCapture> capture);
  std::mt19937_64& random() { return random_; }
  InputState& input() { return input_; }
  // The local wall-clock date and time, to the second (reminders). A test may fix it.
  std::chrono::local_seconds local_now() const;
  void SetLocalNow(std::optional<std::chrono::local_seconds> fixed) { fixed_local_now_ = fixed; }

  // Counters for tests and benchmarks.
  size_t live_object_count() const { return live_objects_; }
  size_t running_routine_count() const;

 private:
  friend class Script;
  friend class SceneObject;
  friend class Component;

  struct Slot {
    std::unique_ptr<SceneObject> object;
    uint64_t serial = 0;
  };
  struct RoutineEntry {
    Routine::Handle handle;
    Script* owner = nullptr;
    std::string name;
    uint64_t serial = 0;
    bool running = false;         // inside resume()
    bool stop_requested = false;  // stopped from inside itself
  };
  struct InvokeEntry {
    Script* owner = nullptr;
    std::string name;
    std::function<void()> fn;
    double next_time = 0;
    double interval = 0;
    bool cancelled = false;
  };
  struct SceneEntry {
    int build_index;
    std::string name;
    SceneBuilder builder;
  };

  // Lifecycle steps.
  void OnComponentAttached(Component& component);
  void AwakeObjectTree(SceneObject& object);
  void RunAwake(Component& component);
  void SendEnable(Component& component);
  void SendDisable(Component& component);
  void OnObjectActivated(SceneObject& object);
  void OnObjectDeactivated(SceneObject& object);
  void QueueStart(Script& script);
  void RunPendingSteps();
  void RunUpdates();
  void RunInvokes();
  void ResumeRoutines(bool end_of_frame);
  void RunPostedTasks();
  void SweepDestroyed();
  void CompactLists();
  void FreeTree(SceneObject& object);
  SceneObject& CloneTree(const SceneObject& original, SceneObject* parent);
  void MarkDestroyed(SceneObject& object);
  void ApplySceneLoad(int build_index);
  const SceneEntry* FindScene(int build_index) const;
  template <class Fn>
  void Guarded(const char* step, Fn&& fn);

  // Routines and repeating calls on behalf of scripts.
  RoutineHandle StartRoutine(Script& owner, std::string_view name, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutinesOf(const Script& owner, const std::string_view* name);
  bool IsRunning(RoutineHandle handle) const;
  void FinishRoutine(uint32_t index);
  void Resume(uint32_t index);
  void AddInvoke(Script& owner, std::string_view name, std::function<void()> fn, double first,
                 double interval);
  void CancelInvokes(const Script& owner, const std::string_view* name);
  bool IsInvoking(const Script& owner, std::string_view name) const;
  void ForgetScript(Script& script);

  EngineConfig config_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_slots_;
  std::vector<ObjectId> creation_order_;  // live objects, oldest first (stale ids are skipped)
  size_t live_objects_ = 0;
  int build_depth_ = 0;
  std::vector<Component*> pending_awake_;  // waiting for the end of a build
  std::vector<Script*> pending_start_;
  std::vector<Script*> pending_start_running_;
  std::vector<Script*> update_list_;
  bool update_list_dirty_ = false;
  std::vector<ObjectId> to_destroy_;
  std::vector<ObjectId> to_destroy_running_;
  Engine* previous_ = nullptr;

  std::vector<RoutineEntry> routines_;
  std::vector<uint32_t> routine_free_;
  std::vector<uint32_t> routine_order_;
  bool routine_order_dirty_ = false;
  std::vector<std::unique_ptr<InvokeEntry>> invokes_;  // stable while calls add more
  bool invokes_dirty_ = false;

  std::vector<SceneEntry> scenes_;
  SceneInfo active_scene_;
  int pending_load_ = -1;

  double time_ = 0, delta_time_ = 0, unscaled_delta_time_ = 0, realtime_ = 0;
  double time_scale_ = 1;
  int64_t frame_count_ = 0;

  std::mutex posted_mutex_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::function<void()>> posted_running_;

  std::vector<std::unique_ptr<EngineModule>> modules_;
  std::map<std::type_index, size_t> module_index_;

  RuntimePlatform platform_ = RuntimePlatform::kOther;
  SystemLanguage system_language_ = SystemLanguage::kEnglish;
  int quality_level_ = 0;
  std::optional<std::chrono::local_seconds> fixed_local_now_;
  bool quit_requested_ = false;
  std::unique_ptr<UrlOpener> url_opener_;
  std::unique_ptr<ScreenCapture> screen_capture_;
  std::mt19937_64 random_;
  InputState input_;
};

}  // namespace engine
