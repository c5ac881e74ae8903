/*
 * Brings the stored list and the registered buttons together, whichever comes first. Frame updates
 * poll the checker's flag; once it is set, a routine reads and parses the file into the shared
 * list and calls the load handler, which switches on the buttons known so far. A button registered
 * later is switched on at its registration. Observers find the loader through the static Instance,
 * so its creation step must come before their start steps.
 */
#include "promo/more_game_loader.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/net/web_request.h"
#include "promo/more_game_checker.h"
#include "promo/promo_files.h"

namespace {

constexpr double kPollInterval = 3;

}  // namespace

std::optional<MoreGameLoader::GameListData> MoreGameLoader::GameList;
engine::Ref<MoreGameLoader> MoreGameLoader::Instance;
bool MoreGameLoader::bSwitch = true;
const bool MoreGameLoader::kStaticsRegistered = engine::RegisterStaticReset([] {
  GameList.reset();
  Instance = nullptr;
  bSwitch = true;
});

void MoreGameLoader::Awake() { Instance = this; }

void MoreGameLoader::Start() {
  // The first poll comes at the first frame update after this one's clock reading.
  startTime = engine::Time::realtime_since_startup() - kPollInterval;
  needUpdate = true;
  onMoreGameLoad = [this](const std::optional<GameListData>& list) { HandleLoad(list); };
  // Even an empty list from an earlier scene ends the polling here; the handler then leaves the
  // buttons off.
  if (GameList) {
    needUpdate = false;
    onMoreGameLoad(GameList);
  }
}

void MoreGameLoader::Update() {
  if (!needUpdate) return;
  const double now = engine::Time::realtime_since_startup();
  if (now - startTime <= kPollInterval) return;
  startTime = now;
  if (MoreGameChecker::HasGames) {
    // Cleared before the routine starts, so this loader makes one attempt, whether or not the read
    // succeeds.
    needUpdate = false;
    StartRoutine("StartLoad", StartLoad());
  }
}

engine::Routine MoreGameLoader::StartLoad() {
  const std::optional<std::string> path = MoreGameChecker::GetLocalApple();
  if (!path) co_return;
  // The stored list gets the limit of a downloaded one: an older, larger file is refused whole.
  auto request =
      engine::WebRequest::Get(promo::FileAddress(*path), engine::RequestLimits::Of("promo_list"));
  co_await engine::WaitFor(*request);
  if (!request->error().empty()) {
    engine::Log::Line(request->error());
    co_return;
  }
  try {
    // The assignment happens only after the parse returns, so a rejected list leaves GameList as
    // it was.
    GameList = ParseGameList(request->text_view(), ListLimits::FromSettings());
  } catch (const GameListError& e) {
    engine::Log::Line(std::string("MoreGame list rejected: ") + e.what());
    co_return;
  }
  if (!GameList->empty()) engine::Log::Line("Load MoreGame Done!");
  if (onMoreGameLoad) onMoreGameLoad(GameList);
}

bool MoreGameLoader::CanSwitchOn(const std::optional<GameListData>& list) {
  return list && !list->empty() && bSwitch;
}

void MoreGameLoader::SwitchOnButtons() {
  // Switching a button on runs its scripts' steps, which may register or unregister buttons.
  const std::vector<engine::Ref<engine::SceneObject>> buttons = m_buttons;
  for (const auto& button : buttons)
    if (button) button->SetActive(true);
}

void MoreGameLoader::HandleLoad(const std::optional<GameListData>& list) {
  if (CanSwitchOn(list)) SwitchOnButtons();
}

void MoreGameLoader::RegisterLisenter(engine::SceneObject& go) {
  // Kept once however often it is registered, so a single removal is enough to take it out.
  if (std::find(m_buttons.begin(), m_buttons.end(), &go) == m_buttons.end())
    m_buttons.emplace_back(go);
  if (CanSwitchOn(GameList)) go.SetActive(true);
}

void MoreGameLoader::UnRegisterLisenter(engine::SceneObject& go) {
  auto it = std::find(m_buttons.begin(), m_buttons.end(), &go);
  if (it != m_buttons.end()) m_buttons.erase(it);
}

// Setting bSwitch back to true switches nothing on by itself; this call applies it to the buttons
// already registered.
void MoreGameLoader::ShowButton() {
  if (CanSwitchOn(GameList)) SwitchOnButtons();
}

void MoreGameObserver::Start() {
  MoreGameLoader* loader = MoreGameLoader::Instance.Get();
  if (!loader) return;
  for (const auto& button : moreButtons)
    if (button) loader->RegisterLisenter(*button);
}

void MoreGameObserver::OnDestroy() {
  // The loader may be destroyed before the observer; its reference is then empty and there is no
  // registration left to undo.
  MoreGameLoader* loader = MoreGameLoader::Instance.Get();
  if (!loader) return;
  for (const auto& button : moreButtons)
    if (button) loader->UnRegisterLisenter(*button);
}
