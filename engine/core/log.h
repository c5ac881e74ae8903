// The platform log: plain text lines to stderr, a log file and any test capture.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Log {
 public:
  // Writes one line. Safe from any thread.
  static void Line(std::string_view text);

  using Sink = std::function<void(std::string_view)>;
  // Adds a receiver of every line; returns its id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // Whether lines also go to stderr (on by default; tests turn it off).
  static void SetEcho(bool echo);
  // Appends every line to this file as well (empty: no file).
  static void SetFile(const std::string& path);
};

}  // namespace engine
