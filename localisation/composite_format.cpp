/*
 * Expands placeholders such as "{0,5:D3}" in localised texts, with number formatting that doesn't
 * depend on a locale object passed in. CompositeFormat scans the text once and hands each
 * placeholder's format to FormatArg::Format, which returns texts and bools as they are and reduces
 * numbers to a sign plus a magnitude. FormatNumber then settles non-finite values and picks either
 * a letter format or a digit pattern; both get fixed-point digits from Digits and add the minus
 * sign last, through Signed. Nothing is kept between calls, and malformed input ends in a
 * FormatError, with no partial text returned.
 */
#include "localisation/composite_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace g::txt {
namespace {

// Larger indexes, alignments and precisions are refused rather than allocated.
constexpr int kMaxIndex = 1000000;
// Exclusive, like the index limit: a width of 999999 is accepted and 1000000 is refused.
constexpr int kMaxAlignment = 1000000;
// Inclusive, unlike the two limits above: F1000 passes and F1001 is refused.
constexpr int kMaxPrecision = 1000;

// Takes bare digits without sign or point. A comma goes in wherever the count of digits still to
// come is a multiple of three, so "1234567" becomes "1,234,567"; the i > 0 test keeps "123456"
// from starting with one.
std::string Group(std::string_view digits) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// A string already at or over the width comes back whole, so a precision or pattern sets a minimum
// and cuts no digits.
std::string PadLeft(std::string s, size_t width, char fill) {
  if (s.size() < width) s.insert(0, width - s.size(), fill);
  return s;
}

// Decimal digits of |v| with `decimals` digits after the point, a tie rounded away from zero
// (as the table formats have it, where C would round it to even). The digits beyond come from
// a correctly rounded expansion long enough that only a true tie ends in 5000...
void FixedDigits(double magnitude, int decimals, std::string& int_part, std::string& frac_part) {
  // For 0.125 at two decimals the kept digits are "012" and the next is 5, giving 0.13. The double
  // nearest 1.005 lies just below it, so its next digit is 4 and the result stays 1.00.
  constexpr int kGuard = 25;
  int n = std::snprintf(nullptr, 0, "%.*f", decimals + kGuard, magnitude);
  std::string s(static_cast<size_t>(n), '\0');
  // The terminating zero falls on the string's own terminator, hence the size plus one.
  std::snprintf(s.data(), s.size() + 1, "%.*f", decimals + kGuard, magnitude);
  size_t dot = s.find('.');
  std::string digits = s.substr(0, dot) + s.substr(dot + 1, static_cast<size_t>(decimals));
  bool round_up = s[dot + 1 + static_cast<size_t>(decimals)] >= '5';
  // Carries the rounding leftwards through the nines, across the place where the point was. 9.99
  // at one decimal keeps "99", which turns into "00" with the carry still pending.
  for (size_t i = digits.size(); round_up && i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      round_up = false;
    }
  }
  // A carry out of the top digit lengthens the number: "00" becomes "100". The split below counts
  // from the right, so the new digit lands in the integer part, giving "10" and "0".
  if (round_up) digits.insert(0, 1, '1');
  int_part = digits.substr(0, digits.size() - static_cast<size_t>(decimals));
  frac_part = digits.substr(digits.size() - static_cast<size_t>(decimals));
}

std::string Exponential(double magnitude, int decimals, bool upper) {
  int n = std::snprintf(nullptr, 0, "%.*e", decimals, magnitude);
  std::string s(static_cast<size_t>(n), '\0');
  std::snprintf(s.data(), s.size() + 1, "%.*e", decimals, magnitude);
  // C writes at least two exponent digits, the formats of the tables at least three.
  size_t e = s.find('e');
  std::string mantissa = s.substr(0, e);
  char sign = s[e + 1];
  std::string exp = PadLeft(s.substr(e + 2), 3, '0');
  return mantissa + (upper ? "E" : "e") + sign + exp;
}

