// UI rects and the canvases at the root of every UI tree.
#pragma once

#include <cstdint>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/geometry.h"

namespace engine {

class Button;
class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class EventSystem;
class Graphic;
class Outline;
class RectMask2D;
class ScrollRect;
class UiSystem;

enum class Axis : uint8_t { kHorizontal, kVertical };

// The rectangle of a UI object, anchored to its parent's rectangle. Positions are in canvas
// units (the canvas scales them to the screen). The anchors are fractions of the parent's rect;
// the pivot is a fraction of this rect; the anchored position places the pivot relative to the
// anchors' reference point; the size delta is the size beyond the anchors' span. Local scale and
// rotation are those of the object's Transform; so is the local position, which follows the
// anchored position (and setting the Transform's local position moves the anchored position).
class RectTransform : public Component {
 public:
  RectTransform() = default;
  // Copies the layout, not the cached layout results.
  RectTransform(const RectTransform& other);

  void OnEnable() override;
  void OnDisable() override;

  Vec2 anchor_min() const { return anchor_min_; }
  Vec2 anchor_max() const { return anchor_max_; }
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  Vec2 pivot() const { return pivot_; }
  void SetPivot(Vec2 v);
  Vec2 anchored_position() const;
  void SetAnchoredPosition(Vec2 p);
  Vec2 size_delta() const { return size_delta_; }
  void SetSizeDelta(Vec2 s);
  // Sets the size along one axis, keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  Vec3 local_position() const { return transform().local_position(); }
  void SetLocalPosition(Vec3 p) { transform().SetLocalPosition(p); }
  Vec3 local_scale() const { return transform().local_scale(); }
  void SetLocalScale(Vec3 s) { transform().SetLocalScale(s); }
  Quat local_rotation() const { return transform().local_rotation(); }
  void SetLocalRotation(Quat q) { transform().SetLocalRotation(q); }
  void SetLocalEulerAngles(Vec3 degrees) { transform().SetLocalEulerAngles(degrees); }

  // The rectangle in its own space (the pivot at the origin), from the present layout values;
  // a size that a content-size fitter drives is that of the latest layout.
  Rect rect() const;
  // Where the rect lies on the screen, in pixels from the bottom left.
  Quad ScreenCorners() const;
  Rect ScreenRect() const;
  // The canvas at the root of this rect's UI tree, or nullptr outside any canvas.
  Canvas* canvas() const;
  // The parent object's rect, or nullptr.
  RectTransform* parent_rect() const;

 private:
  friend class UiSystem;
  friend class Canvas;

  // Pointers to the UI components on the same object, found again when components are added.
  struct Siblings {
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    Button* button = nullptr;
    ContentSizeFitter* fitter = nullptr;
    Outline* outline = nullptr;
    Canvas* canvas = nullptr;
    RectMask2D* mask = nullptr;
    ScrollRect* scroll = nullptr;
    size_t component_count = 0;
  };
  const Siblings& siblings() const;

  bool IsCanvasRoot() const;
  // The rect of the parent this rect is laid out in (the canvas's own for a canvas root).
  Rect ParentRect() const;
  Rect RectIn(const Rect& parent) const;
  // The point of the parent's space that the anchored position is measured from.
  Vec2 AnchorReference(const Rect& parent) const;
  // Picks up a move of the Transform made by hand since the last write.
  void SyncFromTransform(const Rect& parent) const;
  // Puts the Transform's local position where the anchored position says.
  void WriteTransform(const Rect& parent);
  // Local scale and rotation of the Transform as a plane map, translated to `position`.
  Affine2 LocalMatrix(Vec2 position) const;
  Affine2 WorldMatrix() const;

  Vec2 anchor_min_{0.5f, 0.5f};
  Vec2 anchor_max_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  mutable Vec2 anchored_position_;
  Vec2 size_delta_{100, 100};

  // Runtime state, never copied.
  mutable Vec3 written_local_;  // the local position this rect last wrote or read
  mutable bool bound_ = false;  // written_local_ holds a value
  bool anchored_set_ = false;   // the anchored position was given, not left at its default
  mutable Siblings siblings_;
  bool registered_ = false;
};

enum class CanvasScaleMode : uint8_t {
  kConstantPixelSize,    // one canvas unit is scale_factor() pixels
  kScaleWithScreenSize,  // the reference resolution is stretched to the screen
  kExpand,  // the reference resolution is scaled to fit inside the screen, whatever its shape
};

// The root of a UI tree: it covers the whole screen, scales canvas units to pixels, orders its
// tree among the other canvases and names the UI input object that routes pointer presses to it.
// It adds a RectTransform to its object when there is none.
class Canvas : public Component {
 public:
  Canvas() = default;
  // Copies the configuration, not the registration.
  Canvas(const Canvas& other);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Canvases draw in rising sort order; equal orders draw in the order they were switched on.
  int sort_order() const { return sort_order_; }
  void SetSortOrder(int order) { sort_order_ = order; }

  CanvasScaleMode scale_mode() const { return scale_mode_; }
  void SetScaleMode(CanvasScaleMode mode) { scale_mode_ = mode; }
  Vec2 reference_resolution() const { return reference_resolution_; }
  void SetReferenceResolution(Vec2 r) { reference_resolution_ = r; }
  // 0 follows the screen's width, 1 its height, values between mix them logarithmically.
  float match_width_or_height() const { return match_; }
  void SetMatchWidthOrHeight(float m) { match_ = m; }
  float scale_factor() const { return scale_factor_; }
  void SetScaleFactor(float s) { scale_factor_ = s; }
  // Pixels per canvas unit on a screen of this size.
  float ScaleFor(int screen_width, int screen_height) const;
  // The canvas's size in canvas units on the running screen.
  Vec2 size() const;

  // The UI input object whose presses this canvas takes. With none named, the canvas takes the
  // presses of any active UI input object.
  void SetEventSystem(EventSystem* event_system);
  EventSystem* event_system() const { return event_system_.Get(); }
  // Whether pointer presses reach this canvas now.
  bool TakesInput() const;
  // Not inside another UI tree (a canvas nested in one draws as part of it).
  bool is_root() const;

 private:
  friend class UiSystem;
  int sort_order_ = 0;
  CanvasScaleMode scale_mode_ = CanvasScaleMode::kScaleWithScreenSize;
  Vec2 reference_resolution_{1280, 720};
  float match_ = 0.5f;
  float scale_factor_ = 1;
  Ref<EventSystem> event_system_;
  bool names_event_system_ = false;
  // Runtime state, never copied.
  uint64_t enable_serial_ = 0;
  bool registered_ = false;
};

}  // namespace engine
