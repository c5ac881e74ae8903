/*
 * Runs an engine under a test's control, with time moving only when a step method calls Frame. The
 * constructor resets the process-wide state before it builds the engine, and the destructor takes
 * things down in reverse.
 */
#include "engine/testing/host.h"

#include <unistd.h>

#include <atomic>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/static_reset.h"

namespace engine::testing {

std::filesystem::path MakeTempDir(const std::string& prefix) {
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             (prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // Process ids are reused, so a directory of the same name may remain from an earlier process.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

Host::Host(HostOptions options) : options_(std::move(options)) {
  ResetStatics();
  Settings::Reset();
  Log::SetEcho(std::getenv("HM_TEST_LOG") != nullptr);
  // Added before the engine exists, so lines logged during its construction are captured too.
  sink_ = Log::AddSink([this](std::string_view line) { log_lines_.emplace_back(line); });
  if (options_.data_dir.empty()) {
    data_dir_ = MakeTempDir();
    owns_data_dir_ = true;
  } else {
    data_dir_ = options_.data_dir;
  }
  EngineConfig config;
  config.data_dir = data_dir_;
  config.random_seed = options_.random_seed;
  config.screen_width = options_.screen_width;
  config.screen_height = options_.screen_height;
  engine_ = std::make_unique<Engine>(config);
  auto urls = std::make_unique<RecordingUrlOpener>();
  // The engine takes ownership below; this pointer is valid only while the engine keeps the
  // opener.
  urls_ = urls.get();
  engine_->SetUrlOpener(std::move(urls));
  if (options_.register_scenes) options_.register_scenes(*engine_);
}

Host::~Host() {
  // The engine goes while the sink still listens, and the sink, which captures `this`, before the
  // log lines do.
  engine_.reset();
  Log::RemoveSink(sink_);
  if (owns_data_dir_) {
    std::error_code ec;
    std::filesystem::remove_all(data_dir_, ec);
  }
}

void Host::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Frame(options_.dt);
}

void Host::StepSeconds(double seconds) {
  // The small margin keeps rounding in the summed time from costing an extra frame.
  double end = engine_->realtime() + seconds - 1e-9;
  while (engine_->realtime() < end) engine_->Frame(options_.dt);
}

bool Host::StepUntil(const std::function<bool()>& done, double max_seconds) {
  double end = engine_->realtime() + max_seconds;
  // Checked before the first frame, so a condition that already holds runs none.
  while (!done()) {
    if (engine_->realtime() >= end) return false;
    engine_->Frame(options_.dt);
  }
  return true;
}

bool Host::HasLogLine(std::string_view text) const {
  for (const auto& l : log_lines_)
    if (l == text) return true;
  return false;
}

}  // namespace engine::testing