// The general number text of a finite magnitude: the fewest digits that read back as the same
// value of its own type (so a float's 0.1 is "0.1"), in fixed notation unless the decimal
// exponent is below -4 or reaches the type's precision (15 digits for a double, 7 for a float,
// or as many as the digits need); then d.dddE+XX with at least two exponent digits.
std::string GeneralText(double magnitude, bool single) {
  // The shortest scientific form of a double needs at most 24 characters, so the conversion can't
  // run out of room. The result has no terminating zero; its length comes from res.ptr.
  char buf[64];
  auto res = single
                 ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(magnitude),
                                 std::chars_format::scientific)
                 : std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));  // "d.ddde-XX" or "de+XX"
  size_t e = sci.find('e');
  std::string digits(1, sci[0]);
  // Skips the point at index 1, so "1.25e+02" yields the digits "125". A one-digit mantissa has no
  // point and its e stands at index 1.
  if (e > 1) digits.append(sci.substr(2, e - 2));
  int exponent = 0;
  // from_chars accepts a minus sign but not a plus, so a plus has to be stepped over.
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  const int precision = std::max(static_cast<int>(digits.size()), single ? 7 : 15);
  // For a double, 1e14 is still written out as 1 and fourteen zeros, while 1e15 reaches the limit
  // of 15 and becomes "1E+15".
  if (exponent < -4 || exponent >= precision) {
    std::string out(1, digits[0]);
    if (digits.size() > 1) out += "." + digits.substr(1);
    std::string exp_digits = std::to_string(std::abs(exponent));
    return out + (exponent < 0 ? "E-" : "E+") + PadLeft(exp_digits, 2, '0');
  }
  // 0.00012 has digits "12" and exponent -4, so three zeros follow the point.
  if (exponent < 0) return "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  const auto int_len = static_cast<size_t>(exponent) + 1;
  // Fewer digits than integer places means the rest are zeros: "15" with exponent 3 becomes
  // "1500".
  if (digits.size() <= int_len) return digits + std::string(int_len - digits.size(), '0');
  return digits.substr(0, int_len) + "." + digits.substr(int_len);
}

// Also true for an empty text, such as zero under the pattern "#".
bool AllZero(std::string_view digits) { return digits.find_first_not_of("0.,") == digits.npos; }

// A number as the formats see it: sign, and the integer or floating magnitude.
struct Number {
  bool negative = false;
  bool is_integer = true;
  uint64_t integer = 0;  // |value| for integers
  double real = 0;       // |value| for floating point
  bool single = false;   // `real` holds a float
  // A signed value sign-extended to 64 bits, or an unsigned value as it is. The X format reads
  // this, while the decimal formats use the magnitude.
  uint64_t twos_complement = 0;
  int bits = 64;
};

std::string IntegerDigits(const Number& n) { return std::to_string(n.integer); }

// Integers don't pass through double here, which would lose digits above 2^53; their fraction is
// plain zeros.
void Digits(const Number& n, int decimals, std::string& int_part, std::string& frac_part) {
  if (n.is_integer) {
    int_part = IntegerDigits(n);
    frac_part.assign(static_cast<size_t>(decimals), '0');
  } else {
    FixedDigits(n.real, decimals, int_part, frac_part);
  }
}

// The sign is decided after rounding: -0.001 under F2 has the body "0.00" and comes out without a
// minus.
std::string Signed(const Number& n, std::string body) {
  return n.negative && !AllZero(body) ? "-" + body : body;
}

