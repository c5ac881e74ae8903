// The wire format of the score service: the score-table request, the signed score upload, and
// the reading of their replies. The score screens send the requests and act on the replies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// A reply succeeds only when its body begins with this marker, compared exactly.
inline constexpr std::string_view kSuccessMarker = "true01";

// The three score periods the game asks for.
inline constexpr std::string_view kPeriodToday = "today";
inline constexpr std::string_view kPeriodLast30Days = "last30days";
inline constexpr std::string_view kPeriodAllTime = "alltime";

// base "?game=" game "&period=" period, nothing escaped.
std::string ScoreTableUrl(std::string_view base, std::string_view game, std::string_view period);

struct ScoreUpload {
  std::string base;     // the upload base address
  std::string game;     // the game's title
  std::string name;     // the player's name as typed
  int32_t score = 0;    // the best score
  std::string version;  // the app version
  std::string device;   // the device id, the same text in the hash and the address
  std::string salt;     // the upload salt shared with the service; never sent
};

// The signature of an upload: MD5 of name, score, salt, version and device id joined as they
// are (the name not escaped).
std::string ScoreUploadHash(const ScoreUpload& upload);
// The upload address; only the name is escaped.
std::string ScoreUploadUrl(const ScoreUpload& upload);
// The upload salt of the settings.
std::string UploadSalt();

// Whether a reply counts as successful: no error text and the body begins with the marker.
bool IsSuccessfulReply(std::string_view error, std::string_view body);

// The lines of a score table: the body after the marker, split at every line feed (a carriage
// return stays in its line). Line i is the row of rank i + 1; an empty rest is one empty line.
// A body without the marker holds no table and gives no lines. Only the first `max_lines` are
// split off, so what the reading costs follows the rows wanted, not the reply's length.
std::vector<std::string_view> ScoreTableLines(std::string_view body, size_t max_lines = SIZE_MAX);

// A line split at every '#'.
std::vector<std::string> SplitCells(std::string_view line);

struct ScoreRow {
  std::string name;
  std::string score;  // as the service wrote it
};

// The score row of a line with exactly two cells; nullopt for any other line (a blank row).
std::optional<ScoreRow> ParseScoreRow(std::string_view line);

// The rows of a score-table reply for a table of `max_rows` rows, top row first: one entry for
// each of the first lines, nullopt for a line that is no score row.
std::vector<std::optional<ScoreRow>> ReadScoreTable(std::string_view body, size_t max_rows);

}  // namespace shell
