/*
 * Checks that GCompressUtil produces gzip data that unpacks to the same bytes, for whole arrays
 * and for slices given as offset and count. Bad slices must raise std::out_of_range, while damaged
 * streams must raise CompressError, so the tests keep the two kinds of failure apart. Several
 * tests edit the last eight bytes of a stream, which in gzip hold the CRC-32 and then the content
 * length, both with the lowest byte first.
 */
#include "utils/gcompress_util.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>

namespace g::utils {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The fixed seed gives the same bytes on each run, so a failure can be repeated.
Bytes RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(gen());
  return b;
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(GCompressUtilTest, WholeArrayRoundTrips) {
  Bytes repetitive(200000);
  // The values wrap at 256 when stored in a byte, which gives a repeating pattern that compresses
  // well.
  std::iota(repetitive.begin(), repetitive.end(), 0);
  struct Case {
    const char* name;
    Bytes data;
  } cases[] = {
      {"empty", {}},
      {"one byte", {0x42}},
      {"text", Text("id\tval\nloading\tLoading...\n")},
      {"incompressible 100 KB", RandomBytes(100000, 7)},
      {"repetitive 200 KB (many 4096-byte reads)", repetitive},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes gz = GCompressUtil::Compress(c.data);
    // A gzip member has at least a 10-byte header and an 8-byte trailer, even when its content is
    // empty.
    ASSERT_GE(gz.size(), 18u);
    EXPECT_EQ(gz[0], 0x1f);
    EXPECT_EQ(gz[1], 0x8b);
    EXPECT_EQ(gz[2], 8);  // deflate
    EXPECT_EQ(GCompressUtil::DecompressBytes(gz), c.data);
  }
}

TEST(GCompressUtilTest, OutputIsReproducible) {
  Bytes data = Text("the same input gives the same bytes");
  // A gzip header has a field for a modification time; a changing value there would break this
  // equality.
  EXPECT_EQ(GCompressUtil::Compress(data), GCompressUtil::Compress(data));
}

TEST(GCompressUtilTest, SlicesRoundTrip) {
  Bytes data = Text("0123456789abcdefghij");
  // Compress a slice, then decompress it from inside a larger array.
  Bytes gz = GCompressUtil::Compress(data, 5, 10);
  EXPECT_EQ(GCompressUtil::DecompressBytes(gz), Text("56789abcde"));
  Bytes framed = Join(Join(Text("head"), gz), Text("tail"));
  // Offset 4 skips "head", and the count stops before "tail". Reading on into the tail would fail
  // as trailing garbage does below.
  EXPECT_EQ(GCompressUtil::DecompressBytes(framed, 4, static_cast<int>(gz.size())),
            Text("56789abcde"));
  // Empty slices, at the start and at the very end.
  EXPECT_EQ(GCompressUtil::DecompressBytes(GCompressUtil::Compress(data, 0, 0)), Bytes{});
  // An offset equal to the size is allowed when the count is 0, but 21 is refused below even for
  // an empty slice.
  EXPECT_EQ(GCompressUtil::DecompressBytes(GCompressUtil::Compress(data, 20, 0)), Bytes{});
}

TEST(GCompressUtilTest, SlicesOutsideTheArrayFail) {
  Bytes data(20, 1);
  Bytes gz = GCompressUtil::Compress(data);
  struct Case {
    // {15, 6} ends one byte past the 20. In the last two cases offset plus count exceeds a 32-bit
    // int, so a bounds check must not rely on that sum.
    int offset, count;
  } cases[] = {{-1, 5}, {0, -1}, {0, 21}, {21, 0}, {15, 6}, {2147483647, 1}, {1, 2147483647}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + "," + std::to_string(c.count));
    EXPECT_THROW(GCompressUtil::Compress(data, c.offset, c.count), std::out_of_range);
  }
  int n = static_cast<int>(gz.size());
  EXPECT_THROW(GCompressUtil::DecompressBytes(gz, 1, n), std::out_of_range);
  EXPECT_THROW(GCompressUtil::DecompressBytes(gz, -1, n), std::out_of_range);
  EXPECT_THROW(GCompressUtil::DecompressBytes(gz, 0, n + 1), std::out_of_range);
}

TEST(GCompressUtilTest, InvalidStreamsFail) {
  Bytes gz = GCompressUtil::Compress(Text("some content for the stream"));
  Bytes bad_crc = gz;
  // The fifth byte from the end is the last byte of the checksum, and the last byte of all is the
  // top byte of the length.
  bad_crc[bad_crc.size() - 5] ^= 1;
  Bytes bad_length = gz;
  bad_length[bad_length.size() - 1] ^= 1;
  Bytes bad_magic = gz;
  bad_magic[0] = 0;
  struct Case {
    const char* name;
    Bytes data;
  } cases[] = {
      {"no bytes", {}},
      {"plain text", Text("not compressed at all")},
      {"bad magic", bad_magic},
      {"cut short", Bytes(gz.begin(), gz.end() - 3)},
      {"header only", Bytes(gz.begin(), gz.begin() + 10)},
      {"wrong checksum", bad_crc},
      {"wrong length", bad_length},
      {"trailing garbage", Join(gz, Text("xyz"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(GCompressUtil::DecompressBytes(c.data), CompressError);
  }
}

TEST(GCompressUtilTest, ConcatenatedMembersJoin) {
  // Gzip allows members to follow one another; their contents are joined in order.
  Bytes two =
      Join(GCompressUtil::Compress(Text("first ")), GCompressUtil::Compress(Text("second")));
  EXPECT_EQ(GCompressUtil::DecompressBytes(two), Text("first second"));
  // The output is sized from the last member's length: a large member before a small one
  // grows it several times over.
  Bytes large(300000);
  std::iota(large.begin(), large.end(), 3);
  Bytes joined = Join(Join(GCompressUtil::Compress(large), GCompressUtil::Compress(Text("x"))),
                      GCompressUtil::Compress({}));
  EXPECT_EQ(GCompressUtil::DecompressBytes(joined), Join(large, Text("x")));
}

TEST(GCompressUtilTest, ALengthFieldThatLiesFails) {
  Bytes content(5000, 'a');
  // With the low byte zeroed, the claimed lengths are 0x00001300 (4864, too short), 0x01001300
  // (16782080, too long) and 0xFF001300, which is negative as a signed 32-bit value.
  for (uint8_t last : {0x00, 0x01, 0xFF}) {
    Bytes gz = GCompressUtil::Compress(content);
    gz[gz.size() - 4] = 0x00;  // 5000 is 0x1388: every one of these claims another length
    gz[gz.size() - 1] = last;
    SCOPED_TRACE(int{last});
    EXPECT_THROW(GCompressUtil::DecompressBytes(gz), CompressError);
  }
}

}  // namespace
}  // namespace g::utils
