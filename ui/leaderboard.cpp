#include "ui/leaderboard.h"

#include <string>

#include "engine/ui/ui.h"
#include "shell/kv_globals.h"
#include "shell/sys.h"

std::string LeaderBoardItem::ShownCell(std::string_view cell) {
  // Byte offsets where the 64th and the 65th characters begin; a continuation byte starts none.
  size_t chars = 0, last_kept = cell.size();
  for (size_t i = 0; i < cell.size(); ++i) {
    if ((static_cast<unsigned char>(cell[i]) & 0xC0) == 0x80) continue;
    ++chars;
    if (chars == kMaxCellChars) last_kept = i;
    if (chars > kMaxCellChars) return std::string(cell.substr(0, last_kept)) + "\u2026";
  }
  return std::string(cell);
}

void ScoreLabelUpdater::Update() {
  if (labelScore == KvGlobals::bestScore) return;
  if (auto* text = game_object().GetComponent<engine::Text>())
    text->SetText(Sys::NormalizeTextScore(std::to_string(KvGlobals::bestScore)));
  labelScore = KvGlobals::bestScore;
}
