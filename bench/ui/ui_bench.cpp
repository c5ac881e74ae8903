// Layout and draw list of a screen of 300 UI elements: 30 panels, each with a background, a
// title that a fitter sizes, and four buttons with captions. Allocations are counted by a
// replaced global operator new; once warm a frame should make none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"

namespace {

using namespace engine;

constexpr int kPanels = 30;
constexpr int kButtonsPerPanel = 4;

struct Screen {
  Engine engine{EngineConfig{}};
  UiSystem* ui = nullptr;
  int elements = 0;
  std::vector<SceneObject*> panels;

  Screen() {
    Log::SetEcho(false);
    Canvas& canvas = CreateCanvas(engine, "Canvas");
    engine.CreateObject("EventSystem").AddComponent<EventSystem>();
    ui = &UiSystem::Of(engine);
    auto sprite = Sprite::Create(Texture::Solid(8, 8, {1, 1, 1, 1}, "panel"));
    for (int p = 0; p < kPanels; ++p) {
      const Vec2 at{-540.0f + (p % 6) * 216, -280.0f + (p / 6) * 140};
      SceneObject& panel =
          CreateUiObject(canvas.game_object(), "panel", at, {200, 130}).game_object();
      panel.AddComponent<Image>().SetSprite(sprite);
      panel.AddComponent<CanvasGroup>().SetAlpha(0.9f);
      panels.push_back(&panel);
      SceneObject& title = CreateUiObject(panel, "title", {0, 45}, {10, 24}).game_object();
      title.AddComponent<Text>().SetText("Level " + std::to_string(p + 1));
      title.AddComponent<ContentSizeFitter>().SetHorizontalFit(
          ContentSizeFitter::FitMode::kPreferredSize);
      elements += 2;
      for (int b = 0; b < kButtonsPerPanel; ++b) {
        RectTransform& rect = CreateUiObject(panel, "slot", {-75.0f + b * 50, -15}, {44, 44});
        rect.game_object().AddComponent<Image>();
        rect.game_object().AddComponent<Button>().on_click().AddListener([](int) {}, b);
        SceneObject& caption =
            CreateUiObject(rect.game_object(), "caption", {}, {40, 20}).game_object();
        caption.AddComponent<Text>().SetText(std::to_string(b + 1));
        caption.AddComponent<Outline>();
        elements += 2;
      }
    }
  }
};

void Report(benchmark::State& state, const Screen& s, uint64_t allocations) {
  state.counters["elements"] = s.elements;
  state.counters["draws"] = static_cast<double>(s.ui->draw_list().size());
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// The layout pass and the draw list of a still screen.
void BM_LayoutAndDrawList(benchmark::State& state) {
  Screen s;
  for (int i = 0; i < 10; ++i) s.ui->Rebuild();
  const uint64_t before = bench::Allocations();
  for (auto _ : state) {
    s.ui->Rebuild();
    benchmark::DoNotOptimize(s.ui->draw_list().data());
  }
  Report(state, s, bench::Allocations() - before);
}
BENCHMARK(BM_LayoutAndDrawList);

// Whole frames of the engine with the same screen while ten panels slide and fade (tweens
// restarted every second) and a tap lands every frame.
void BM_FrameWithTweensAndTaps(benchmark::State& state) {
  Screen s;
  auto restart = [&] {
    for (int p = 0; p < 10; ++p) {
      Tween::MoveLocal(*s.panels[p], {0, 80, 0}, 1.0, Ease::kInCubic);
      Tween::Fade(*s.panels[p], 0, 1.0);
    }
  };
  // Warm: every list has grown to its size, including through a round of restarts.
  for (int i = 0; i < 180; ++i) {
    if (i % 60 == 0) restart();
    s.engine.input().AddPointer({PointerPhase::kDown, {100, 100}});
    s.engine.input().AddPointer({PointerPhase::kUp, {100, 100}});
    s.engine.Frame(1.0 / 60);
  }
  const uint64_t before = bench::Allocations();
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 60 == 0) {
      state.PauseTiming();
      restart();
      state.ResumeTiming();
    }
    s.engine.input().AddPointer({PointerPhase::kDown, {100, 100}});
    s.engine.input().AddPointer({PointerPhase::kUp, {100, 100}});
    s.engine.Frame(1.0 / 60);
  }
  Report(state, s, bench::Allocations() - before);
}
BENCHMARK(BM_FrameWithTweensAndTaps);

}  // namespace

BENCHMARK_MAIN();
