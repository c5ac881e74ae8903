// The scripts that go with the score screens: the table's rows, the upload window and the label
// of the best score.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class LeaderBoardItem : public engine::Script {
 public:
  // The rank-and-name cell and the score cell.
  engine::Ref<engine::Text> Name;
  engine::Ref<engine::Text> Score;

  // A cell from the service (a name, or a score that is no number) as the row shows it: at
  // most kMaxCellChars characters (code points), the last of them an ellipsis when it is cut,
  // so a cell of any length costs one short label to shape and draw.
  static constexpr size_t kMaxCellChars = 64;
  static std::string ShownCell(std::string_view cell);
};

class LeaderBoard : public engine::Script {
 public:
  // The table's rows, top row first.
  std::vector<engine::Ref<LeaderBoardItem>> items;
};

// Its first child is the panel that scales; the panel's children are the message, what shows
// while an upload waits, and what shows once the result is known.
class UploadWindow : public engine::Script {
 public:
  // Not read.
  std::vector<engine::Ref<engine::RectTransform>> scalableObjects;

  void Start() override {}
  void Update() override {}
  void Main() {}
};

// Shows the best score, grouped in threes, in the text of its own object.
class ScoreLabelUpdater : public engine::Script {
 public:
  // The best score the label shows.
  int32_t labelScore = 0;

  void Start() override {}
  void Update() override;
};
