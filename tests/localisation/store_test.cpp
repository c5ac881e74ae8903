/*
 * Checks how text rows become a published lookup table and how the manager loads one for the
 * device language. Store tests hand rows to TxtComplete, either built in code or read from packed
 * bytes, then look ids up with Get or the static GetText. Manager tests write packed tables into a
 * temporary folder, point the resource variables at it and call Init. Both groups share static
 * state (the published Instance, the language, the manager's initialised flag) that a new Host
 * resets, so each fixture holds a Host and some tests build another.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/testing/host.h"
#include "localisation/gtxt_storage_loc.h"
#include "table_fixture.h"

namespace g::txt {
namespace {

using testing::Bytes;
using testing::PackTable;

// Matches whole lines exactly, so the caller must pass the complete log message; a prefix counts
// as zero.
int CountLines(const engine::testing::Host& host, const std::string& line) {
  const auto& lines = host.log_lines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// A store completed from rows given as (id, text) pairs.
std::shared_ptr<GTXTStorageLoc> StoreOf(std::vector<std::pair<std::string, std::string>> rows) {
  auto store = std::make_shared<GTXTStorageLoc>();
  GTXTList list;
  for (auto& [id, val] : rows) list.push_back(std::make_shared<TXTloc>(id, val));
  // Completing the list also publishes the store as GTXTStorageLoc::Instance, so a second call to
  // this helper replaces what GetText reads.
  store->TxtComplete(list);
  return store;
}

// gtest builds a new fixture for each test, so each starts with a new Host: no published Instance
// and the language at en. Tests that expect a null Instance at the start rely on this.
class StoreTest : public ::testing::Test {
 protected:
  engine::testing::Host host_;
};

TEST_F(StoreTest, FirstRowOfAnIdWinsAndLaterOnesAreLogged) {
  auto store = StoreOf({{"a", "first"}, {"b", "B"}, {"a", "second"}, {"a", "third"}});
  EXPECT_EQ(store->Get("a"), "first");
  EXPECT_EQ(CountLines(host_, "Found DUPLICATE id: a"), 2);
  EXPECT_EQ(CountLines(host_, "Found DUPLICATE id: b"), 0);
  // A later table on the same store joins under the same rule.
  GTXTList more = {std::make_shared<TXTloc>("b", "B2"), std::make_shared<TXTloc>("c", "C")};
  // TxtComplete adds to the index without clearing it: "b" is already there, so "B2" is dropped
  // and logged, while "c" is new and joins.
  store->TxtComplete(more);
  EXPECT_EQ(store->Get("b"), "B");
  EXPECT_EQ(store->Get("c"), "C");
  EXPECT_EQ(CountLines(host_, "Found DUPLICATE id: b"), 1);
}

TEST_F(StoreTest, CompletingPublishesEvenAnEmptyTable) {
  EXPECT_EQ(GTXTStorageLoc::Instance, nullptr);
  auto first = StoreOf({{"a", "A"}});
  EXPECT_EQ(GTXTStorageLoc::Instance, first);
  // A store without rows still takes over Instance, so "a" from the first store is no longer found
  // and comes back as its own id.
  auto empty = StoreOf({});
  EXPECT_EQ(GTXTStorageLoc::Instance, empty);
  EXPECT_EQ(GTXTStorageLoc::GetText("a", {}), "a");
  EXPECT_TRUE(host_.HasLogLine("Not found loc string for id = a"));
}

TEST_F(StoreTest, RowsThatAreNotLocRowsAreSkipped) {
  auto store = std::make_shared<GTXTStorageLoc>();
  GTXTList list = {nullptr, std::make_shared<GTXT>(), std::make_shared<TXTloc>("a", "A")};
  store->TxtComplete(list);
  EXPECT_EQ(store->mDataDic.size(), 1u);
  EXPECT_TRUE(host_.log_lines().empty());
}

// The index of a read table views the table's text; rows made in code own their ids, and a
// row changed after indexing leaves its entry as it was indexed.
TEST_F(StoreTest, IndexKeysOutliveChangesToTheirRows) {
  // Forty characters exceed the inline buffer of the common std::string implementations, so this
  // id lives on the heap. A key that merely viewed the row's id field would not survive the rename
  // below.
  auto own = std::make_shared<TXTloc>(std::string(40, 'k'), "owned");
  auto store = std::make_shared<GTXTStorageLoc>();
  store->TxtComplete({own});
  own->id = "renamed";
  EXPECT_EQ(store->Get(std::string(40, 'k')), "owned");

  auto read = std::make_shared<GTXTStorageLoc>();
  Bytes file = PackTable("id\tval\nalpha\tA\nbeta\tB\n");
  GTXTStorage::ReadTXT(std::span<const uint8_t>(file), *read, TXTloc(), TXTFactory::FillLocRow);
  // Which row begin() yields does not matter, since both original ids are looked up afterwards.
  read->mDataDic.begin()->second->id = "changed";
  EXPECT_EQ(read->Get("alpha"), "A");
  EXPECT_EQ(read->Get("beta"), "B");
  EXPECT_EQ(read->mDataDic.size(), 2u);
}

TEST_F(StoreTest, IdsCompareExactly) {
  auto store = StoreOf({{"Title", "T"}});
  EXPECT_EQ(store->Get("Title"), "T");
  EXPECT_EQ(store->Get("title"), "title");
  EXPECT_EQ(store->Get("Title "), "Title ");
}

// Backslash followed by n turns into one line break; backslash t and a trailing backslash stay as
// they are. Backslashes do not escape each other: of backslash, backslash, n the first stays and
// the other two become the break.
TEST_F(StoreTest, BackslashNBecomesALineBreak) {
  struct Case {
    const char* stored;
    const char* shown;
  } cases[] = {
      {R"(one\ntwo)", "one\ntwo"}, {R"(\n\n)", "\n\n"}, {R"(a\tb)", R"(a\tb)"},
      {"\\\\n", "\\\n"},  // backslash, backslash, n
      {R"(end\)", R"(end\)"},      {R"(n\)", R"(n\)"},  {"real\nbreak", "real\nbreak"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    auto store = StoreOf({{"id", c.stored}});
    EXPECT_EQ(store->Get("id"), c.shown);
    // An empty list takes the formatting path, which must convert line breaks just as the plain
    // call does.
    EXPECT_EQ(store->Get("id", {}), c.shown);
  }
}

TEST_F(StoreTest, FormattingNeedsAnArgumentList) {
  auto store =
      StoreOf({{"braces", "{{x}}"}, {"place", "Level {0}"}, {"share", R"(Best {0}\nin {1})"}});
  // No list: the text as stored, braces untouched.
  EXPECT_EQ(store->Get("braces"), "{{x}}");
  EXPECT_EQ(store->Get("place"), "Level {0}");
  // An empty list still formats.
  EXPECT_EQ(store->Get("braces", {}), "{x}");
  // Index 0 is out of range for an empty list, so the call throws and does not return the raw
  // placeholder.
  EXPECT_THROW(store->Get("place", {}), FormatError);
  EXPECT_EQ(store->Get("place", {7}), "Level 7");
  EXPECT_EQ(store->Get("share", {"1,234", "Harlowmead"}), "Best 1,234\nin Harlowmead");
  // A missing id comes back bare, unformatted, logged once per lookup.
  EXPECT_EQ(store->Get("nope {0}", {1}), "nope {0}");
  // The log carries the id with its placeholder intact; formatting it with the argument 1 would
  // have given "nope 1".
  EXPECT_EQ(CountLines(host_, "Not found loc string for id = nope {0}"), 1);
}

TEST_F(StoreTest, LookupsWithNoTablePublishedReturnTheirIds) {
  EXPECT_EQ(GTXTStorageLoc::Instance, nullptr);
  EXPECT_EQ(GTXTStorageLoc::GetText("loading", {}), "loading");
  EXPECT_TRUE(host_.HasLogLine("Not found loc string for id = loading"));
}

TEST_F(StoreTest, LanguageNamesAndChinese) {
  // Row order matters: the last check in the loop compares each enumerator with its row index, so
  // en is 0, zh is 1 and ar is 8.
  struct Case {
    ELanguage language;
    const char* name;
    bool chinese;
  } cases[] = {
      {ELanguage::en, "en", false},       {ELanguage::zh, "zh", true},
      {ELanguage::zh_tw, "zh_tw", false}, {ELanguage::jp, "jp", false},
      {ELanguage::ko, "ko", false},       {ELanguage::fr, "fr", false},
      {ELanguage::ru, "ru", false},       {ELanguage::de, "de", false},
      {ELanguage::ar, "ar", false},
  };
  EXPECT_EQ(GTXTStorageLoc::GetLanguage(), ELanguage::en);
  EXPECT_FALSE(GTXTStorageLoc::IsChinese());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GTXTStorageLoc::SetLanguageSource([&] { return c.language; });
    EXPECT_EQ(GTXTStorageLoc::InitLanguage(), c.language);
    EXPECT_EQ(GTXTStorageLoc::GetLanguage(), c.language);
    EXPECT_EQ(GTXTStorageLoc::IsChinese(), c.chinese);
    EXPECT_EQ(GTXTStorageLoc::LanguageName(c.language), c.name);
    EXPECT_EQ(static_cast<int>(c.language), static_cast<int>(&c - cases));
  }
  // The last lambda refers to locals of this test, so it must be removed before they go out of
  // scope.
  GTXTStorageLoc::SetLanguageSource(nullptr);
}

TEST_F(StoreTest, DefaultLanguageComesFromTheSystemLanguage) {
  using engine::SystemLanguage;
  // With no language source set, InitLanguage maps the engine's system language. Of the three
  // Chinese values only kChinese leads to zh; the other two give en, as do kSpanish and kUnknown.
  struct Case {
    SystemLanguage system;
    ELanguage expected;
  } cases[] = {
      {SystemLanguage::kEnglish, ELanguage::en},
      {SystemLanguage::kRussian, ELanguage::ru},
      {SystemLanguage::kJapanese, ELanguage::jp},
      {SystemLanguage::kKorean, ELanguage::ko},
      {SystemLanguage::kFrench, ELanguage::fr},
      {SystemLanguage::kGerman, ELanguage::de},
      {SystemLanguage::kArabic, ELanguage::ar},
      {SystemLanguage::kChinese, ELanguage::zh},
      {SystemLanguage::kChineseSimplified, ELanguage::en},
      {SystemLanguage::kChineseTraditional, ELanguage::en},
      {SystemLanguage::kSpanish, ELanguage::en},
      {SystemLanguage::kUnknown, ELanguage::en},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.system));
    host_.engine().SetSystemLanguage(c.system);
    EXPECT_EQ(GTXTStorageLoc::InitLanguage(), c.expected);
  }
}

// The manager against tables in a resource folder of the test's own.
class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = engine::testing::MakeTempDir("hm-loc-manager");
    std::filesystem::create_directories(dir_ / "assets");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Creates the folders as needed and truncates an earlier file, so a test can swap a table after
  // the manager has loaded it. Until the first write there is no res folder.
  void WriteTable(const std::string& lang, const std::string& text) {
    testing::WriteFile(dir_ / "res" / "loc" / ("loc_" + lang), PackTable(text));
  }

  std::filesystem::path dir_;
  engine::testing::Host host_;
};

TEST_F(ManagerTest, FirstInitLoadsTheDeviceLanguageOnce) {
  testing::ScopedEnv res("HARLOWMEAD_RESOURCES", (dir_ / "res").string());
  testing::ScopedEnv assets("HARLOWMEAD_ASSETS", (dir_ / "assets").string());
  WriteTable("de", "id\tval\nloading\tWird geladen...\n");
  host_.engine().SetSystemLanguage(engine::SystemLanguage::kGerman);

  GTXTManager& manager = GTXTManager::GetInstance();
  EXPECT_EQ(&manager, &GTXTManager::GetInstance());
  EXPECT_FALSE(manager.initialised());
  manager.Init();
  EXPECT_TRUE(manager.initialised());
  EXPECT_EQ(GTXTStorageLoc::GetLanguage(), ELanguage::de);
  ASSERT_NE(GTXTStorageLoc::Instance, nullptr);
  EXPECT_EQ(GTXTStorageLoc::Instance->Get("loading", {}), "Wird geladen...");

  // A second Init neither asks the language again nor reads the table again.
  auto published = GTXTStorageLoc::Instance;
  // Both inputs change so that a repeat would show: rereading would give "changed", and asking the
  // language again would give fr, which has no table here.
  WriteTable("de", "id\tval\nloading\tchanged\n");
  host_.engine().SetSystemLanguage(engine::SystemLanguage::kFrench);
  manager.Init();
  EXPECT_EQ(GTXTStorageLoc::Instance, published);
  EXPECT_EQ(GTXTStorageLoc::GetLanguage(), ELanguage::de);
  EXPECT_EQ(GTXTStorageLoc::Instance->Get("loading", {}), "Wird geladen...");
}

TEST_F(ManagerTest, FailedLoadPublishesNothingAndIsNotRetried) {
  testing::ScopedEnv res("HARLOWMEAD_RESOURCES", (dir_ / "res").string());
  testing::ScopedEnv assets("HARLOWMEAD_ASSETS", (dir_ / "assets").string());
  struct Case {
    const char* name;
    std::function<void()> prepare;
  } cases[] = {
      {"missing table", [] {}},
      {"corrupt table",
       [&] {
         // Written raw and not through PackTable, so the reader meets bytes that never went
         // through Compress and ScrambleWords.
         testing::WriteFile(dir_ / "res" / "loc" / "loc_en", {0x01, 0x02, 0x1f, 0x8b, 0, 0, 0});
       }},
      {"table with a bad row", [&] { WriteTable("en", "id\tval\nloading\tLoading\nbroken\n"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Init does its work once per Host, so without this reset the second case would skip loading
    // and test nothing.
    engine::testing::Host host;  // a new process
    std::filesystem::remove_all(dir_ / "res");
    c.prepare();
    GTXTManager::GetInstance().Init();
    EXPECT_TRUE(GTXTManager::GetInstance().initialised());
    EXPECT_EQ(GTXTStorageLoc::Instance, nullptr);
    // This count must come before the GetText call below, whose miss adds a log line of its own.
    ASSERT_EQ(host.log_lines().size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the reason after the colon is left open.
    EXPECT_EQ(host.log_lines()[0].rfind("Could not load text table loc/loc_en: ", 0), 0u)
        << host.log_lines()[0];
    // In the bad row case "loading" was a good row, yet it is not found either: one row without a
    // tab rejects the whole table.
    EXPECT_EQ(GTXTStorageLoc::GetText("loading", {}), "loading");

    // A good table appearing later is not read by this process.
    WriteTable("en", "id\tval\nloading\tLoading\n");
    GTXTManager::GetInstance().Init();
    EXPECT_EQ(GTXTStorageLoc::Instance, nullptr);
  }
}

TEST_F(ManagerTest, NoFallbackToAnotherLanguage) {
  testing::ScopedEnv res("HARLOWMEAD_RESOURCES", (dir_ / "res").string());
  testing::ScopedEnv assets("HARLOWMEAD_ASSETS", (dir_ / "assets").string());
  WriteTable("en", "id\tval\nloading\tLoading\n");
  host_.engine().SetSystemLanguage(engine::SystemLanguage::kKorean);
  GTXTManager::GetInstance().Init();
  EXPECT_EQ(GTXTStorageLoc::Instance, nullptr);
  // The failed load does not set the language back to en, although a table for en exists.
  EXPECT_EQ(GTXTStorageLoc::GetLanguage(), ELanguage::ko);
}

TEST_F(ManagerTest, StaticsResetAsInANewProcess) {
  testing::ScopedEnv res("HARLOWMEAD_RESOURCES", (dir_ / "res").string());
  testing::ScopedEnv assets("HARLOWMEAD_ASSETS", (dir_ / "assets").string());
  WriteTable("ru", "id\tval\nloading\tЗагрузка...\n");
  host_.engine().SetSystemLanguage(engine::SystemLanguage::kRussian);
  GTXTManager::GetInstance().Init();
  ASSERT_NE(GTXTStorageLoc::Instance, nullptr);
  // Built while host_ is still alive, so its construction alone must clear the statics. The ru
  // table was loaded first so that a missed reset would show.
  engine::testing::Host next;
  EXPECT_EQ(GTXTStorageLoc::Instance, nullptr);
  EXPECT_EQ(GTXTStorageLoc::GetLanguage(), ELanguage::en);
  EXPECT_FALSE(GTXTManager::GetInstance().initialised());
}

}  // namespace
}  // namespace g::txt
