/*
 * Enters on-screen texts, 3D texts and mesh renderers in their engine's UiSystem while they are
 * switched on and takes them out when they are switched off. The components share one pair of
 * templates, and each passes its own registered_ flag, which records whether there is an entry to
 * undo.
 */
#include "engine/ui/scene_graphics.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// The registration every listed component does as it is switched on and off.
template <class T>
void Register(T& component, bool& registered) {
  UiSystem::Of(component.game_object().engine()).Add(component);
  registered = true;
}

template <class T>
void Unregister(T& component, bool& registered) {
  // A repeated call, or one with no Register before it, ends here, so Remove runs once for each
  // registration.
  if (!registered) return;
  registered = false;
  if (auto* ui = component.game_object().engine().template FindModule<UiSystem>())
    ui->Remove(component);
}

}  // namespace

// registered_ is left out of the copy: the new text has no entry until its own OnEnable adds one.
GuiText::GuiText(const GuiText& o)
    : Component(o),
      text_(o.text_),
      color_(o.color_),
      font_size_(o.font_size_),
      anchor_(o.anchor_),
      pixel_offset_(o.pixel_offset_) {}
void GuiText::OnEnable() { Register(*this, registered_); }
void GuiText::OnDisable() { Unregister(*this, registered_); }

TextMesh::TextMesh(const TextMesh& o)
    : Component(o),
      text_(o.text_),
      color_(o.color_),
      font_size_(o.font_size_),
      character_size_(o.character_size_),
      anchor_(o.anchor_) {}
void TextMesh::OnEnable() { Register(*this, registered_); }
void TextMesh::OnDisable() { Unregister(*this, registered_); }

MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Component(o),
      shared_material_(o.shared_material_),
      cast_shadows_(o.cast_shadows_),
      draw_order_(o.draw_order_),
      one_sided_(o.one_sided_) {}
void MeshRenderer::OnEnable() { Register(*this, registered_); }
void MeshRenderer::OnDisable() { Unregister(*this, registered_); }

}  // namespace engine
