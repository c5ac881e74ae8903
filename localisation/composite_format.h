// Composite formatting of localised texts: "{0}", "{1,5}", "{0,-5}", "{0:D3}", "{{" and "}}".
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace g::txt {

// A placeholder without its argument, a stray brace, or a format the argument cannot take.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One argument of a lookup: a text, an integer, a floating-point number or a bool.
class FormatArg {
 public:
  FormatArg(std::string text) : value_(std::move(text)) {}
  FormatArg(std::string_view text) : value_(std::string(text)) {}
  FormatArg(const char* text) : value_(std::string(text)) {}
  FormatArg(char c) : value_(std::string(1, c)) {}
  FormatArg(bool b) : value_(b) {}
  template <class T>
  requires(std::is_integral_v<T>&& std::is_signed_v<T> && !std::is_same_v<T, char>) FormatArg(T v)
      : value_(Int{static_cast<int64_t>(v), static_cast<int>(sizeof(T) * 8)}) {}
  template <class T>
  requires(std::is_integral_v<T>&& std::is_unsigned_v<T> && !std::is_same_v<T, bool> &&
           !std::is_same_v<T, char>) FormatArg(T v)
      : value_(UInt{static_cast<uint64_t>(v)}) {}
  FormatArg(double d) : value_(d) {}
  // A float keeps its type: its text is the shortest one that reads back as the same float.
  FormatArg(float f) : value_(f) {}

  // The argument's text under `format` (the part after the colon; empty for none). A text or a
  // bool ignores the format. Numbers take the standard formats D, X, N, F, E and G with an
  // optional precision, or a pattern of 0, #, "," and "." with literal text around it.
  std::string Format(std::string_view format) const;

 private:
  struct Int {
    int64_t v;
    int bits;  // the width of the caller's type, for hexadecimal of negative values
  };
  struct UInt {
    uint64_t v;
  };
  std::variant<std::string, bool, Int, UInt, double, float> value_;
};

// `text` with every backslash-n pair turned into a line break, in one pass from the left: the
// escape of the stored texts.
std::string TurnLineBreaks(std::string_view text);

// `format` with each placeholder replaced by its argument's text. Throws FormatError.
std::string CompositeFormat(std::string_view format, std::span<const FormatArg> args);

}  // namespace g::txt
