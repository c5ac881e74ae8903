/*
 * Computes MD5 digests through OpenSSL and a second, mirrored form that hashes a text joined with
 * its own reversal and a suffix from the settings. The reversal works on 16-bit units, so the text
 * is decoded from UTF-8, turned round and encoded again. MD5 and QoMD5 both call the same local
 * functions, which keeps their results equal. Saved digests depend on each step here, including
 * how malformed text is replaced.
 */
#include "shell/md5.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "engine/core/settings.h"

namespace {

constexpr char kLowerHex[] = "0123456789abcdef";
constexpr char16_t kReplacement = 0xFFFD;

std::string HexDigest(const void* data, size_t size) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // Any result but 1 is a failure, for example where the library's configuration does not offer
  // MD5, and the digest buffer must not be read then.
  if (EVP_Digest(data, size, digest, &length, EVP_md5(), nullptr) != 1)
    throw std::runtime_error("OpenSSL could not compute an MD5 digest");
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // The high half of the byte comes first: 0x3f becomes "3" and then "f", so 16 bytes give 32
    // digits.
    hex += kLowerHex[digest[i] >> 4];
    hex += kLowerHex[digest[i] & 15];
  }
  return hex;
}

// The length of the UTF-8 sequence that this byte starts, 0 for a byte that starts none.
int SequenceLength(unsigned char b) {
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  // Continuation bytes (0x80 to 0xBF) and 0xF8 and above end here.
  return 0;
}

// The code point of the sequence at text[i], or nullopt when it is not valid UTF-8.
std::optional<char32_t> DecodeAt(std::string_view text, size_t i, int length) {
  static constexpr unsigned char kLeadBits[] = {0, 0x7f, 0x1f, 0x0f, 0x07};
  static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  // The length test also stops a sequence cut off by the end of the text before any byte past it
  // is read.
  if (length == 0 || i + length > text.size()) return std::nullopt;
  // The lead byte gives the top bits and each later byte adds six: E2 82 AC goes from 0x2 to 0x82
  // to 0x20AC.
  char32_t cp = static_cast<unsigned char>(text[i]) & kLeadBits[length];
  for (int k = 1; k < length; ++k) {
    auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3f);
  }
  // Refuses encodings longer than needed (C0 80 would give 0, below 0x80), values past the Unicode
  // range and surrogates.
  if (cp < kShortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return std::nullopt;
  return cp;
}

// UTF-8 to 16-bit units; a byte that starts no valid sequence reads as U+FFFD.
std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    int length = SequenceLength(static_cast<unsigned char>(text[i]));
    std::optional<char32_t> cp = DecodeAt(text, i, length);
    if (!cp) {
      out += kReplacement;
      // Moves on by one byte only, so a valid sequence right after a bad byte is still found. A
      // lone E2 82 at the end gives two replacements.
      ++i;
    } else if (*cp >= 0x10000) {
      // Splits the value into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and DE00.
      out += static_cast<char16_t>(0xD800 + ((*cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((*cp - 0x10000) & 0x3ff));
      i += length;
    } else {
      out += static_cast<char16_t>(*cp);
      i += length;
    }
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

// 16-bit units back to UTF-8; a surrogate without its partner becomes U+FFFD, as the UTF-8
// encoder of a 16-bit string type does.
std::string ToUtf8(std::u16string_view units) {
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    char16_t u = units[i];
    bool high = u >= 0xD800 && u <= 0xDBFF;
    bool low = u >= 0xDC00 && u <= 0xDFFF;
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // Joins the pair again, D83D and DE00 to U+1F600; the extra step of i then skips the low
      // half.
      AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, (high || low) ? kReplacement : u);
    }
  }
  return out;
}

// Reversing units, not characters, swaps the halves of a surrogate pair, so a single U+1F600 comes
// back as two U+FFFD. Reversing by character would change the digests of such texts.
std::string ReverseUnits(std::string_view text) {
  std::u16string units = ToUtf16(text);
  return ToUtf8(std::u16string(units.rbegin(), units.rend()));
}

std::optional<std::string> MirrorDigest(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  // For "ab" the hashed text is "abba" and then the suffix. The first part keeps the original
  // bytes; only the reversed part has malformed bytes replaced.
  std::string joined(*text);
  joined += ReverseUnits(*text);
  joined += engine::Settings::GetString("shell.salts.mirror_suffix");
  return MD5::MD5Sum(joined);
}

}  // namespace

std::string MD5::MD5Sum(std::string_view text) { return HexDigest(text.data(), text.size()); }
std::string MD5::MD5Sum(std::span<const uint8_t> bytes) {
  return HexDigest(bytes.data(), bytes.size());
}
std::optional<std::string> MD5::MD5Encode(std::optional<std::string_view> text) {
  return MirrorDigest(text);
}
std::string MD5::Reverse(std::string_view text) { return ReverseUnits(text); }

std::string QoMD5::MD5Sum(std::string_view text) { return MD5::MD5Sum(text); }
std::string QoMD5::MD5Sum(std::span<const uint8_t> bytes) { return MD5::MD5Sum(bytes); }
std::optional<std::string> QoMD5::MD5Encode(std::optional<std::string_view> text) {
  return MirrorDigest(text);
}
std::string QoMD5::Reverse(std::string_view text) { return ReverseUnits(text); }
