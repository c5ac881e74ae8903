// The UI system: the engine module that lays out the canvases, advances tweens, animators and
// scroll views, builds the frame's draw list and routes pointer presses to buttons.
//
// In the frame: pointer events are routed in the main-thread step (before frame updates), so
// click bindings run on the main thread ahead of the updates; tweens, animators, scroll views,
// fitters and layout settle after the routines, and the draw list is then complete for the
// renderer.
//
// A canvas's tree is walked through objects that carry a RectTransform; the children of a plain
// object below a canvas are neither laid out nor drawn. A copy made by Engine::Clone starts as a
// root object, so a copied UI tree draws once it is put under a canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/animator.h"
#include "engine/ui/controls.h"
#include "engine/ui/geometry.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scene_graphics.h"
#include "engine/ui/text_measurer.h"
#include "engine/ui/tween.h"

namespace engine {

enum class DrawKind : uint8_t {
  kRect,   // a plain rectangle of the colour
  kImage,  // a texture region tinted by the colour
  kText,   // a text in the bundled font
};

// One thing to draw, in screen pixels from the bottom left, with its final colour: the
// graphic's colour with the button tint and every canvas group's alpha multiplied in.
// Pointers and texts point into the components and hold for the frame they were built in.
struct DrawCommand {
  DrawKind kind = DrawKind::kRect;
  ObjectId object;
  Quad corners{};  // bottom left, bottom right, top right, top left
  Rect bounds;     // the corners' bounding box
  Color color;
  const Texture* texture = nullptr;
  Rect uv{0, 0, 1, 1};  // the part of the texture, in texture coordinates (v from the top row)
  std::string_view text;
  float font_size = 0;  // pixels to the em
  float line_spacing = 1;
  TextAnchor alignment = TextAnchor::kUpperLeft;
  bool outline = false;
  Color outline_color;
  Vec2 outline_distance;  // pixels
  bool clipped = false;
  Rect clip;  // screen rect the drawing is cut to, when clipped
};

enum class TapStatus : uint8_t {
  kClicked,
  kNotFound,         // no button on an object of that name
  kInactive,         // its object is inactive or the button is disabled
  kNotInteractable,  // the button or a canvas group above it is not interactable
  kNoInput,          // its canvas takes no presses (its UI input object is off)
  kBlocked,          // something in front of it takes the press
  kOffScreen,        // its middle lies outside the screen
};

struct TapResult {
  TapStatus status = TapStatus::kNotFound;
  std::string message;  // empty when clicked
  bool ok() const { return status == TapStatus::kClicked; }
};

class UiSystem : public EngineModule {
 public:
  // Loads the font that the settings name; throws FontError naming its path when it is missing.
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;

  static UiSystem& Of(Engine& engine) { return engine.Module<UiSystem>(); }

  void OnPoll() override;
  void OnLateUpdate() override;

  // --- layout and drawing ---
  // Lays out every canvas and rebuilds the draw list now (the frame does it after the updates).
  void Rebuild();
  const std::vector<DrawCommand>& draw_list() const { return draws_; }
  // The first command that an object drew in the latest draw list, or nullptr.
  const DrawCommand* FindDraw(const SceneObject& object) const;

  // --- pointer input, in screen pixels from the bottom left ---
  // Route a press, a move of the pressed pointer and a release at once, through the same hit
  // test as the frame's input. A press on a scroll view (on its rows or between them) may
  // become a drag of its content: once the pointer has moved the drag threshold away, the press
  // of any button under it is let go without a click, and the content follows the pointer.
  void PointerDown(Vec2 screen);
  void PointerMove(Vec2 screen);
  void PointerUp(Vec2 screen);
  // Scrolls the front-most scroll view under the point by `delta` canvas units; false when there
  // is none.
  bool Scroll(Vec2 screen, Vec2 delta);
  // The mouse wheel's turn of `notches` over the point: a notch is "ui.wheel_step" canvas units.
  bool ScrollWheel(Vec2 screen, Vec2 notches);
  // Whether a press has become a drag of a scroll view.
  bool dragging() const { return drag_.active; }
  // The front-most object under the point that takes presses (its canvas takes input), or
  // nullptr.
  SceneObject* Raycast(Vec2 screen);
  // Presses and releases the middle of the button through the hit test. Nothing is pressed when
  // the button is inactive, not interactable, on a canvas without input, or when its middle is
  // off the screen or covered: where a finger could not press it.
  TapResult Click(Button& button);
  // Click on the active button of the first object with this name (scripted runs).
  TapResult Tap(std::string_view object_name);
  // The first object of that name (in creation order) carrying an active, enabled button.
  Button* FindActiveButton(std::string_view object_name) const;

  // --- text ---
  const TextMeasurer& measurer() const { return *measurer_; }
  // Replaces the measuring (a renderer with text shaping); every text is measured again.
  void SetTextMeasurer(std::unique_ptr<TextMeasurer> measurer);
  // Changes whenever the measurer does; texts keep their measurement while it stays.
  uint64_t measurer_serial() const { return measurer_serial_; }

  // --- for the renderer ---
  const std::vector<MeshRenderer*>& mesh_renderers() const { return mesh_renderers_; }
  const std::vector<TextMesh*>& text_meshes() const { return text_meshes_; }
  // The first active UI input object, or nullptr.
  EventSystem* current_event_system() const;

