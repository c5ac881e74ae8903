/*
 * Paints two opaque RGBA pictures pixel by pixel and attaches textured meshes to scene objects.
 * Each picture function fills a painter on its first call, hands the pixels to a texture and
 * returns that same shared texture from then on, so a change to it shows on every surface using
 * it.
 */
#include "scenes/materials.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/ui/ui.h"

namespace scenes {
namespace {

// A repeatable pseudo-random byte per pixel, so the pictures are the same on every run.
uint8_t Speckle(uint32_t x, uint32_t y, uint32_t salt) {
  uint32_t h = x * 0x27D4EB2Du ^ y * 0x165667B1u ^ salt * 0x9E3779B9u;
  h ^= h >> 15;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  // The multiplications carry mixing upwards, so the top byte is the best mixed.
  return static_cast<uint8_t>(h >> 24);
}

class Painter {
 public:
  Painter(int w, int h) : w_(w), h_(h), rgba_(static_cast<size_t>(w) * h * 4, 255) {}
  void Set(int x, int y, int r, int g, int b) {
    // There is no bounds check: x must be in 0..w-1 and y in 0..h-1. Alpha keeps its initial 255.
    uint8_t* p = &rgba_[(static_cast<size_t>(y) * w_ + x) * 4];
    p[0] = static_cast<uint8_t>(std::clamp(r, 0, 255));
    p[1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
    p[2] = static_cast<uint8_t>(std::clamp(b, 0, 255));
  }
  std::shared_ptr<engine::Texture> Make(const char* name) {
    // Moves the pixels out, so the painter must not be painted or used again afterwards.
    return std::make_shared<engine::Texture>(w_, h_, std::move(rgba_), name);
  }

 private:
  int w_, h_;
  std::vector<uint8_t> rgba_;
};

}  // namespace

std::shared_ptr<engine::Texture> RoadTexture() {
  static const std::shared_ptr<engine::Texture> texture = [] {
    constexpr int kW = 256, kH = 256;
    Painter p(kW, kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / kW;
        const float v = (static_cast<float>(y) + 0.5f) / kH;
        // Grains of the asphalt and a darker band where the wheels run.
        const int grain = Speckle(x, y, 1) / 16 - 8;
        const float lane = std::min(std::fabs(u - 0.27f), std::fabs(u - 0.73f));
        const int worn = lane < 0.07f ? -6 : 0;
        // Grain runs from -8 to 7, so asphalt stays within 70 to 91 and the clamp never bites.
        int c = 84 + grain + worn;
        bool paint = (u > 0.035f && u < 0.06f) || (u > 0.94f && u < 0.965f);
        // A 3 m dash in every 8 m.
        paint = paint || (std::fabs(u - 0.5f) < 0.012f && v < 0.375f);
        if (paint) {
          const int w = 226 + grain / 2;
          p.Set(x, y, w, w, w - 6);
        } else {
          p.Set(x, y, c, c + 1, c + 5);
        }
      }
    return p.Make("road");
  }();
  return texture;
}

std::shared_ptr<engine::Texture> CheckerTexture() {
  static const std::shared_ptr<engine::Texture> texture = [] {
    // Thirty-two squares along the banner and four across it.
    constexpr int kW = 256, kH = 32;
    Painter p(kW, kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // Squares are 8 pixels wide: x 0, y 0 gives 25, and x 8, y 0 gives 245.
        const int c = ((x / 8 + y / 8) % 2) ? 245 : 25;
        p.Set(x, y, c, c, c);
      }
    return p.Make("checker");
  }();
  return texture;
}

void DrawTextured(engine::SceneObject& o, std::shared_ptr<const engine::Mesh> mesh,
                  engine::Color color, const std::string& material,
                  std::shared_ptr<engine::Texture> texture) {
  o.AddComponent<engine::MeshFilter>(std::move(mesh));
  // The material is new on every call, while the texture may be shared between objects.
  o.AddComponent<engine::MeshRenderer>().SetSharedMaterial(
      std::make_shared<engine::Material>(material, color, std::move(texture)));
}

}  // namespace scenes
