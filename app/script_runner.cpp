/*
 * Plays a script against the engine, one command a line, and stops at the first one that fails.
 * Run splits each line with SplitWords and passes the words to Execute, which changes the engine's
 * input or objects, advances time through Frames, or hands over to Expect and Screenshot. These
 * steps report by text: an empty string is success, anything else is the reason, to which Run adds
 * the line number. Input set by drive or autopilot stays in the engine between commands, so it
 * acts on the frames that later commands run.
 */
#include "app/script_runner.h"

#include <stb/stb_image_write.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>

#include "engine/core/file_read.h"
#include "engine/core/screen_capture.h"
#include "engine/prefs/prefs.h"

namespace app {
namespace {

// The most frames one command runs: the largest count a double holds exactly, far beyond any
// real run, so that no count is rounded or overflows on its way to the frame loop.
constexpr double kMaxFrames = 9007199254740992.0;  // 2^53
// Must spell the same number as kMaxFrames, since the error messages quote it as the limit.
constexpr const char* kMaxFramesText = "9007199254740992";
// Scripts are a few hundred lines; a bigger file is not one.
constexpr size_t kMaxScriptBytes = 16 << 20;

bool ParseDouble(const std::string& text, double* out) {
  char* end = nullptr;
  *out = std::strtod(text.c_str(), &end);
  // isfinite turns away "inf", "nan" and overflows such as "1e999", so callers can rely on plain
  // range comparisons. The output is written even when the result is false.
  return !text.empty() && *end == '\0' && std::isfinite(*out);
}

std::string PrefValueText(const engine::PrefValue& v) {
  std::string formatted = engine::FormatPref("", v);  // "=type:value"
  // Cuts at the first colon, the one after the type, so a value that holds colons itself stays
  // whole.
  return formatted.substr(formatted.find(':') + 1);
}

// Writes `bytes` to `path`, reporting a short write or a failed close (a full disk).
std::string WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return std::strerror(errno);
  // The flush forces buffered bytes out here, so that a full disk shows up as a write error with
  // its errno.
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
  // Saved before fclose, which may change errno. The file is closed even after a failed write, so
  // the handle is not leaked.
  const int write_errno = errno;
  const bool closed = std::fclose(f) == 0;
  if (written && closed) return "";
  return std::strerror(written ? errno : write_errno);
}

}  // namespace

std::optional<std::vector<std::string>> ReadScript(const std::string& path, std::string* error) {
  std::optional<std::string> text = engine::ReadRegularFile(path, kMaxScriptBytes, error);
  if (!text) return std::nullopt;
  std::vector<std::string> lines;
  std::istringstream in(*text);
  // Blank lines are kept, so that an index plus one is the line number in the file. A carriage
  // return also stays and is removed by Run.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Leaves error untouched on success, so the caller must pass an empty string to tell the two
// outcomes apart.
std::vector<std::string> SplitWords(const std::string& line, std::string* error) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::string word;
    // A quote has a meaning only at the start of a word; in a"b it is an ordinary character.
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        // A backslash inside quotes takes the next character literally, which allows both \" and
        // \\.
        if (c == '\\' && i < line.size()) {
          word += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          word += c;
        }
      }
      if (!closed) {
        *error = "a quoted text is not closed";
        return {};
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
    }
    // Also reached for "", which gives an empty word; a script can thus expect a label with no
    // text.
    words.push_back(word);
  }
  return words;
}

// The engine and the output stream are held by reference and must outlive the runner. dt must be
// above 0, because wait divides by it.
ScriptRunner::ScriptRunner(engine::Engine& engine, double dt, ScriptUi ui, std::ostream& out)
    : engine_(engine), dt_(dt), ui_(std::move(ui)), out_(out) {}

ScriptFailure ScriptRunner::Run(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    // Skipping blank lines also ensures that the list passed to Execute has at least one word.
    if (first == std::string::npos || line[first] == '#') continue;
    std::string error;
    std::vector<std::string> words = SplitWords(line, &error);
    if (error.empty()) error = Execute(words);
    // Asked before the error is looked at: an interrupt can cut a command's frames short, and a
    // failure in that same command is then reported as the interruption.
    if (Interrupted()) return {static_cast<int>(i) + 1, "interrupted", true};
    if (!error.empty()) return {static_cast<int>(i) + 1, error};
  }
  return {};
}

