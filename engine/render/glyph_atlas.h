// The glyphs the window has drawn, rasterized once per pixel size into one coverage picture that
// the renderer keeps on the GPU. Shelves fill it from the top; when it is full it is emptied and
// refilled at the start of the next frame.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/text_shaper.h"

namespace engine {

struct AtlasGlyph {
  bool blank = true;  // nothing to draw (a space), or it did not fit
  int width = 0, height = 0;
  int left = 0, top = 0;                 // as GlyphBitmap
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates, v from the top row
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(const TextShaper& shaper, int size = 2048);

  // The glyph at that size, rasterizing it on first use.
  const AtlasGlyph& Get(uint16_t font, uint32_t glyph, int pixel_size);
  // Starts a frame: empties the picture when it ran out of room during the last one.
  void BeginFrame();

  int size() const { return size_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Rows changed since the last MarkUploaded, as [first, last); empty when first >= last.
  int dirty_first_row() const { return dirty_first_; }
  int dirty_last_row() const { return dirty_last_; }
  void MarkUploaded() { dirty_first_ = size_, dirty_last_ = 0; }
  size_t glyph_count() const { return glyphs_.size(); }
  bool overflowed() const { return overflowed_; }

 private:
  void Clear();
  bool Place(int width, int height, int* x, int* y);

  const TextShaper& shaper_;
  int size_;
  std::vector<uint8_t> pixels_;
  std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
  int shelf_x_ = 0, shelf_y_ = 0, shelf_height_ = 0;
  int dirty_first_ = 0, dirty_last_ = 0;
  bool overflowed_ = false;
};

}  // namespace engine
