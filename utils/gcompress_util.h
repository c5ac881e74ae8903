// Gzip (RFC 1952) streams in memory, on zlib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

namespace g::utils {

// Bytes that are not a complete, valid gzip stream.
class CompressError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GCompressUtil {
 public:
  GCompressUtil() = default;

  // A gzip stream of the whole input at zlib's default level. The header carries no time or
  // name, so equal input gives equal output.
  static std::vector<uint8_t> Compress(std::span<const uint8_t> inputBytes);
  // The same for `count` bytes from `offset`; std::out_of_range when the slice leaves the input.
  static std::vector<uint8_t> Compress(std::span<const uint8_t> inputBytes, int offset, int count);

  // The content of the gzip stream that fills the whole input. Members written one after the
  // other (as `cat a.gz b.gz` makes) decompress to their joined content. Throws CompressError
  // for anything else: a bad header, corrupt data, a wrong checksum or length, a cut stream.
  static std::vector<uint8_t> DecompressBytes(std::span<const uint8_t> inputBytes);
  // Decompressed bytes in a block that is not cleared first, `size` of them in use.
  struct Buffer {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
  };
  // The same as DecompressBytes, into a Buffer: large reads skip a pass over the output.
  static Buffer DecompressToBuffer(std::span<const uint8_t> inputBytes);
  // The same for the stream held in `count` bytes from `offset`; std::out_of_range when the
  // slice leaves the input.
  static std::vector<uint8_t> DecompressBytes(std::span<const uint8_t> inputBytes, int offset,
                                              int count);
};

}  // namespace g::utils
