/*
 * Rasterizes glyphs on demand and packs their coverage into one square byte picture, remembering
 * where each one sits. Get answers from the map or asks Place for a free spot, copies the rows in
 * and widens the dirty range that tells the renderer what to upload. A failed placement only
 * raises a flag; the emptying waits for BeginFrame, so coordinates handed out earlier in a frame
 * stay valid.
 */
#include "engine/render/glyph_atlas.h"

#include <algorithm>

namespace engine {
namespace {

// A texel of space around each glyph keeps filtering from picking up its neighbours.
constexpr int kPadding = 1;

}  // namespace

GlyphAtlas::GlyphAtlas(const TextShaper& shaper, int size)
    : shaper_(shaper), size_(size), pixels_(static_cast<size_t>(size) * size, 0) {
  dirty_first_ = 0;
  dirty_last_ = size_;
}

void GlyphAtlas::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  glyphs_.clear();
  shelf_x_ = shelf_y_ = shelf_height_ = 0;
  dirty_first_ = 0;
  dirty_last_ = size_;
  overflowed_ = false;
}

void GlyphAtlas::BeginFrame() {
  if (overflowed_) Clear();
}

bool GlyphAtlas::Place(int width, int height, int* x, int* y) {
  const int w = width + kPadding, h = height + kPadding;
  if (w > size_ || h > size_) return false;
  // In a 2048 wide picture with the shelf filled to 2000, a glyph 60 wide needs 61 and opens a new
  // shelf below the tallest glyph so far.
  if (shelf_x_ + w > size_) {
    shelf_y_ += shelf_height_;
    shelf_x_ = shelf_height_ = 0;
  }
  if (shelf_y_ + h > size_) return false;
  *x = shelf_x_;
  *y = shelf_y_;
  shelf_x_ += w;
  shelf_height_ = std::max(shelf_height_, h);
  return true;
}

const AtlasGlyph& GlyphAtlas::Get(uint16_t font, uint32_t glyph, int pixel_size) {
  const uint64_t key = (static_cast<uint64_t>(font) << 48) |
                       (static_cast<uint64_t>(pixel_size & 0xFFFF) << 32) | glyph;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  AtlasGlyph& out = glyphs_[key];
  GlyphBitmap bm = shaper_.Rasterize(font, glyph, pixel_size);
  // The blank entry stays in the map, so a space is rasterized only once.
  if (bm.coverage.empty()) return out;
  int x = 0, y = 0;
  if (!Place(bm.width, bm.height, &x, &y)) {
    // Drawn from the next frame on, once the picture has been emptied.
    overflowed_ = true;
    // Left in the map, the entry would pass for a blank glyph on later calls.
    glyphs_.erase(key);
    static const AtlasGlyph kNone;
    return kNone;
  }
  for (int row = 0; row < bm.height; ++row)
    std::copy_n(bm.coverage.begin() + static_cast<ptrdiff_t>(row) * bm.width, bm.width,
                pixels_.begin() + static_cast<ptrdiff_t>(y + row) * size_ + x);
  dirty_first_ = std::min(dirty_first_, y);
  dirty_last_ = std::max(dirty_last_, y + bm.height);
  const float inv = 1.0f / static_cast<float>(size_);
  out.blank = false;
  out.width = bm.width;
  out.height = bm.height;
  out.left = bm.left;
  out.top = bm.top;
  out.u0 = x * inv;
  out.v0 = y * inv;
  out.u1 = (x + bm.width) * inv;
  out.v1 = (y + bm.height) * inv;
  return out;
}

}  // namespace engine
