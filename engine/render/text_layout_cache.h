// The laid-out glyphs of each drawn text, kept between frames: a label is shaped, broken into
// lines and placed once per change of its text or its box, not every frame it is drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/text_layout.h"

namespace engine {

class TextLayoutCache {
 public:
  // The glyphs of `utf8` in `box` for the drawing keyed `key` (one key a text object): the kept
  // ones while the text and the box are those of the last call, else laid out afresh.
  const std::vector<LaidGlyph>& Get(const TextShaper& shaper, uint64_t key, std::string_view utf8,
                                    const TextBox& box);
  // Forgets the layouts that were not asked for since the last call (texts no longer drawn).
  void EndFrame();
  // Layouts made since the cache was created.
  size_t layouts_made() const { return layouts_made_; }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string text;
    TextBox box;
    std::vector<LaidGlyph> glyphs;
    bool used = false;
  };
  std::unordered_map<uint64_t, Entry> entries_;
  size_t layouts_made_ = 0;
};

}  // namespace engine
