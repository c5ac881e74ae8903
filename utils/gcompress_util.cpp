#include "utils/gcompress_util.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace g::utils {
namespace {

// zlib's window bits plus 16: a gzip wrapper instead of a zlib one.
constexpr int kGzipWindowBits = 15 + 16;
constexpr size_t kReadChunk = 4096;

std::span<const uint8_t> Slice(std::span<const uint8_t> input, int offset, int count) {
  if (offset < 0 || count < 0 || static_cast<size_t>(offset) > input.size() ||
      static_cast<size_t>(count) > input.size() - static_cast<size_t>(offset)) {
    throw std::out_of_range("slice of " + std::to_string(count) + " bytes at offset " +
                            std::to_string(offset) + " does not lie inside an array of " +
                            std::to_string(input.size()) + " bytes");
  }
  return input.subspan(static_cast<size_t>(offset), static_cast<size_t>(count));
}

void CheckSize(std::span<const uint8_t> input) {
  if (input.size() > std::numeric_limits<uInt>::max())
    throw std::length_error("gzip input larger than 4 GiB");
}

// Owns a z_stream set up for inflating, so every exit path ends it.
class Inflater {
 public:
  Inflater() {
    int rc = inflateInit2(&zs_, kGzipWindowBits);
    if (rc == Z_MEM_ERROR) throw std::bad_alloc();
    if (rc != Z_OK) throw CompressError("zlib inflateInit2 failed");
  }
  ~Inflater() { inflateEnd(&zs_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  z_stream& stream() { return zs_; }

 private:
  z_stream zs_{};
};

class Deflater {
 public:
  Deflater() {
    int rc = deflateInit2(&zs_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8,
                          Z_DEFAULT_STRATEGY);
    if (rc == Z_MEM_ERROR) throw std::bad_alloc();
    if (rc != Z_OK) throw CompressError("zlib deflateInit2 failed");
  }
  ~Deflater() { deflateEnd(&zs_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  z_stream& stream() { return zs_; }

 private:
  z_stream zs_{};
};

std::string ZlibMessage(const z_stream& zs, const char* fallback) {
  return zs.msg ? std::string(zs.msg) : std::string(fallback);
}

}  // namespace

std::vector<uint8_t> GCompressUtil::Compress(std::span<const uint8_t> inputBytes) {
  CheckSize(inputBytes);
  Deflater deflater;
  z_stream& zs = deflater.stream();
  std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(inputBytes.size())));
  zs.next_in = const_cast<Bytef*>(inputBytes.data());
  zs.avail_in = static_cast<uInt>(inputBytes.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  // deflateBound covers the whole stream, so one call finishes it.
  int rc = deflate(&zs, Z_FINISH);
  if (rc != Z_STREAM_END) throw CompressError("zlib deflate did not finish: " + std::to_string(rc));
  out.resize(zs.total_out);
  return out;
}

std::vector<uint8_t> GCompressUtil::Compress(std::span<const uint8_t> inputBytes, int offset,
                                             int count) {
  return Compress(Slice(inputBytes, offset, count));
}

GCompressUtil::Buffer GCompressUtil::DecompressToBuffer(std::span<const uint8_t> inputBytes) {
  CheckSize(inputBytes);
  if (inputBytes.empty()) throw CompressError("not a gzip stream: no bytes");
  Inflater inflater;
  z_stream& zs = inflater.stream();
  zs.next_in = const_cast<Bytef*>(inputBytes.data());
  zs.avail_in = static_cast<uInt>(inputBytes.size());

  // The trailer's length field (of the last member) sizes the output, so a single stream
  // inflates in one call that needs no sliding window. It is capped at deflate's best ratio,
  // so a forged field cannot claim more than the data could fill. When the output turns out
  // larger (joined members, a field that lies), the buffer grows and inflate goes on.
  size_t capacity = kReadChunk;
  if (inputBytes.size() >= 18) {
    const uint8_t* t = inputBytes.data() + inputBytes.size() - 4;
    size_t isize = size_t{t[0]} | size_t{t[1]} << 8 | size_t{t[2]} << 16 | size_t{t[3]} << 24;
    capacity = std::min(isize, inputBytes.size() * 1032);
  }
  Buffer out{std::make_unique_for_overwrite<uint8_t[]>(capacity), 0};
  for (;;) {
    if (out.size == capacity) {
      capacity = std::max(capacity * 2, kReadChunk);
      auto grown = std::make_unique_for_overwrite<uint8_t[]>(capacity);
      if (out.size) std::memcpy(grown.get(), out.bytes.get(), out.size);
      out.bytes = std::move(grown);
    }
    size_t room = std::min(capacity - out.size, size_t{std::numeric_limits<uInt>::max()});
    zs.next_out = out.bytes.get() + out.size;
    zs.avail_out = static_cast<uInt>(room);
    // All input is there: Z_FINISH lets inflate skip its window when the output fits.
    int rc = inflate(&zs, Z_FINISH);
    out.size += room - zs.avail_out;
    if (rc == Z_STREAM_END) {
      if (zs.avail_in == 0) return out;
      // Further bytes must be another member; inflate rejects anything else.
      if (inflateReset(&zs) != Z_OK) throw CompressError("zlib inflateReset failed");
      continue;
    }
    if (rc == Z_MEM_ERROR) throw std::bad_alloc();
    if (rc == Z_OK || rc == Z_BUF_ERROR) {
      if (zs.avail_out == 0) continue;  // out of room: grow and go on
      throw CompressError("gzip stream is cut short");
    }
    throw CompressError("not a valid gzip stream: " + ZlibMessage(zs, "inflate failed"));
  }
}

std::vector<uint8_t> GCompressUtil::DecompressBytes(std::span<const uint8_t> inputBytes) {
  Buffer out = DecompressToBuffer(inputBytes);
  return std::vector<uint8_t>(out.bytes.get(), out.bytes.get() + out.size);
}

std::vector<uint8_t> GCompressUtil::DecompressBytes(std::span<const uint8_t> inputBytes, int offset,
                                                    int count) {
  return DecompressBytes(Slice(inputBytes, offset, count));
}

}  // namespace g::utils
