/*
 * Checks how the label scripts take their texts from the published localisation table. A test
 * publishes a table, adds objects with a script and its id, and steps the host; the scripts do
 * their work in that step, so ids and references must be set before it. The results are read from
 * the labels and from the host's log. The shared texts are static members of Lang, filled once by
 * the first script that does so and left alone by later tables. The last test swaps the table for
 * a language and looks at which material a renderer gets.
 */
#include "localisation/lang.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/testing/host.h"
#include "localisation/gtxt_storage_loc.h"

namespace g::txt {
namespace {

// Publishes a table made of (id, text) rows, as a completed load does.
void Publish(std::vector<std::pair<std::string, std::string>> rows) {
  // This pointer goes away on return, so the table lives on only through the reference that
  // TxtComplete keeps.
  auto store = std::make_shared<GTXTStorageLoc>();
  GTXTList list;
  for (auto& [id, val] : rows) list.push_back(std::make_shared<TXTloc>(id, val));
  store->TxtComplete(list);
}

// Besides label texts, the rows hold the ids behind the shared texts. The raw string in "two" has
// a backslash and an n, which the label must turn into a line feed; "braces" must come out as {x},
// since each text goes through the formatter.
const std::vector<std::pair<std::string, std::string>> kTable = {
    {"menu_play", "PLAY"},         {"level_n", "LEVEL {0}"}, {"braces", "{{x}}"},
    {"loading", "Loading..."},     {"con_failed", "No net"}, {"upl_ing", "Uploading"},
    {"upl_fail", "Upload failed"}, {"upl_comp", "Uploaded"}, {"two", R"(one\ntwo)"},
};

class LangTest : public ::testing::Test {
 protected:
  // The label starts as "unset", so a test can tell a script that wrote nothing from one that
  // wrote an empty text.
  engine::Text& AddLabel(const std::string& name, const std::string& id) {
    engine::SceneObject& o = host_.engine().CreateObject(name);
    auto& text = o.AddComponent<engine::Text>();
    text.SetText("unset");
    o.AddComponent<Lang>().locID = id;
    return text;
  }
  // Finds a part of a line, for messages whose full wording the test does not fix.
  bool LogHas(std::string_view part) const {
    const auto& lines = host_.log_lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != l.npos; });
  }

  engine::testing::Host host_;
};

TEST_F(LangTest, LabelsTakeTheirTextsAndTheSharedTextsFillOnce) {
  Publish(kTable);
  auto& play = AddLabel("play", "menu_play");
  auto& two = AddLabel("two", "two");
  auto& braces = AddLabel("braces", "braces");
  auto& missing = AddLabel("missing", "no_such_id");
  // Adding the labels fills nothing yet; the step does.
  EXPECT_FALSE(Lang::strLoading.has_value());
  host_.Step();
  EXPECT_EQ(play.text(), "PLAY");
  EXPECT_EQ(two.text(), "one\ntwo");
  EXPECT_EQ(braces.text(), "{x}");
  EXPECT_EQ(missing.text(), "no_such_id");
  EXPECT_TRUE(host_.HasLogLine("Not found loc string for id = no_such_id"));
  // The shared texts are optionals, and an unset one equals no string, so each of these lines also
  // checks that the text was filled.
  EXPECT_EQ(Lang::strLoading, "Loading...");
  EXPECT_EQ(Lang::strConnectionFiled, "No net");
  EXPECT_EQ(Lang::strUploading, "Uploading");
  EXPECT_EQ(Lang::strUploadFiled, "Upload failed");
  EXPECT_EQ(Lang::strUploadComplete, "Uploaded");

  // A later label uses the table of its own time; the shared texts stay as first filled.
  Publish({{"menu_play", "JOUER"}, {"loading", "Chargement..."}});
  auto& later = AddLabel("later", "menu_play");
  host_.Step();
  EXPECT_EQ(later.text(), "JOUER");
  EXPECT_EQ(Lang::strLoading, "Loading...");
}

