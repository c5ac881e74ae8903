// Decoding of UTF-8 bytes into text, as a decoder that never fails does it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace g::utils {

// The text of `bytes` with every ill-formed sequence (each maximal subpart, as Unicode counts
// them) replaced by U+FFFD. Valid input comes back unchanged and is not copied.
std::string DecodeUtf8(std::string bytes);

// The length of the longest well-formed prefix of `bytes`: its size when all of it is valid.
size_t ValidUtf8Prefix(std::string_view bytes);

}  // namespace g::utils
