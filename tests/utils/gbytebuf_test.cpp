/*
 * Pins down the byte layout, growth and failure behaviour of GByteBuf, a buffer with separate read
 * and write offsets over one array. Writes append at the write offset and may replace the array
 * with a larger one, while reads advance the read offset and are bounded by the array, not by what
 * was written. Values carry no type tag, so they have to be read back in the order and byte order
 * they were written in. The failure tests also check the offsets, because a refused call is
 * expected to leave the buffer usable.
 */
#include "utils/gbytebuf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace g::utils {
namespace {

using Bytes = std::vector<uint8_t>;

// The written bytes of a fresh buffer after `write`, in both byte orders.
struct ImageCase {
  const char* name;
  std::function<void(GByteBuf&)> write;
  Bytes big;
  Bytes little;
};

TEST(GByteBufTest, ByteImagesInBothOrders) {
  // Byte order reaches the 16-bit length in front of a text but not the text itself. That length
  // counts bytes, so one three-byte character has length 3. A null text is the length -1 with
  // nothing after it, which keeps it apart from an empty text with length 0.
  const ImageCase cases[] = {
      {"int 1", [](GByteBuf& b) { b.WriteInt(1); }, {0, 0, 0, 1}, {1, 0, 0, 0}},
      {"short -1", [](GByteBuf& b) { b.WriteShort(-1); }, {0xFF, 0xFF}, {0xFF, 0xFF}},
      {"short 0x1234", [](GByteBuf& b) { b.WriteShort(0x1234); }, {0x12, 0x34}, {0x34, 0x12}},
      {"long",
       [](GByteBuf& b) { b.WriteLong(0x0102030405060708); },
       {1, 2, 3, 4, 5, 6, 7, 8},
       {8, 7, 6, 5, 4, 3, 2, 1}},
      {"double 1.0",
       [](GByteBuf& b) { b.WriteDouble(1.0); },
       {0x3F, 0xF0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"float 1.0",
       [](GByteBuf& b) { b.WriteFloat(1.0f); },
       {0x3F, 0x80, 0, 0},
       {0, 0, 0x80, 0x3F}},
      {"bools",
       [](GByteBuf& b) {
         b.WriteBool(true);
         b.WriteBool(false);
       },
       {1, 0},
       {1, 0}},
      {"bytes",
       [](GByteBuf& b) {
         b.WriteByte(uint8_t{0xAB});
         b.WriteByte(int8_t{-2});
       },
       {0xAB, 0xFE},
       {0xAB, 0xFE}},
      {"signed bytes",
       [](GByteBuf& b) {
         // Signed bytes keep their two's complement pattern: -1 is 0xFF and -128 is 0x80.
         b.WriteSBytes({-1, 0, 127, -128});
       },
       {0xFF, 0, 0x7F, 0x80},
       {0xFF, 0, 0x7F, 0x80}},
      {"byte slice",
       [](GByteBuf& b) {
         // The arguments after the array are offset and count: from index 1, three bytes, which
         // gives 8, 7, 6.
         b.WriteBytes({9, 8, 7, 6, 5}, 1, 3);
       },
       {8, 7, 6},
       {8, 7, 6}},
      {"null text", [](GByteBuf& b) { b.WriteString(std::nullopt); }, {0xFF, 0xFF}, {0xFF, 0xFF}},
      {"empty text", [](GByteBuf& b) { b.WriteString(""); }, {0, 0}, {0, 0}},
      {"three-byte character",
       [](GByteBuf& b) { b.WriteString("\xE4\xB8\xAD"); },
       {0, 3, 0xE4, 0xB8, 0xAD},
       {3, 0, 0xE4, 0xB8, 0xAD}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GByteBuf big;
    c.write(big);
    EXPECT_EQ(big.GetCopy(), c.big);
    GByteBuf little;
    // The order is switched before the first write. The other buffer never sets it, so that half
    // also checks that big-endian is the default.
    little.SetBigEndian(false);
    c.write(little);
    EXPECT_EQ(little.GetCopy(), c.little);
  }
}

TEST(GByteBufTest, ValuesReadBackInBothOrders) {
  for (bool big_endian : {true, false}) {
    SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
    GByteBuf b(4);  // small, so the writes grow it
    b.SetBigEndian(big_endian);
    b.WriteByte(uint8_t{200});
    b.WriteBool(true);
    b.WriteShort(std::numeric_limits<int16_t>::min());
    b.WriteInt(-123456789);
    // This is 0x8000000000000005, whose two end bytes differ, so swapped bytes would show.
    b.WriteLong(std::numeric_limits<int64_t>::min() + 5);
    // -5/32 is exact in binary, so the read can be compared with plain equality.
    b.WriteFloat(-0.15625f);
    b.WriteDouble(std::nan(""));
    b.WriteString("caf\xC3\xA9");
    b.WriteString(std::nullopt);
    b.WriteSBytes({-5, 6});
    EXPECT_EQ(b.ReadByte(), 200);
    EXPECT_TRUE(b.ReadBool());
    EXPECT_EQ(b.ReadShort(), std::numeric_limits<int16_t>::min());
    EXPECT_EQ(b.ReadInt(), -123456789);
    EXPECT_EQ(b.ReadLong(), std::numeric_limits<int64_t>::min() + 5);
    EXPECT_EQ(b.ReadFloat(), -0.15625f);
    // NaN is unequal even to itself, so equality could not check this value.
    EXPECT_TRUE(std::isnan(b.ReadDouble()));
    EXPECT_EQ(b.ReadString(), "caf\xC3\xA9");
    EXPECT_EQ(b.ReadString(), std::nullopt);
    EXPECT_EQ(b.ReadSBytes(2), (std::vector<int8_t>{-5, 6}));
    EXPECT_EQ(b.ReadableBytes(), 0);
  }
}

TEST(GByteBufTest, BoolIsTrueOnlyForOne) {
  GByteBuf b;
  // A byte other than 0 or 1 reads as false and is still consumed, which lets the next read reach
  // the 1.
  b.WriteByte(uint8_t{2});
  b.WriteByte(uint8_t{1});
  b.WriteByte(uint8_t{0});
  EXPECT_FALSE(b.ReadBool());
  EXPECT_TRUE(b.ReadBool());
  EXPECT_FALSE(b.ReadBool());
}

TEST(GByteBufTest, GrowsToTwiceWhatIsNeeded) {
  GByteBuf b;
  EXPECT_EQ(b.capacity(), 128);
  // Stops one byte short of the capacity, so the int that follows has to cross it.
  for (int i = 0; i < 127; ++i) b.WriteByte(static_cast<uint8_t>(i));
  EXPECT_EQ(b.capacity(), 128);
  b.WriteInt(0x01020304);
  // 127 bytes are written and 4 more are needed: 2 x 131 = 262. GetBytes exposes this whole array,
  // GetCopy just the 131 written bytes.
  EXPECT_EQ(b.capacity(), 262);
  EXPECT_EQ(b.GetBytes()->size(), 262u);
  Bytes copy = b.GetCopy();
  ASSERT_EQ(copy.size(), 131u);
  EXPECT_EQ(copy[126], 126);
  EXPECT_EQ(Bytes(copy.end() - 4, copy.end()), (Bytes{1, 2, 3, 4}));
}

TEST(GByteBufTest, BufferOverAnArraySharesItUntilTheFirstWrite) {
  auto given = std::make_shared<Bytes>(Bytes{0, 0, 0, 7, 1, 2, 3, 4, 5, 6});
  GByteBuf b(given);
  // The given bytes count as already written, so the write offset starts at 10 and the next write
  // appends after them.
  EXPECT_EQ(b.ReadableBytes(), 10);
  EXPECT_EQ(b.GetBytes(), given);  // the same array, not a copy
  EXPECT_EQ(b.ReadInt(), 7);
  b.WriteShort(0x0A0B);
  EXPECT_EQ(b.capacity(), 24);  // 2 x (10 + 2)
  // The array was full, so the write moved to a new one. The caller's array must stay as it was.
  EXPECT_NE(b.GetBytes(), given);
  EXPECT_EQ(*given, (Bytes{0, 0, 0, 7, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(b.GetCopy(), (Bytes{0, 0, 0, 7, 1, 2, 3, 4, 5, 6, 0x0A, 0x0B}));
}

TEST(GByteBufTest, MarkResetClearAndSkips) {
  GByteBuf b;
  b.WriteInt(41);
  b.WriteInt(42);
  b.MarkReadOffset();
  EXPECT_EQ(b.ReadInt(), 41);
  b.ResetReadOffset();
  EXPECT_EQ(b.ReadInt(), 41);
  EXPECT_EQ(b.ReadOffset(), 4);
  b.SkipRead(4);
  EXPECT_EQ(b.ReadableBytes(), 0);

  // Sets the offsets back to zero but keeps both the array and its contents.
  b.Clear();
  EXPECT_EQ(b.ReadableBytes(), 0);
  EXPECT_EQ(b.WriteOffset(), 0);
  EXPECT_EQ(b.capacity(), 128);
  // Reads go by capacity, not by what was written: old contents show after Clear.
  EXPECT_EQ(b.ReadInt(), 41);
  b.ResetReadOffset();  // the mark was cleared too
  EXPECT_EQ(b.ReadOffset(), 0);
}

TEST(GByteBufTest, ReadsPastTheWrittenBytesSeeTheArray) {
  GByteBuf b(8);
  b.WriteShort(5);
  EXPECT_EQ(b.ReadShort(), 5);
  EXPECT_EQ(b.ReadInt(), 0);  // unwritten zeros inside the capacity
  // The count is write offset minus read offset, 2 - 6, and is not held at zero.
  EXPECT_EQ(b.ReadableBytes(), -4);
}

TEST(GByteBufTest, ReadsPastTheArrayFailBeforeMoving) {
  struct Case {
    const char* name;
    std::function<void(GByteBuf&)> read;
  } cases[] = {
      {"byte", [](GByteBuf& b) { b.ReadByte(); }},
      {"short", [](GByteBuf& b) { b.ReadShort(); }},
      {"int", [](GByteBuf& b) { b.ReadInt(); }},
      {"long", [](GByteBuf& b) { b.ReadLong(); }},
      {"double", [](GByteBuf& b) { b.ReadDouble(); }},
      {"bytes", [](GByteBuf& b) { b.ReadBytes(4); }},
      {"negative count", [](GByteBuf& b) { b.ReadBytes(-1); }},
      {"signed bytes", [](GByteBuf& b) { b.ReadSBytes(4); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GByteBuf b(std::make_shared<Bytes>(Bytes{1, 2, 3, 4}));
    // Most cases start at the end of the four bytes, so even a one-byte read fails. The negative
    // count starts at 0, where bytes are available, so the count itself has to be what is refused.
    // The std::string makes this a comparison of contents, not of pointers.
    b.SkipRead(c.name == std::string("negative count") ? 0 : 4);
    int before = b.ReadOffset();
    EXPECT_THROW(c.read(b), GByteBufError);
    EXPECT_EQ(b.ReadOffset(), before);
  }
  GByteBuf negative;
  // SkipRead accepts the bad offset without a check; the following read is what throws.
  negative.SkipRead(-1);
  EXPECT_THROW(negative.ReadByte(), GByteBufError);
}

TEST(GByteBufTest, BadTextLengths) {
  // A length that runs past the array: the length is consumed, the text is not.
  GByteBuf past(std::make_shared<Bytes>(Bytes{0, 9, 'a', 'b'}));
  EXPECT_THROW(past.ReadString(), GByteBufError);
  EXPECT_EQ(past.ReadOffset(), 2);
  // 0xFFFE is the length -2. Of the negative lengths, -1 stands for null, and this one is an
  // error.
  GByteBuf below(std::make_shared<Bytes>(Bytes{0xFF, 0xFE, 'a'}));
  EXPECT_THROW(below.ReadString(), GByteBufError);
  // A text the 16-bit length cannot carry is refused whole.
  GByteBuf b;
  // 32767 is the largest signed 16-bit value, so this is the longest text that fits.
  b.WriteString(std::string(32767, 'x'));
  EXPECT_EQ(b.WriteOffset(), 2 + 32767);
  EXPECT_THROW(b.WriteString(std::string(32768, 'x')), GByteBufError);
  // The refused text left no stray length behind, so the first text can still be read.
  EXPECT_EQ(b.WriteOffset(), 2 + 32767);
  EXPECT_EQ(b.ReadString()->size(), 32767u);
}

TEST(GByteBufTest, SkipWritePastTheCapacity) {
  GByteBuf b(4);
  // Moves the write offset to 6 without growing the array of 4, so a copy of the written bytes
  // would run past its end. The next write needs 7 bytes and grows the array to 14, with zeros in
  // the gap.
  b.SkipWrite(6);
  EXPECT_THROW(b.GetCopy(), GByteBufError);
  b.WriteByte(uint8_t{9});
  EXPECT_EQ(b.capacity(), 14);
  EXPECT_EQ(b.GetCopy(), (Bytes{0, 0, 0, 0, 0, 0, 9}));
  GByteBuf negative;
  negative.SkipWrite(-3);
  EXPECT_THROW(negative.WriteInt(1), GByteBufError);
  EXPECT_THROW(negative.GetCopy(), GByteBufError);
}

TEST(GByteBufTest, BadSlicesAndArguments) {
  GByteBuf b;
  // Offset 2 plus count 2 ends at 4, past the three bytes given. Bad slices raise
  // std::out_of_range, not GByteBufError, and write nothing.
  EXPECT_THROW(b.WriteBytes({1, 2, 3}, 2, 2), std::out_of_range);
  EXPECT_THROW(b.WriteBytes({1, 2, 3}, -1, 1), std::out_of_range);
  EXPECT_EQ(b.WriteOffset(), 0);
  EXPECT_THROW(GByteBuf(-1), GByteBufError);
  EXPECT_THROW(GByteBuf(std::shared_ptr<Bytes>()), GByteBufError);
}

}  // namespace
}  // namespace g::utils
