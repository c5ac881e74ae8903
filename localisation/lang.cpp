/*
 * At Start each script gives its target a text looked up by id or a material chosen by language,
 * and a missing target is only logged. Texts come from the published table, so an unknown id, or
 * any id before a table is published, shows as itself.
 */
#include "localisation/lang.h"

#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "localisation/gtxt_storage_loc.h"

namespace g::txt {

std::optional<std::string> Lang::strConnectionFiled;
std::optional<std::string> Lang::strLoading;
std::optional<std::string> Lang::strUploadComplete;
std::optional<std::string> Lang::strUploadFiled;
std::optional<std::string> Lang::strUploading;

namespace {

// Clearing strLoading is what lets the next Lang fill all five again; the others alone would stay
// empty.
const bool kLangStaticsReset = engine::RegisterStaticReset([] {
  Lang::strConnectionFiled.reset();
  Lang::strLoading.reset();
  Lang::strUploadComplete.reset();
  Lang::strUploadFiled.reset();
  Lang::strUploading.reset();
});

// Every label passes through formatting with no arguments, as the table's texts expect.
std::string Text(const std::string& id) { return GTXTStorageLoc::GetText(id, {}); }

void MissingComponent(const engine::Script& script, const char* script_name, const char* what) {
  engine::Log::Line(std::string(script_name) + " on \"" + script.game_object().name() +
                    "\" needs " + what + "; add one to the object");
}

}  // namespace

void Lang::Start() {
  auto* label = game_object().GetComponent<engine::Text>();
  if (label) {
    label->SetText(Text(locID));
  } else {
    MissingComponent(*this, "Lang", "a UI text label");
  }
  // Reached even without a label, since the shared messages don't depend on one. strLoading stands
  // for all five, so ids stored before a table is published would stay.
  if (strLoading) return;
  strLoading = Text("loading");
  strConnectionFiled = Text("con_failed");
  strUploading = Text("upl_ing");
  strUploadFiled = Text("upl_fail");
  strUploadComplete = Text("upl_comp");
}

void LangGuiText::Start() {
  auto* text = game_object().GetComponent<engine::GuiText>();
  if (!text) {
    MissingComponent(*this, "LangGuiText", "a legacy on-screen text (GuiText)");
    return;
  }
  text->SetText(Text(locID));
}

void LangTextMesh::Start() {
  if (!textMesh) {
    MissingComponent(*this, "LangTextMesh", "its textMesh set");
    return;
  }
  textMesh->SetText(Text(locID));
}

void MaterialLoc::Start() {
  if (!m_MeshRenderer) {
    MissingComponent(*this, "MaterialLoc", "its m_MeshRenderer set");
    return;
  }
  // Depends on the language alone, not the table: zh takes mat_cn, while zh_tw takes mat_en.
  m_MeshRenderer->SetSharedMaterial(GTXTStorageLoc::IsChinese() ? mat_cn : mat_en);
}

}  // namespace g::txt
