// Timed routines: C++20 coroutines that the engine resumes frame after frame.
//
//   engine::Routine Blink(Ref<SceneObject> o) {
//     co_await engine::WaitSeconds(2);      // game clock
//     if (o) o->SetActive(false);
//   }
//   script.StartRoutine(Blink(obj));        // runs to its first wait at once
#pragma once

#include <coroutine>
#include <cstdint>
#include <utility>

namespace engine {

class Script;

// Anything a routine can wait for that finishes later (a web request). The engine polls it once
// per frame in the routine phase.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool IsDone() const = 0;
};

struct RoutineHandle {
  uint32_t index = 0;
  uint64_t serial = 0;
  bool valid() const { return serial != 0; }
  constexpr bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind : uint8_t {
  kNone,
  kNextFrame,
  kGameTime,
  kRealTime,
  kEndOfFrame,
  kOperation,
  kRoutine,
};

struct WaitState {
  WaitKind kind = WaitKind::kNone;
  int64_t frame = 0;    // frame in which the routine suspended
  double deadline = 0;  // for the two clocks
  const AsyncOperation* operation = nullptr;
  RoutineHandle routine;
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    // Suspended until StartRoutine resumes it, so the owner is known before the first step.
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  // Hands the coroutine over to the engine.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
// Fills in the wait of a suspending routine from the running engine's clocks.
void BeginWait(WaitState& wait, WaitKind kind, double seconds);

struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  const AsyncOperation* operation = nullptr;
  RoutineHandle routine;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    BeginWait(h.promise().wait, kind, seconds);
    h.promise().wait.operation = operation;
    h.promise().wait.routine = routine;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of the game clock (stands still while its rate is 0); at least one frame.
inline detail::WaitAwaiter WaitSeconds(double seconds) {
  return {WaitKind::kGameTime, seconds, nullptr, {}};
}
// Waits `seconds` of real time, whatever the game clock's rate; at least one frame.
inline detail::WaitAwaiter WaitRealtime(double seconds) {
  return {WaitKind::kRealTime, seconds, nullptr, {}};
}
// Resumes in the next frame's routine phase.
inline detail::WaitAwaiter NextFrame() { return {WaitKind::kNextFrame, 0, nullptr, {}}; }
// Resumes after this frame has been rendered.
inline detail::WaitAwaiter EndOfFrame() { return {WaitKind::kEndOfFrame, 0, nullptr, {}}; }
// Resumes in the first routine phase that finds the operation done.
inline detail::WaitAwaiter WaitFor(const AsyncOperation& op) {
  return {WaitKind::kOperation, 0, &op, {}};
}
// Resumes once another routine has ended.
inline detail::WaitAwaiter WaitFor(RoutineHandle routine) {
  return {WaitKind::kRoutine, 0, nullptr, routine};
}

}  // namespace engine