  // --- tweens (see Tween) ---
  uint64_t MoveLocal(SceneObject& object, Vec3 destination, double duration_s, Ease ease);
  uint64_t Fade(SceneObject& object, float alpha, double duration_s);
  void CancelTweens(const SceneObject& object);
  bool IsTweening(const SceneObject& object) const;
  size_t tween_count() const { return tweens_.size(); }

  // --- registration, called by the components as they are switched on and off ---
  void Add(RectTransform& rect);
  void Remove(RectTransform& rect);
  void Add(Canvas& canvas);
  void Remove(Canvas& canvas);
  void Add(EventSystem& es) { AddTo(event_systems_, &es); }
  void Remove(EventSystem& es) { RemoveFrom(event_systems_, &es); }
  void Add(Animator& a) { AddTo(animators_, &a); }
  void Remove(Animator& a) { RemoveFrom(animators_, &a); }
  void Add(ScrollRect& s) { AddTo(scroll_rects_, &s); }
  void Remove(ScrollRect& s) { RemoveFrom(scroll_rects_, &s); }
  void Add(GuiText& t) { AddTo(gui_texts_, &t); }
  void Remove(GuiText& t) { RemoveFrom(gui_texts_, &t); }
  void Add(TextMesh& t) { AddTo(text_meshes_, &t); }
  void Remove(TextMesh& t) { RemoveFrom(text_meshes_, &t); }
  void Add(MeshRenderer& m) { AddTo(mesh_renderers_, &m); }
  void Remove(MeshRenderer& m) { RemoveFrom(mesh_renderers_, &m); }
  // The enabled rect of an active object, or nullptr.
  RectTransform* RectOf(const SceneObject& object) const;

 private:
  // The placement handed from a rect to its children during the layout walk.
  struct Frame {
    Affine2 world;
    Rect rect;
    float alpha = 1;
    bool blocks = true;
    bool interactable = true;
    bool clipped = false;
    Rect clip;
    Canvas* canvas = nullptr;
  };
  struct HitTarget {
    RectTransform* rect;
    Affine2 inverse;
    Rect local;
    bool clipped;
    Rect clip;
    Canvas* canvas;
  };
  enum class TweenProperty : uint8_t { kLocalPosition, kAlpha };
  struct TweenEntry {
    uint64_t id;
    ObjectId object;
    SceneObject* target;
    TweenProperty property;
    Vec3 from, to;
    double start_s, duration_s;
    Ease ease;
    bool done;
  };

  template <class T>
  static void AddTo(std::vector<T*>& list, T* item) {
    list.push_back(item);
  }
  template <class T>
  static void RemoveFrom(std::vector<T*>& list, T* item) {
    std::erase(list, item);
  }

  // layout.cpp
  void SortCanvases();
  void LayOutCanvas(Canvas& canvas, RectTransform& rect);
  void Visit(RectTransform& rect, const Frame& parent);
  void VisitContent(RectTransform& rect, Frame frame);
  void Emit(const RectTransform& rect, const Frame& frame);
  // The size a text is drawn at in a box of its own units (best fit, or its font size).
  int FitText(const Text& text, Vec2 box) const;
  void EmitGuiTexts();
  // pointer.cpp
  const HitTarget* HitTest(Vec2 screen) const;
  Button* ButtonFor(RectTransform& hit) const;
  ScrollRect* ScrollFor(RectTransform& hit) const;
  void RoutePointerEvents();
  // ui_system.cpp
  void AdvanceTweens();
  void ApplyTween(TweenEntry& tween, float eased);
  uint64_t StartTween(SceneObject& object, TweenProperty property, Vec3 from, Vec3 to,
                      double duration_s, Ease ease);
  void AdvanceAnimators();
  void AdvanceScrollRects();

  Engine& engine_;
  std::unique_ptr<TextMeasurer> measurer_;
  uint64_t measurer_serial_ = 1;

  std::vector<RectTransform*> rects_by_slot_;
  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> sorted_canvases_;
  uint64_t canvas_enable_serial_ = 0;
  std::vector<EventSystem*> event_systems_;
  std::vector<Animator*> animators_;
  std::vector<ScrollRect*> scroll_rects_;
  std::vector<GuiText*> gui_texts_;
  std::vector<TextMesh*> text_meshes_;
  std::vector<MeshRenderer*> mesh_renderers_;
  std::vector<Animator*> animators_scratch_;
  std::vector<ScrollRect*> scroll_scratch_;

  std::vector<DrawCommand> draws_;
  std::vector<HitTarget> hits_;
  std::vector<PointerEvent> events_scratch_;
  Ref<Button> pressed_;
  // A press on a scroll view that may become a drag of its content.
  struct Drag {
    Ref<ScrollRect> scroll;
    Vec2 start, last;
    bool active = false;
  };
  Drag drag_;
  Button* last_clicked_ = nullptr;

  std::vector<TweenEntry> tweens_;
  uint64_t next_tween_id_ = 1;
};

// The object at a path of child names joined by '/' below `root` ("" is root itself); a path of
// one name also finds a deeper descendant of that name. nullptr when there is none.
SceneObject* FindByPath(SceneObject& root, std::string_view path);

}  // namespace engine
