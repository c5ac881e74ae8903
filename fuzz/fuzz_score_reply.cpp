// Fuzzes the reading of a score-table reply: the first byte picks the table's row count, the
// rest is the body. Checks that the reader returns no more rows than asked for, that each row
// is one line of the body cut at its single '#', and that a body without the marker gives none.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/score_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t max_rows = data[0];
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto lines = shell::ScoreTableLines(body, max_rows);
  const auto rows = shell::ReadScoreTable(body, max_rows);
  if (rows.size() > max_rows || rows.size() != lines.size()) __builtin_trap();
  if (!body.starts_with(shell::kSuccessMarker) && !rows.empty()) __builtin_trap();
  if (shell::IsSuccessfulReply("", body) != body.starts_with(shell::kSuccessMarker))
    __builtin_trap();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (lines[i].find('\n') != std::string_view::npos) __builtin_trap();
    if (!rows[i]) continue;
    if (rows[i]->name.find('#') != std::string::npos ||
        rows[i]->score.find('#') != std::string::npos)
      __builtin_trap();
    if (rows[i]->name + "#" + rows[i]->score != lines[i]) __builtin_trap();
  }
  return 0;
}
