// Pictures: decoding PNG and JPEG bytes, bad bytes, PNG encoding, and releasing a picture.
#include <stb/stb_image_write.h>

#include "tests/ui/ui_fixture.h"

namespace engine {
namespace {

// A 4 x 2 picture: red, green, blue, half-transparent white on the top row, black below.
std::shared_ptr<Texture> Sample() {
  // Row by row from the top, four bytes a pixel in the order red, green, blue, alpha: 4 x 2 x 4 =
  // 32 values. Pixel (3, 0) starts at index 12 and holds the only alpha below 255.
  std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128,
                             0,   0, 0, 255, 0, 0,   0, 255, 0, 0, 0,   255, 0,   0,   0,   255};
  return std::make_shared<Texture>(4, 2, std::move(px), "sample");
}

TEST(TextureTest, PngBytesDecodeToTheSamePixels) {
  const auto original = Sample();
  const std::vector<uint8_t> png = original->EncodePng();
  // Fatal on failure, because the next line indexes into the bytes. A PNG opens with an eight-byte
  // signature whose second byte is 'P'.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  const auto decoded = Texture::Decode(png, "copy");
  EXPECT_EQ(decoded->width(), 4);
  EXPECT_EQ(decoded->height(), 2);
  EXPECT_EQ(decoded->name(), "copy");
  // PNG is lossless, so the bytes must match exactly; passing both end iterators makes a
  // difference in length fail too.
  EXPECT_TRUE(std::equal(decoded->pixels().begin(), decoded->pixels().end(),
                         original->pixels().begin(), original->pixels().end()));
  EXPECT_EQ(decoded->GetPixel(1, 0), Color::FromBytes(0, 255, 0));

  // Without alpha the picture comes back opaque.
  const auto opaque = Texture::Decode(original->EncodePng(false));
  // This pixel had alpha 128 in the sample, so 255 here shows that the encoder dropped the
  // channel.
  EXPECT_EQ(opaque->GetPixel(3, 0), Color::FromBytes(255, 255, 255, 255));
  EXPECT_NE(decoded->serial(), opaque->serial());
}

TEST(TextureTest, JpegBytesDecode) {
  const auto original = Texture::Solid(16, 8, {1, 0, 0, 1});
  std::vector<uint8_t> jpeg;
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int size) {
        // The encoder may hand over its output in several pieces, so each is appended. The lambda
        // captures nothing, as a C callback requires, and gets the vector through ctx.
        auto* out = static_cast<std::vector<uint8_t>*>(ctx);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &jpeg, 16, 8, 4, original->pixels().data(), 90);
  const auto decoded = Texture::Decode(jpeg);
  EXPECT_EQ(decoded->width(), 16);
  const Color c = decoded->GetPixel(8, 4);
  // JPEG is lossy, so the colour is checked within bounds; it stores no alpha, which therefore
  // comes back as exactly 1.
  EXPECT_GT(c.r, 0.9f);
  EXPECT_LT(c.g, 0.1f);
  EXPECT_EQ(c.a, 1);
}

TEST(TextureTest, BytesThatAreNoPictureGiveATypedErrorAndNoTexture) {
  const std::vector<uint8_t> png = Sample()->EncodePng();
  const std::vector<uint8_t> cut(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  const std::string html = "<html>404 Not Found</html>";
  // No bytes at all, text, a PNG cut off halfway, and only the first half of the PNG signature.
  const std::vector<std::vector<uint8_t>> bad = {
      {}, std::vector<uint8_t>(html.begin(), html.end()), cut, {0x89, 'P', 'N', 'G'}};
  for (const auto& bytes : bad) {
    SCOPED_TRACE(bytes.size());
    std::shared_ptr<Texture> texture;
    try {
      texture = Texture::Decode(bytes);
      ADD_FAILURE() << "decoded " << bytes.size() << " bad bytes";
    } catch (const ImageDecodeError& e) {
      EXPECT_NE(std::string(e.what()).find("cannot decode the picture"), std::string::npos);
    }
    // Decode threw before the assignment, so the pointer keeps its initial null.
    EXPECT_EQ(texture, nullptr);
  }
}

using RawImageTest = UiTest;

TEST_F(RawImageTest, APictureTakenOffAndReleasedIsGoneForEveryHolder) {
  auto icon = Texture::Decode(Sample()->EncodePng());
  EXPECT_EQ(icon->name(), "") << "a decoded picture has no name";
  RawImage& raw = Add("icon").game_object().AddComponent<RawImage>();
  raw.SetTexture(icon);
  host_.Step();
  EXPECT_EQ(ui().FindDraw(raw.game_object())->texture, icon.get());

  // A second owner of the same Texture: releasing through it empties the picture that icon sees,
  // although icon still keeps the object alive.
  std::shared_ptr<Texture> shown = raw.texture();
  raw.SetTexture(nullptr);
  shown->Release();
  EXPECT_TRUE(icon->released());
  EXPECT_EQ(icon->width(), 0);
  EXPECT_TRUE(icon->pixels().empty());
  host_.Step();
  // Without a texture the RawImage still draws, as a plain rectangle.
  EXPECT_EQ(ui().FindDraw(raw.game_object())->kind, DrawKind::kRect);
}

}  // namespace
}  // namespace engine
