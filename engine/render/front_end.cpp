/*
 * Opens an SDL window with an OpenGL 3.3 core context and joins it to the engine. Open builds the
 * window, context and renderer in that order and throws if one cannot be had. The engine's render
 * step then reaches the renderer through a callback in RenderStage, and Present copies the
 * finished picture to the window. PollEvents turns SDL events into mapper calls in drawable
 * pixels, places the steering wheel and advances the mapper. The destructor unhooks the engine
 * before it frees the renderer, the context and the window.
 */
#include "engine/render/front_end.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <thread>

#include "engine/core/log.h"
#include "engine/physics/truck_physics.h"
#include "engine/render/gl_programs.h"
#include "engine/ui/ui.h"

namespace engine {
namespace {

// The render step of the engine's frame hands over to the window's renderer.
class RenderStage : public EngineModule {
 public:
  explicit RenderStage(Engine&) {}
  void OnRender() override {
    // The callback is empty until a window has opened and again after it closes, and the frame
    // then draws nothing.
    if (draw) draw();
  }
  std::function<void()> draw;
};

// A variable that is set but empty counts as not set, so DISPLAY="" means no display.
bool HasEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Mesa's software renderer takes every core unless told otherwise; the game's own thread wants
// one left.
void LimitSoftwareRendererThreads() {
  if (HasEnv("LP_NUM_THREADS")) return;
  // The count may be reported as 0 when it is unknown, hence the floor of 1. With 8 cores the
  // renderer gets 7 threads, with 1 it gets 1, and with 32 the limit of 16 applies.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned threads = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 16u);
  setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
}

// Letters and digits rely on SDL's codes running in sequence and on Key using the ASCII values of
// capitals and digits: SDLK_c is SDLK_a + 2, so it gives 'A' + 2, which is 'C'. A key without an
// entry gives kNone.
Key KeyOf(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>('0' + (k - SDLK_0));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::kEscape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::kReturn;
    case SDLK_SPACE:
      return Key::kSpace;
    case SDLK_BACKSPACE:
      return Key::kBackspace;
    case SDLK_TAB:
      return Key::kTab;
    case SDLK_LEFT:
      return Key::kLeft;
    case SDLK_RIGHT:
      return Key::kRight;
    case SDLK_UP:
      return Key::kUp;
    case SDLK_DOWN:
      return Key::kDown;
    default:
      return Key::kNone;
  }
}

MouseButton ButtonOf(uint8_t b) {
  return b == SDL_BUTTON_LEFT    ? MouseButton::kLeft
         : b == SDL_BUTTON_RIGHT ? MouseButton::kRight
                                 : MouseButton::kOther;
}

// A truck the player steers: present, switched on and not driven by the autopilot.
bool PlayerDriving(Engine& engine) {
  for (SceneObject* o : engine.FindAllWithTag("Player")) {
    const auto* truck = o->GetComponent<TruckPhysics>();
    if (truck && truck->is_active_and_enabled() && !truck->autopilot()) return true;
  }
  return false;
}

}  // namespace

struct FrontEnd::Sdl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  RenderStage* stage = nullptr;
  // The context goes before its window and the video subsystem last. The null checks cover an Open
  // that threw before the window or the context was made.
  ~Sdl() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// Looks only at the environment and returns an empty text if a display or driver is named. Whether
