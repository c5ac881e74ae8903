// Timed routines, the two clocks and repeating calls.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/testing/host.h"

namespace engine {
namespace {

// Adds nothing to Script; the tests only need a component that can own routines and repeating
// calls.
struct Owner : Script {};

Owner& MakeOwner(testing::Host& host) {
  return host.engine().CreateObject("owner").AddComponent<Owner>();
}

// The routine keeps only the pointer, so the log must outlive it.
Routine Steps(std::vector<std::string>* log) {
  log->push_back("first");
  co_await NextFrame();
  log->push_back("second");
  co_await WaitSeconds(1);
  log->push_back("after 1 s");
}

TEST(Routines, StartRunsToTheFirstWaitAtOnce) {
  testing::Host host;
  Owner& owner = MakeOwner(host);
  std::vector<std::string> log;
  RoutineHandle h = owner.StartRoutine(Steps(&log));
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  host.Step();
  EXPECT_EQ(log.back(), "second");
  // The one-second wait began in the frame that logged "second". 59 more steps are not enough and
  // the 60th resumes it, so a step is a sixtieth of a second.
  host.Step(59);
  EXPECT_EQ(log.size(), 2u);
  host.Step();
  EXPECT_EQ(log.back(), "after 1 s");
  EXPECT_FALSE(owner.IsRunning(h));
}

Routine WaitThenMark(double seconds, bool realtime, bool* done) {
  if (realtime)
    co_await WaitRealtime(seconds);
  else
    co_await WaitSeconds(seconds);
  *done = true;
}

TEST(Routines, GameClockWaitStandsStillAtRateZeroAndRealtimeWaitDoesNot) {
  testing::Host host;
  Owner& owner = MakeOwner(host);
  bool game_done = false, real_done = false;
  owner.StartRoutine(WaitThenMark(0.5, false, &game_done));
  owner.StartRoutine(WaitThenMark(0.5, true, &real_done));
  // Set before the first step, so the game clock never leaves 0 during these two seconds.
  Time::SetTimeScale(0);
  host.StepSeconds(2);
  EXPECT_FALSE(game_done);
  EXPECT_TRUE(real_done);
  EXPECT_DOUBLE_EQ(Time::time(), 0);
  Time::SetTimeScale(1);
  // The game wait still needs its full half second, since none of it passed at rate zero.
  host.StepSeconds(0.5);
  EXPECT_TRUE(game_done);
}

// The first tick happens inside StartRoutine, so after n steps the count is n + 1.
Routine Forever(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await NextFrame();
  }
}

TEST(Routines, StopByNameStopsOnlyThoseStartedByThatName) {
  testing::Host host;
  Owner& owner = MakeOwner(host);
  int named = 0, other = 0, anonymous = 0;
  owner.StartRoutine("GetScoresData", Forever(&named));
  owner.StartRoutine("Upload", Forever(&other));
  owner.StartRoutine(Forever(&anonymous));
  host.Step(2);
  owner.StopRoutines("GetScoresData");
  host.Step(3);
  // One tick at the start and two steps make 3, where the stopped routine stays. The others get
  // three more steps and reach 6.
  EXPECT_EQ(named, 3);
  EXPECT_EQ(other, 6);
  EXPECT_EQ(anonymous, 6);
  owner.StopAllRoutines();
  host.Step(2);
  EXPECT_EQ(other, 6);
  EXPECT_EQ(host.engine().running_routine_count(), 0u);
}

TEST(Routines, StopWhenTheObjectIsDeactivatedOrDestroyed) {
  struct Case {
    const char* name;
    std::function<void(testing::Host&, SceneObject&)> end;
  };
  const Case cases[] = {
      {"deactivated", [](testing::Host&, SceneObject& o) { o.SetActive(false); }},
      {"parent deactivated", [](testing::Host&, SceneObject& o) { o.parent()->SetActive(false); }},
      {"destroyed", [](testing::Host& h, SceneObject& o) { h.engine().Destroy(o); }},
  };
  for (const auto& c : cases) {
    testing::Host host;
    SceneObject& parent = host.engine().CreateObject("parent");
    // Made a child of `parent` so that the second case can act on the object through its parent.
    SceneObject& o = host.engine().CreateObject("o", &parent);
    auto& owner = o.AddComponent<Owner>();
    int ticks = 0;
    owner.StartRoutine(Forever(&ticks));
    host.Step(2);
    c.end(host, o);
    host.Step(3);
    EXPECT_EQ(ticks, 3) << c.name;
    // The routines are gone and not merely paused: the count drops to zero as well as the ticks
    // standing still.
    EXPECT_EQ(host.engine().running_routine_count(), 0u) << c.name;
  }
}

Routine StopsItself(Owner* owner, int* after) {
  co_await NextFrame();
  // Called from inside the routine being stopped, which still runs on to its next co_await and
  // must not come back from there.
  owner->StopAllRoutines();
  co_await NextFrame();
  ++*after;
}

TEST(Routines, ARoutineMayStopItselfAndIsNotResumedAgain) {
  testing::Host host;
  Owner& owner = MakeOwner(host);
  int after = 0;
  owner.StartRoutine(StopsItself(&owner, &after));
  // The first step reaches the stop; the other three give the engine chances to resume it wrongly.
  host.Step(4);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(host.engine().running_routine_count(), 0u);
}

Routine EndOfFrameThenNext(std::vector<int64_t>* frames) {
  co_await EndOfFrame();
  frames->push_back(Time::frame_count());
  co_await EndOfFrame();
  frames->push_back(Time::frame_count());
}

TEST(Routines, EndOfFrameResumesInTheSameFrame) {
  testing::Host host;
  Owner& owner = MakeOwner(host);
  // Brings the frame count to 1, so the routine starts between frames. The next step is frame 2,
  // at whose end it resumes, and its second wait lasts until the end of frame 3.
  host.Step();
  std::vector<int64_t> frames;
  owner.StartRoutine(EndOfFrameThenNext(&frames));
  host.Step(2);
  EXPECT_EQ(frames, (std::vector<int64_t>{2, 3}));
}

TEST(RepeatingCalls, FirstCallIntervalCancelAndNoCallsAtRateZero) {
  testing::Host host;
  Owner& owner = MakeOwner(host);
  std::vector<double> at;
  owner.InvokeRepeating(
      "Countdown", [&] { at.push_back(Time::time()); }, 1, 1);
  EXPECT_TRUE(owner.IsInvoking("Countdown"));
  // The extra 0.01 s keeps the third call, due at 3 s, from being missed through rounding.
  host.StepSeconds(3.01);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_NEAR(at[0], 1, 1e-6);
  EXPECT_NEAR(at[2], 3, 1e-6);

  Time::SetTimeScale(0);
  host.StepSeconds(5);
  EXPECT_EQ(at.size(), 3u);
  Time::SetTimeScale(1);
  // The clock goes from about 3.01 to 4.01 and passes only the call due at 4; the five seconds at
  // rate zero are not made up for.
  host.StepSeconds(1);
  EXPECT_EQ(at.size(), 4u);

  // Without a name it cancels every repeating call of the owner.
  owner.CancelInvoke();
  EXPECT_FALSE(owner.IsInvoking("Countdown"));
  host.StepSeconds(3);
  EXPECT_EQ(at.size(), 4u);
}

TEST(RepeatingCalls, ACallThatCancelsItselfStopsAtOnce) {
  testing::Host host;
  Owner& owner = MakeOwner(host);
  int calls = 0;
  owner.InvokeRepeating(
      "Spawn",
      [&] {
        // Cancels the call while its own function is still running. With no delay and an interval
        // of 5 s, the 30 seconds would otherwise bring several more calls.
        if (++calls == 2) owner.CancelInvoke("Spawn");
      },
      0, 5);
  host.StepSeconds(30);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace engine
