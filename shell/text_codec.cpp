/*
 * Converts text for the rest of the shell: query escaping, Base64 both ways, and strict number
 * parsing. The decoder looks characters up in a table built at compile time from the encoder's
 * alphabet, so the two directions cannot drift apart. Both number parsers trim through the same
 * helper and must consume the whole remaining text. Malformed input to the decoder or the parsers
 * ends in a FormatError, while escaping and encoding accept any bytes.
 */
#include "shell/text_codec.h"

#include <array>
#include <charconv>
#include <system_error>

namespace shell {
namespace {

// Holds "%" and "+" because the escaping itself writes them; left bare, a literal plus would read
// back as a space.
constexpr std::string_view kReserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
// Catches a character lost or added while editing the escapes in the literal.
static_assert(kReserved.size() == 25);
constexpr char kLowerHex[] = "0123456789abcdef";
// A character's position is its 6-bit value; the decoding table is derived from this order.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool NeedsPercent(unsigned char b) {
  return b < 32 || b > 126 || kReserved.find(static_cast<char>(b)) != std::string_view::npos;
}

// The 6-bit value of each Base64 character, -1 for every other byte.
constexpr std::array<int8_t, 256> MakeBase64Values() {
  std::array<int8_t, 256> values{};
  // The padding sign also stays at -1, which is how the decoder refuses it inside the data.
  for (auto& v : values) v = -1;
  for (int i = 0; i < 64; ++i)
    values[static_cast<unsigned char>(kBase64[i])] = static_cast<int8_t>(i);
  return values;
}
constexpr auto kBase64Values = MakeBase64Values();

// A byte as it reads in a message: itself when printable, else its hexadecimal value.
std::string Shown(unsigned char b) {
  // The space is left out on purpose: it reads as byte 0x20, which is easier to spot in a message
  // than a quoted blank.
  if (b > 32 && b < 127) return std::string("'") + static_cast<char>(b) + "'";
  return std::string("byte 0x") + kLowerHex[b >> 4] + kLowerHex[b & 15];
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

// The number's text without surrounding whitespace and a leading "+", which from_chars refuses.
std::string_view NumberBody(std::string_view text) {
  std::string_view body = Trim(text);
  // "+5" becomes "5", but "+-5" keeps its plus and is refused instead of being read as -5. A lone
  // "+" is kept and refused as well.
  if (body.size() > 1 && body[0] == '+' && body[1] != '-' && body[1] != '+') body.remove_prefix(1);
  return body;
}

}  // namespace

std::string EscapeURL(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Unsigned, so that b >> 4 stays within 0 to 15 for bytes from 128 up.
    auto b = static_cast<unsigned char>(c);
    // Tested before NeedsPercent, which lets a space through. "a b&c" becomes "a+b%26c".
    if (b == ' ') {
      out += '+';
    } else if (NeedsPercent(b)) {
      out += '%';
      out += kLowerHex[b >> 4];
      out += kLowerHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k)
      group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    // n input bytes give n + 1 characters and the rest is padding. "M" (0x4D) makes the group
    // 0x4D0000, whose first two 6-bit values are 19 and 16, so the result is "TQ==".
    for (size_t k = 0; k < 4; ++k) out += k <= n ? kBase64[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0)
    throw FormatError("not Base64: its length " + std::to_string(text.size()) +
                      " is not a multiple of 4");
  size_t padding = 0;
  // A non-empty text has at least 4 characters here, so the index size - 2 is valid. At most two
  // signs count as padding; a third, as in "A===", falls into the data and is refused.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const size_t data_end = text.size() - padding;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  uint32_t bits = 0;
  int bit_count = 0;
  for (size_t i = 0; i < data_end; ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    int value = kBase64Values[b];
    if (value < 0)
      throw FormatError("not Base64: " + Shown(b) + " at position " + std::to_string(i) +
                        (b == '=' ? " (padding may only end the text)" : ""));
    bits = (bits << 6) | static_cast<uint32_t>(value);
    bit_count += 6;
    // "TQ==" yields 19 and 16, which is 12 bits: the top 8 give "M" and 4 zero bits remain. No
    // more than 12 bits are pending at once, so old bits shifted off the top do no harm.
    if (bit_count >= 8) {
      bit_count -= 8;
      out += static_cast<char>((bits >> bit_count) & 0xff);
    }
  }
  // A canonical encoding leaves only zero bits before the padding.
  if (bit_count > 0 && (bits & ((1u << bit_count) - 1)) != 0)
    throw FormatError("not Base64: the character before the padding carries stray bits");
  return out;
}

int32_t ParseInt32(std::string_view text) {
  std::string_view body = NumberBody(text);
  int32_t value = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  // Checked first, so a number that is too large is reported as out of range. Messages quote the
  // text as given, before trimming.
  if (ec == std::errc::result_out_of_range)
    throw FormatError(Quoted(text) + " is outside the range of a 32-bit integer");
  // from_chars stops at the first character it cannot use, so the end test is what refuses
  // "12abc".
  if (body.empty() || ec != std::errc() || end != body.data() + body.size())
    throw FormatError(Quoted(text) + " is not a whole number");
  return value;
}

float ParseFloat(std::string_view text) {
  std::string_view body = NumberBody(text);
  float value = 0;
  // Exponents such as "1.5e3" are accepted, and the decimal sign is a point whatever the locale.
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (ec == std::errc::result_out_of_range)
    throw FormatError(Quoted(text) + " is outside the range of a single-precision number");
  if (body.empty() || ec != std::errc() || end != body.data() + body.size())
    throw FormatError(Quoted(text) + " is not a number");
  return value;
}

}  // namespace shell
