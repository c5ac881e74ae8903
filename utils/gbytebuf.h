// A growable byte buffer for building and parsing sequences of fixed-width values and texts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace g::utils {

// A read past the backing array, a bad text length, or a write that cannot be carried.
class GByteBufError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes append at the write offset; reads consume from a separate read offset, bounded by the
// capacity (not by what was written). Multi-byte values are big-endian unless switched. Not safe
// for use from several threads at once.
class GByteBuf {
 public:
  using Bytes = std::vector<uint8_t>;

  // An empty buffer whose backing array has `length` bytes.
  explicit GByteBuf(int length);
  // An empty buffer of `autoLength` (128) bytes.
  GByteBuf();
  // A buffer over `btyes`, shared and not copied, ready to read all of it.
  explicit GByteBuf(std::shared_ptr<Bytes> btyes);

  bool IsBigEndian() const { return isBigEndian; }
  // Changes the order of later reads and writes; bytes already there stay as they are.
  void SetBigEndian(bool val) { isBigEndian = val; }

  void WriteByte(uint8_t b);
  void WriteByte(int8_t b);
  void WriteBool(bool b);
  void WriteShort(int16_t s);
  void WriteInt(int32_t i);
  void WriteLong(int64_t i);
  void WriteFloat(float f);
  void WriteDouble(double lf);
  void WriteBytes(const Bytes& b);
  // The `length` bytes of `b` from `offset`; std::out_of_range when they leave `b`.
  void WriteBytes(const Bytes& b, int offset, int length);
  void WriteSBytes(const std::vector<int8_t>& b);
  // A 16-bit byte count and the UTF-8 bytes; a null text (nullopt) is the count -1 alone. A text
  // of more than 32767 bytes cannot be carried by the count and throws before anything is written.
  void WriteString(std::optional<std::string_view> s);

  uint8_t ReadByte();
  // True only for the byte 1.
  bool ReadBool();
  int16_t ReadShort();
  int32_t ReadInt();
  int64_t ReadLong();
  float ReadFloat();
  double ReadDouble();
  Bytes ReadBytes(int bytesNum);
  std::vector<int8_t> ReadSBytes(int bytesNum);
  // The text of a 16-bit count and UTF-8 bytes (ill-formed bytes become U+FFFD); nullopt for
  // the count -1. A count past the array fails after the count has been consumed.
  std::optional<std::string> ReadString();

  // Sets all three offsets to 0; the backing array and its capacity stay.
  void Clear();
  void MarkReadOffset() { marReadOffset = readOffset; }
  void ResetReadOffset() { readOffset = marReadOffset; }
  int ReadableBytes() const { return writeOffset - readOffset; }
  int ReadOffset() const { return readOffset; }
  int WriteOffset() const { return writeOffset; }
  // Moves the read offset with no bounds test; a later read outside the array fails.
  void SkipRead(int num) { readOffset += num; }
  // Moves the write offset with no bounds test and no growth; the next write grows the array.
  void SkipWrite(int num) { writeOffset += num; }
  // The backing array itself, capacity-long, shared with the buffer.
  std::shared_ptr<Bytes> GetBytes() const { return bytes; }
  // A new array of the first `WriteOffset()` bytes; throws when fewer bytes are there.
  Bytes GetCopy() const;

  int capacity() const { return static_cast<int>(bytes->size()); }

  // The capacity of a buffer made without arguments.
  int autoLength = 128;

 private:
  // Appends `length` bytes of `source` from `offset` at the write offset, growing the array to
  // twice what is needed when it is too small. Does not move the write offset.
  void CopyTo(const uint8_t* source, int offset, int length);
  void Reverse(Bytes& array) const;
  // Width bytes of a value, least significant first, stored in the buffer's byte order.
  void WriteOrdered(uint64_t bits, int width);
  uint64_t ReadOrdered(int width);
  // Throws unless `width` bytes from the read offset lie inside the backing array.
  void CheckRead(int64_t width) const;

  std::shared_ptr<Bytes> bytes;
  int32_t writeOffset = 0;
  int32_t readOffset = 0;
  int32_t marReadOffset = 0;
  bool isBigEndian = true;
};

}  // namespace g::utils
