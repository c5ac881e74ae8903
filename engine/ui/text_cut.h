// Bounding text that came from outside before it reaches a label: shaping costs grow with a
// text's length (and faster than that for long runs of combining marks), so a label of a
// server's text shows a bounded prefix.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The text when it has at most `max_chars` characters (code points); else its first
// `max_chars` - 1 followed by an ellipsis, `max_chars` in all.
std::string CutToChars(std::string_view text, size_t max_chars);

}  // namespace engine
