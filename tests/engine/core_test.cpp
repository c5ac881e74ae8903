// The engine's contract with scripts: the order of steps, lifetimes, scene loads, settings lookups.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/testing/host.h"

namespace engine {
namespace {

// Records every step it receives, tagged with its name, into a shared journal.
struct Journal {
  std::vector<std::string> lines;
  void Add(const std::string& who, const char* step) { lines.push_back(who + "." + step); }
  bool Has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // A line that is absent gives lines.size(), which compares as later than every recorded one; use
  // Has where presence matters.
  size_t IndexOf(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) - lines.begin();
  }
};

// The journal is borrowed, not owned, so it has to outlive every Recorder that can still receive a
// step.
class Recorder : public Script {
 public:
  Recorder(Journal* journal, std::string who) : journal_(journal), who_(std::move(who)) {}
  void Awake() override { journal_->Add(who_, "awake"); }
  void OnEnable() override { journal_->Add(who_, "enable"); }
  void Start() override { journal_->Add(who_, "start"); }
  void Update() override {
    ++updates;
    journal_->Add(who_, "update");
  }
  void OnDisable() override { journal_->Add(who_, "disable"); }
  void OnDestroy() override { journal_->Add(who_, "destroy"); }
  int updates = 0;

 private:
  Journal* journal_;
  std::string who_;
};

TEST(EngineSteps, EveryCreationStepOfASceneRunsBeforeAnyStartStep) {
  Journal j;
  testing::Host host({.register_scenes = [&](Engine& e) {
    e.RegisterScene(0, "menu", [&](Engine& e) {
      e.CreateObject("a").AddComponent<Recorder>(&j, "a");
      e.CreateObject("b").AddComponent<Recorder>(&j, "b");
    });
  }});
  // The host's LoadScene has the scene built when it returns, unlike Engine::LoadScene, which
  // waits for the next frame.
  host.LoadScene(0);
  // Awake and enable run as each component is added, so "a" is through both before "b" is made.
  // The starts wait for the frame, where all of them come before the first update.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable"}));
  host.Step();
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable",
                                               "a.start", "b.start", "a.update", "b.update"}));
}

TEST(EngineSteps, ObjectBuiltInactiveIsCreatedInsideSetActive) {
  Journal j;
  testing::Host host;
  Engine& e = host.engine();
  SceneObject& o = e.CreateObject("late");
  // Switched off before the component is added; on an active object AddComponent would run awake
  // and enable at once.
  o.SetActive(false);
  auto& r = o.AddComponent<Recorder>(&j, "late");
  host.Step(3);
  EXPECT_TRUE(j.lines.empty());
  o.SetActive(true);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"late.awake", "late.enable"}));
  host.Step();
  // The two lines are adjacent: start and the first update fall in the same frame, the first one
  // after activation.
  EXPECT_EQ(j.IndexOf("late.start") + 1, j.IndexOf("late.update"));
  EXPECT_EQ(r.updates, 1);
}

TEST(EngineSteps, ASwitchedOnTreeIsActiveThroughoutBeforeAnyStepRuns) {
  testing::Host host;
  Engine& e = host.engine();
  SceneObject& parent = e.CreateObject("parent");
  parent.SetActive(false);
  SceneObject& child = e.CreateObject("child", &parent);
  // Looks at the child from inside the parent's enable step, the earliest moment at which a
  // half-activated tree would show.
  struct Probe : Script {
    Ref<SceneObject> child;
    bool child_active_at_enable = false;
    void OnEnable() override { child_active_at_enable = child->active_in_hierarchy(); }
  };
  auto& probe = parent.AddComponent<Probe>();
  // Must be set before SetActive, since OnEnable dereferences it.
  probe.child = child;
  parent.SetActive(true);
  EXPECT_TRUE(probe.child_active_at_enable);
}

