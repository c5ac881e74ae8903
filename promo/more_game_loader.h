// Reads the stored promotion list once the checker has one, into the list that every scene
// shares, and switches on the more-games buttons that observers have registered. One loader in
// each scene with more-games buttons; buttons stay off until a loader switches them on.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/script.h"

// A promotion list that is not a JSON array of objects with text values.
class GameListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MoreGameLoader : public engine::Script {
 public:
  // One promoted game: its entry's keys and their texts.
  using GameEntry = std::map<std::string, std::string, std::less<>>;
  using GameListData = std::vector<GameEntry>;
  using OnMoreGameLoad = std::function<void(const std::optional<GameListData>&)>;

  // Run when a list has been read; the start step sets it to the loader's own handler.
  OnMoreGameLoad onMoreGameLoad;

  // The parsed promotion list, shared by all scenes of the process; unset until one is read.
  static std::optional<GameListData> GameList;
  // The loader created last; it counts as absent once its scene object is gone.
  static engine::Ref<MoreGameLoader> Instance;
  // More-games buttons may be switched on.
  static bool bSwitch;

  void Awake() override;
  // Takes a list read in an earlier scene at once; otherwise starts polling.
  void Start() override;
  // Every 3 s of real time until a stored list is available, then reads it once.
  void Update() override;

  // Adds a button once; switches it on at once when a list with entries has been read.
  void RegisterLisenter(engine::SceneObject& go);
  void UnRegisterLisenter(engine::SceneObject& go);
  // Switches every registered button on when a list with entries has been read.
  void ShowButton();

  // What one list may hold: the parse of a list costs about a microsecond per value, so the
  // count of entries and of keys bounds its time on the main thread. Settings
  // "net.limits.promo_list.max_entries" and "net.limits.promo_list.max_keys".
  struct ListLimits {
    size_t max_entries = 256;
    size_t max_keys = 16;  // in one entry
    static ListLimits FromSettings();
  };
  // Parses a promotion list. Throws GameListError, also for a list beyond the limits, which
  // is refused before it is parsed.
  static GameListData ParseGameList(std::string_view text, const ListLimits& limits);
  // The same within the default limits.
  static GameListData ParseGameList(std::string_view text);

 private:
  engine::Routine StartLoad();
  void HandleLoad(const std::optional<GameListData>& list);
  static bool CanSwitchOn(const std::optional<GameListData>& list);
  void SwitchOnButtons();

  // Real-time clock at the last poll, in seconds.
  double startTime = 0;
  bool needUpdate = false;
  std::vector<engine::Ref<engine::SceneObject>> m_buttons;
  static const bool kStaticsRegistered;
};

// Registers its scene's more-games buttons with the loader at its start step and takes them
// back at its destroy step.
class MoreGameObserver : public engine::Script {
 public:
  // The more-games buttons of its scene, set in the scene.
  std::vector<engine::Ref<engine::SceneObject>> moreButtons;

  void Start() override;
  void OnDestroy() override;
};
