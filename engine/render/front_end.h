// The desktop front-end, the one header the app includes for it: an SDL2 window with an OpenGL
// 3.3 core context, the renderer that draws the engine's scene and UI into it, the keyboard and
// mouse in place of touches and tilt, text shaping for the UI's measuring, and the screen capture
// that reads the rendered frame back.
//
// A frame in the window: PollEvents (input for the coming frame), Engine::Frame (which renders in
// its render step, so captures waiting for the end of the frame see the finished picture), then
// Present.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/input_mapper.h"

namespace engine {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool hidden = false;  // benchmarks and tests that need no window on the screen
  std::string title = "Harlowmead";
};

// There is no display to open a window on; the program can run headless instead.
class DisplayUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A display is there but cannot give what the renderer needs (OpenGL 3.3 core, a window).
class GraphicsUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Why no window can be opened, or "" when a display seems to be there: neither DISPLAY nor
// WAYLAND_DISPLAY is set and SDL_VIDEODRIVER names no driver of its own.
std::string MissingDisplayReason();

class FrontEnd {
 public:
  // Opens the window on the engine and puts the renderer, the shaping text measurer and the
  // screen capture in place. Throws DisplayUnavailable or GraphicsUnavailable.
  static std::unique_ptr<FrontEnd> Open(Engine& engine, const WindowOptions& options);
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  // Reads the window's events into the engine's input for a frame that is `dt_s` seconds after
  // the last one. False once the window has been closed.
  bool PollEvents(double dt_s);
  // Shows the latest rendered frame.
  void Present();

  // Whether Present waits for the display's refresh.
  bool vsync() const { return vsync_; }
  // The display's refresh rate, 60 when it does not say.
  int refresh_hz() const { return refresh_hz_; }
  // "OpenGL <version> (<renderer>)".
  const std::string& gl_description() const { return gl_description_; }
  GlRenderer& renderer() { return *renderer_; }
  SteeringWheel& wheel() { return wheel_; }
  InputMapper& input() { return mapper_; }

 private:
  struct Sdl;
  explicit FrontEnd(Engine& engine);
  void SyncScreenSize();
  void PlaceWheel();

  Engine& engine_;
  std::unique_ptr<Sdl> sdl_;
  std::shared_ptr<TextShaper> shaper_;
  std::unique_ptr<GlRenderer> renderer_;
  SteeringWheel wheel_;
  InputMapper mapper_;
  bool vsync_ = false;
  int refresh_hz_ = 60;
  std::string gl_description_;
  bool minimized_ = false;
};

}  // namespace engine
