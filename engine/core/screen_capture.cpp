/*
 * Returns a zeroed buffer whatever x and y are; a negative side counts as 0, giving no pixels.
 */
#include "engine/core/screen_capture.h"

#include <algorithm>

namespace engine {

ScreenPixels BlankScreenCapture::ReadPixels(int x, int y, int width, int height) {
  ScreenPixels p;
  p.width = std::max(width, 0);
  p.height = std::max(height, 0);
  p.rgb.assign(static_cast<size_t>(p.width) * p.height * 3, 0);
  return p;
}

}  // namespace engine
