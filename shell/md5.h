// MD5 digests as 32 lower-case hexadecimal digits: the saved values' digests and the score
// upload's hash.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class MD5 {
 public:
  // The MD5 (RFC 1321) of the text's UTF-8 bytes.
  static std::string MD5Sum(std::string_view text);
  static std::string MD5Sum(std::span<const uint8_t> bytes);
  // The mirror digest: MD5Sum of the text, the text reversed and a fixed suffix (a setting);
  // nullopt for no text.
  static std::optional<std::string> MD5Encode(std::optional<std::string_view> text);

 private:
  // The text's 16-bit units in reverse order, back in UTF-8.
  static std::string Reverse(std::string_view text);
};

// The in-house framework's twin of MD5: the same operations, the same suffix.
class QoMD5 {
 public:
  static std::string MD5Sum(std::string_view text);
  static std::string MD5Sum(std::span<const uint8_t> bytes);
  static std::optional<std::string> MD5Encode(std::optional<std::string_view> text);

 private:
  static std::string Reverse(std::string_view text);
};
