/*
 * Fans each log line out to stderr, an optional file and the registered sinks, in that order, with
 * one mutex guarding the shared state so that lines logged from different threads don't mix.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int next_id = 1;
  bool echo = true;
  std::FILE* file = nullptr;
};

LogState& State() {
  // Built on first use, so logging also works while other globals are still being initialised.
  static LogState state;
  return state;
}

}  // namespace

void Log::Line(std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.echo) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (s.file) {
    std::fwrite(text.data(), 1, text.size(), s.file);
    std::fputc('\n', s.file);
    std::fflush(s.file);
  }
  // Sinks run with the mutex held, so a sink must not call back into Log.
  for (auto& [id, sink] : s.sinks) sink(text);
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.emplace_back(s.next_id, std::move(sink));
  return s.next_id++;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetEcho(bool echo) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = echo;
}

void Log::SetFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  // A failed open leaves null, which Line skips.
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

}  // namespace engine