TEST(EngineSteps, ScriptAddedDuringAFrameStartsBeforeTheNextFramesUpdates) {
  Journal j;
  testing::Host host;
  struct Spawner : Script {
    Journal* j;
    explicit Spawner(Journal* jj) : j(jj) {}
    void Update() override {
      // The frame test limits the spawner to one child, made during the second frame's updates.
      // Awake and enable run on the spot, but start has to wait for the third frame.
      if (Time::frame_count() == 2)
        game_object().engine().CreateObject("child").AddComponent<Recorder>(j, "child");
    }
  };
  host.engine().CreateObject("spawner").AddComponent<Spawner>(&j);
  host.Step(2);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"child.awake", "child.enable"}));
  host.Step();
  EXPECT_EQ(j.lines, (std::vector<std::string>{"child.awake", "child.enable", "child.start",
                                               "child.update"}));
}

TEST(EngineSteps, DestroyedObjectGetsNoFurtherStepsAndItsRefFailsAfterTheFrame) {
  Journal j;
  testing::Host host;
  Engine& e = host.engine();
  SceneObject& o = e.CreateObject("victim");
  auto& r = o.AddComponent<Recorder>(&j, "victim");
  Ref<SceneObject> ref(o);
  Ref<Recorder> script_ref(r);
  host.Step();
  // Destroy only marks the object, so the Ref still holds here. The next Step gives it no second
  // update, runs its destroy step and ends its life.
  e.Destroy(o);
  EXPECT_TRUE(ref) << "the object lives until the end of the frame";
  host.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(script_ref);
  EXPECT_EQ(j.lines.back(), "victim.destroy");
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "victim.update"), 1);

  // The freed slot is reused by the next object; the old handle must not answer for it.
  SceneObject& newcomer = e.CreateObject("newcomer");
  // The index is the same and the old Ref still fails, so a handle has to compare more than the
  // slot index.
  EXPECT_EQ(newcomer.id().index, ref.id().index);
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.Get(), nullptr);
}

TEST(EngineSteps, DestroyInsideUpdateLeavesTheRestOfTheFrameIntact) {
  testing::Host host;
  Engine& e = host.engine();
  Journal j;
  struct Killer : Script {
    Ref<SceneObject> target;
    void Update() override {
      // The Ref is empty in the first frame, before the test sets a target, and becomes empty
      // again once the victim is gone; dereferencing it unchecked would fail in both.
      if (target) game_object().engine().Destroy(*target);
    }
  };
  // Created before the victim, so that its update comes first in the frame. The mark is then
  // already set when the victim's turn comes.
  auto& killer = e.CreateObject("killer").AddComponent<Killer>();
  SceneObject& victim = e.CreateObject("victim");
  victim.AddComponent<Recorder>(&j, "victim");
  SceneObject& child = e.CreateObject("child", &victim);
  child.AddComponent<Recorder>(&j, "child");
  // Runs with no target yet and gives the victim the one update that is counted below.
  host.Step();
  killer.target = victim;
  host.Step();
  // Marked this frame: no update after the mark, destroy steps at the end of the frame.
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "victim.update"), 1);
  EXPECT_TRUE(j.Has("victim.destroy"));
  EXPECT_TRUE(j.Has("child.destroy"));
  // Only the killer is left, as the child goes with its destroyed parent.
  EXPECT_EQ(e.live_object_count(), 1u);
}

