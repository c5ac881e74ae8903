// The more-games page's icons, downloaded from a loopback server and cached in the promotion
// folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/testing/host.h"
#include "page_parts.h"
#include "promo/more_game_checker.h"
#include "promo/more_game_loader.h"
#include "promo_fixture.h"
#include "promo_server.h"

namespace promo::testing {
namespace {

namespace fs = std::filesystem;
using GameListData = MoreGameLoader::GameListData;

constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kBlue{0, 0, 1, 1};

// The colours of the served pictures tell where they came from: /b/red.png is blue, so a slot
// showing red for that address did not get its own download. The server is declared before the
// host and therefore outlives it, as members are destroyed in reverse order.
class IconsTest : public ::testing::Test {
 protected:
  IconsTest() {
    server.Serve("/icons/red.png", Png(kRed));
    server.Serve("/icons/blue.png", Png(kBlue));
    server.Serve("/b/red.png", Png(kBlue));
    server.Serve("/icons/text.png", "<html>not a picture</html>");
    server.Serve("/pic?f=/..", Png(kBlue));
    server.Serve("/pic?f=/", Png(kBlue));
    // The promotion folder comes from a checker; with no checksum address it ends at once.
    host.engine().CreateObject("checker").AddComponent<MoreGameChecker>();
    EXPECT_TRUE(RunRoutinesOut(host));
    // The check that just ended has logged its own failure; that is cleared here so that a test
    // can expect an empty log.
    host.ClearLog();
  }
  // Opens the page and waits for its icons.
  void Open(PageParts& parts) {
    parts.page->SetActive(true);
    ASSERT_TRUE(RunRoutinesOut(host));
  }
  // False for a null picture and for the placeholder, so a closed slot and a failed download both
  // count as not shown.
  static bool Shows(const PageParts& parts, size_t slot, engine::Color color) {
    const auto& picture = parts.picture(slot);
    return picture && picture != parts.placeholder && picture->GetPixel(0, 0) == color;
  }
  // Every file below the data directory but the preference store's.
  std::set<std::string> Files() {
    // The store's name is searched for, not compared whole, so files that SQLite puts beside the
    // store, such as a journal, are left out too.
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(host.data_dir()))
      if (entry.is_regular_file() &&
          entry.path().filename().string().find("prefs.sqlite3") == std::string::npos)
        files.insert(fs::relative(entry.path(), host.data_dir()).string());
    return files;
  }

