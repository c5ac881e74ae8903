#include "promo/more_game_loader.h"

#include <algorithm>
#include <nlohmann/json.hpp>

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
    needUpdate = false;
    StartRoutine("StartLoad", StartLoad());
  }
}

engine::Routine MoreGameLoader::StartLoad() {
  const std::optional<std::string> path = MoreGameChecker::GetLocalApple();
  if (!path) co_return;
  auto request = engine::WebRequest::Get(promo::FileAddress(*path));
  co_await engine::WaitFor(*request);
  if (!request->error().empty()) {
    engine::Log::Line(request->error());
    co_return;
  }
  try {
    GameList = ParseGameList(request->text());
  } catch (const GameListError& e) {
    engine::Log::Line(std::string("MoreGame list rejected: ") + e.what());
    co_return;
  }
  if (!GameList->empty()) engine::Log::Line("Load MoreGame Done!");
  if (onMoreGameLoad) onMoreGameLoad(GameList);
}

MoreGameLoader::GameListData MoreGameLoader::ParseGameList(std::string_view text) {
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw GameListError(e.what());
  }
  if (!json.is_array()) throw GameListError("the list is not a JSON array");
  GameListData list;
  for (size_t i = 0; i < json.size(); ++i) {
    const nlohmann::json& entry = json[i];
    if (!entry.is_object())
      throw GameListError("entry " + std::to_string(i) + " is not a JSON object");
    GameEntry game;
    for (const auto& [key, value] : entry.items()) {
      if (!value.is_string())
        throw GameListError("entry " + std::to_string(i) + ", key \"" + key + "\": not a text");
      game.emplace(key, value.get<std::string>());
    }
    list.push_back(std::move(game));
  }
  return list;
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
  if (std::find(m_buttons.begin(), m_buttons.end(), &go) == m_buttons.end())
    m_buttons.emplace_back(go);
  if (CanSwitchOn(GameList)) go.SetActive(true);
}

void MoreGameLoader::UnRegisterLisenter(engine::SceneObject& go) {
  auto it = std::find(m_buttons.begin(), m_buttons.end(), &go);
  if (it != m_buttons.end()) m_buttons.erase(it);
}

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
  MoreGameLoader* loader = MoreGameLoader::Instance.Get();
  if (!loader) return;
  for (const auto& button : moreButtons)
    if (button) loader->UnRegisterLisenter(*button);
}
