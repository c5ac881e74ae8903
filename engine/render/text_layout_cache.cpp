#include "engine/render/text_layout_cache.h"

namespace engine {

const std::vector<LaidGlyph>& TextLayoutCache::Get(const TextShaper& shaper, uint64_t key,
                                                   std::string_view utf8, const TextBox& box) {
  Entry& entry = entries_[key];
  entry.used = true;
  // A new entry holds the empty text, whose layout is no glyphs, so it needs no flag of its own.
  if (entry.text != utf8 || !(entry.box == box)) {
    entry.text.assign(utf8);
    entry.box = box;
    entry.glyphs.clear();
    LayOutText(shaper, utf8, box, &entry.glyphs);
    ++layouts_made_;
  }
  return entry.glyphs;
}

void TextLayoutCache::EndFrame() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.used) {
      it = entries_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

}  // namespace engine
