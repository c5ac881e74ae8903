// Scripts that put localised texts and materials into the scenes, once, at their start step.
// They need the table loaded first (GTXTManager::Init at start-up).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "engine/ui/ui.h"

namespace g::txt {

// Fills the UI text label on its own object with the text of `locID`. The first one to start in
// the process also fills the five shared messages of the score screens.
class Lang : public engine::Script {
 public:
  Lang() = default;
  void Start() override;

  std::string locID;

  // Texts of "con_failed", "loading", "upl_comp", "upl_fail" and "upl_ing"; empty (nullopt)
  // until the first Lang starts, then kept for the process.
  static std::optional<std::string> strConnectionFiled;
  static std::optional<std::string> strLoading;
  static std::optional<std::string> strUploadComplete;
  static std::optional<std::string> strUploadFiled;
  static std::optional<std::string> strUploading;
};

// Fills the legacy on-screen text on its own object with the text of `locID`.
class LangGuiText : public engine::Script {
 public:
  LangGuiText() = default;
  void Start() override;

  std::string locID;
};

// Fills `textMesh` with the text of `locID`.
class LangTextMesh : public engine::Script {
 public:
  LangTextMesh() = default;
  void Start() override;

  std::string locID;
  engine::Ref<engine::TextMesh> textMesh;
};

// Gives `m_MeshRenderer` the simplified-Chinese material or the one of every other language.
class MaterialLoc : public engine::Script {
 public:
  MaterialLoc() = default;
  void Start() override;

  engine::Ref<engine::MeshRenderer> m_MeshRenderer;
  std::shared_ptr<engine::Material> mat_en;
  std::shared_ptr<engine::Material> mat_cn;
};

}  // namespace g::txt
