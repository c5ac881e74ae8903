/*
 * Cuts long table cells to a bounded length, and polls the shared best score so that its label is
 * rewritten only when the number changes.
 */
#include "ui/leaderboard.h"

#include <string>

#include "engine/ui/text_cut.h"
#include "engine/ui/ui.h"
#include "shell/kv_globals.h"
#include "shell/sys.h"

std::string LeaderBoardItem::ShownCell(std::string_view cell) {
  return engine::CutToChars(cell, kMaxCellChars);
}

void ScoreLabelUpdater::Update() {
  if (labelScore == KvGlobals::bestScore) return;
  if (auto* text = game_object().GetComponent<engine::Text>())
    text->SetText(Sys::NormalizeTextScore(std::to_string(KvGlobals::bestScore)));
  // Recorded even when the object has no text, so the lookup is not repeated every frame.
  labelScore = KvGlobals::bestScore;
}