// that display can be reached shows in Open, when SDL starts.
std::string MissingDisplayReason() {
  if (HasEnv("SDL_VIDEODRIVER") || HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY")) return "";
  return "no display (DISPLAY is not set)";
}

FrontEnd::FrontEnd(Engine& engine) : engine_(engine), mapper_(engine.input(), wheel_) {}

// Throws DisplayUnavailable when no display is named or SDL's video cannot start, and
// GraphicsUnavailable when the window, the context, its version or the renderer fails. The
// unfinished FrontEnd is owned from the start, so a throw runs its destructor, which copes with
// parts that were not made.
std::unique_ptr<FrontEnd> FrontEnd::Open(Engine& engine, const WindowOptions& options) {
  if (std::string why = MissingDisplayReason(); !why.empty()) throw DisplayUnavailable(why);
  LimitSoftwareRendererThreads();
  std::unique_ptr<FrontEnd> fe(new FrontEnd(engine));
  // Only the display the environment names: SDL would otherwise go on to drivers that show
  // nothing (offscreen, the console) when that display cannot be reached.
  if (!HasEnv("SDL_VIDEODRIVER"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, HasEnv("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const char* display = std::getenv(HasEnv("WAYLAND_DISPLAY") ? "WAYLAND_DISPLAY" : "DISPLAY");
    throw DisplayUnavailable(std::string("cannot reach the display ") + (display ? display : "") +
                             " (" + SDL_GetError() + ")");
  }
  // Made only after SDL's video has started, because its destructor shuts that subsystem down and
  // the two calls must balance.
  fe->sdl_ = std::make_unique<Sdl>();
  Sdl& sdl = *fe->sdl_;

  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws into frame buffers of its own; the window's needs no depth or samples.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  sdl.window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(1, options.width), std::max(1, options.height), flags);
  if (!sdl.window)
    throw GraphicsUnavailable(std::string("cannot open an OpenGL window: ") + SDL_GetError() +
                              "; the game needs OpenGL 3.3 core (Mesa: libgl1-mesa-dri)");
  sdl.context = SDL_GL_CreateContext(sdl.window);
  if (!sdl.context)
    throw GraphicsUnavailable(std::string("OpenGL 3.3 core profile is not available: ") +
                              SDL_GetError() +
                              "; the game needs a driver with OpenGL 3.3 (Mesa: libgl1-mesa-dri)");
  SDL_GL_MakeCurrent(sdl.window, sdl.context);
  // Needs the context to be current. The version is ten times the major number plus the minor, so
  // 3.3 gives 33 and 3.2 gives 32, which is refused below.
  const int version = epoxy_gl_version();
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version_text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  fe->gl_description_ = std::string("OpenGL ") + (version_text ? version_text : "?") + " (" +
                        (renderer ? renderer : "unknown renderer") + ")";
  if (version < 33)
    throw GraphicsUnavailable("OpenGL 3.3 core profile is not available: the driver gives " +
                              fe->gl_description_ +
                              "; the game needs a driver with OpenGL 3.3 (Mesa: libgl1-mesa-dri)");
  // Under Xvfb there is no vsync and this fails; frames are then paced by the clock.
  fe->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
  SDL_DisplayMode mode;
  // SDL gives a refresh rate of 0 when it does not know it; refresh_hz_ then keeps the value it
  // had.
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(sdl.window), &mode) == 0 &&
      mode.refresh_rate > 0)
    fe->refresh_hz_ = mode.refresh_rate;

  try {
    fe->shaper_ = TextShaper::LoadConfigured();
    fe->renderer_ = std::make_unique<GlRenderer>(engine, fe->shaper_);
  } catch (const gl::GlError& e) {
    throw GraphicsUnavailable(std::string("the renderer cannot start on ") + fe->gl_description_ +
                              ": " + e.what());
  }
  fe->renderer_->SetSteeringWheel(&fe->wheel_);
  UiSystem::Of(engine).SetTextMeasurer(std::make_unique<ShapingTextMeasurer>(fe->shaper_));
  engine.SetScreenCapture(std::make_unique<GlScreenCapture>(*fe->renderer_));
  sdl.stage = &engine.Module<RenderStage>();
  // Captures a plain pointer to the renderer, so the destructor has to clear this callback before
  // the renderer goes.
  sdl.stage->draw = [r = fe->renderer_.get()] { r->Render(); };
  // The drawable may differ from the size asked for (full screen, high density), so the engine
  // gets the real size before Open returns.
  fe->SyncScreenSize();
  Log::Line("Window: " + fe->gl_description_ + (fe->vsync_ ? ", vsync" : ", no vsync"));
  return fe;
}

FrontEnd::~FrontEnd() {
  // sdl_ or its stage is null if Open threw early. The callback and the screen capture both refer
  // to the renderer, so they are removed before it is freed.
  if (sdl_ && sdl_->stage) sdl_->stage->draw = nullptr;
  engine_.SetScreenCapture(nullptr);
  // GL objects go while their context is still current.
  renderer_.reset();
  sdl_.reset();
}

void FrontEnd::SyncScreenSize() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(sdl_->window, &w, &h);
  // A size of zero is ignored, so the engine keeps its last usable one and is told only of real
  // changes.
  if (w > 0 && h > 0 && (w != engine_.screen_width() || h != engine_.screen_height()))
    engine_.SetScreenSize(w, h);
  mapper_.SetScreenSize(engine_.screen_width(), engine_.screen_height());
}

