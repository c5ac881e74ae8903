// Pictures of the UI layer and the scenes: textures (RGBA pixels), sprites (a region of a
// texture) and materials (a colour and a texture shared by mesh renderers).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/geometry.h"

namespace engine {

// Bytes that are no picture stb_image can read (not PNG or JPEG, cut short, too large).
class ImageDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A picture whose header gives more pixels than the caller takes; refused before decoding.
class PictureTooLargeError : public ImageDecodeError {
 public:
  using ImageDecodeError::ImageDecodeError;
};

// The largest picture a caller takes, in pixels a side.
struct PictureLimit {
  int max_width = 16384;
  int max_height = 16384;
};

// RGBA, 8 bits a channel, rows from the top of the picture down (the order of PNG and JPEG
// files); a renderer that counts rows from the bottom flips when it uploads.
class Texture {
 public:
  Texture(int width, int height, std::vector<uint8_t> rgba, std::string name = {});
  Texture(const Texture&) = delete;
  Texture(Texture&&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Decodes PNG or JPEG bytes. Throws ImageDecodeError with the decoder's reason; no texture
  // comes out of bytes that do not decode. The size is read from the header first: a picture
  // beyond `limit` throws PictureTooLargeError and costs no decoding.
  static std::shared_ptr<Texture> Decode(std::span<const uint8_t> bytes, std::string name = {},
                                         PictureLimit limit = {});
  // A picture of one colour (placeholders, tests).
  static std::shared_ptr<Texture> Solid(int width, int height, Color color, std::string name = {});

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  int width() const { return width_; }
  int height() const { return height_; }
  std::span<const uint8_t> pixels() const { return view_; }
  // Column x from the left, row y from the top.
  Color GetPixel(int x, int y) const;
  // Replaces the pixels (a screen read-back); rgba must hold width * height * 4 bytes.
  void SetPixels(int width, int height, std::vector<uint8_t> rgba);
  // Copies the rectangle `source` of the latest rendered frame (screen pixels from the bottom
  // left) into the picture with its bottom-left corner at (dest_x, dest_y), counted from the
  // picture's bottom left; alpha becomes opaque. Parts that fall outside the picture are dropped.
  void ReadPixels(const Rect& source, int dest_x, int dest_y);
  // PNG bytes of the picture, with or without its alpha channel.
  std::vector<uint8_t> EncodePng(bool with_alpha = true) const;

  // Frees the pixels for good; holders of the texture then see an empty, released picture.
  void Release();
  bool released() const { return released_; }

  // Unique for the process, so renderers can key their uploads by it.
  uint64_t serial() const { return serial_; }
  // Grows with every change of the pixels, so renderers know when to upload again.
  uint64_t version() const { return version_; }

 private:
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  // The pixels live in one of two places: a vector for pictures made here, or the decoder's own
  // buffer, kept as it came so a decoded picture is never copied.
  struct FreeDecoded {
    void operator()(uint8_t* p) const;
  };
  std::vector<uint8_t> pixels_;
  std::unique_ptr<uint8_t, FreeDecoded> decoded_;
  std::span<uint8_t> view_;
  bool released_ = false;
  uint64_t serial_ = 0;
  uint64_t version_ = 1;
};

// A region of a texture shown by an Image.
class Sprite {
 public:
  // `region` in pixels of the texture, x from the left and y from the top.
  Sprite(std::shared_ptr<Texture> texture, Rect region, std::string name = {});
  // The whole texture, named after it unless a name is given.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, std::string name = {});

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const Rect& region() const { return region_; }
  const std::string& name() const { return name_; }
  // Size in pixels; an Image's preferred size.
  Vec2 size() const { return region_.size(); }
  // The region in texture coordinates (0..1, v from the top).
  Rect uv() const;

 private:
  std::shared_ptr<Texture> texture_;
  Rect region_;
  std::string name_;
};

// Shared by every mesh renderer that names it: a change shows on all of them.
class Material {
 public:
  explicit Material(std::string name, Color color = {}, std::shared_ptr<Texture> texture = {})
      : name_(std::move(name)), color_(color), main_texture_(std::move(texture)) {}

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  const std::shared_ptr<Texture>& main_texture() const { return main_texture_; }
  void SetMainTexture(std::shared_ptr<Texture> texture) { main_texture_ = std::move(texture); }

 private:
  std::string name_;
  Color color_;
  std::shared_ptr<Texture> main_texture_;
};

}  // namespace engine