// A pattern of 0 and # digit places, "," grouping, "." and literal text.
std::string CustomFormat(const Number& n, std::string_view format) {
  struct Token {
    enum Kind { kZero, kHash, kPoint, kComma, kLiteral } kind;
    std::string text;
  };
  std::vector<Token> tokens;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    switch (c) {
      case '0':
        tokens.push_back({Token::kZero, {}});
        break;
      case '#':
        tokens.push_back({Token::kHash, {}});
        break;
      case '.':
        tokens.push_back({Token::kPoint, {}});
        break;
      case ',':
        tokens.push_back({Token::kComma, {}});
        break;
      case '\\':
        // The increment moves to the escaped character, which is then taken literally even if it
        // is a digit place or a quote.
        if (++i == format.size())
          throw FormatError("format \"" + std::string(format) + "\" ends in a lone backslash");
        tokens.push_back({Token::kLiteral, std::string(1, format[i])});
        break;
      case '\'':
      case '"': {
        size_t end = format.find(c, i + 1);
        if (end == format.npos)
          throw FormatError("format \"" + std::string(format) + "\" has an unclosed quote");
        tokens.push_back({Token::kLiteral, std::string(format.substr(i + 1, end - i - 1))});
        // Leaves i on the closing quote; the loop's own increment steps past it.
        i = end;
        break;
      }
      case ';':
      case '%':
        throw FormatError("format \"" + std::string(format) + "\" uses an unsupported pattern");
      case 'E':
      case 'e': {
        // An E followed by a zero, with or without a sign between, would be an exponent pattern
        // and is refused. Any other E is literal, so "0 Eggs" works.
        size_t k = i + 1;
        if (k < format.size() && (format[k] == '+' || format[k] == '-')) ++k;
        if (k < format.size() && format[k] == '0')
          throw FormatError("format \"" + std::string(format) + "\" uses an unsupported pattern");
        tokens.push_back({Token::kLiteral, std::string(1, c)});
        break;
      }
      default:
        tokens.push_back({Token::kLiteral, std::string(1, c)});
    }
  }
  // The token count stands for "no point", which makes the fraction loops below run zero times.
  // Only the first point separates the two sides; later ones print nothing.
  size_t point = tokens.size();
  for (size_t i = 0; i < tokens.size(); ++i)
    if (tokens[i].kind == Token::kPoint) {
      point = i;
      break;
    }
  // Integer side: places, the first zero place, grouping between places.
  int int_places = 0, first_zero = -1;
  bool grouping = false, seen_place = false;
  for (size_t i = 0; i < point; ++i) {
    auto k = tokens[i].kind;
    if (k == Token::kZero || k == Token::kHash) {
      // Every place from the first 0 rightwards must show a digit, even if it is a #. "#,##0" has
      // four places with the first 0 at index 3, so at least one digit is shown; "0#0" demands
      // three.
      if (k == Token::kZero && first_zero < 0) first_zero = int_places;
      ++int_places;
      seen_place = true;
    } else if (k == Token::kComma && seen_place) {
      // A comma turns grouping on only with a digit place on both sides of it before the point.
      for (size_t j = i + 1; j < point; ++j)
        if (tokens[j].kind == Token::kZero || tokens[j].kind == Token::kHash) grouping = true;
    }
  }
  int frac_places = 0, min_frac = 0;
  for (size_t i = point + 1; i < tokens.size(); ++i) {
    auto k = tokens[i].kind;
    if (k == Token::kZero || k == Token::kHash) {
      ++frac_places;
      // Ends as the position of the last 0, so "0.0#0" keeps three decimals and "0.0##" at least
      // one.
      if (k == Token::kZero) min_frac = frac_places;
    }
  }
  std::string int_digits, frac_digits;
  // Rounds to the full number of places first; optional trailing zeros are trimmed afterwards.
  Digits(n, frac_places, int_digits, frac_digits);
  // A zero integer part counts as no digits, so 0.5 gives ".5" under "#.##". The padding below
  // restores the zero for "0.##".
  if (int_digits == "0") int_digits.clear();
  size_t min_int = first_zero < 0 ? 0 : static_cast<size_t>(int_places - first_zero);
  int_digits = PadLeft(int_digits, min_int, '0');
  while (static_cast<int>(frac_digits.size()) > min_frac && frac_digits.back() == '0')
    frac_digits.pop_back();

  std::string out;
  if (grouping) {
    // The grouped digits stand where the first place is; other literals keep their order.
    bool placed = false;
    for (size_t i = 0; i < point; ++i) {
      auto k = tokens[i].kind;
      if (k == Token::kLiteral) out += tokens[i].text;
      if ((k == Token::kZero || k == Token::kHash) && !placed) {
        out += Group(int_digits);
        placed = true;
      }
    }
  } else {
    // Digits fill the places from the right; the first place takes any extra digits.
    size_t extra = int_digits.size() > static_cast<size_t>(int_places)
                       ? int_digits.size() - static_cast<size_t>(int_places)
                       : 0;
    // Places left without a digit, skipped from the left; negative when there are extra digits,
    // and then no place is skipped. 12345 under "00-00" has one extra, so the first place takes
    // "12" and the result is "123-45".
    int missing = int_places - static_cast<int>(int_digits.size());
    size_t next = 0;
    int place = 0;
    for (size_t i = 0; i < point; ++i) {
      auto k = tokens[i].kind;
      if (k == Token::kLiteral) out += tokens[i].text;
      if (k != Token::kZero && k != Token::kHash) continue;
      if (place++ < missing) continue;
      size_t take = (next == 0 ? extra : 0) + 1;
      out.append(int_digits, next, take);
      next += take;
    }
    // With no place before the point the integer digits still appear: 12.5 under ".00" gives
    // "12.50".
    if (int_places == 0) out += int_digits;
  }
  size_t frac_next = 0;
  for (size_t i = point; i < tokens.size(); ++i) {
    auto k = tokens[i].kind;
    if (k == Token::kPoint && i == point) {
      // The point goes away with its digits: 3 under "0.##" is "3", not "3.".
      if (!frac_digits.empty()) out += '.';
    } else if (k == Token::kLiteral) {
      out += tokens[i].text;
    } else if ((k == Token::kZero || k == Token::kHash) && frac_next < frac_digits.size()) {
      out += frac_digits[frac_next++];
    }
  }
  // The minus precedes literals too, so -5 under "$0" is "-$5".
  return Signed(n, out);
}

