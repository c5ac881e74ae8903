// A shell object with its screen manager and globals, and the screens the manager names, built
// as scene 0 so that a test can load it again or launch it again on the same data directory.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/testing/host.h"
#include "engine/ui/ui.h"
#include "localisation/gtxt_storage_loc.h"
#include "shell/kv_globals.h"
#include "tests/uikit/uikit_fixture.h"
#include "ui/menu2d.h"
#include "ui/ui_element.h"

namespace uikit::testing {

// A screen: a panel with a canvas group and one child panel, switched off as scenes lay them out.
inline UiElement& AddScreen(engine::SceneObject& canvas, const std::string& name) {
  engine::SceneObject& o = engine::CreateUiObject(canvas, name).game_object();
  o.AddComponent<engine::CanvasGroup>();
  auto& screen = o.AddComponent<UiElement>();
  engine::CreateUiObject(o, name + "-panel").game_object().AddComponent<UiElement>();
  o.SetActive(false);
  return screen;
}

inline void BuildShellRig(engine::Engine& e) {
  engine::SceneObject& canvas = engine::CreateCanvas(e, "Canvas").game_object();
  engine::SceneObject& events = e.CreateObject("ShellEventSystem");
  events.AddComponent<engine::EventSystem>();
  engine::SceneObject& send = engine::CreateUiObject(canvas, "send").game_object();
  send.AddComponent<engine::Image>();
  auto& button = send.AddComponent<engine::Button>();
  button.SetInteractable(false);

  engine::SceneObject& shell = e.CreateObject("Shell");
  auto& menu = shell.AddComponent<Menu2D>();
  menu.m_Score = &AddScreen(canvas, "score");
  menu.m_Quit = &AddScreen(canvas, "quit");
  menu.m_MoreGame = &AddScreen(canvas, "moregame");
  menu.m_RateGame = &AddScreen(canvas, "rate");
  menu.nameConfirmPanel = &AddScreen(canvas, "name");
  menu.m_EventSystem = &events;
  menu.btnSend = &button;
  shell.AddComponent<KvGlobals>();
}

inline engine::testing::HostOptions RigOptions(std::filesystem::path data_dir = {}) {
  engine::testing::HostOptions options = KitHostOptions();
  options.data_dir = std::move(data_dir);
  options.register_scenes = [](engine::Engine& e) { e.RegisterScene(0, "menu", BuildShellRig); };
  return options;
}

// Publishes a table made of (id, text) rows, as a completed load does.
inline void PublishTable(const std::vector<std::pair<std::string, std::string>>& rows) {
  auto store = std::make_shared<g::txt::GTXTStorageLoc>();
  g::txt::GTXTList list;
  for (const auto& [id, val] : rows) list.push_back(std::make_shared<g::txt::TXTloc>(id, val));
  store->TxtComplete(list);
}

}  // namespace uikit::testing
