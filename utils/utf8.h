// Decoding of UTF-8 bytes into text, as a decoder that never fails does it.
#pragma once

#include <string>

namespace g::utils {

// The text of `bytes` with every ill-formed sequence (each maximal subpart, as Unicode counts
// them) replaced by U+FFFD. Valid input comes back unchanged and is not copied.
std::string DecodeUtf8(std::string bytes);

}  // namespace g::utils
