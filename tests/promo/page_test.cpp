/*
 * Checks how the page turns the static game list into slots, and how the two icon switches hide
 * their objects. Switching the page object on does the filling: entries are filtered, cut to the
 * number of slots and written in the current language, together with the store link. List,
 * language and settings must therefore be in place before SetActive(true), and a change shows only
 * after closing and opening again. The switches read their preference at their first step and
 * afterwards only when their static shouldUpdate flag is set.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/settings.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/host.h"
#include "localisation/gtxt_storage_loc.h"
#include "page_parts.h"
#include "promo/game_info_page.h"
#include "promo/icon_switches.h"
#include "promo/more_game_loader.h"
#include "shell/kv_globals.h"

namespace promo::testing {
namespace {

using g::txt::GTXTStorageLoc;
using GameListData = MoreGameLoader::GameListData;

class PageTest : public ::testing::Test {
 protected:
  // The language source is static and would outlive the fixture, so it is taken away again.
  ~PageTest() override { GTXTStorageLoc::SetLanguageSource(nullptr); }
  void SetLanguage(ELanguage language) {
    // The lambda captures the language by value, since it may be called after this function's
    // argument is gone. InitLanguage comes second so that it works from the new source.
    GTXTStorageLoc::SetLanguageSource([language] { return language; });
    GTXTStorageLoc::InitLanguage();
  }
  engine::testing::Host host;
};

TEST_F(PageTest, FillsTheSlotsWithTheGamesShownAndSwitchesTheRestOff) {
  const std::string self = KvGlobals::GameTitle;
  struct Case {
    const char* name;
    std::optional<GameListData> list;
    std::vector<std::string> shown;  // the titles of the slots switched on, in order
  };
  // In the third row the game's own entry and B, hidden by status 0, take no slot: C and D move up
  // to slots 0 and 1, and slot 2 goes off. In the last row the id has one trailing space and the
  // title adds another before en, hence two.
  const Case cases[] = {
      {"no list read yet", std::nullopt, {}},
      {"an empty list", GameListData{}, {}},
      {"this game and a hidden one are passed over",
       GameListData{Game(self), Game("B", "", "0"), Game("C"), Game("D")},
       {"C en", "D en"}},
      {"more games than slots",
       GameListData{Game("A"), Game("B"), Game("C"), Game("D"), Game("E")},
       {"A en", "B en", "C en"}},
      {"only the exact title is this game's, only \"0\" hides",
       GameListData{Game(self + " "), Game("B", "", "00"), Game("C", "", "")},
       {self + "  en", "B en", "C en"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageParts parts = BuildPage(host.engine(), 3);
    MoreGameLoader::GameList = c.list;
    parts.page->SetActive(true);
    for (size_t i = 0; i < parts.slots.size(); ++i) {
      EXPECT_EQ(parts.on(i), i < c.shown.size()) << i;
      if (i < c.shown.size()) {
        EXPECT_EQ(parts.title(i), c.shown[i]);
      }
    }
    host.engine().Destroy(*parts.page);
    host.Step();
  }
}

TEST_F(PageTest, EveryOpeningFillsAfreshFromTheList) {
  PageParts parts = BuildPage(host.engine(), 2);
  parts.page->SetActive(true);
  EXPECT_FALSE(parts.on(0));
  MoreGameLoader::GameList = GameListData{Game("A")};
  EXPECT_FALSE(parts.on(0)) << "a list read while the page is open shows at its next opening";
  parts.page->SetActive(false);
  parts.page->SetActive(true);
  EXPECT_TRUE(parts.on(0));
  EXPECT_FALSE(parts.on(1));
  EXPECT_EQ(parts.title(0), "A en");
}

TEST_F(PageTest, OnlySimplifiedChineseTakesTheChineseTextsAndStore) {
  engine::Settings::Override("services.more_games.store_host", "store.test");
  struct Case {
    ELanguage language;
    const char *title, *desc, *link;
  } cases[] = {
      {ELanguage::zh, "G 中", "G 描述", "https://store.test/cn/app/id100G"},
      {ELanguage::zh_tw, "G en", "G desc", "https://store.test/us/app/id100G"},
      {ELanguage::en, "G en", "G desc", "https://store.test/us/app/id100G"},
      {ELanguage::jp, "G en", "G desc", "https://store.test/us/app/id100G"},
  };
  PageParts parts = BuildPage(host.engine(), 1);
  // The link is built from the entry's apple_id, here 100G, and View() must open exactly the link
  // the slot holds.
  MoreGameLoader::GameList = GameListData{Game("G")};
  for (const Case& c : cases) {
    SetLanguage(c.language);
    parts.page->SetActive(true);
    EXPECT_EQ(parts.title(0), c.title);
    EXPECT_EQ(parts.desc(0), c.desc);
    EXPECT_EQ(parts.slots[0]->m_AppleIdUrl, c.link);
    parts.slots[0]->View();
    EXPECT_EQ(host.opened_urls().back(), c.link);
    parts.page->SetActive(false);
  }
}

TEST_F(PageTest, AStoreIdFromTheListStaysInTheStoresPath) {
  engine::Settings::Override("services.more_games.store_host", "store.test");
  auto game = Game("G");
  // Each reserved character is escaped, so the slashes and the question mark become part of one
  // path segment: 1/.. turns into 1%2F.. while dots stay as they are.
  game["apple_id"] = "1/../../x?y=1#z @evil.test";
  MoreGameLoader::GameList = GameListData{game};
  PageParts parts = BuildPage(host.engine(), 1);
  parts.page->SetActive(true);
  EXPECT_EQ(parts.slots[0]->m_AppleIdUrl,
            "https://store.test/us/app/id1%2F..%2F..%2Fx%3Fy%3D1%23z%20%40evil.test");
}

// Titles and descriptions come from the server: a slot shows at most 64 and 256 characters of
// them, so a list of endless texts cannot freeze the page while they are shaped.
TEST_F(PageTest, TextsFromTheListAreBounded) {
  std::string accents = "A";
  // One combining accent, U+0301, of two bytes: the whole text is a single visible letter, so a
  // limit on visible letters would let it all through.
  for (int i = 0; i < 100000; ++i) accents += "\xCC\x81";
  auto game = Game("G");
  game["title_en"] = accents;
  game["desc_en"] = std::string(256, 'd');
  MoreGameLoader::GameList = GameListData{game, Game("H")};
  PageParts parts = BuildPage(host.engine(), 2);
  parts.page->SetActive(true);
  // The ellipsis counts towards the limit: A, 62 accents and the ellipsis make 64 characters.
  std::string cut = "A";
  for (int i = 0; i < 62; ++i) cut += "\xCC\x81";
  EXPECT_EQ(parts.title(0), cut + "\u2026");
  EXPECT_EQ(parts.desc(0), std::string(256, 'd')) << "256 characters show whole";
  EXPECT_EQ(parts.title(1), "H en");
}

TEST_F(PageTest, AnEntryWithoutSomeKeysShowsEmptyTexts) {
  // The second entry has no keys at all and still takes a slot: a missing status does not hide it,
  // and a missing id is not this game's.
  MoreGameLoader::GameList = GameListData{{{"id", "A"}}, {}};
  PageParts parts = BuildPage(host.engine(), 3);
  parts.page->SetActive(true);
  EXPECT_TRUE(parts.on(0));
  EXPECT_TRUE(parts.on(1));
  EXPECT_FALSE(parts.on(2));
  EXPECT_EQ(parts.title(0), "");
  EXPECT_EQ(parts.picture(0), parts.placeholder);
  host.Step(3);
}

TEST_F(PageTest, ClosingKeepsThePlaceholder) {
  MoreGameLoader::GameList = GameListData{Game("A")};
  PageParts parts = BuildPage(host.engine(), 1);
  parts.page->SetActive(true);
  parts.page->SetActive(false);
  EXPECT_EQ(parts.picture(0), parts.placeholder);
  EXPECT_FALSE(parts.placeholder->released());
}

// Both switches, by their class and preference key.
template <class Switch>
void ChecksItsKey(const char* key) {
  SCOPED_TRACE(key);
  engine::testing::Host host;
  std::vector<engine::SceneObject*> made;
  engine::SceneObject& absent = host.engine().CreateObject("absent");
  absent.AddComponent<Switch>();
  made.push_back(&absent);
  host.Step();
  EXPECT_TRUE(absent.active_self());

  // Only the value 1 hides; 0, 2 and -1 act like a missing key and leave the object on.
  struct Case {
    int value;
    bool hidden;
  } cases[] = {{0, false}, {2, false}, {-1, false}, {1, true}};
  for (const Case& c : cases) {
    engine::Prefs::SetInt(key, c.value);
    engine::SceneObject& o = host.engine().CreateObject("switch");
    o.AddComponent<Switch>();
    made.push_back(&o);
    host.Step();
    EXPECT_EQ(o.active_self(), !c.hidden) << c.value;
  }
  // The earlier objects carry the same switch and one of them could take the flag first, so they
  // go before the two below are made.
  for (engine::SceneObject* o : made) host.engine().Destroy(*o);

  // Two switches shown when the key turns 1: the first update that finds the flag set clears
  // it, and only that switch checks again.
  engine::Prefs::SetInt(key, 0);
  engine::SceneObject& first = host.engine().CreateObject("first");
  engine::SceneObject& second = host.engine().CreateObject("second");
  first.AddComponent<Switch>();
  second.AddComponent<Switch>();
  host.Step();
  engine::Prefs::SetInt(key, 1);
  host.Step();
  EXPECT_TRUE(first.active_self()) << "no check without the flag";
  Switch::shouldUpdate = true;
  host.Step();
  EXPECT_FALSE(Switch::shouldUpdate);
  EXPECT_FALSE(first.active_self());
  EXPECT_TRUE(second.active_self());
  // Neither class may leave its flag set, as it is static and the switches of a later host would
  // see it.
  EXPECT_FALSE(RateGameIcon::shouldUpdate || MoreGameIcon::shouldUpdate);
}

TEST(IconSwitches, HideTheirObjectWhenTheirKeyHoldsOne) {
  ChecksItsKey<MoreGameIcon>("more_game_icon");
  ChecksItsKey<RateGameIcon>("rate_game_icon");
  // The keys are the classes' own.
  engine::testing::Host host;
  engine::Prefs::SetInt("rate_game_icon", 1);
  engine::SceneObject& more = host.engine().CreateObject("more");
  more.AddComponent<MoreGameIcon>();
  host.Step();
  EXPECT_TRUE(more.active_self());
}

}  // namespace
}  // namespace promo::testing