// A precision of -1 means none was given, and each letter then applies its own default.
std::string StandardFormat(const Number& n, char letter, int precision) {
  bool upper = letter >= 'A' && letter <= 'Z';
  // Setting bit 0x20 folds ASCII capitals to small letters; `upper` keeps the case for the output.
  switch (letter | 0x20) {
    case 'd':
      if (!n.is_integer) throw FormatError("format D needs an integer argument");
      return Signed(n, PadLeft(IntegerDigits(n), static_cast<size_t>(std::max(precision, 0)), '0'));
    case 'x': {
      if (!n.is_integer) throw FormatError("format X needs an integer argument");
      // Cuts the sign extension back to the caller's width, so an 8-bit -1 prints as FF. The
      // 64-bit case stands apart because shifting by 64 is undefined.
      uint64_t bits =
          n.bits == 64 ? n.twos_complement : n.twos_complement & ((uint64_t{1} << n.bits) - 1);
      char buf[32];
      std::snprintf(buf, sizeof buf, upper ? "%llX" : "%llx",
                    static_cast<unsigned long long>(bits));
      return PadLeft(buf, static_cast<size_t>(std::max(precision, 0)), '0');
    }
    case 'n':
    case 'f': {
      std::string int_part, frac_part;
      Digits(n, precision < 0 ? 2 : precision, int_part, frac_part);
      // Groups before the fraction is joined on, so decimals get no commas: 1234.5 under N is
      // "1,234.50".
      if ((letter | 0x20) == 'n') int_part = Group(int_part);
      return Signed(n, frac_part.empty() ? int_part : int_part + "." + frac_part);
    }
    case 'e': {
      double magnitude = n.is_integer ? static_cast<double>(n.integer) : n.real;
      return Signed(n, Exponential(magnitude, precision < 0 ? 6 : precision, upper));
    }
    case 'g':
      // G0 means the same as a bare G: all digits of an integer, the shortest round-trip text of a
      // floating value.
      if (precision <= 0) {
        if (n.is_integer) return Signed(n, IntegerDigits(n));
        return Signed(n, GeneralText(n.real, n.single));
      } else {
        double magnitude = n.is_integer ? static_cast<double>(n.integer) : n.real;
        char buf[128];
        // The cap of 100 significant digits keeps the text, with its point, leading zeros or
        // exponent, inside the buffer.
        std::snprintf(buf, sizeof buf, upper ? "%.*G" : "%.*g", std::min(precision, 100),
                      magnitude);
        return Signed(n, buf);
      }
  }
  throw FormatError(std::string("format specifier ") + letter + " is not supported");
}

