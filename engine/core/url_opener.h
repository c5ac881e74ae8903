// Hands addresses to the system: a browser, the store app.
#pragma once

#include <string>
#include <vector>

namespace engine {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void Open(const std::string& url) = 0;
};

// Spawns `xdg-open` with the address as its one argument; no shell sees it.
class SystemUrlOpener : public UrlOpener {
 public:
  void Open(const std::string& url) override;
};

// Keeps every address instead of opening it (tests, headless runs).
class RecordingUrlOpener : public UrlOpener {
 public:
  void Open(const std::string& url) override { urls_.push_back(url); }
  const std::vector<std::string>& urls() const { return urls_; }
  void Clear() { urls_.clear(); }

 private:
  std::vector<std::string> urls_;
};

}  // namespace engine
