// Texts and materials outside the canvases: the legacy on-screen text, 3D text meshes and mesh
// renderers with a shared material. The renderer finds them through the UI system.
#pragma once

#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/graphics.h"
#include "engine/ui/texture.h"

namespace engine {

// A text placed on the screen by its object's position: x and y from 0 to 1 across the screen
// from the bottom left, plus a pixel offset. Drawn before the canvases.
class GuiText : public Component {
 public:
  GuiText() = default;
  GuiText(const GuiText& other);
  void OnEnable() override;
  void OnDisable() override;

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  // Pixels to the em.
  int font_size() const { return font_size_; }
  void SetFontSize(int size) { font_size_ = size > 0 ? size : 1; }
  TextAnchor anchor() const { return anchor_; }
  void SetAnchor(TextAnchor a) { anchor_ = a; }
  Vec2 pixel_offset() const { return pixel_offset_; }
  void SetPixelOffset(Vec2 o) { pixel_offset_ = o; }

 private:
  std::string text_;
  Color color_{1, 1, 1, 1};
  int font_size_ = 16;
  TextAnchor anchor_ = TextAnchor::kUpperLeft;
  Vec2 pixel_offset_;
  bool registered_ = false;
};

// A text drawn in the 3D scene at its object's pose.
class TextMesh : public Component {
 public:
  TextMesh() = default;
  TextMesh(const TextMesh& other);
  void OnEnable() override;
  void OnDisable() override;

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  int font_size() const { return font_size_; }
  void SetFontSize(int size) { font_size_ = size > 0 ? size : 1; }
  // World units per font unit of height.
  float character_size() const { return character_size_; }
  void SetCharacterSize(float s) { character_size_ = s; }
  TextAnchor anchor() const { return anchor_; }
  void SetAnchor(TextAnchor a) { anchor_ = a; }

 private:
  std::string text_;
  Color color_{1, 1, 1, 1};
  int font_size_ = 13;
  float character_size_ = 1;
  TextAnchor anchor_ = TextAnchor::kUpperLeft;
  bool registered_ = false;
};

// Draws its object's mesh with a material shared with every renderer that names the same one.
class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer& other);
  void OnEnable() override;
  void OnDisable() override;

  // The material itself, not a copy: changing it changes every renderer that shares it.
  const std::shared_ptr<Material>& shared_material() const { return shared_material_; }
  void SetSharedMaterial(std::shared_ptr<Material> m) { shared_material_ = std::move(m); }
  // Whether the object throws a shadow; ground that only receives them leaves it off.
  bool cast_shadows() const { return cast_shadows_; }
  void set_cast_shadows(bool cast) { cast_shadows_ = cast; }
  // Opaque meshes are drawn by this order, lowest first, and near before far within one: a
  // surface that covers another (the road over the ground it lies on) goes first, so what it hides
  // fails the depth test before it is shaded.
  int draw_order() const { return draw_order_; }
  void set_draw_order(int order) { draw_order_ = order; }
  // Whether each triangle is drawn only from the side that (b - a) x (c - a) points to: for a
  // surface that is only ever seen from that side, such as the ground from above, which then
  // spares the renderer every triangle that faces away.
  bool one_sided() const { return one_sided_; }
  void set_one_sided(bool one_sided) { one_sided_ = one_sided; }

 private:
  std::shared_ptr<Material> shared_material_;
  bool cast_shadows_ = true;
  int draw_order_ = 0;
  bool one_sided_ = false;
  bool registered_ = false;
};

}  // namespace engine
