// The three saved values with their digests. The salts are set to test values here, and every
// expected digest was computed outside this code (MD5 of the value's text and the salt).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/settings.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/host.h"
#include "shell/kv_globals.h"
#include "shell/sys.h"

namespace {

using engine::Prefs;
using Store = std::map<std::string, std::string>;

constexpr const char* kPlayerDigest = "c14172fda4230dc35c0915cef8d6bcd3";  // "Player"
constexpr const char* kAnnDigest = "696839f06470222aec98b3d28c34d76c";     // "Ann"
constexpr const char* kSent0 = "d929e30620f106700c02809af2c232c2";
constexpr const char* kSent1500 = "46f4326c3a6b1b709684520a83df1b1c";
constexpr const char* kCoin0 = "d5b894956ff100a0eb0420c96a61311e";
constexpr const char* kCoin250 = "0bebe9c3df0a74b64d6cd7cfad11f7dd";

class SavedValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Settings::Override("shell.salts.name", "test-name-salt-0123");
    engine::Settings::Override("shell.salts.sent_score",
                               "test-sent-score-salt-0123456789012345678901234567890123");
    engine::Settings::Override("shell.salts.coin",
                               "test-coin-salt-abcdefghijabcdefghijabcdefghijabcdefghij");
  }

  // Every key of the store as "type:value".
  static Store Contents() {
    Store store;
    for (const auto& [key, value] : Prefs::store().values()) {
      std::string line = engine::FormatPref(key, value);
      store[key] = line.substr(key.size() + 1);
    }
    return store;
  }

  // The store right after values were reset, with the load counter at `counter`.
  static Store ResetStore(int counter) {
    return {{"PlayerName", "string:Player"},
            {"PlayerNameHash", std::string("string:") + kPlayerDigest},
            {"NameChanged", "int:0"},
            {"PlayerLastSendedScore", "int:0"},
            {"SystemHash", std::string("string:") + kSent0},
            {"Gold", "int:0"},
            {"SystemHash2", std::string("string:") + kCoin0},
            {"counter", "int:" + std::to_string(counter)}};
  }

  static void ExpectDefaultsInMemory() {
    EXPECT_EQ(KvGlobals::playerName, "Player");
    EXPECT_EQ(KvGlobals::bestScore, 0);
    EXPECT_EQ(KvGlobals::lastSendedScore, 0);
    EXPECT_EQ(KvGlobals::nameChanged, 0);
  }

  // A player named Ann with 250 coins, whose last accepted score was 250.
  static void SaveAnn() {
    KvGlobals::playerName = "Ann";
    Sys::SaveName();
    Sys::SaveCoin(250);
    Sys::SaveSendScore();
  }

  engine::testing::Host host;
};

TEST_F(SavedValuesTest, FirstLoadInitialisesEveryValueWithItsDigest) {
  EXPECT_EQ(Sys::Load(), 0);
  EXPECT_EQ(Contents(), ResetStore(1));
  ExpectDefaultsInMemory();
}

TEST_F(SavedValuesTest, SecondLoadKeepsUneditedValues) {
  ASSERT_EQ(Sys::Load(), 0);
  SaveAnn();
  KvGlobals::playerName = "Someone else";
  KvGlobals::bestScore = KvGlobals::lastSendedScore = KvGlobals::nameChanged = 0;

  EXPECT_EQ(Sys::Load(), 0);
  EXPECT_EQ(Contents(), (Store{{"PlayerName", "string:Ann"},
                               {"PlayerNameHash", std::string("string:") + kAnnDigest},
                               {"NameChanged", "int:1"},
                               {"PlayerLastSendedScore", "int:250"},
                               {"SystemHash", "string:cc33c608c3e045f34c1938d6e2480c07"},
                               {"Gold", "int:250"},
                               {"SystemHash2", std::string("string:") + kCoin250},
                               {"counter", "int:2"}}));
  EXPECT_EQ(KvGlobals::playerName, "Ann");
  EXPECT_EQ(KvGlobals::bestScore, 250);
  EXPECT_EQ(KvGlobals::lastSendedScore, 250);
  EXPECT_EQ(KvGlobals::nameChanged, 1);
}

TEST_F(SavedValuesTest, AnEditedValueOrDigestResetsAllThree) {
  struct Case {
    const char* what;
    void (*edit)();
  };
  const Case cases[] = {
      {"an edited Gold", [] { Prefs::SetInt("Gold", 99999); }},
      {"an edited name", [] { Prefs::SetString("PlayerName", "Bob"); }},
      {"an edited sent score", [] { Prefs::SetInt("PlayerLastSendedScore", 1); }},
      {"an upper-case digest",
       [] { Prefs::SetString("PlayerNameHash", "696839F06470222AEC98B3D28C34D76C"); }},
      {"a missing digest", [] { Prefs::DeleteKey("SystemHash"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prefs::store().DeleteAll();
    ASSERT_EQ(Sys::Load(), 0);
    SaveAnn();
    c.edit();
    EXPECT_EQ(Sys::Load(), 1);
    EXPECT_EQ(Contents(), ResetStore(2));
    ExpectDefaultsInMemory();
  }
}

TEST_F(SavedValuesTest, TheLoadCounterDecidesWhetherAResetIsReported) {
  // A store that was never loaded but holds an edited value: reset, yet not reported.
  Prefs::SetInt("Gold", 500);
  EXPECT_EQ(Sys::Load(), 0);
  EXPECT_EQ(Contents(), ResetStore(1));

  // Every load counts, matching or not.
  Prefs::SetInt("counter", 41);
  EXPECT_EQ(Sys::Load(), 0);
  EXPECT_EQ(Prefs::GetInt("counter"), 42);
  Prefs::SetInt("Gold", 1);
  EXPECT_EQ(Sys::Load(), 1);
  EXPECT_EQ(Contents(), ResetStore(43));
}

TEST_F(SavedValuesTest, SaveSendScoreStoresTheBestScoreWithItsDigest) {
  KvGlobals::bestScore = 1500;
  Sys::SaveSendScore();
  EXPECT_EQ(KvGlobals::lastSendedScore, 1500);
  EXPECT_EQ(Contents(), (Store{{"PlayerLastSendedScore", "int:1500"},
                               {"SystemHash", std::string("string:") + kSent1500}}));
}

}  // namespace

namespace {

// The digests of saved data and of uploads depend on the salts, so the shipped defaults must
// keep their lengths and stay printable ASCII.
TEST(ShippedSalts, KeepTheirLengthsAndStayPrintable) {
  engine::Settings::Reset();
  struct Salt {
    const char* setting;
    size_t length;
  };
  for (const Salt& s : {Salt{"shell.salts.name", 19}, Salt{"shell.salts.sent_score", 55},
                        Salt{"shell.salts.coin", 55}, Salt{"shell.salts.mirror_suffix", 10},
                        Salt{"shell.salts.upload", 46}}) {
    const std::string salt = engine::Settings::GetString(s.setting);
    EXPECT_EQ(salt.size(), s.length) << s.setting;
    for (char c : salt) EXPECT_TRUE(c >= 32 && c <= 126) << s.setting;
  }
  engine::Settings::Reset();
}

}  // namespace
