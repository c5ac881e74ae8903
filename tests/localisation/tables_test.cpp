// The game's nine packed tables, as the build made them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "engine/core/resources.h"
#include "engine/testing/host.h"
#include "localisation/gtxt_storage_loc.h"

namespace g::txt {
namespace {

// English must stay first: the test that compares ids takes its reference set from the en pass and
// checks the later languages against it.
constexpr ELanguage kLanguages[] = {ELanguage::en, ELanguage::zh, ELanguage::zh_tw,
                                    ELanguage::jp, ELanguage::ko, ELanguage::fr,
                                    ELanguage::ru, ELanguage::de, ELanguage::ar};

// The ids the code looks up, with the number of arguments each lookup passes.
const std::map<std::string, int> kCodeIds = {
    {"loading", 0},      {"con_failed", 0},   {"upl_ing", 0},      {"upl_fail", 0},
    {"upl_comp", 0},     {"title", 0},        {"share_desc", 2},   {"notify_day_1", 0},
    {"notify_day_2", 0}, {"notify_day_3", 0}, {"notify_day_4", 0}, {"notify_rt_1", 0},
    {"notify_rt_2", 0},  {"notify_rt_3", 0},  {"notify_rt_4", 0},
};
// The number of arguments of each id looked up with some, as loc/arguments.txt declares them
// for the table packer: "id<TAB>kind kind ...", # for comments.
std::map<std::string, int> DeclaredArgs() {
  // Counts the words after the tab on each line: an id, a tab and two kinds give 2. Blank lines
  // and comments are skipped, and an id that is absent from the result takes no arguments.
  std::vector<uint8_t> bytes = engine::Resources::Load("loc/arguments.txt");
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::map<std::string, int> counts;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream kinds(line.substr(line.find('\t') + 1));
    int n = 0;
    for (std::string kind; kinds >> kind;) ++n;
    counts[line.substr(0, line.find('\t'))] = n;
  }
  return counts;
}

// Needs a new Host for each call, because Init loads once and a repeat would return the table
// already published. Gives null when the load failed. The source is needed only during Init and is
// removed straight after.
std::shared_ptr<GTXTStorageLoc> LoadTable(ELanguage language) {
  GTXTStorageLoc::SetLanguageSource([language] { return language; });
  GTXTManager::GetInstance().Init();
  GTXTStorageLoc::SetLanguageSource(nullptr);
  return GTXTStorageLoc::Instance;
}

// Builds recognisable arguments, ARG0, ARG1 and so on, that can be searched for in the formatted
// text. The declarations are parsed on the first call and kept for the rest of the run.
std::vector<FormatArg> ArgsFor(const std::string& id) {
  static const std::map<std::string, int> declared = DeclaredArgs();
  int n = declared.contains(id) ? declared.at(id) : 0;
  std::vector<FormatArg> args;
  for (int i = 0; i < n; ++i) args.emplace_back("ARG" + std::to_string(i));
  return args;
}

TEST(GameTablesTest, TheArgumentsFileAgreesWithTheCodesLookups) {
  const auto declared = DeclaredArgs();
  for (const auto& [id, n] : kCodeIds) {
    SCOPED_TRACE(id);
    EXPECT_EQ(declared.contains(id) ? declared.at(id) : 0, n);
  }
}

TEST(GameTablesTest, EveryLanguageLoadsWithTheSameIds) {
  std::set<std::string> english_ids;
  for (ELanguage language : kLanguages) {
    std::string name(GTXTStorageLoc::LanguageName(language));
    SCOPED_TRACE(name);
    engine::testing::Host host;
    auto table = LoadTable(language);
    // The log may be empty when the table is null, so the message guards its index. The next check
    // needs no guard, since gtest evaluates a message only on failure, and there failure means a
    // line exists.
    ASSERT_NE(table, nullptr) << (host.log_lines().empty() ? "" : host.log_lines()[0]);
    EXPECT_TRUE(host.log_lines().empty()) << host.log_lines()[0];  // no duplicates
    std::set<std::string> ids;
    for (const auto& [id, row] : table->mDataDic) ids.insert(id);
    if (language == ELanguage::en) english_ids = ids;
    EXPECT_EQ(ids, english_ids);
    for (const auto& [id, args] : kCodeIds) EXPECT_TRUE(ids.contains(id)) << id;
  }
}

TEST(GameTablesTest, EveryTextFormatsWithTheArgumentsItsCallerGives) {
  for (ELanguage language : kLanguages) {
    SCOPED_TRACE(std::string(GTXTStorageLoc::LanguageName(language)));
    engine::testing::Host host;
    auto table = LoadTable(language);
    ASSERT_NE(table, nullptr);
    for (const auto& [id, row] : table->mDataDic) {
      SCOPED_TRACE(id);
      std::vector<FormatArg> args = ArgsFor(id);
      std::string shown;
      // Even an empty list formats, so a text with a placeholder its caller does not fill throws
      // here.
      ASSERT_NO_THROW(shown = table->Get(id, args));
      EXPECT_FALSE(shown.empty());
      // Each argument must appear in the result, so a translation that drops {1} from a text with
      // two arguments fails although formatting it succeeds.
      for (size_t i = 0; i < args.size(); ++i)
        EXPECT_NE(shown.find("ARG" + std::to_string(i)), std::string::npos) << shown;
      EXPECT_EQ(shown.find('\r'), std::string::npos);
    }
  }
}

TEST(GameTablesTest, TextsAreTranslated) {
  engine::testing::Host host;
  auto english = LoadTable(ELanguage::en);
  std::map<std::string, std::string> en;
  // Copies the English texts by id, so the comparison below does not depend on which table is
  // published later.
  for (const auto& [id, row] : english->mDataDic) en[id] = row->val;
  for (ELanguage language : kLanguages) {
    if (language == ELanguage::en) continue;
    SCOPED_TRACE(std::string(GTXTStorageLoc::LanguageName(language)));
    // Resets the manager so that the next LoadTable really loads; without it each pass would
    // compare English with itself.
    engine::testing::Host next;
    auto table = LoadTable(language);
    ASSERT_NE(table, nullptr);
    int same = 0;
    for (const auto& [id, row] : table->mDataDic) same += row->val == en[id];
    // A few words ("MENU", "SIMULATION") are the same in French or German; most are not.
    EXPECT_LE(same, 4);
  }
}

}  // namespace
}  // namespace g::txt
