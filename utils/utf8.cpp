#include "utils/utf8.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// The constants of the block check, made once per text rather than once per block.
struct BlockRules {
  static __m128i Splat(uint8_t b) { return _mm_set1_epi8(static_cast<char>(b)); }
  const __m128i zero = _mm_setzero_si128();
  const __m128i x_bf = Splat(0xBF), x_df = Splat(0xDF), x_ef = Splat(0xEF), x_f4 = Splat(0xF4);
  const __m128i x_fe = Splat(0xFE), x_c0 = Splat(0xC0), x_e0 = Splat(0xE0), x_ed = Splat(0xED);
  const __m128i x_f0 = Splat(0xF0), x_90 = Splat(0x90), x_a0 = Splat(0xA0);
  const __m128i below_90 = Splat(0x90 - 1), below_a0 = Splat(0xA0 - 1);
};

// Nonzero when a byte of `x` breaks a rule seen from it and the three bytes before it (the
// last three of `prev` before the first): a continuation byte where none is due or the lack
// of one where it is, a byte that never occurs, an overlong form, a surrogate, or a code point
// above U+10FFFF. Zero for a well-formed stretch, except for a sequence cut at its end.
// Signed comparisons order the continuation bytes 80 to BF as -128 to -65.
bool Faults(const BlockRules& r, __m128i x, __m128i prev) {
  __m128i p1 = _mm_or_si128(_mm_slli_si128(x, 1), _mm_srli_si128(prev, 15));
  __m128i p2 = _mm_or_si128(_mm_slli_si128(x, 2), _mm_srli_si128(prev, 14));
  __m128i p3 = _mm_or_si128(_mm_slli_si128(x, 3), _mm_srli_si128(prev, 13));
  // A continuation is due after a lead of two, three or four bytes.
  __m128i due = _mm_or_si128(_mm_subs_epu8(p1, r.x_bf),
                             _mm_or_si128(_mm_subs_epu8(p2, r.x_df), _mm_subs_epu8(p3, r.x_ef)));
  __m128i cont = _mm_cmplt_epi8(x, r.x_c0);
  __m128i bad = _mm_cmpeq_epi8(_mm_cmpeq_epi8(due, r.zero), cont);
  // Bytes C0, C1 and F5 to FF never occur.
  bad = _mm_or_si128(bad, _mm_cmpeq_epi8(_mm_and_si128(x, r.x_fe), r.x_c0));
  bad = _mm_or_si128(bad, _mm_subs_epu8(x, r.x_f4));
  // The second byte's narrower ranges after E0, ED, F0 and F4.
  bad = _mm_or_si128(bad, _mm_and_si128(_mm_cmpeq_epi8(p1, r.x_e0), _mm_cmplt_epi8(x, r.x_a0)));
  bad = _mm_or_si128(bad, _mm_and_si128(_mm_cmpeq_epi8(p1, r.x_ed), _mm_cmpgt_epi8(x, r.below_a0)));
  bad = _mm_or_si128(bad, _mm_and_si128(_mm_cmpeq_epi8(p1, r.x_f0), _mm_cmplt_epi8(x, r.x_90)));
  bad = _mm_or_si128(bad, _mm_and_si128(_mm_cmpeq_epi8(p1, r.x_f4), _mm_cmpgt_epi8(x, r.below_90)));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(bad, r.zero)) != 0xFFFF;
}

// How far 16-byte blocks from the start are well-formed, backed up to the start of the last
// sequence that reaches into the first block not checked, so that the byte-wise rule can go on
// from there: every sequence before it is whole and valid.
size_t CheckedBlocks(const uint8_t* p, size_t n) {
  const BlockRules rules;
  size_t i = 0;
  __m128i prev = _mm_setzero_si128();
  int prev_tail = 0;  // the non-ASCII bytes among the last three of the block before
  for (; i + 16 <= n; i += 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    int high = _mm_movemask_epi8(x);
    // An ASCII block after three ASCII bytes needs no further look.
    if ((high | prev_tail) != 0 && Faults(rules, x, prev)) break;
    prev = x;
    prev_tail = high & 0xE000;
  }
  size_t j = i;
  while (j > 0 && i - j < 3 && (p[j - 1] & 0xC0) == 0x80) --j;
  if (j > 0 && p[j - 1] >= 0xC0) --j;
  return j;
}
#endif

}  // namespace

size_t ValidUtf8Prefix(std::string_view bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0, consumed = 0;
#if defined(__SSE2__)
  i = CheckedBlocks(p, n);
#endif
  while (i < n) {
    if (p[i] < 0x80) {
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
