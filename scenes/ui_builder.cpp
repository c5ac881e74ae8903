/*
 * Panels, labels and buttons are created under a parent and returned as a component reference, so
 * the caller can go on to pin, recolour or localise them. The larger helpers use the smaller: a
 * button is a panel with a click component and a label as its child. An event system has to exist
 * before a canvas, which takes it as an argument. Texts are localised last, since that step finds
 * labels already in the tree by name.
 */
#include "scenes/ui_builder.h"

#include <algorithm>
#include <cassert>

#include "localisation/lang.h"

namespace scenes::ui {

engine::EventSystem& MakeEventSystem(engine::Engine& engine) {
  return engine.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
}

engine::Canvas& MakeCanvas(engine::Engine& engine, const std::string& name, int sort_order,
                           engine::EventSystem& events) {
  engine::Canvas& canvas = engine::CreateCanvas(engine, name);
  canvas.SetSortOrder(sort_order);
  // A 720 x 1280 screen gets 0.5625 pixels to the unit, so its canvas is 1280 wide and about 2276
  // high: layouts can't count on a height of 720.
  canvas.SetScaleMode(engine::CanvasScaleMode::kExpand);
  canvas.SetReferenceResolution(kReference);
  canvas.SetEventSystem(&events);
  return canvas;
}

void Pin(engine::SceneObject& o, engine::Vec2 where, engine::Vec2 offset) {
  engine::RectTransform* rect = o.GetComponent<engine::RectTransform>();
  assert(rect && "only UI objects are pinned");
  if (!rect) return;
  // With both anchors on one point the rect keeps its size instead of stretching with the parent.
  // The equal pivot makes the offset a margin: kTopRight with {-20, -20} leaves 20 units to the
  // top and right edges.
  rect->SetAnchors(where, where);
  rect->SetPivot(where);
  rect->SetAnchoredPosition(offset);
}

// Half the size rounded up, but not below 12: 25 gives 13, while 20 gives 12, not 10.
int MinFitSize(int font_size) { return std::max(12, (font_size + 1) / 2); }

engine::Image& Panel(engine::SceneObject& parent, const std::string& name, engine::Vec2 pos,
                     engine::Vec2 size, engine::Color color) {
  engine::RectTransform& rect = engine::CreateUiObject(parent, name, pos, size);
  engine::Image& image = rect.game_object().AddComponent<engine::Image>();
  image.SetColor(color);
  return image;
}

engine::Text& Label(engine::SceneObject& parent, const std::string& name, engine::Vec2 pos,
                    engine::Vec2 size, const std::string& text, int font_size, engine::Color color,
                    engine::TextAnchor anchor) {
  engine::RectTransform& rect = engine::CreateUiObject(parent, name, pos, size);
  engine::Text& label = rect.game_object().AddComponent<engine::Text>();
  label.SetText(text);
  label.SetFontSize(font_size);
  // Every language's text fits its box: long translations shrink, down to half the size.
  label.SetBestFit(MinFitSize(font_size));
  label.SetColor(color);
  label.SetAlignment(anchor);
  // Labels never take presses away from the buttons under them.
  label.SetRaycastTarget(false);
  return label;
}

engine::Button& MakeButton(engine::SceneObject& parent, const std::string& name, engine::Vec2 pos,
                           engine::Vec2 size, const std::string& caption,
                           std::function<void()> on_click, engine::Color color) {
  engine::Image& image = Panel(parent, name, pos, size, color);
  engine::Button& button = image.game_object().AddComponent<engine::Button>();
  // An empty std::function throws when called, so none is registered.
  if (on_click) button.on_click().AddListener(std::move(on_click));
  // The caption's font follows the button's height up to 30: a height of 50 gives 22, a height of
  // 80 would give 36 and is capped.
  if (!caption.empty())
    Label(image.game_object(), name + "_label", {0, 0}, size, caption,
          static_cast<int>(std::min(size.y * 0.45f, 30.0f)));
  return button;
}

void Localise(engine::Text& label, const std::string& loc_id) {
  label.game_object().AddComponent<g::txt::Lang>().locID = loc_id;
}

void LocaliseTexts(engine::SceneObject& root, std::span<const LocalisedText> texts) {
  for (const LocalisedText& t : texts) {
    engine::SceneObject* o = root.FindChild(t.object);
    engine::Text* label = o ? o->GetComponentInChildren<engine::Text>() : nullptr;
    // A scene that names a label it does not have is a mistake in the scene.
    assert(label && "a localised text names no label");
    // With asserts compiled out, a missing label is skipped and the rest are still localised.
    if (label) Localise(*label, t.loc_id);
  }
}

}  // namespace scenes::ui

namespace scenes {

// The mesh may be shared between objects, but each call makes a new material, so recolouring one
// object leaves the others alone.
void Draw(engine::SceneObject& o, std::shared_ptr<const engine::Mesh> mesh, engine::Color color,
          const std::string& material) {
  o.AddComponent<engine::MeshFilter>(std::move(mesh));
  o.AddComponent<engine::MeshRenderer>().SetSharedMaterial(
      std::make_shared<engine::Material>(material, color));
}

}  // namespace scenes
