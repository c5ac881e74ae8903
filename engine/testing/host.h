// A fresh engine for one test: a temporary data directory, fixed frame steps, captured log lines,
// recorded URLs, and the game's process-wide statics reset as in a new process.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/url_opener.h"

namespace engine::testing {

struct HostOptions {
  double dt = 1.0 / 60.0;
  uint64_t random_seed = 12345;
  int screen_width = 1280;
  int screen_height = 720;
  // Keeps the data directory of an earlier host (a "second launch").
  std::filesystem::path data_dir;
  // Registers the scenes the test loads.
  std::function<void(Engine&)> register_scenes;
};

class Host {
 public:
  explicit Host(HostOptions options = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  Engine& engine() { return *engine_; }
  // Builds the scene at once (its start steps run in the next frame).
  void LoadScene(int build_index) { engine_->LoadSceneNow(build_index); }
  // Runs `frames` frames of the fixed step.
  void Step(int frames = 1);
  // Runs frames until `seconds` of real time have passed.
  void StepSeconds(double seconds);
  // Runs frames until `done` holds or `max_seconds` of real time have passed; returns `done()`.
  bool StepUntil(const std::function<bool()>& done, double max_seconds);
  double dt() const { return options_.dt; }

  const std::vector<std::string>& log_lines() const { return log_lines_; }
  bool HasLogLine(std::string_view text) const;
  void ClearLog() { log_lines_.clear(); }
  const std::vector<std::string>& opened_urls() const { return urls_->urls(); }
  const std::filesystem::path& data_dir() const { return data_dir_; }

 private:
  HostOptions options_;
  std::filesystem::path data_dir_;
  bool owns_data_dir_ = false;
  std::vector<std::string> log_lines_;
  int sink_ = 0;
  RecordingUrlOpener* urls_ = nullptr;
  std::unique_ptr<Engine> engine_;
};

// A new empty directory under the system's temporary folder.
std::filesystem::path MakeTempDir(const std::string& prefix = "hm-test");

}  // namespace engine::testing
