// The shell's screen manager: the rate prompt over launches, popup screens and the UI input
// object, the click guard, the score screen's send button and the share links.
#include "ui/menu2d.h"

#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "shell/kv_globals.h"
#include "tests/uikit/shell_rig.h"

namespace uikit::testing {
namespace {

using engine::Prefs;

// One launch of the game: a new process on the kept data directory, its shell scene started.
struct Launch {
  explicit Launch(const std::filesystem::path& dir) : host(RigOptions(dir)) {
    host.LoadScene(0);
    host.Step();
    // The manager enters itself in Instance during the start step, so this read must come after
    // Step. The pointer is valid only while that scene is loaded.
    menu = Menu2D::Instance.Get();
  }
  bool RatePromptUp() const { return menu->m_RateGame->game_object().active_self(); }
  bool InputOn() const { return menu->m_EventSystem->active_self(); }

  engine::testing::Host host;
  Menu2D* menu = nullptr;
};

// Keeps one data directory over several launches, since the launch count and the answer are stored
// in the preferences there.
class RatePromptTest : public ::testing::Test {
 protected:
  RatePromptTest() : dir_(engine::testing::MakeTempDir("hm-rate")) {}
  ~RatePromptTest() override { std::filesystem::remove_all(dir_); }

  // Launches once more; `answer` runs on the prompt when it is up.
  bool LaunchShowsPrompt(void (Menu2D::*answer)() = nullptr) {
    // The host lives only within this call, so the process has ended before the next launch
    // begins.
    Launch launch(dir_);
    // Noted before the answer runs, because answering takes the prompt down.
    const bool up = launch.RatePromptUp();
    if (up) {
      EXPECT_EQ(launch.menu->menuState, 4);
      EXPECT_TRUE(launch.InputOn());
      if (answer) (launch.menu->*answer)();
    } else {
      EXPECT_EQ(launch.menu->menuState, 0);
      EXPECT_FALSE(launch.InputOn());
    }
    // Collected here because the list of opened links goes away with the host. The sum covers the
    // launches since it was last set to 0.
    rate_urls_ += launch.host.opened_urls().size();
    return up;
  }

  std::filesystem::path dir_;
  size_t rate_urls_ = 0;
};

TEST_F(RatePromptTest, ShowsFromTheSecondLaunchAndLaterMovesItToTheSixth) {
  EXPECT_FALSE(LaunchShowsPrompt());
  EXPECT_TRUE(LaunchShowsPrompt(&Menu2D::RateThis_Later));
  // Launches 3 to 5 stay quiet after the answer "later"; the one below is the sixth.
  for (int launch = 3; launch <= 5; ++launch) EXPECT_FALSE(LaunchShowsPrompt()) << launch;
  EXPECT_TRUE(LaunchShowsPrompt());
  // A seventh launch, which serves only to read the stored counter back.
  Launch check(dir_);
  EXPECT_EQ(Prefs::GetInt("RateCounter"), 6);
}

TEST_F(RatePromptTest, NeverAndRateEndThePromptForGood) {
  for (auto answer : {&Menu2D::RateThis_Never, &Menu2D::RateThis_Rate}) {
    // The second answer has to start again from a first launch, so the stored count of the
    // previous round is removed.
    std::filesystem::remove_all(dir_);
    rate_urls_ = 0;
    EXPECT_FALSE(LaunchShowsPrompt());
    EXPECT_TRUE(LaunchShowsPrompt(answer));
    for (int launch = 3; launch <= 6; ++launch) EXPECT_FALSE(LaunchShowsPrompt()) << launch;
    EXPECT_EQ(rate_urls_, answer == &Menu2D::RateThis_Rate ? 1u : 0u);
    Launch check(dir_);
    // -1 marks the prompt as finished. It must be stored in the preferences too, or a later
    // process would ask again.
    EXPECT_EQ(Prefs::GetInt("RateCounter"), -1);
    EXPECT_EQ(KvGlobals::rateCounter, -1);
  }
}

TEST_F(RatePromptTest, TheSceneLoadedAgainInTheSameProcessAsksNoMore) {
  // Uses up the first launch, which never asks, so that the next one does.
  LaunchShowsPrompt();
  Launch second(dir_);
  ASSERT_TRUE(second.RatePromptUp());
  second.host.LoadScene(0);
  EXPECT_FALSE(Menu2D::Instance) << "the old manager gave it up";
  second.host.Step();
  Menu2D* again = Menu2D::Instance.Get();
  ASSERT_NE(again, nullptr);
  // The shared pointer has to move on to the new manager, because the old one went away with its
  // scene.
  EXPECT_EQ(KvGlobals::menu.Get(), again);
  EXPECT_FALSE(again->m_RateGame->game_object().active_self());
  EXPECT_FALSE(again->m_EventSystem->active_self());
  EXPECT_EQ(again->menuState, 0);
}

// Starts the shell scene as a first launch, so no prompt is up, the state is 0 and the UI input is
// off.
class Menu2DTest : public KitTest {
 protected:
  Menu2DTest() : KitTest(RigOptions()) {
    host_.LoadScene(0);
    host_.Step();
    menu_ = Menu2D::Instance.Get();
  }
  bool InputOn() const { return menu_->m_EventSystem->active_self(); }
  bool Active(const engine::Ref<UiElement>& screen) const {
    return screen->game_object().active_self();
  }