void ScriptRunner::Frames(long n) {
  // Both stop conditions are tested before each frame. After a quit request this returns early
  // without an error, and Run still goes on to the next line.
  for (long i = 0; i < n && !engine_.quit_requested() && !Interrupted(); ++i) {
    if (ui_.frame)
      ui_.frame(engine_, dt_);
    else
      engine_.Frame(dt_);
  }
}

// Needs at least one word, as it reads w[0] at once.
std::string ScriptRunner::Execute(const std::vector<std::string>& w) {
  const std::string& cmd = w[0];
  // The limits count the command word too: need(2, 2) means exactly one argument.
  auto need = [&](size_t min, size_t max, const char* usage) -> std::string {
    if (w.size() < min || w.size() > max) return std::string("usage: ") + usage;
    return "";
  };
  engine::InputState& input = engine_.input();
  if (cmd == "wait") {
    if (auto e = need(2, 2, "wait SECONDS"); !e.empty()) return e;
    double s;
    if (!ParseDouble(w[1], &s) || s < 0) return "wait needs seconds of 0 or more";
    // Checked before lround, whose result is unspecified when the value does not fit a long.
    if (s / dt_ > kMaxFrames)
      return "wait: " + w[1] + " seconds is too long (a command runs at most " + kMaxFramesText +
             " frames)";
    // Rounds to the nearest frame: at 1/60 a wait of 2.5 runs 150 frames, and one of 0.001 runs
    // none.
    Frames(std::lround(s / dt_));
  } else if (cmd == "frames") {
    if (auto e = need(2, 2, "frames N"); !e.empty()) return e;
    double n;
    if (!ParseDouble(w[1], &n) || n < 0 || n != std::floor(n) || n > kMaxFrames)
      return std::string("frames needs a whole number from 0 to ") + kMaxFramesText;
    Frames(static_cast<long>(n));
  } else if (cmd == "tap") {
    if (auto e = need(2, 2, "tap NAME"); !e.empty()) return e;
    if (!ui_.tap) return "tap: this build has no UI";
    std::string error = ui_.tap(engine_, w[1]);
    if (!error.empty()) return error;
    Frames(1);
  } else if (cmd == "key") {
    if (auto e = need(2, 2, "key KEY"); !e.empty()) return e;
    engine::Key key = engine::KeyFromName(w[1]);
    if (key == engine::Key::kNone) return "unknown key \"" + w[1] + "\"";
    input.PressKey(key);
    // The key is held for this one frame and released before the next command starts.
    Frames(1);
    input.ReleaseKey(key);
  } else if (cmd == "drive") {
    if (auto e = need(3, 4, "drive THROTTLE STEER [BRAKE]"); !e.empty()) return e;
    // Brake starts at 0, so a drive command without a third number releases a brake set earlier.
    double throttle, steer, brake = 0;
    if (!ParseDouble(w[1], &throttle) || !ParseDouble(w[2], &steer) ||
        (w.size() == 4 && !ParseDouble(w[3], &brake)))
      return "drive needs numbers";
    if (throttle < 0 || throttle > 1 || steer < -1 || steer > 1 || brake < 0 || brake > 1)
      return "drive: throttle and brake go from 0 to 1, steer from -1 to 1";
    input.throttle = static_cast<float>(throttle);
    input.steer = static_cast<float>(steer);
    // No frame runs here; the new values wait for the next command that runs frames.
    input.brake = static_cast<float>(brake);
  } else if (cmd == "autopilot") {
    if (auto e = need(2, 2, "autopilot on|off"); !e.empty()) return e;
    if (w[1] != "on" && w[1] != "off") return "usage: autopilot on|off";
    input.autopilot = w[1] == "on";
  } else if (cmd == "teleport") {
    if (auto e = need(3, 3, "teleport NAME TARGET"); !e.empty()) return e;
    // Both names are looked up and checked before anything moves.
    engine::SceneObject* o = engine_.FindAnyByName(w[1]);
    engine::SceneObject* target = engine_.FindAnyByName(w[2]);
    if (!o) return "no object named \"" + w[1] + "\"";
    if (!target) return "no object named \"" + w[2] + "\"";
    o->transform().SetPosition(target->transform().position());
  } else if (cmd == "expect") {
    return Expect(w);
  } else if (cmd == "dump") {
    if (w.size() != 2 || w[1] != "prefs") return "usage: dump prefs";
    for (const auto& [key, value] : engine::Prefs::store().values())
      out_ << engine::FormatPref(key, value) << "\n";
  } else if (cmd == "quality") {
    if (auto e = need(2, 2, "quality 0|1|2"); !e.empty()) return e;
    if (w[1] != "0" && w[1] != "1" && w[1] != "2") return "usage: quality 0|1|2";
    // The check above leaves a single digit, so subtracting '0' gives 0, 1 or 2.
    engine_.SetQualityLevel(w[1][0] - '0');
  } else if (cmd == "screenshot") {
    if (auto e = need(2, 2, "screenshot FILE"); !e.empty()) return e;
    return Screenshot(w[1]);
  } else {
    return "unknown command \"" + cmd + "\"";
  }
  return "";
}

