// A virtual X display for the window tests: Xvfb started on a display number it picks itself
// (-displayfd), so tests running side by side never race for one.
#pragma once

#include <string>

namespace engine::testing {

class Xvfb {
 public:
  Xvfb() = default;
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  ~Xvfb();

  // Starts the server with one 1280x720x24 screen. False, with the reason, when Xvfb is not
  // installed or does not come up.
  bool Start(std::string* why_not);
  // ":N", for DISPLAY.
  const std::string& display() const { return display_; }

 private:
  int pid_ = -1;
  std::string display_;
};

// The full path of a program found on PATH, or "".
std::string FindOnPath(const std::string& program);

}  // namespace engine::testing