void FrontEnd::PlaceWheel() {
  // Bottom left, where the left and right buttons are: they do nothing while the wheel steers.
  // It scales as the UI's canvases do, so it fits the screen whatever its shape.
  const float s = std::min(static_cast<float>(engine_.screen_width()) / 1280.0f,
                           static_cast<float>(engine_.screen_height()) / 720.0f);
  // At 1920x1080 both ratios are 1.5, which gives the position (240, 225) and the size 180. At
  // 1600x720 the smaller ratio, 1, decides, and the wheel stays at (160, 150) with 120.
  wheel_.Place({160 * s, 150 * s}, 120 * s);
  // Shown only if the wheel is the chosen steering, time is running and the player has a truck to
  // steer, so a pause hides it.
  wheel_.SetVisible(TruckPhysics::steering_input() == SteeringInput::Wheel &&
                    engine_.time_scale() > 0 && PlayerDriving(engine_));
}

// Drains the event queue and returns false once a quit was seen. The rest of the queue, the wheel
// and the mapper are still handled in that call.
bool FrontEnd::PollEvents(double dt_s) {
  bool open = true;
  int ww = 1, wh = 1;
  SDL_GetWindowSize(sdl_->window, &ww, &wh);
  // Window points to drawable pixels (they differ on high-density screens).
  const float sx = static_cast<float>(engine_.screen_width()) / static_cast<float>(std::max(ww, 1));
  // A 1280x720 window with a 2560x1440 drawable gives 2 for both factors, so a click at (100, 50)
  // is passed on as (200, 100). The max calls avoid dividing by zero.
  const float sy =
      static_cast<float>(engine_.screen_height()) / static_cast<float>(std::max(wh, 1));
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SyncScreenSize();
        // A key or button let go while another window has the focus may not be reported here, so
        // everything held is released now.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) mapper_.ReleaseAll();
        // minimized_ pairs each pause with one resume. SDL also reports a restore when a maximized
        // window returns to its normal size, and that must not send a resume.
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimized_) {
          minimized_ = true;
          engine_.SendApplicationPause(true);
        }
        if (e.window.event == SDL_WINDOWEVENT_RESTORED && minimized_) {
          minimized_ = false;
          engine_.SendApplicationPause(false);
        }
        break;
      case SDL_KEYDOWN:
        mapper_.KeyDown(KeyOf(e.key.keysym.sym), e.key.repeat != 0);
        break;
      case SDL_KEYUP:
        mapper_.KeyUp(KeyOf(e.key.keysym.sym));
        break;
      case SDL_MOUSEBUTTONDOWN:
        mapper_.MouseDown(ButtonOf(e.button.button), {e.button.x * sx, e.button.y * sy});
        break;
      case SDL_MOUSEBUTTONUP:
        mapper_.MouseUp(ButtonOf(e.button.button), {e.button.x * sx, e.button.y * sy});
        break;
      case SDL_MOUSEMOTION:
        mapper_.MouseMove({e.motion.x * sx, e.motion.y * sy});
        break;
      case SDL_MOUSEWHEEL: {
#if SDL_VERSION_ATLEAST(2, 26, 0)
        const int mx = e.wheel.mouseX, my = e.wheel.mouseY;
#else
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
#endif
        // With flipped (natural) scrolling SDL reports the amounts with the opposite sign;
        // multiplying by -1 gives the mapper one direction for both modes.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        mapper_.MouseWheel(
            {mx * sx, my * sy},
            Vec2{static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)} * flip);
        break;
      }
      default:
        break;
    }
  }
  // Placed after the events, so a resize handled above already counts when the mapper advances.
  PlaceWheel();
  mapper_.Advance(dt_s);
  return open;
}

// Asks for the drawable size anew, since the window's can differ from the one the engine last
// accepted. The copy fills the back buffer and so has to come before the swap.
void FrontEnd::Present() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(sdl_->window, &w, &h);
  renderer_->CopyToWindow(w, h);
  SDL_GL_SwapWindow(sdl_->window);
}

}  // namespace engine
