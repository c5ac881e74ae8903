/*
 * Holds RGBA pictures in memory, decodes and encodes them with stb, and cuts sprites out of them.
 * A texture's bytes belong either to pixels_ or, after Decode, to the buffer stb allocated in
 * decoded_; view_ spans whichever is in use, and the reading and drawing code goes through it.
 * Whatever replaces or frees the owner must therefore reset view_ too. SetPixels, ReadPixels and
 * Release raise version_ when they change the picture.
 */
#include "engine/ui/texture.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/screen_capture.h"

namespace engine {
namespace {

// Atomic, so textures made on different threads still get different serials.
std::atomic<uint64_t> g_texture_serial{0};

// Adding 0.5 rounds to the nearest byte: 0.5 becomes 128, and 1 stays 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(math::Clamp01(v) * 255.0f + 0.5f); }

}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : name_(std::move(name)), serial_(++g_texture_serial) {
  SetPixels(width, height, std::move(rgba));
  // SetPixels has already raised the version; setting it here makes every new texture start at 1.
  version_ = 1;
}

void Texture::FreeDecoded::operator()(uint8_t* p) const { stbi_image_free(p); }

std::shared_ptr<Texture> Texture::Decode(std::span<const uint8_t> bytes, std::string name,
                                         PictureLimit limit) {
  if (bytes.empty()) throw ImageDecodeError("cannot decode the picture: no bytes");
  if (bytes.size() > static_cast<size_t>(INT_MAX))
    throw ImageDecodeError("cannot decode the picture: too many bytes");
  int w = 0, h = 0, channels = 0;
  const int len = static_cast<int>(bytes.size());
  // Only the header is read here, so a picture over the limit is refused before memory is spent on
  // its pixels.
  if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &channels))
    throw ImageDecodeError(std::string("cannot decode the picture: ") + stbi_failure_reason());
  if (w <= 0 || h <= 0) throw ImageDecodeError("cannot decode the picture: it has no pixels");
  if (w > limit.max_width || h > limit.max_height)
    throw PictureTooLargeError("picture of " + std::to_string(w) + "x" + std::to_string(h) +
                               " pixels is larger than " + std::to_string(limit.max_width) + "x" +
                               std::to_string(limit.max_height));
  // The last argument asks for four channels whatever the file holds, which is why the view below
  // is w * h * 4 bytes.
  std::unique_ptr<uint8_t, FreeDecoded> data(
      stbi_load_from_memory(bytes.data(), len, &w, &h, &channels, 4));
  if (!data)
    throw ImageDecodeError(std::string("cannot decode the picture: ") + stbi_failure_reason());
  auto texture = std::make_shared<Texture>(0, 0, std::vector<uint8_t>{}, std::move(name));
  texture->width_ = w;
  texture->height_ = h;
  // The pointer must be taken before data is moved from, which leaves it null; the buffer itself
  // stays where it is.
  texture->view_ = {data.get(), static_cast<size_t>(w) * h * 4};
  texture->decoded_ = std::move(data);
  return texture;
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, Color color, std::string name) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  const uint8_t px[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  for (size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], px, 4);
  return std::make_shared<Texture>(width, height, std::move(rgba), std::move(name));
}

Color Texture::GetPixel(int x, int y) const {
  // Points outside give transparent black, as does every point of a released texture, whose size
  // is 0.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const uint8_t* p = &view_[(static_cast<size_t>(y) * width_ + x) * 4];
  return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
  // Checked before anything is assigned, so a wrong size throws and leaves the old picture whole.
  // A 2x2 picture needs 16 bytes.
  if (width < 0 || height < 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
    throw std::invalid_argument("Texture pixels must hold width * height * 4 bytes");
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  decoded_.reset();
  view_ = pixels_;
  released_ = false;
  ++version_;
}

// dest_y counts from the picture's bottom while rows are stored from the top. With height 100,
// dest_y 0 and h 10, the shot's rows 0 to 9 land in rows 90 to 99. Pixels that fall outside are
// skipped.
void Texture::ReadPixels(const Rect& source, int dest_x, int dest_y) {
  const int w = static_cast<int>(std::lround(source.width));
  const int h = static_cast<int>(std::lround(source.height));
  if (w <= 0 || h <= 0 || released_) return;
  ScreenPixels shot = Engine::Current().screen_capture().ReadPixels(
      static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)), w, h);
  if (shot.width != w || shot.height != h) return;
  for (int row = 0; row < h; ++row) {
    // Row `row` of the shot counts from its top; the picture's rows count from its top as well.
    const int ty = height_ - 1 - (dest_y + (h - 1 - row));
    if (ty < 0 || ty >= height_) continue;
    for (int col = 0; col < w; ++col) {
      const int tx = dest_x + col;
      if (tx < 0 || tx >= width_) continue;
      const uint8_t* s = &shot.rgb[(static_cast<size_t>(row) * w + col) * 3];
      uint8_t* d = &view_[(static_cast<size_t>(ty) * width_ + tx) * 4];
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      d[3] = 255;
    }
  }
  ++version_;
}

std::vector<uint8_t> Texture::EncodePng(bool with_alpha) const {
  std::vector<uint8_t> out;
  if (width_ == 0 || height_ == 0) return out;
  const uint8_t* src = view_.data();
  std::vector<uint8_t> rgb;
  int comp = 4;
  if (!with_alpha) {
    comp = 3;
    rgb.resize(static_cast<size_t>(width_) * height_ * 3);
    for (size_t i = 0, j = 0; i < view_.size(); i += 4, j += 3) std::memcpy(&rgb[j], &src[i], 3);
    src = rgb.data();
  }
  // stb may hand over the file in several pieces, so each is appended.
  auto sink = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    auto* bytes = static_cast<const uint8_t*>(data);
    v->insert(v->end(), bytes, bytes + size);
  };
  stbi_write_png_to_func(sink, &out, width_, height_, comp, src, width_ * comp);
  return out;
}

void Texture::Release() {
  pixels_.clear();
  // clear() alone would keep the vector's capacity.
  pixels_.shrink_to_fit();
  decoded_.reset();
  view_ = {};
  width_ = height_ = 0;
  // Makes ReadPixels return at once until SetPixels gives the texture a picture again.
  released_ = true;
  ++version_;
}

Sprite::Sprite(std::shared_ptr<Texture> texture, Rect region, std::string name)
    : texture_(std::move(texture)), region_(region), name_(std::move(name)) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, std::string name) {
  Rect region;
  if (texture) {
    // Size and name are read before the texture is moved into the sprite. Without a texture the
    // region keeps its default.
    region = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    if (name.empty()) name = texture->name();
  }
  return std::make_shared<Sprite>(std::move(texture), region, std::move(name));
}

// A region at x 64, 32 wide, in a texture 256 wide gives x 0.25 and width 0.125. The early return
// avoids dividing by zero.
Rect Sprite::uv() const {
  if (!texture_ || texture_->width() == 0 || texture_->height() == 0) return {0, 0, 1, 1};
  const float w = static_cast<float>(texture_->width());
  const float h = static_cast<float>(texture_->height());
  return {region_.x / w, region_.y / h, region_.width / w, region_.height / h};
}

}  // namespace engine
