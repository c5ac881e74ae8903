// The score service's wire format. Expected hashes were computed outside this code: MD5 of
// name, score, the test salt below, version and device id joined.
#include "shell/score_protocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/settings.h"
#include "engine/testing/host.h"
#include "shell/kv_globals.h"

namespace {

// It has 46 characters, the length the ShippedSalts test requires of the default. The expected
// hashes below hold for this exact text only.
constexpr const char* kTestSalt = "test-upload-salt-0123456789abcdefghijklmnopqrs";

// The host is a member and is built before SetUp runs, so the salt is set after the host's
// construction.
class ScoreRequestTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Settings::Override("shell.salts.upload", kTestSalt); }
  engine::testing::Host host;
};

// No base address is set here, so the result begins at the question mark.
TEST_F(ScoreRequestTest, TableRequestJoinsItsPartsUnescaped) {
  EXPECT_EQ(KvGlobals::GetScoreRankUrl(KvGlobals::GameTitle, "alltime"),
            "?game=Harlowmead&period=alltime");
}

// The base is put in front as it stands, and the space in "Truck Run" stays a space.
TEST_F(ScoreRequestTest, TableRequestStartsWithTheBaseOfTheSettings) {
  engine::Settings::Override("shell.show_user_stats", "https://scores.test/table");
  EXPECT_EQ(KvGlobals::GetScoreRankUrl("Truck Run", shell::kPeriodLast30Days),
            "https://scores.test/table?game=Truck Run&period=last30days");
}

// In the second case the address carries "Jo+%26+Ann", but the hash runs over "Jo & Ann", "-5",
// the salt, "1.0" and "android" joined without separators. Hashing the escaped name would give
// another digest. With no bridge answer set, the device id is "android".
TEST_F(ScoreRequestTest, UploadEscapesTheNameInTheAddressOnly) {
  struct Case {
    std::string name;
    int32_t score;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"Player", 1200,
       "?game=Harlowmead&name=Player&score=1200&ver=1.0&device=android"
       "&hash=2ddbc1781e65403c21996091c57b66ac"},
      // The hash covers the name as typed: "Jo & Ann", "-5".
      {"Jo & Ann", -5,
       "?game=Harlowmead&name=Jo+%26+Ann&score=-5&ver=1.0&device=android"
       "&hash=2fc8787321f8221312b433bcd85c02fc"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KvGlobals::GetPostScoreUrl(c.name, KvGlobals::GameTitle, c.score), c.expected);
}

// Name, score and version equal the first upload case, so the different hash comes from the device
// id alone: "dev-1234" replaces "android" both in the address and in the hashed text.
TEST_F(ScoreRequestTest, UploadCarriesTheDeviceIdOfTheBridge) {
  host.engine().SetPlatform(engine::RuntimePlatform::kAndroid);
  engine::Settings::Override("services.android_bridge",
                             {{"com.kalvo.common.Tool", {{"GetAndroidId", "dev-1234"}}}});
  engine::Settings::Override("shell.add_user_stats", "https://scores.test/add");
  EXPECT_EQ(KvGlobals::GetPostScoreUrl("Player", "Harlowmead", 1200),
            "https://scores.test/add?game=Harlowmead&name=Player&score=1200&ver=1.0"
            "&device=dev-1234&hash=6c24b0e717b94b67dd8ceb90911a89b2");
}

// The body must begin with exactly "true01", in lower case and with nothing before it; text after
// the marker is allowed. An error text outweighs a good body, as the timeout case shows.
TEST(ScoreReply, SucceedsOnlyWithoutErrorAndWithTheMarker) {
  struct Case {
    std::string error, body;
    bool success;
  };
  const std::vector<Case> cases = {
      {"", "true01", true},   {"", "true01Ann#5", true},    {"", "true0", false},
      {"", "TRUE01", false},  {"", "false", false},         {"", "", false},
      {"", " true01", false}, {"timeout", "true01", false}, {"HTTP 500", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shell::IsSuccessfulReply(c.error, c.body), c.success) << c.error << "|" << c.body;
}

TEST(ScoreReply, TableLinesSplitAtLineFeedsOnly) {
  using Lines = std::vector<std::string_view>;
  // A successful reply with nothing after the marker is one empty line, whereas a reply without
  // the marker gives no lines at all.
  EXPECT_EQ(shell::ScoreTableLines("true01"), Lines{""});
  EXPECT_EQ(shell::ScoreTableLines("true01Ann#1200\nBob#900"), (Lines{"Ann#1200", "Bob#900"}));
  // The carriage return stays in the line, and a final line feed opens one more, empty line.
  EXPECT_EQ(shell::ScoreTableLines("true01Ann#1200\r\nBob#900\n"),
            (Lines{"Ann#1200\r", "Bob#900", ""}));
  EXPECT_EQ(shell::ScoreTableLines("true01\n\n"), (Lines{"", "", ""}));
  EXPECT_TRUE(shell::ScoreTableLines("false").empty());
  EXPECT_TRUE(shell::ScoreTableLines("true0").empty());
}

// A reply of a few rows and megabytes of line feeds or '#' reads only the rows a table shows.
TEST(ScoreReply, ReadingStopsAtTheRowsOfTheTable) {
  // The two rows are followed by 8,388,608 line feeds, each of which would be a line of its own if
  // reading had no limit.
  const std::string feeds = "true01Ann#1200\nBob#900\n" + std::string(8 << 20, '\n');
  EXPECT_EQ(shell::ScoreTableLines(feeds, 3),
            (std::vector<std::string_view>{"Ann#1200", "Bob#900", ""}));
  // A line that is not a row still takes its place as an empty optional, so row numbers match line
  // numbers: 0 is Ann, 1 is Bob, and 2 to 99 are empty lines.
  const auto rows = shell::ReadScoreTable(feeds, 100);
  ASSERT_EQ(rows.size(), 100u);
  EXPECT_EQ(rows[1]->name, "Bob");
  EXPECT_FALSE(rows[2]);
  // Without a line feed the whole run of '#' is a single line, and with more than two cells it is
  // no row.
  const auto hashes = shell::ReadScoreTable("true01" + std::string(8 << 20, '#'), 100);
  ASSERT_EQ(hashes.size(), 1u);
  EXPECT_FALSE(hashes[0]);
  EXPECT_TRUE(shell::ReadScoreTable("true0", 100).empty());
}

// Exactly one '#' makes a row, and either cell may be empty. The score stays text and is not
// parsed, so "12\r" keeps its carriage return.
TEST(ScoreReply, ARowIsALineOfExactlyTwoCells) {
  struct Case {
    std::string line;
    std::optional<shell::ScoreRow> row;
  };
  const std::vector<Case> cases = {
      {"Ann#1200", shell::ScoreRow{"Ann", "1200"}},
      {"#5", shell::ScoreRow{"", "5"}},
      {"Ann#", shell::ScoreRow{"Ann", ""}},
      {"Ann#12\r", shell::ScoreRow{"Ann", "12\r"}},
      {"Jo & Ann#-3", shell::ScoreRow{"Jo & Ann", "-3"}},
      {"a#b#c", std::nullopt},
      {"##", std::nullopt},
      {"Ann 1200", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<shell::ScoreRow> row = shell::ParseScoreRow(c.line);
    // This must stop the test on a mismatch, because the checks below read c.row whenever a row
    // was parsed.
    ASSERT_EQ(row.has_value(), c.row.has_value()) << c.line;
    if (row) {
      EXPECT_EQ(row->name, c.row->name) << c.line;
      EXPECT_EQ(row->score, c.row->score) << c.line;
    }
  }
}

}  // namespace