std::string ScriptRunner::Screenshot(const std::string& path) {
  const int w = engine_.screen_width(), h = engine_.screen_height();
  engine::ScreenPixels shot = engine_.screen_capture().ReadPixels(0, 0, w, h);
  if (shot.width <= 0 || shot.height <= 0) return "screenshot: the screen has no pixels";
  std::string png;
  // Captures nothing, because stb takes a plain function pointer; the string travels as the
  // context. It appends, since the encoder may deliver the data in pieces.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
  };
  // Three bytes a pixel with no padding between rows, hence a stride of width * 3. Encoding into
  // memory leaves the disk to WriteFile, which can name the cause of a failure.
  if (!stbi_write_png_to_func(append, &png, shot.width, shot.height, 3, shot.rgb.data(),
                              shot.width * 3))
    return "screenshot: cannot encode the picture";
  if (std::string error = WriteFile(path, png); !error.empty())
    return "screenshot: cannot write " + path + ": " + error;
  out_ << "screenshot " << path << " " << shot.width << "x" << shot.height << "\n";
  return "";
}

std::string ScriptRunner::Expect(const std::vector<std::string>& w) {
  if (w.size() < 3) return "usage: expect scene|active|inactive|text|pref|nopref ...";
  const std::string& what = w[1];
  if (what == "scene") {
    const auto& scene = engine_.active_scene();
    // Either the name or the build index may match, so "1" fits the scene with index 1 as well as
    // one named "1".
    if (scene.name != w[2] && std::to_string(scene.build_index) != w[2])
      return "expected scene " + w[2] + ", the scene is \"" + scene.name + "\"";
  } else if (what == "active" || what == "inactive") {
    engine::SceneObject* o = engine_.FindAnyByName(w[2]);
    if (!o) return "no object named \"" + w[2] + "\"";
    bool active = o->active_in_hierarchy();
    // For "inactive" the right side is false, so one comparison serves both expectations.
    if (active != (what == "active"))
      return "expected " + w[2] + " to be " + what + ", it is " + (active ? "active" : "inactive");
  } else if (what == "text") {
    if (w.size() != 4) return "usage: expect text NAME \"TEXT\"";
    if (!ui_.read_text) return "expect text: this build has no UI";
    std::string text;
    if (!ui_.read_text(engine_, w[2], &text)) return "no label on an object named \"" + w[2] + "\"";
    if (text != w[3])
      return "expected " + w[2] + " to show \"" + w[3] + "\", it shows \"" + text + "\"";
  } else if (what == "pref") {
    if (w.size() != 4) return "usage: expect pref KEY VALUE";
    const auto& values = engine::Prefs::store().values();
    auto it = values.find(w[2]);
    if (it == values.end()) return "expected pref " + w[2] + " = " + w[3] + ", it is absent";
    std::string actual = PrefValueText(it->second);
    // Compared as text, not as numbers: a pref that prints as 1 does not match an expected 1.0.
    if (actual != w[3]) return "expected pref " + w[2] + " = " + w[3] + ", it is " + actual;
  } else if (what == "nopref") {
    if (w.size() != 3) return "usage: expect nopref KEY";
    if (engine::Prefs::HasKey(w[2])) return "expected no pref " + w[2] + ", it is set";
  } else {
    return "unknown expectation \"" + what + "\"";
  }
  return "";
}

}  // namespace app
