/*
 * Builds the two request addresses of the score service and takes its replies apart. An upload
 * carries a hash made from the same fields, so the two functions must agree on each value. A reply
 * is cut into lines as views and then into rows that own their text, so the body must stay alive
 * while the lines are in use.
 */
#include "shell/score_protocol.h"

#include "engine/core/settings.h"
#include "shell/md5.h"
#include "shell/text_codec.h"

namespace shell {
namespace {

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Runs one step past the end so that the last piece is added too: "a#" gives "a" and an empty
  // cell, and an empty text gives one empty cell.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

std::string ScoreTableUrl(std::string_view base, std::string_view game, std::string_view period) {
  std::string url(base);
  url += "?game=";
  url += game;
  url += "&period=";
  url += period;
  return url;
}

std::string ScoreUploadHash(const ScoreUpload& upload) {
  // Order and lack of separators are part of the format: name "Ann" and score 120 begin the hashed
  // text with "Ann120".
  return MD5::MD5Sum(upload.name + std::to_string(upload.score) + upload.salt + upload.version +
                     upload.device);
}

std::string ScoreUploadUrl(const ScoreUpload& upload) {
  return upload.base + "?game=" + upload.game + "&name=" + EscapeURL(upload.name) +
         "&score=" + std::to_string(upload.score) + "&ver=" + upload.version +
         "&device=" + upload.device + "&hash=" + ScoreUploadHash(upload);
}

std::string UploadSalt() { return engine::Settings::GetString("shell.salts.upload"); }

bool IsSuccessfulReply(std::string_view error, std::string_view body) {
  return error.empty() && body.starts_with(kSuccessMarker);
}

std::vector<std::string_view> ScoreTableLines(std::string_view body, size_t max_lines) {
  std::vector<std::string_view> lines;
  if (!body.starts_with(kSuccessMarker)) return lines;
  std::string_view rest = body.substr(kSuccessMarker.size());
  while (lines.size() < max_lines) {
    const size_t feed = rest.find('\n');
    lines.push_back(rest.substr(0, feed));
    // Must come before the cut below: npos + 1 wraps to 0, and the same last line would be added
    // again.
    if (feed == std::string_view::npos) break;
    rest.remove_prefix(feed + 1);
  }
  return lines;
}

std::vector<std::string> SplitCells(std::string_view line) { return Split(line, '#'); }

std::optional<ScoreRow> ParseScoreRow(std::string_view line) {
  // Found without splitting, so a line of a million '#' costs no million cells.
  const size_t mark = line.find('#');
  if (mark == std::string_view::npos || line.find('#', mark + 1) != std::string_view::npos)
    return std::nullopt;
  // "Ann#120" gives name and score; a lone "#" still counts as a row, with both texts empty.
  return ScoreRow{std::string(line.substr(0, mark)), std::string(line.substr(mark + 1))};
}

std::vector<std::optional<ScoreRow>> ReadScoreTable(std::string_view body, size_t max_rows) {
  std::vector<std::optional<ScoreRow>> rows;
  // A line that is no row still takes its place, so the rows after it keep their rank.
  for (std::string_view line : ScoreTableLines(body, max_rows)) rows.push_back(ParseScoreRow(line));
  return rows;
}

}  // namespace shell
