// Text conversions the shell shares: the URL escaping of query values, Base64 and the number
// parsing of default preferences.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace shell {

// Text that is not in the expected form (Base64, a number). The message names the fault.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The escaping of a query value, byte by byte over the UTF-8 bytes: a space becomes "+"; bytes
// below 32 or above 126 and the 25 reserved characters @&;:<>=?"'/\!#%+$,{}|^[]` become "%"
// and two lower-case hexadecimal digits; every other byte stays.
std::string EscapeURL(std::string_view text);

// Standard Base64 (RFC 4648 alphabet, "=" padding) of the bytes.
std::string Base64Encode(std::string_view bytes);
// The bytes of canonical Base64. Anything else (a character outside the alphabet, whitespace, a
// length that is not a multiple of 4, misplaced padding, non-zero bits before the padding)
// throws FormatError; nothing is skipped.
std::string Base64Decode(std::string_view text);

// A decimal 32-bit integer with an optional sign and surrounding whitespace; else FormatError.
int32_t ParseInt32(std::string_view text);
// A decimal single-precision number with an optional sign and surrounding whitespace; else
// FormatError.
float ParseFloat(std::string_view text);

}  // namespace shell