TEST(EngineScenes, LoadTakesEffectAtTheNextFrameAndKeepsPersistentObjects) {
  Journal j;
  testing::Host host({.register_scenes = [&](Engine& e) {
    e.RegisterScene(0, "menu", [&](Engine& e) {
      e.CreateObject("local").AddComponent<Recorder>(&j, "local");
      SceneObject& keeper = e.CreateObject("keeper");
      keeper.AddComponent<Recorder>(&j, "keeper");
      e.DontDestroyOnLoad(keeper);
    });
    e.RegisterScene(
        1, "1", [&](Engine& e) { e.CreateObject("level").AddComponent<Recorder>(&j, "level"); });
  }});
  Engine& e = host.engine();
  host.LoadScene(0);
  host.Step();
  e.LoadScene("1");
  // Zero frames pass no frame boundary, so the load asked for above is still pending.
  host.Step(0);
  EXPECT_EQ(e.active_scene().build_index, 0) << "the load waits for the frame boundary";
  // Cleared so that the checks below see only the frame that carries out the load.
  j.lines.clear();
  host.Step();
  EXPECT_EQ(e.active_scene().name, "1");
  EXPECT_TRUE(j.Has("local.destroy"));
  EXPECT_FALSE(j.Has("keeper.destroy"));
  EXPECT_TRUE(j.Has("level.start"));
  // The old scene is taken down before the new one is built, so a new script's awake does not meet
  // objects of the old scene.
  EXPECT_LT(j.IndexOf("local.destroy"), j.IndexOf("level.awake"));
  EXPECT_NE(e.FindByName("keeper"), nullptr);
  EXPECT_EQ(e.FindByName("local"), nullptr);
}

TEST(EngineScenes, UnknownSceneLogsAndLoadsTheMenu) {
  testing::Host host({.register_scenes = [](Engine& e) {
    e.RegisterScene(0, "menu", [](Engine& e) { e.CreateObject("menu-root"); });
    e.RegisterScene(25, "25", [](Engine& e) { e.CreateObject("level-root"); });
  }});
  Engine& e = host.engine();
  host.LoadScene(25);
  struct Case {
    std::function<void()> load;
    std::string log;
  };
  const Case cases[] = {
      {[&] { e.LoadScene(26); }, "Scene 26 is not in the build; loading the menu scene instead"},
      {[&] { e.LoadScene("nowhere"); },
       "Scene \"nowhere\" is not in the build; loading the menu scene instead"},
  };
  for (const auto& c : cases) {
    // Each case starts from level 25 again, so that ending in scene 0 is a real change and not
    // left over from the case before.
    host.LoadScene(25);
    c.load();
    host.Step();
    EXPECT_EQ(e.active_scene().build_index, 0);
    EXPECT_NE(e.FindByName("menu-root"), nullptr);
    EXPECT_TRUE(host.HasLogLine(c.log)) << c.log;
  }
}

TEST(EngineObjects, FindByTagCloneAndChildrenInOrder) {
  testing::Host host;
  Engine& e = host.engine();
  SceneObject& car = e.CreateObject("car-template");
  car.set_tag("car");
  car.transform().SetPosition({1, 2, 3});
  SceneObject& wheel = e.CreateObject("wheel", &car);
  // The offset lies along the y axis, so the quarter turn about y given to the clone leaves it as
  // it is: the copied wheel ends at (10, -1, 0).
  wheel.transform().SetLocalPosition({0, -1, 0});
  e.CreateObject("light", &car);
  struct Payload : Script {
    int value = 0;
  };
  // A value other than the default, so that a clone with a freshly constructed component would be
  // noticed.
  car.AddComponent<Payload>().value = 7;

  SceneObject& copy = e.Clone(car, {10, 0, 0}, Quat::Euler(0, 90, 0));
  EXPECT_EQ(copy.tag(), "car");
  ASSERT_EQ(copy.children().size(), 2u);
  EXPECT_EQ(copy.children()[0]->name(), "wheel");
  EXPECT_EQ(copy.children()[1]->name(), "light");
  EXPECT_EQ(copy.GetComponent<Payload>()->value, 7);
  Vec3 wheel_pos = copy.children()[0]->transform().position();
  EXPECT_NEAR(wheel_pos.x, 10, 1e-5);
  EXPECT_NEAR(wheel_pos.y, -1, 1e-5);
  EXPECT_EQ(e.FindAllWithTag("car").size(), 2u);
  // With two matches the original, created first, is returned; once it is inactive the search
  // moves on to the copy.
  EXPECT_EQ(e.FindWithTag("car"), &car);
  car.SetActive(false);
  EXPECT_EQ(e.FindWithTag("car"), &copy) << "inactive objects are not found";
}

