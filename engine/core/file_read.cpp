#include "engine/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, size_t max_bytes,
                                           std::string* error) {
  // Non-blocking, so that opening a FIFO returns at once; the type is checked on what was opened,
  // not on the name, which might change in between.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    *error = std::string("cannot be read: ") + std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  std::optional<std::string> bytes;
  if (fstat(fd, &st) != 0) {
    *error = std::string("cannot be read: ") + std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    *error = "is a directory";
  } else if (!S_ISREG(st.st_mode)) {
    *error = "is not a regular file";
  } else if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
    *error = "is larger than " + std::to_string(max_bytes) + " bytes";
  } else {
    // The file may grow while it is read, so the bound holds for what is read, not the size.
    std::string data(static_cast<size_t>(st.st_size) + 1, '\0');
    size_t got = 0;
    for (;;) {
      if (got == data.size() && got > max_bytes) {
        *error = "is larger than " + std::to_string(max_bytes) + " bytes";
        break;
      }
      if (got == data.size()) data.resize(std::min(data.size() * 2, max_bytes + 1));
      const ssize_t n = read(fd, data.data() + got, data.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        *error = std::string("cannot be read: ") + std::strerror(errno);
        break;
      }
      if (n == 0) {
        data.resize(got);
        bytes = std::move(data);
        break;
      }
      got += static_cast<size_t>(n);
    }
  }
  close(fd);
  return bytes;
}

}  // namespace engine
