// The shell's screens as built for the menu scene, driven by taps: the quit confirmation, the
// rate prompt of a second launch, popups shielding the menu behind them, and every text found in
// the table.
#include "scenes/shell_screens.h"

#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "engine/testing/host.h"
#include "engine/ui/ui.h"
#include "localisation/gtxt_storage_loc.h"
#include "scenes/ui_builder.h"
#include "shell/kv_globals.h"
#include "ui/keyboard.h"
#include "ui/leaderboard.h"
#include "ui/menu2d.h"
#include "ui/ui_element.h"

namespace {

// Launches the shell with its screens and checks how they respond to taps, what they store and
// which pages they open. Each Launch owns a host, loads the text table, then the scene, and keeps
// the Menu2D found there. This counter is shared by the button behind the shell's screens and the
// tests: it shows whether a tap got through, and every Launch sets it back to zero.
int g_behind_taps = 0;

// The shell object and the shell's screens, with a menu button behind them.
void BuildShellScene(engine::Engine& e) {
  engine::EventSystem& events = scenes::ui::MakeEventSystem(e);
  engine::SceneObject& canvas = scenes::ui::MakeCanvas(e, "menucanvas", 5, events).game_object();
  scenes::ui::MakeButton(canvas, "behind", {0, 0}, {400, 200}, "", [] { ++g_behind_taps; });
  engine::SceneObject& shell = e.CreateObject("Shell");
  shell.AddComponent<Menu2D>();
  shell.AddComponent<KvGlobals>();
  scenes::BuildShellScreens(e, events, shell);
}

// A directory is passed when two launches must share what they store; the other tests leave it
// empty.
engine::testing::HostOptions ShellOptions(std::filesystem::path dir = {}) {
  engine::testing::HostOptions options;
  options.data_dir = std::move(dir);
  options.register_scenes = [](engine::Engine& e) { e.RegisterScene(0, "menu", BuildShellScene); };
  return options;
}

struct Launch {
  explicit Launch(std::filesystem::path dir = {}) : host(ShellOptions(std::move(dir))) {
    g_behind_taps = 0;
    g::txt::GTXTManager::GetInstance().Init();
    host.LoadScene(0);
    host.StepSeconds(0.5);
    menu = Menu2D::Instance.Get();
  }
  // The result is returned rather than checked here, because some tests expect the tap to be
  // blocked. It is taken before the half second of stepping that lets the screens react.
  engine::TapResult Tap(std::string_view name) {
    engine::TapResult r = engine::UiSystem::Of(host.engine()).Tap(name);
    host.StepSeconds(0.5);
    return r;
  }
  // A reference that is not set counts as not up, so it is never followed.
  bool Up(const engine::Ref<UiElement>& screen) const {
    return screen && screen->game_object().active_self();
  }

  engine::testing::Host host;
  Menu2D* menu = nullptr;
};

TEST(ShellScreens, TheQuitConfirmationOpensFromTheBarAndClosesOrQuits) {
  Launch l;
  ASSERT_NE(l.menu, nullptr);
  EXPECT_FALSE(l.menu->m_EventSystem->active_self());
  ASSERT_TRUE(l.Tap("exit").ok());
  EXPECT_TRUE(l.Up(l.menu->m_Quit));
  EXPECT_EQ(l.menu->menuState, 1);
  EXPECT_EQ(l.Tap("behind").status, engine::TapStatus::kBlocked) << "the popup shields the menu";
  // The popup also shields the shell's own buttons, not just the menu canvas.
  EXPECT_EQ(l.Tap("scores").status, engine::TapStatus::kBlocked);
  ASSERT_TRUE(l.Tap("quitno").ok());
  EXPECT_FALSE(l.Up(l.menu->m_Quit));
  EXPECT_FALSE(l.menu->m_EventSystem->active_self());
  EXPECT_EQ(l.menu->menuState, 0);
  EXPECT_TRUE(l.Tap("behind").ok());
  // The count is 1, not 2: the tap blocked while the popup was up never reached the button.
  EXPECT_EQ(g_behind_taps, 1);
  ASSERT_TRUE(l.Tap("exit").ok());
  ASSERT_TRUE(l.Tap("quityes").ok());
  EXPECT_TRUE(l.host.engine().quit_requested());
}

TEST(ShellScreens, TheSecondLaunchAsksForARatingAndEachAnswerClosesThePrompt) {
  // Each row gives the button, the RateCounter it must leave and the number of pages opened. Only
  // "ratelater" leaves a positive counter, 6; the other two leave -1, and "raterate" alone opens a
  // page.
  const struct {
    const char* button;
    int counter;
    size_t urls;
  } answers[] = {{"ratelater", 6, 0}, {"ratenever", -1, 0}, {"raterate", -1, 1}};
  for (const auto& a : answers) {
    // Every answer starts from a new directory, so the counter left by the previous one cannot
    // affect whether the prompt appears.
    const auto dir = engine::testing::MakeTempDir("hm-shell");
    { Launch first(dir); }
    // The first launch has ended with its scope, so this one starts from what it stored in the
    // same directory.
    Launch second(dir);
    ASSERT_TRUE(second.Up(second.menu->m_RateGame)) << a.button;
    ASSERT_TRUE(second.Tap(a.button).ok()) << a.button;
    EXPECT_FALSE(second.Up(second.menu->m_RateGame)) << a.button;
    EXPECT_EQ(engine::Prefs::GetInt("RateCounter"), a.counter) << a.button;
    EXPECT_EQ(second.host.opened_urls().size(), a.urls) << a.button;
    EXPECT_EQ(second.menu->menuState, 0);
    std::filesystem::remove_all(dir);
  }
}

TEST(ShellScreens, EveryScreenFindsItsTextsInTheTable) {
  Launch l;
  for (const auto& screen : {l.menu->m_Score, l.menu->m_Quit, l.menu->m_RateGame,
                             l.menu->m_MoreGame, l.menu->nameConfirmPanel}) {
    l.menu->ShowScreen(screen.Get());
  }
  // The keyboard and the upload window are switched on directly, as they are not among the screens
  // passed to ShowScreen above.
  l.menu->keyboard->game_object().SetActive(true);
  l.menu->uploadWindow->game_object().SetActive(true);
  // The steps let the newly shown objects run and look up their texts before the log is searched.
  l.host.Step(2);
  for (const auto& line : l.host.log_lines())
    EXPECT_EQ(line.find("Not found loc string"), std::string::npos) << line;
  // One text is compared in full as well, since a log without complaints does not prove that a
  // text was set.
  const auto* title = l.host.engine().FindByName("quitmessage")->GetComponent<engine::Text>();
  EXPECT_EQ(title->text(), "Do you want to quit the game?");
}

TEST(ShellScreens, TheShareButtonOpensThePostPage) {
  Launch l;
  ASSERT_TRUE(l.Tap("share").ok());
  ASSERT_EQ(l.host.opened_urls().size(), 1u);
  // Only the start of the address is compared, so the query that follows may change freely.
  EXPECT_TRUE(l.host.opened_urls()[0].starts_with("http://social-post.example.com/intent/tweet?"));
}

}  // namespace