// A letter and up to a few digits is a standard format; anything else is a pattern.
bool IsStandard(std::string_view format, char& letter, int& precision) {
  if (format.empty() || !std::isalpha(static_cast<unsigned char>(format[0]))) return false;
  for (size_t i = 1; i < format.size(); ++i)
    if (format[i] < '0' || format[i] > '9') return false;
  // The outputs are set only once the shape is known to be a letter plus digits; on false the
  // caller must not read them.
  letter = format[0];
  precision = -1;
  if (format.size() > 1) {
    // Leaves at most four digits, so stoi can't overflow. Leading zeros count too: "F00002" is
    // refused.
    if (format.size() > 5)
      throw FormatError("precision of \"" + std::string(format) + "\" is too large");
    precision = std::stoi(std::string(format.substr(1)));
    if (precision > kMaxPrecision)
      throw FormatError("precision of \"" + std::string(format) + "\" is too large");
  }
  return true;
}

std::string FormatNumber(const Number& n, std::string_view format) {
  // Must come before any digit work, since FixedDigits relies on finding a point in the printed
  // number and "inf" or "nan" has none.
  if (!n.is_integer && !std::isfinite(n.real)) {
    if (std::isnan(n.real)) return "NaN";
    return n.negative ? "-Infinity" : "Infinity";
  }
  if (format.empty()) return StandardFormat(n, 'G', -1);
  char letter;
  int precision;
  if (IsStandard(format, letter, precision)) return StandardFormat(n, letter, precision);
  return CustomFormat(n, format);
}

}  // namespace

std::string FormatArg::Format(std::string_view format) const {
  Number n;
  if (const auto* s = std::get_if<std::string>(&value_)) return *s;
  if (const auto* b = std::get_if<bool>(&value_)) return *b ? "True" : "False";
  if (const auto* i = std::get_if<Int>(&value_)) {
    n.negative = i->v < 0;
    n.twos_complement = static_cast<uint64_t>(i->v);
    // Unsigned subtraction gives the right magnitude even for the lowest int64_t, whose negation
    // would overflow as a signed value.
    n.integer = n.negative ? 0 - n.twos_complement : n.twos_complement;
    n.bits = i->bits;
  } else if (const auto* u = std::get_if<UInt>(&value_)) {
    n.integer = u->v;
    n.twos_complement = u->v;
  } else {
    const float* f = std::get_if<float>(&value_);
    // Widening a float is exact, and the `single` flag lets GeneralText narrow it again to find
    // the float's own shortest digits.
    double d = f ? static_cast<double>(*f) : std::get<double>(value_);
    n.single = f != nullptr;
    n.is_integer = false;
    // Negative zero is treated as plain zero.
    n.negative = std::signbit(d) && d != 0;
    n.real = std::fabs(d);
  }
  return FormatNumber(n, format);
}

