// The table packer, run as the build runs it, on small tables.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/testing/host.h"
#include "localisation/gtxt.h"

namespace g::txt {
namespace {

namespace fs = std::filesystem;

// Runs the packer program through the shell on small tables and checks its exit status, its
// messages and the file it writes. Pack saves the table and the arguments text in a temporary
// directory, builds the command line and collects what the program prints. The refusing tests
// search that output for fragments of the messages; the packing test loads the result through
// TXTFactory and rebuilds the table from its rows. A test that gives no arguments text gets the
// kinds below, where share_desc takes two texts, so {0} and {1} fit it and {2} does not.
const char* kArguments =
    "# a comment\n"
    "\n"
    "share_desc\ttext text\n"
    "level_n\tint\n"
    "price\tfloat\n"
    "absent_id\tint\n";

// The status is the program's exit code, or -1 when the pipe did not open or the program did not
// exit normally, so neither is taken for a refusal (1) or a success (0).
struct Outcome {
  int status;
  std::string output;
};

class MktxtTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = engine::testing::MakeTempDir("hm-mktxt"); }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::string& text) {
    // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
    // statement, so the file is complete before the packer reads it.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }

  // Packs `table` (saved as de.tsv) into loc_de with the arguments file `arguments`.
  Outcome Pack(const std::string& table, const std::string& arguments = kArguments) {
    fs::path args = Write("arguments.txt", arguments);
    fs::path tsv = Write("de.tsv", table);
    // The pipe carries standard output alone, so 2>&1 is needed to catch error messages too.
    std::string command = std::string(HM_MKTXT) + " --arguments '" + args.string() + "' '" +
                          tsv.string() + "' '" + (dir_ / "loc_de").string() + "' 2>&1";
    Outcome run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buf[512];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) run.output.append(buf, n);
    int status = pclose(pipe);
    // pclose gives a wait status, not the exit code, so it has to be unpacked first.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  fs::path dir_;
};

// Tables the game would refuse, or that would fail a lookup: each refusal names the file, the
// line and the id, and nothing is written.
TEST_F(MktxtTest, RefusesTextsTheGameCannotShow) {
  // The row is a std::string because two cases hold a NUL byte: the explicit length of 10 keeps
  // it, where a C string would end there.
  struct Case {
    const char* name;
    std::string row;  // line 3 of the table, after the header and a good row
    std::vector<std::string> said;
  } cases[] = {
      {"stray opening brace", "loading\t{Laden...", {"de.tsv:3:", "id loading", "opening brace"}},
      {"stray closing brace", "title\tLKW }", {"de.tsv:3:", "id title", "closing brace"}},
      {"placeholder in a text looked up without arguments",
       "upl_fail\tFehler {7}",
       {"de.tsv:3:", "id upl_fail", "{7}", "0 argument(s)"}},
      {"placeholder beyond the arguments", "share_desc\t{0} in {2}", {"id share_desc", "{2}"}},
      {"placeholder beyond one argument", "level_n\tLEVEL {1}", {"id level_n", "{1}"}},
      {"format an integer cannot take", "level_n\tLEVEL {0:Q}", {"id level_n", "Q"}},
      {"format a float cannot take", "price\t{0:D2}", {"id price", "needs an integer"}},
      {"brace left open", "level_n\tLEVEL {0", {"id level_n", "not closed"}},
      {"NUL byte in a text", std::string("title\tLKW\0!", 10), {"de.tsv:3:", "id title", "NUL"}},
      {"NUL byte in an id", std::string("ti\0tle\tLKW", 10), {"de.tsv:3:", "id ti\\0tle", "NUL"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A file left by an earlier case would spoil the check that this run wrote nothing.
    fs::remove(dir_ / "loc_de");
    Outcome run = Pack("id\tval\nmenu\tMEN\xC3\x9C\n" + c.row + "\n");
    EXPECT_EQ(run.status, 1) << run.output;
    for (const auto& part : c.said)
      EXPECT_NE(run.output.find(part), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dir_ / "loc_de"));
  }
}

TEST_F(MktxtTest, NamesEveryBadRowAtOnce) {
  Outcome run = Pack("id\tval\nloading\t{Laden\nmenu\tMENU\ntitle\tT {0}\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("de.tsv:2: id loading"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("de.tsv:4: id title"), std::string::npos) << run.output;
  // The search covers the printed paths too, so the temporary directory's name must not contain
  // this id.
  EXPECT_EQ(run.output.find("menu"), std::string::npos) << run.output;
}

// What formats with the arguments of its lookup packs, and the game reads it back as written.
TEST_F(MktxtTest, PacksTextsThatFormat) {
  // absent_id has an argument kind but no row here, and that must not stop the packing.
  const std::string table =
      "id\tval\n"
      "loading\tLaden...\n"
      "braces\t{{Klammern}}\\nzweite Zeile\n"
      "share_desc\t{1}: {0} Punkte\n"
      "level_n\tLEVEL {0:D2}\n"
      "price\t{0:F1} EUR\n"
      "absent\tkein {{0}}\n";
  Outcome run = Pack(table);
  ASSERT_EQ(run.status, 0) << run.output;

  struct Keep : GTXTStorage {
    void TxtComplete(const GTXTList& list) override { rows = list; }
    GTXTList rows;
  } storage;
  TXTFactory::Load(dir_ / "loc_de", storage, TXTloc());
  std::string read = "id\tval\n";
  for (const auto& row : storage.rows) {
    // A row of another type makes this cast throw, which fails the test.
    const auto& loc = dynamic_cast<const TXTloc&>(*row);
    read += loc.id + "\t" + loc.val + "\n";
  }
  // Doubled braces and the two characters \n come back unexpanded, in the same row order.
  EXPECT_EQ(read, table);
}

TEST_F(MktxtTest, RefusesABadArgumentsFile) {
  struct Case {
    const char* name;
    std::string arguments;
    const char* said;
  } cases[] = {
      {"unknown kind", "level_n\tnumber\n", "arguments.txt:1: unknown kind"},
      {"no TAB", "# kinds\nlevel_n int\n", "arguments.txt:2:"},
      {"no kinds", "level_n\t\n", "arguments.txt:1: id level_n has no argument kinds"},
      {"id twice", "level_n\tint\nlevel_n\tint\n", "arguments.txt:2: id level_n twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The table itself fits the usual kinds, so a refusal comes from the arguments file.
    Outcome run = Pack("id\tval\nlevel_n\tLEVEL {0}\n", c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace g::txt
