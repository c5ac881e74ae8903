#include "utils/utf8.h"

#include <cstdint>
#include <cstring>

namespace g::utils {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The length of the well-formed sequence at `i`, or 0; `consumed` gets the length of its
// maximal ill-formed subpart (at least 1) when it is not well-formed.
size_t SequenceAt(std::string_view s, size_t i, size_t& consumed) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t c = byte(i);
  if (c < 0x80) return 1;
  size_t more;
  uint8_t lo = 0x80, hi = 0xBF;  // bounds of the first continuation byte
  if (c >= 0xC2 && c <= 0xDF) {
    more = 1;
  } else if (c == 0xE0) {
    more = 2, lo = 0xA0;
  } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
    more = 2;
  } else if (c == 0xED) {
    more = 2, hi = 0x9F;
  } else if (c == 0xF0) {
    more = 3, lo = 0x90;
  } else if (c >= 0xF1 && c <= 0xF3) {
    more = 3;
  } else if (c == 0xF4) {
    more = 3, hi = 0x8F;
  } else {
    consumed = 1;
    return 0;
  }
  for (size_t k = 1; k <= more; ++k) {
    uint8_t min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
    if (i + k >= s.size() || byte(i + k) < min || byte(i + k) > max) {
      consumed = k;
      return 0;
    }
  }
  return more + 1;
}

}  // namespace

size_t ValidUtf8Prefix(std::string_view bytes) {
  size_t i = 0, consumed = 0;
  const size_t n = bytes.size();
  while (i < n) {
    // Tables are mostly ASCII: step over eight such bytes at a time.
    while (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);
      if (word & 0x8080808080808080ULL) break;
      i += 8;
    }
    if (i >= n) break;
    if (static_cast<uint8_t>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    size_t len = SequenceAt(bytes, i, consumed);
    if (len == 0) return i;
    i += len;
  }
  return n;
}

std::string DecodeUtf8(std::string bytes) {
  size_t i = ValidUtf8Prefix(bytes), consumed = 0;
  if (i == bytes.size()) return bytes;
  std::string out(bytes, 0, i);
  out.reserve(bytes.size() + 16);
  while (i < bytes.size()) {
    size_t n = SequenceAt(bytes, i, consumed);
    if (n == 0) {
      out += kReplacement;
      i += consumed;
    } else {
      out.append(bytes, i, n);
      i += n;
    }
  }
  return out;
}

}  // namespace g::utils