TEST(EngineObjects, MovingAndRotatingAboutOwnAxes) {
  testing::Host host;
  SceneObject& o = host.engine().CreateObject("mover");
  o.transform().Rotate({0, 90, 0});
  o.transform().Translate({0, 0, 2});  // forward along its own axis: world +x after the turn
  Vec3 p = o.transform().position();
  EXPECT_NEAR(p.x, 2, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  // World space ignores the turn, so z itself grows by 2. Along the object's own axis the same
  // call would have moved x from 2 to 4.
  o.transform().Translate({0, 0, 2}, Space::kWorld);
  EXPECT_NEAR(o.transform().position().z, 2, 1e-5);
  EXPECT_NEAR(o.transform().euler_angles().y, 90, 1e-3);
}

TEST(EngineServices, RandomRangeExcludesTheUpperBoundAndFollowsTheSeed) {
  std::vector<int> first;
  for (int run = 0; run < 2; ++run) {
    testing::Host host({.random_seed = 99});
    std::vector<int> draws;
    // 2000 draws over 100 values make it very unlikely that 0 or 99 is missed, and the fixed seed
    // makes the result the same in every run.
    for (int i = 0; i < 2000; ++i) draws.push_back(Random::Range(0, 100));
    EXPECT_EQ(*std::min_element(draws.begin(), draws.end()), 0);
    EXPECT_EQ(*std::max_element(draws.begin(), draws.end()), 99);
    if (run == 0)
      first = draws;
    else
      EXPECT_EQ(draws, first);
  }
  testing::Host host;
  // An empty range yields its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(EngineServices, PostedTasksRunOnTheMainThreadInTheNextFrame) {
  testing::Host host;
  int ran = 0;
  // The join makes sure that Post has finished, so the zero below means that the task is queued
  // and not merely late. The task itself runs inside Step on this thread, which is why ran needs
  // no lock.
  std::thread([&] { host.engine().Post([&] { ++ran; }); }).join();
  EXPECT_EQ(ran, 0);
  host.Step();
  EXPECT_EQ(ran, 1);
}

TEST(EngineServices, ApplicationPathsAndUrlOpener) {
  testing::Host host;
  EXPECT_EQ(Application::persistent_data_path(), host.data_dir().string());
  // The data path climbs back into the persistent data directory.
  auto climbed = std::filesystem::weakly_canonical(Application::data_path() + "/../..");
  EXPECT_EQ(climbed, std::filesystem::weakly_canonical(host.data_dir()));
  // The host records the address instead of opening it, and the space shows that it is passed on
  // unescaped.
  Application::OpenURL("market://details?id=x y");
  EXPECT_EQ(host.opened_urls(), (std::vector<std::string>{"market://details?id=x y"}));
}

TEST(EngineSettings, LookupsFindOddKeysAndRefuseIntegersBeyondAnInt) {
  auto dir = testing::MakeTempDir("hm-settings");
  std::ofstream(dir / "settings.json")
      << R"({"a~b": {"c/d": 1}, "big": 3000000000, "neg": -3000000000, "ok": -7})";
  Settings::Load(dir / "settings.json", {});
  // Only the dot separates levels: the path is key "a~b", then key "c/d".
  EXPECT_EQ(Settings::GetInt("a~b.c/d"), 1) << "'~' and '/' stand for themselves";
  EXPECT_FALSE(Settings::Has("a~1b"));
  EXPECT_EQ(Settings::GetInt("ok"), -7);
  // Both values lie outside a 32-bit int, whose limits are 2147483647 and -2147483648. The lookup
  // has to throw rather than wrap, while the same number read as a float below is fine.
  for (const char* path : {"big", "neg"}) EXPECT_THROW(Settings::GetInt(path), SettingsError);
  EXPECT_DOUBLE_EQ(Settings::GetFloat("big"), 3e9);
  // Settings are shared by the whole process, so they are put back for the tests that follow.
  Settings::Reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