std::string TurnLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  // `start` marks the first character not yet copied. A backslash without an n after it stays in
  // that pending run and is copied with it later.
  for (size_t at = text.find('\\'); at != std::string_view::npos; at = text.find('\\', at + 1)) {
    if (at + 1 < text.size() && text[at + 1] == 'n') {
      out.append(text, start, at - start);
      out += '\n';
      start = at + 2;
      ++at;
    }
  }
  out.append(text, start);
  return out;
}

std::string CompositeFormat(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  // Builds the error and leaves the throw to the caller; `at` is a byte offset counted from zero.
  auto fail = [&](const std::string& why, size_t at) -> FormatError {
    return FormatError("bad format \"" + std::string(format) + "\" at " + std::to_string(at) +
                       ": " + why);
  };
  size_t i = 0;
  const size_t n = format.size();
  while (i < n) {
    char c = format[i];
    if (c == '}') {
      if (i + 1 < n && format[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      throw fail("a closing brace without its placeholder (write }} for one brace)", i);
    }
    if (c != '{') {
      size_t next = i + 1;
      while (next < n && format[next] != '{' && format[next] != '}') ++next;
      out.append(format, i, next - i);
      i = next;
      continue;
    }
    // Doubled braces are consumed in pairs from the left, so "{{0}}" prints "{0}" and looks up no
    // argument.
    if (i + 1 < n && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    size_t start = i++;
    auto skip_spaces = [&] {
      while (i < n && format[i] == ' ') ++i;
    };
    // The index must touch the brace: "{ 0}" is refused, while spaces after the index are skipped.
    if (i >= n || format[i] < '0' || format[i] > '9')
      throw fail("an opening brace without an argument index (write {{ for one brace)", start);
    long index = 0;
    while (i < n && format[i] >= '0' && format[i] <= '9') {
      index = index * 10 + (format[i++] - '0');
      // Checked after each digit, so the number can't overflow however long the run of digits is.
      if (index >= kMaxIndex) throw fail("argument index too large", start);
    }
    skip_spaces();
    long width = 0;
    bool left = false;
    if (i < n && format[i] == ',') {
      ++i;
      skip_spaces();
      if (i < n && format[i] == '-') left = true, ++i;
      if (i >= n || format[i] < '0' || format[i] > '9')
        throw fail("an alignment needs digits after the comma", start);
      while (i < n && format[i] >= '0' && format[i] <= '9') {
        width = width * 10 + (format[i++] - '0');
        if (width >= kMaxAlignment) throw fail("alignment too large", start);
      }
      skip_spaces();
    }
    std::string_view spec;
    if (i < n && format[i] == ':') {
      size_t spec_start = ++i;
      // The format ends at the first closing brace, and a doubled one is no escape here: "{0:0}}"
      // closes the placeholder and then fails on the stray brace.
      while (i < n && format[i] != '}') {
        if (format[i] == '{') throw fail("a brace inside a format", i);
        ++i;
      }
      spec = format.substr(spec_start, i - spec_start);
    }
    // Catches both a text that ends early and leftover characters, as in "{0x}".
    if (i >= n || format[i] != '}') throw fail("a placeholder that is not closed", start);
    ++i;
    // Arguments that no placeholder names are ignored; a missing one is an error.
    if (static_cast<size_t>(index) >= args.size()) {
      throw fail("placeholder {" + std::to_string(index) + "} but " + std::to_string(args.size()) +
                     " argument(s)",
                 start);
    }
    std::string text = args[static_cast<size_t>(index)].Format(spec);
    // Comparing before subtracting keeps the unsigned difference from wrapping when the text is
    // wider than the field; such text is written whole.
    size_t pad =
        static_cast<size_t>(width) > text.size() ? static_cast<size_t>(width) - text.size() : 0;
    if (!left) out.append(pad, ' ');
    out += text;
    if (left) out.append(pad, ' ');
  }
  return out;
}

}  // namespace g::txt
