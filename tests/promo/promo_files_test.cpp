/*
 * Checks the helpers that turn an address into a stored file: the name is taken from the address,
 * refused unless it is plain, and the bytes are written under a temporary name before they replace
 * the file. Names are escaped to go back into file addresses, and temporary files of ended
 * processes are cleared. A write reports failure as text, with an empty string for success.
 */
#include "promo/promo_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/net/web_request.h"
#include "engine/testing/host.h"
#include "promo_fixture.h"

namespace promo {
namespace {

using testing::ReadFile;
using testing::RunUntil;
using testing::WriteFile;

TEST(PromoFiles, AnAddressNamesTheTextAfterItsLastSlash) {
  // The query is not parsed: a slash inside it counts too, as in x?path=a/b.png, which gives
  // b.png.
  struct Case {
    const char* address;
    const char* name;
  } cases[] = {
      {"http://h/promo/list.json", "list.json"},
      {"http://h/icon.png?v=2", "icon.png?v=2"},
      {"http://h/x?path=a/b.png", "b.png"},
      {"http://h/", ""},
      {"icon.png", "icon.png"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FileNameOf(c.address), c.name) << c.address;
}

TEST(PromoFiles, OnlyPlainNamesFromAServerBecomeFiles) {
  // Only the exact names . and .. are refused, so ..icon passes. The text with a zero byte needs
  // its length of 3, or it would end at that byte and be the plain name a.
  struct Case {
    std::string name;
    bool plain;
  } cases[] = {
      {"icon.png", true},
      {"icon.png?v=2&size=64", true},
      {"..icon", true},
      {"", false},
      {".", false},
      {"..", false},
      {"a\\..\\b", false},
      {"a\nb", false},
      {std::string("a\0b", 3), false},
      {std::string(255, 'x'), true},
      {std::string(256, 'x'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
}

TEST(PromoFiles, FileAddressesReadNamesWithSpacesQueriesAndHashes) {
  engine::testing::Host host;
  const auto dir = host.data_dir() / "a folder #1";
  // ?, # and % have a meaning in addresses; unescaped, they would cut the path short or be read as
  // an escape.
  const std::vector<std::string> names = {"icon.png?v=2", "list 100%.json", "ä€.txt", "x#y"};
  for (const std::string& name : names) {
    WriteFile(dir / name, "bytes of " + name);
    auto request = engine::WebRequest::Get(FileAddress((dir / name).string()));
    ASSERT_TRUE(RunUntil(host, [&] { return request->IsDone(); })) << name;
    EXPECT_EQ(request->error(), "") << name;
    EXPECT_EQ(request->text(), "bytes of " + name);
  }
  EXPECT_EQ(EscapeAddressPart("1234567890"), "1234567890");
  EXPECT_EQ(EscapeAddressPart("12/../x?y#z"), "12%2F..%2Fx%3Fy%23z");
}

TEST(PromoFiles, AWholeFileIsReplacedOrLeftAsItWas) {
  engine::testing::Host host;
  const auto file = host.data_dir() / "list.json";
  // Longer than the new text, so bytes written over it without shortening the file would leave its
  // tail behind them.
  WriteFile(file, "old list, longer than the new one");
  const std::vector<uint8_t> bytes = {'n', 'e', 'w'};
  EXPECT_EQ(WriteWholeFile(file, bytes), "");
  EXPECT_EQ(ReadFile(file), "new");
  for (const auto& entry : std::filesystem::directory_iterator(host.data_dir()))
    EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos)
        << "no temporary file is left behind";

  // A folder in the way of the temporary file: the write fails and the old file stays.
  std::filesystem::path blocked = file;
  blocked += ".part-" + std::to_string(getpid());
  std::filesystem::create_directories(blocked);
  EXPECT_NE(WriteWholeFile(file, std::vector<uint8_t>{'x'}), "");
  EXPECT_EQ(ReadFile(file), "new");
  EXPECT_NE(WriteWholeFile(host.data_dir() / "no such folder" / "f", bytes), "");
}

// Parts left by processes that were killed mid-write go at start-up; a part of a process that
// still runs, and anything that is not such a file, stays.
TEST(PromoFiles, UnfinishedWritesOfDeadProcessesAreRemoved) {
  engine::testing::Host host;
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  // Without the wait the child would stay a zombie and its process number would still count as in
  // use.
  waitpid(child, nullptr, 0);
  const auto dir = host.data_dir();
  const std::string dead = std::to_string(child), alive = std::to_string(getppid());
  for (const std::string& name :
       std::vector<std::string>{"list.json.part-" + dead, "red.png.part-" + dead,
                                "list.json.part-" + std::to_string(getpid()),
                                "list.json.part-" + alive, "list.json", "notes.part-x"})
    WriteFile(dir / name, "bytes");
  std::filesystem::create_directories(dir / ("folder.part-" + dead));
  // The two parts of the ended child and the one with this process's own number; the folder with a
  // matching name is not a file and stays.
  EXPECT_EQ(RemoveStaleParts(dir), 3);
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    left.insert(entry.path().filename().string());
  EXPECT_TRUE(left.count("list.json.part-" + alive));
  EXPECT_TRUE(left.count("list.json"));
  EXPECT_TRUE(left.count("notes.part-x"));
  EXPECT_TRUE(left.count("folder.part-" + dead));
  EXPECT_FALSE(left.count("list.json.part-" + dead));
}

}  // namespace
}  // namespace promo
