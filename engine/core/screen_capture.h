// Reading back the rendered frame, for screen captures. The window's renderer installs a reader of
// its frame; headless runs keep the blank one, which answers with black pixels of the size asked.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// 24-bit RGB pixels, rows from the top of the picture down (the order of PNG files).
struct ScreenPixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3 bytes
};

class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;
  // The rectangle of the latest rendered frame whose bottom-left corner is (x, y) in screen
  // pixels from the bottom left. Parts outside the screen come back black.
  virtual ScreenPixels ReadPixels(int x, int y, int width, int height) = 0;
};

// No renderer: a black frame of the size asked.
class BlankScreenCapture : public ScreenCapture {
 public:
  ScreenPixels ReadPixels(int x, int y, int width, int height) override;
};

}  // namespace engine
