/*
 * Stores numbers, byte runs and counted texts in one array, with separate offsets for writing and
 * reading. Multi-byte numbers pass through WriteOrdered and ReadOrdered, which apply the byte
 * order. Writes end in CopyTo, which may grow the array but leaves the write offset for its caller
 * to advance; reads call CheckRead before they touch the array. Growth replaces the array, so a
 * pointer shared earlier through GetBytes or the constructor then no longer sees later writes.
 */
#include "utils/gbytebuf.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "utils/utf8.h"

namespace g::utils {
namespace {
constexpr int64_t kMaxTextBytes = std::numeric_limits<int16_t>::max();
}  // namespace

GByteBuf::GByteBuf(int length) {
  if (length < 0) throw GByteBufError("a buffer cannot have a negative length");
  bytes = std::make_shared<Bytes>(static_cast<size_t>(length));
}

GByteBuf::GByteBuf() { bytes = std::make_shared<Bytes>(static_cast<size_t>(autoLength)); }

GByteBuf::GByteBuf(std::shared_ptr<Bytes> btyes) : bytes(std::move(btyes)) {
  if (!bytes) throw GByteBufError("a buffer needs an array, not null");
  if (bytes->size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw GByteBufError("an array of more than 2^31 - 1 bytes cannot be addressed");
  // Writes go after the given bytes, and ReadableBytes starts at the full size.
  writeOffset = static_cast<int32_t>(bytes->size());
}

void GByteBuf::CopyTo(const uint8_t* source, int offset, int length) {
  if (writeOffset < 0) throw GByteBufError("write offset is negative after SkipWrite");
  // Summed in 64 bits, as two large 32-bit values could overflow.
  int64_t needed = int64_t{writeOffset} + length;
  if (needed > static_cast<int64_t>(bytes->size())) {
    // The limit applies to the doubled size, so growth is refused once 2^30 bytes are needed. With
    // 128 bytes and the write offset at 126, a 4-byte value needs 130 and the array becomes 260.
    if (2 * needed > std::numeric_limits<int32_t>::max())
      throw GByteBufError("buffer would grow past 2^31 - 1 bytes");
    auto grown = std::make_shared<Bytes>(static_cast<size_t>(2 * needed));
    // Copies the whole old array, since reads are bounded by capacity and may reach bytes past the
    // write offset. The added bytes start as zero.
    std::copy(bytes->begin(), bytes->end(), grown->begin());
    bytes = std::move(grown);
  }
  // An empty source may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (length > 0) std::memcpy(bytes->data() + writeOffset, source + offset, length);
}

void GByteBuf::Reverse(Bytes& array) const {
  if (isBigEndian) std::reverse(array.begin(), array.end());
}

void GByteBuf::WriteOrdered(uint64_t bits, int width) {
  uint8_t b[8];
  // The shifts make the result independent of the machine's own byte order: WriteShort(258) gives
  // 2, 1 here, and the reversal for big-endian makes it 1, 2.
  for (int i = 0; i < width; ++i) b[i] = static_cast<uint8_t>(bits >> (8 * i));
  if (isBigEndian) std::reverse(b, b + width);
  CopyTo(b, 0, width);
  writeOffset += width;
}

void GByteBuf::CheckRead(int64_t width) const {
  if (width < 0) throw GByteBufError("cannot read a negative number of bytes");
  if (readOffset < 0 || readOffset + width > static_cast<int64_t>(bytes->size())) {
    throw GByteBufError("read of " + std::to_string(width) + " bytes at offset " +
                        std::to_string(readOffset) + " passes the end of a " +
                        std::to_string(bytes->size()) + "-byte buffer");
  }
}

uint64_t GByteBuf::ReadOrdered(int width) {
  // Checked before the offset moves, so a failed read leaves it where it was.
  CheckRead(width);
  uint8_t b[8];
  std::memcpy(b, bytes->data() + readOffset, width);
  if (isBigEndian) std::reverse(b, b + width);
  readOffset += width;
  uint64_t bits = 0;
  for (int i = 0; i < width; ++i) bits |= uint64_t{b[i]} << (8 * i);
  return bits;
}

void GByteBuf::WriteByte(uint8_t b) {
  CopyTo(&b, 0, 1);
  writeOffset += 1;
}
void GByteBuf::WriteByte(int8_t b) { WriteByte(static_cast<uint8_t>(b)); }
void GByteBuf::WriteBool(bool b) { WriteByte(static_cast<uint8_t>(b ? 1 : 0)); }
void GByteBuf::WriteShort(int16_t s) { WriteOrdered(static_cast<uint16_t>(s), 2); }
void GByteBuf::WriteInt(int32_t i) { WriteOrdered(static_cast<uint32_t>(i), 4); }
void GByteBuf::WriteLong(int64_t i) { WriteOrdered(static_cast<uint64_t>(i), 8); }
// Stores the bit pattern, not a converted number: 1.0f becomes the bytes 3F 80 00 00 in big-endian
// order.
void GByteBuf::WriteFloat(float f) { WriteOrdered(std::bit_cast<uint32_t>(f), 4); }
void GByteBuf::WriteDouble(double lf) { WriteOrdered(std::bit_cast<uint64_t>(lf), 8); }

void GByteBuf::WriteBytes(const Bytes& b) {
  if (b.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw GByteBufError("array too large to write");
  WriteBytes(b, 0, static_cast<int>(b.size()));
}

void GByteBuf::WriteBytes(const Bytes& b, int offset, int length) {
  // Subtracting the offset from the size, once it is known to fit, avoids an overflow in offset +
  // length.
  if (offset < 0 || length < 0 || static_cast<size_t>(offset) > b.size() ||
      static_cast<size_t>(length) > b.size() - static_cast<size_t>(offset)) {
    throw std::out_of_range("slice of " + std::to_string(length) + " bytes at offset " +
                            std::to_string(offset) + " does not lie inside an array of " +
                            std::to_string(b.size()) + " bytes");
  }
  CopyTo(b.data(), offset, length);
  writeOffset += length;
}

void GByteBuf::WriteSBytes(const std::vector<int8_t>& b) {
  // Each element keeps its bits.
  Bytes raw(b.begin(), b.end());
  WriteBytes(raw);
}

void GByteBuf::WriteString(std::optional<std::string_view> s) {
  if (!s) {
    // An empty text writes the count 0 instead, so a reader can tell it from null.
    WriteShort(-1);
    return;
  }
  if (static_cast<int64_t>(s->size()) > kMaxTextBytes) {
    throw GByteBufError("text of " + std::to_string(s->size()) +
                        " UTF-8 bytes is longer than the 32767 that its length field carries");
  }
  // The count follows the buffer's byte order: "Hi" is 00 02 48 69 when big-endian.
  WriteShort(static_cast<int16_t>(s->size()));
  CopyTo(reinterpret_cast<const uint8_t*>(s->data()), 0, static_cast<int>(s->size()));
  writeOffset += static_cast<int32_t>(s->size());
}

uint8_t GByteBuf::ReadByte() {
  CheckRead(1);
  return (*bytes)[readOffset++];
}
bool GByteBuf::ReadBool() { return ReadByte() == 1; }
int16_t GByteBuf::ReadShort() { return static_cast<int16_t>(ReadOrdered(2)); }
int32_t GByteBuf::ReadInt() { return static_cast<int32_t>(ReadOrdered(4)); }
int64_t GByteBuf::ReadLong() { return static_cast<int64_t>(ReadOrdered(8)); }
float GByteBuf::ReadFloat() { return std::bit_cast<float>(static_cast<uint32_t>(ReadOrdered(4))); }
double GByteBuf::ReadDouble() { return std::bit_cast<double>(ReadOrdered(8)); }

GByteBuf::Bytes GByteBuf::ReadBytes(int bytesNum) {
  CheckRead(bytesNum);
  auto first = bytes->begin() + readOffset;
  Bytes out(first, first + bytesNum);
  readOffset += bytesNum;
  return out;
}

std::vector<int8_t> GByteBuf::ReadSBytes(int bytesNum) {
  Bytes raw = ReadBytes(bytesNum);
  return std::vector<int8_t>(raw.begin(), raw.end());
}

std::optional<std::string> GByteBuf::ReadString() {
  int16_t n = ReadShort();
  if (n == -1) return std::nullopt;
  if (n < -1) throw GByteBufError("text length " + std::to_string(n) + " is below -1");
  CheckRead(n);
  std::string s(reinterpret_cast<const char*>(bytes->data()) + readOffset, n);
  // Advances by the stored byte count, because decoding can change the length of the text.
  readOffset += n;
  return DecodeUtf8(std::move(s));
}

// The old bytes are not erased and stay readable until overwritten, as CheckRead tests against
// capacity.
void GByteBuf::Clear() {
  writeOffset = 0;
  readOffset = 0;
  marReadOffset = 0;
}

GByteBuf::Bytes GByteBuf::GetCopy() const {
  // SkipWrite can move the offset below zero or past the array, where the copy would have no valid
  // range.
  if (writeOffset < 0 || static_cast<size_t>(writeOffset) > bytes->size()) {
    throw GByteBufError("write offset " + std::to_string(writeOffset) + " lies outside the " +
                        std::to_string(bytes->size()) + "-byte buffer");
  }
  return Bytes(bytes->begin(), bytes->begin() + writeOffset);
}

}  // namespace g::utils
