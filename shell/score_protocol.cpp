#include "shell/score_protocol.h"

#include "engine/core/settings.h"
#include "shell/md5.h"
#include "shell/text_codec.h"

namespace shell {
namespace {

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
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

std::vector<std::string> ScoreTableLines(std::string_view body) {
  if (!body.starts_with(kSuccessMarker)) return {};
  return Split(body.substr(kSuccessMarker.size()), '\n');
}

std::vector<std::string> SplitCells(std::string_view line) { return Split(line, '#'); }

std::optional<ScoreRow> ParseScoreRow(std::string_view line) {
  std::vector<std::string> cells = SplitCells(line);
  if (cells.size() != 2) return std::nullopt;
  return ScoreRow{std::move(cells[0]), std::move(cells[1])};
}

}  // namespace shell
