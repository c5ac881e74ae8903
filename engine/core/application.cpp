/*
 * Forwards path, link and random-number requests to the engine that Engine::Current() returns, so
 * one must be running before any of those calls. KeyFromName alone needs no engine.
 */
#include "engine/core/application.h"

#include "engine/core/url_opener.h"

namespace engine {

std::string Application::persistent_data_path() {
  return Engine::Current().config().data_dir.string();
}

std::string Application::data_path() {
  return (Engine::Current().config().data_dir / "app" / "data").string();
}

void Application::OpenURL(const std::string& url) { Engine::Current().url_opener().Open(url); }

int Random::Range(int min, int max) {
  // std::uniform_int_distribution requires its lower bound not to exceed its upper one, so an
  // empty or reversed range returns before any draw and leaves the generator's sequence as it was.
  if (max <= min) return min;
  std::uniform_int_distribution<int> dist(min, max - 1);
  return dist(Engine::Current().random());
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  std::uniform_real_distribution<float> dist(min, max);
  return dist(Engine::Current().random());
}

Key KeyFromName(std::string_view name) {
  struct Named {
    std::string_view name;
    Key key;
  };
  static constexpr Named kNamed[] = {
      {"Escape", Key::kEscape}, {"Return", Key::kReturn},       {"Enter", Key::kReturn},
      {"Space", Key::kSpace},   {"Backspace", Key::kBackspace}, {"Tab", Key::kTab},
      {"Left", Key::kLeft},     {"Right", Key::kRight},         {"Up", Key::kUp},
      {"Down", Key::kDown},
  };
  for (const auto& n : kNamed)
    if (n.name == name) return n.key;
  if (name.size() == 1) {
    char c = name[0];
    // Letter keys are cast from the uppercase character, so "a" and "A" both give the key with
    // value 65.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<Key>(c);
  }
  return Key::kNone;
}

}  // namespace engine
