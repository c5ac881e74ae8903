// Application-level services of the running engine: platform, paths, screen, quality, scenes,
// random draws and the URL opener.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace engine {

struct Application {
  static RuntimePlatform platform() { return Engine::Current().platform(); }
  static SystemLanguage system_language() { return Engine::Current().system_language(); }
  // The persistent data directory (the game's XDG data directory, or --data-dir).
  static std::string persistent_data_path();
  // The app's data directory, two levels below the persistent one, so paths that climb "../.."
  // from it land inside the persistent data directory.
  static std::string data_path();
  // Hands the address to the system's opener (a browser or the store).
  static void OpenURL(const std::string& url);
  static void Quit() { Engine::Current().Quit(); }
};

struct Screen {
  static int width() { return Engine::Current().screen_width(); }
  static int height() { return Engine::Current().screen_height(); }
};

struct QualitySettings {
  static int GetQualityLevel() { return Engine::Current().quality_level(); }
  static void SetQualityLevel(int level) { Engine::Current().SetQualityLevel(level); }
};

struct SceneManager {
  static void LoadScene(int build_index) { Engine::Current().LoadScene(build_index); }
  static void LoadScene(std::string_view name) { Engine::Current().LoadScene(name); }
  static const SceneInfo& active_scene() { return Engine::Current().active_scene(); }
};

struct Random {
  // A uniform integer from min to max - 1 (max excluded); min when the range is empty.
  static int Range(int min, int max);
  // A uniform float from min to max.
  static float Range(float min, float max);
  static void InitState(uint64_t seed) { Engine::Current().random().seed(seed); }
};

struct Input {
  static bool GetKeyDown(Key k) { return Engine::Current().input().GetKeyDown(k); }
  static bool GetKey(Key k) { return Engine::Current().input().GetKey(k); }
  static InputState& state() { return Engine::Current().input(); }
};

}  // namespace engine