// LangGuiText fills its own label but not the shared texts. Three steps give a late fill time to
// show.
TEST_F(LangTest, SharedTextsStayEmptyWithoutALangLabel) {
  Publish(kTable);
  auto& gui = host_.engine().CreateObject("gui").AddComponent<engine::GuiText>();
  gui.game_object().AddComponent<LangGuiText>().locID = "menu_play";
  host_.Step(3);
  EXPECT_EQ(gui.text(), "PLAY");
  EXPECT_FALSE(Lang::strLoading.has_value());
  EXPECT_FALSE(Lang::strUploadComplete.has_value());
}

// The text "LEVEL {0}" asks for argument 0 and the script passes none. The error ends in the log,
// and the label keeps the text it had.
TEST_F(LangTest, APlaceholderWithNoArgumentIsAFormatError) {
  Publish(kTable);
  auto& label = AddLabel("level", "level_n");
  host_.Step();
  EXPECT_EQ(label.text(), "unset");
  EXPECT_TRUE(LogHas("bad format \"LEVEL {0}\""));
}

// Without a table the id stands in for the text, for the shared texts as well: strLoading gets its
// own id, "loading".
TEST_F(LangTest, WithNoTablePublishedLabelsShowTheirIds) {
  auto& label = AddLabel("play", "menu_play");
  host_.Step();
  EXPECT_EQ(label.text(), "menu_play");
  EXPECT_EQ(Lang::strLoading, "loading");
}

TEST_F(LangTest, TextMeshAndMissingParts) {
  Publish(kTable);
  engine::SceneObject& mesh_object = host_.engine().CreateObject("mesh");
  auto& mesh = mesh_object.AddComponent<engine::TextMesh>();
  host_.engine().CreateObject("filler").AddComponent<LangTextMesh>();  // no textMesh set
  auto& script = host_.engine().CreateObject("lang").AddComponent<LangTextMesh>();
  script.locID = "two";
  script.textMesh = &mesh;
  host_.engine().CreateObject("bare").AddComponent<Lang>().locID = "menu_play";  // no label
  // All four scripts run in this one step, so the two with missing parts must not keep the others
  // from their work.
  host_.Step();
  EXPECT_EQ(mesh.text(), "one\ntwo");
  EXPECT_TRUE(LogHas("LangTextMesh on \"filler\" needs its textMesh set"));
  EXPECT_TRUE(LogHas("Lang on \"bare\" needs a UI text label"));
  EXPECT_EQ(Lang::strLoading, "Loading...");  // the shared texts fill all the same
}

TEST_F(LangTest, MaterialFollowsSimplifiedChineseOnly) {
  struct Case {
    ELanguage language;
    bool chinese_material;
  } cases[] = {{ELanguage::zh, true},
               {ELanguage::zh_tw, false},
               {ELanguage::en, false},
               {ELanguage::jp, false}};
  auto en = std::make_shared<engine::Material>("en");
  auto cn = std::make_shared<engine::Material>("cn");
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    // The source refers to this turn's case, so it is taken away again before the turn ends.
    // InitLanguage has read the language by then, and it stays in force for the step below.
    GTXTStorageLoc::SetLanguageSource([&] { return c.language; });
    GTXTStorageLoc::InitLanguage();
    GTXTStorageLoc::SetLanguageSource(nullptr);
    engine::SceneObject& o = host_.engine().CreateObject("sign");
    auto& renderer = o.AddComponent<engine::MeshRenderer>();
    auto& script = o.AddComponent<MaterialLoc>();
    script.m_MeshRenderer = &renderer;
    script.mat_en = en;
    script.mat_cn = cn;
    host_.Step();
    // The material itself, not a copy.
    EXPECT_EQ(renderer.shared_material(), c.chinese_material ? cn : en);
  }
}

}  // namespace
}  // namespace g::txt
