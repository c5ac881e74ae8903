// Scripted runs: one command a line, driving the game (headless or in the window) and checking
// what it shows.
//
//   # comments and blank lines are skipped
//   wait 2.5                 seconds of real time, in frames of the fixed step
//   frames 10
//   tap bolum1               press and release the active button on object "bolum1"
//   key Escape
//   drive 1 0.2 [0]          throttle, steer and brake until changed
//   autopilot on|off
//   teleport Truck finish    put object Truck at object finish's position
//   expect scene 1 | expect active NAME | expect inactive NAME | expect text NAME "TEXT"
//   expect pref KEY VALUE | expect nopref KEY
//   dump prefs               every preference as key=type:value, sorted by key
//   quality 0|1|2            the graphics quality level
//   screenshot FILE          the latest rendered frame as a PNG file (black when headless)
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace app {

struct ScriptFailure {
  int line = 0;  // 1-based; 0 when the script ran to its end
  std::string reason;
  bool interrupted = false;  // stopped on the user's request, not by the script
  bool ok() const { return line == 0; }
};

// What a script needs beyond the engine core: pressing a button and reading a label.
struct ScriptUi {
  // Presses and releases the button on the named object; returns an error text, or "" on success.
  std::function<std::string(engine::Engine&, const std::string& name)> tap;
  // The text shown by the label on the named object; false when there is none.
  std::function<bool(engine::Engine&, const std::string& name, std::string* text)> read_text;
  // Runs one frame of `dt` seconds; without it the engine's frame alone (headless). The window
  // reads its events before the frame and shows the picture after it.
  std::function<void(engine::Engine&, double dt)> frame;
  // True once the user has asked the run to stop (Ctrl+C, SIGTERM): no further frame runs.
  std::function<bool()> interrupted;
};

class ScriptRunner {
 public:
  ScriptRunner(engine::Engine& engine, double dt, ScriptUi ui, std::ostream& out);
  // Runs the commands in order; stops at the first failed expectation or bad command.
  ScriptFailure Run(const std::vector<std::string>& lines);

 private:
  std::string Execute(const std::vector<std::string>& words);
  std::string Expect(const std::vector<std::string>& words);
  std::string Screenshot(const std::string& path);
  void Frames(long n);
  bool Interrupted() const { return ui_.interrupted && ui_.interrupted(); }

  engine::Engine& engine_;
  double dt_;
  ScriptUi ui_;
  std::ostream& out_;
};

// The lines of a script file; nullopt, with `error` saying why, when it is not a regular file of
// a sensible size or cannot be read.
std::optional<std::vector<std::string>> ReadScript(const std::string& path, std::string* error);

// Splits a line into words; a double-quoted word may hold spaces and \" escapes.
std::vector<std::string> SplitWords(const std::string& line, std::string* error);

}  // namespace app
