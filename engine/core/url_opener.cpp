/*
 * Starts xdg-open for an address without waiting for it, and collects finished children on later
 * calls.
 */
#include "engine/core/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

extern char** environ;

namespace engine {

void SystemUrlOpener::Open(const std::string& url) {
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  // posix_spawnp returns the error number itself, so the message uses rc, not errno.
  if (rc != 0) {
    Log::Line("Could not open " + url + ": xdg-open: " + std::strerror(rc) +
              " (install xdg-utils to open links)");
    return;
  }
  // Openers exit quickly; reap the ones that have, without blocking the frame.
  static std::vector<pid_t> children;
  children.push_back(pid);
  // waitpid gives 0 while a child still runs; a reaped pid or an error drops the entry.
  std::erase_if(children, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
}

}  // namespace engine