  Menu2D* menu_ = nullptr;
};

TEST_F(Menu2DTest, PopupScreensSwitchTheInputOnAndAnyPopupHideSwitchesItOff) {
  ASSERT_FALSE(InputOn());
  menu_->ShowQuitConfirm();
  EXPECT_TRUE(Active(menu_->m_Quit));
  EXPECT_EQ(menu_->menuState, 1);
  EXPECT_TRUE(InputOn());
  // Opened over the quit confirmation, so two popups are up at once while the state holds only the
  // latest, 4.
  menu_->ShowRateMenu();
  EXPECT_EQ(menu_->menuState, 4);
  // Only true closes the rate prompt; false leaves it as it is.
  menu_->ShowElements(false);
  EXPECT_TRUE(Active(menu_->m_RateGame));
  menu_->ShowElements(true);
  EXPECT_EQ(menu_->menuState, 0);
  EXPECT_FALSE(InputOn()) << "even with the quit confirmation still up";
  // One extra frame completes the fade and the second switches the object off.
  StepSeconds(0.25 + 2 * kDt);
  EXPECT_FALSE(Active(menu_->m_RateGame));
  EXPECT_TRUE(Active(menu_->m_Quit));
  menu_->Quit();
  EXPECT_TRUE(engine().quit_requested());
}

TEST_F(Menu2DTest, TheNameConfirmationPanelTouchesNeitherTheInputNorTheState) {
  // A hide normally sets the state to 0, so a value of 32 that survives shows that this panel is
  // left out of that rule.
  menu_->SetMenuState(32);
  menu_->ShowScreen(menu_->nameConfirmPanel.Get());
  EXPECT_TRUE(Active(menu_->nameConfirmPanel));
  EXPECT_FALSE(InputOn());
  menu_->HideScreen(menu_->nameConfirmPanel.Get());
  EXPECT_EQ(menu_->menuState, 32);
  // Now the input is on because of the score screen, and hiding the name panel must not take it
  // away.
  menu_->ShowScreen(menu_->m_Score.Get());
  menu_->HideScreen(menu_->nameConfirmPanel.Get());
  EXPECT_TRUE(InputOn());
}

TEST_F(Menu2DTest, TheScoreScreenEnablesTheSendButtonOnlyForAScoreNotYetSent) {
  struct Case {
    int gold, last_sent;
    bool before, after;
  };
  // A score enables the button only when it is above the last one sent: 501 against 500 does, 500
  // does not. 400 leaves an enabled button enabled.
  const Case cases[] = {
      {500, 500, false, false}, {501, 500, false, true}, {400, 500, true, true},  // never disables
  };
  for (const Case& c : cases) {
    Prefs::SetInt("Gold", c.gold);
    KvGlobals::lastSendedScore = c.last_sent;
    menu_->btnSend->SetInteractable(c.before);
    menu_->ShowScreen(menu_->m_Score.Get());
    // Showing the score screen refreshes the global best score from the stored "Gold" value.
    EXPECT_EQ(KvGlobals::bestScore, c.gold);
    EXPECT_EQ(menu_->btnSend->interactable(), c.after) << c.gold;
    menu_->HideScreen(menu_->m_Score.Get());
  }
}

TEST_F(Menu2DTest, HidingAndShowingAScreenWithinItsFadeKeepsItUp) {
  menu_->ShowScreen(menu_->m_Quit.Get());
  StepSeconds(0.5);
  menu_->HideScreen(menu_->m_Quit.Get());
  // Half of the fade-out has run. The second after the new show passes the moment at which the old
  // hide would have switched the screen off.
  StepSeconds(0.125);
  menu_->ShowScreen(menu_->m_Quit.Get());
  StepSeconds(1);
  EXPECT_TRUE(Active(menu_->m_Quit));
  EXPECT_FLOAT_EQ(menu_->m_Quit->game_object().GetComponent<engine::CanvasGroup>()->alpha(), 1);
}

TEST_F(Menu2DTest, ClicksWaitForTheMainMenuAndTheGuard) {
  host_.StepSeconds(0.5);
  EXPECT_TRUE(menu_->canClick());
  EXPECT_TRUE(Menu2D::CanClick());
  menu_->ShowRateMenu();
  // Far past the guard's 0.3 s, so it is the state alone that refuses the click here.
  StepSeconds(1);
  EXPECT_FALSE(menu_->canClick()) << "the rate prompt is up";
  // Brings the state back to 0 but closes the guard again: still shut after 0.25 s, open after
  // 0.3125 s.
  menu_->HideScreen(menu_->m_RateGame.Get());
  EXPECT_FALSE(menu_->canClick());
  StepSeconds(0.25);
  EXPECT_FALSE(menu_->canClick());
  StepSeconds(0.0625);
  EXPECT_TRUE(menu_->canClick());
  engine().Destroy(menu_->game_object());
  host_.Step();
  EXPECT_FALSE(Menu2D::Instance);
  // The static call must cope with an empty Instance, and it answers true so that clicks elsewhere
  // are not blocked.
  EXPECT_TRUE(Menu2D::CanClick()) << "no screen manager runs";
}

TEST_F(Menu2DTest, ShareLinksCarryTheGroupedBestScoreAndTheTitle) {
  // {0} takes the score with its digits grouped in threes by spaces, and {1} takes the title.
  // After URL encoding each space is a plus and the exclamation mark is %21.
  PublishTable({{"title", "Truck Run"}, {"share_desc", "I scored {0} in {1}!"}});
  KvGlobals::bestScore = 1234567;
  menu_->ShareTwitter();
  menu_->ShareFacebook();
  menu_->ShareVk();
  const auto& urls = host_.opened_urls();
  ASSERT_EQ(urls.size(), 3u);
  const std::string desc = "I+scored+1+234+567+in+Truck+Run%21";
  EXPECT_EQ(urls[0], "http://social-post.example.com/intent/tweet?text=" + desc +
                         "&url=https%3a%2f%2fapps.example.com%2fus%2fapp%2fid1482093756"
                         "&related=%40HarlowmeadStudio&lang=en");
  EXPECT_NE(urls[1].find("&caption=Apple+Store&description=" + desc), std::string::npos) << urls[1];
  EXPECT_NE(urls[1].find("&name=Truck+Run"), std::string::npos) << urls[1];
  EXPECT_NE(urls[2].find("&title=Truck+Run&description=" + desc), std::string::npos) << urls[2];
}

TEST_F(Menu2DTest, TheStorePageNotTheMoreGamesScreen) {
  menu_->ShowMoreGame();
  EXPECT_EQ(host_.opened_urls().size(), 1u);
  // Despite its name the call opens one link and leaves the screen off, so the state stays 0.
  EXPECT_FALSE(Active(menu_->m_MoreGame));
  EXPECT_EQ(menu_->menuState, 0);
}

}  // namespace
}  // namespace uikit::testing
