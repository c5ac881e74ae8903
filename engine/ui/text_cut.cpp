#include "engine/ui/text_cut.h"

namespace engine {

std::string CutToChars(std::string_view text, size_t max_chars) {
  if (max_chars == 0) return "";
  // Where the last character kept begins; a continuation byte begins none.
  size_t chars = 0, last_kept = text.size();
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    ++chars;
    if (chars == max_chars) last_kept = i;
    if (chars > max_chars) return std::string(text.substr(0, last_kept)) + "\u2026";
  }
  return std::string(text);
}

}  // namespace engine