  PromoServer server;
  engine::testing::Host host;
};

TEST_F(IconsTest, IconsAreStoredOnTheFirstOpeningReadFromTheFolderAfterAndReleasedOnClosing) {
  MoreGameLoader::GameList = GameListData{Game("A", server.url("/icons/red.png")),
                                          Game("B", server.url("/icons/blue.png")),
                                          Game("C", server.url("/icons/missing.png"))};
  PageParts parts = BuildPage(host.engine(), 3);
  Open(parts);
  EXPECT_TRUE(Shows(parts, 0, kRed));
  EXPECT_TRUE(Shows(parts, 1, kBlue));
  EXPECT_EQ(parts.picture(2), parts.placeholder) << "a failed download changes nothing";
  EXPECT_EQ(Files(), (std::set<std::string>{"pembervoltia.data/moregame/red.png",
                                            "pembervoltia.data/moregame/blue.png"}));
  EXPECT_TRUE(host.log_lines().empty()) << host.log_lines()[0];

  // A copy of the pointer keeps the texture object alive after the slot lets go of it, so its
  // released state can still be asked.
  const auto shown = parts.picture(0);
  parts.page->SetActive(false);
  EXPECT_TRUE(shown->released());
  EXPECT_EQ(parts.picture(0), nullptr);
  EXPECT_EQ(parts.picture(1), nullptr);
  EXPECT_EQ(parts.picture(2), parts.placeholder);
  EXPECT_FALSE(parts.placeholder->released());

  Open(parts);
  EXPECT_TRUE(Shows(parts, 0, kRed));
  EXPECT_TRUE(Shows(parts, 1, kBlue));
  EXPECT_EQ(server.hits("/icons/red.png"), 1);
  EXPECT_EQ(server.hits("/icons/blue.png"), 1);
  EXPECT_EQ(server.hits("/icons/missing.png"), 2) << "nothing stored, so asked again";
}

// Icons that arrive together (stored ones are read in one go) decode one a frame, so no
// frame pays for all of them.
TEST_F(IconsTest, IconsDecodeOneAFrame) {
  GameListData games;
  // The files are put in the folder beforehand and the server has no such addresses, so the
  // pictures can only come from the folder.
  for (const char* name : {"one.png", "two.png", "three.png"}) {
    WriteFile(PromoFolder(host) / name, Png(kRed));
    games.push_back(Game(name, server.url(std::string("/icons/") + name)));
  }
  MoreGameLoader::GameList = games;
  PageParts parts = BuildPage(host.engine(), 3);
  parts.page->SetActive(true);
  auto shown = [&] {
    int n = 0;
    for (size_t i = 0; i < 3; ++i) n += parts.picture(i) != parts.placeholder;
    return n;
  };
  // At most ten frames, each adding no more than one picture; the count of three after the loop
  // keeps a page that shows nothing from passing.
  for (int frame = 0; frame < 10 && shown() < 3; ++frame) {
    const int before = shown();
    host.Step();
    EXPECT_LE(shown() - before, 1) << "frame " << frame;
  }
  EXPECT_EQ(shown(), 3);
}

TEST_F(IconsTest, AddressesEndingInOneFileNameShareItsIcon) {
  // The first opening stores red.png. On the second, /b/red.png yields the same name after its
  // last slash, so the stored file is used and the server sees no request for it.
  MoreGameLoader::GameList = GameListData{Game("A", server.url("/icons/red.png"))};
  PageParts parts = BuildPage(host.engine(), 2);
  Open(parts);
  parts.page->SetActive(false);
  MoreGameLoader::GameList =
      GameListData{Game("A", server.url("/icons/red.png")), Game("B", server.url("/b/red.png"))};
  Open(parts);
  EXPECT_TRUE(Shows(parts, 1, kRed)) << "the second shows the first one's picture";
  EXPECT_EQ(server.hits("/b/red.png"), 0);
}

TEST_F(IconsTest, OnlyPicturesWithPlainNamesFromTheNetworkAreStored) {
  const fs::path secret = host.data_dir() / "private" / "secret.png";
  WriteFile(secret, Png(kRed));
  struct Case {
    std::string icon;
    bool shown;
  } cases[] = {
      {server.url("/icons/text.png"), false},  // not a picture: never stored for good
      {server.url("/pic?f=/.."), true},        // a name that climbs out of the folder
      {server.url("/pic?f=/"), true},          // no name: the folder itself
      {"file://" + secret.string(), false},    // the player's own files stay unread
      {"file:///" + secret.string(), false},  {"ftp://127.0.0.1/icon.png", false},
  };
  // Taken after the secret file is written, so only files that opening the page adds can make a
  // difference.
  const std::set<std::string> before = Files();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon);
    MoreGameLoader::GameList = GameListData{Game("A", c.icon)};
    PageParts parts = BuildPage(host.engine(), 1);
    Open(parts);
    EXPECT_EQ(Shows(parts, 0, kBlue), c.shown);
    // The picture behind the file addresses is red, so the blue test alone would also pass if it
    // were shown; the placeholder check rules that out.
    if (!c.shown) {
      EXPECT_EQ(parts.picture(0), parts.placeholder);
    }
    EXPECT_EQ(Files(), before);
    host.engine().Destroy(*parts.page);
    host.Step();
  }
  // Files() lists regular files only; this also catches a directory left in the promotion folder.
  EXPECT_TRUE(fs::is_empty(PromoFolder(host)));
}

}  // namespace
}  // namespace promo::testing
