// Reading a whole file that something outside the program named (settings, the command line):
// only a regular file, and only up to a size bound, so that a name such as /dev/zero or a FIFO
// neither reads without end nor blocks.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The bytes of `path`, or nullopt with `error` saying why ("is a directory", "is larger than
// 1048576 bytes", "cannot be read: No such file or directory").
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, size_t max_bytes,
                                           std::string* error);

}  // namespace engine
