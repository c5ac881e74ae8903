// Packed resources of the build ("loc/loc_en"), by name, as raw bytes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace engine {

class ResourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Resources {
  // The bytes of the named resource, from the build's resource folder or else the assets.
  // Throws ResourceError when it is missing or the name climbs out of those folders.
  static std::vector<uint8_t> Load(std::string_view name);
};

}  // namespace engine
