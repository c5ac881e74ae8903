// The shell's score screens as built for the menu scene, against a loopback score service:
// open the table, type a name on the on-screen keyboard, upload, close the window.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/settings.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/host.h"
#include "engine/ui/ui.h"
#include "localisation/gtxt_storage_loc.h"
#include "scenes/shell_screens.h"
#include "scenes/ui_builder.h"
#include "shell/kv_globals.h"
#include "tests/support/score_server.h"
#include "ui/keyboard.h"
#include "ui/leaderboard.h"
#include "ui/menu2d.h"
#include "ui/ui_element.h"

namespace {

// Plays one visit to the score screens through taps, with a score server inside the test answering
// the requests. The fixture points the two score addresses at that server and loads the text table
// before it loads the scene, which runs this builder. From then on each tap is followed by half a
// second of stepping, while anything that depends on a reply is polled with WaitFor.
void BuildShellScene(engine::Engine& e) {
  engine::EventSystem& events = scenes::ui::MakeEventSystem(e);
  engine::SceneObject& shell = e.CreateObject("Shell");
  shell.AddComponent<Menu2D>();
  shell.AddComponent<KvGlobals>();
  scenes::BuildShellScreens(e, events, shell);
}

class ShellScoresTest : public ::testing::Test {
 protected:
  ShellScoresTest()
      : host_([] {
          // The options are filled in by a lambda called on the spot, because the host needs them
          // while the members are still being initialised.
          engine::testing::HostOptions options;
          options.register_scenes = [](engine::Engine& e) {
            e.RegisterScene(0, "menu", BuildShellScene);
          };
          return options;
        }()) {
    engine::Settings::Override("shell.show_user_stats", server_.url("/table"));
    engine::Settings::Override("shell.add_user_stats", server_.url("/upload"));
    g::txt::GTXTManager::GetInstance().Init();
    host_.LoadScene(0);
    host_.StepSeconds(0.5);
    // Menu2D is created by the scene's builder, so the instance is read only after the load.
    menu_ = Menu2D::Instance.Get();
  }
  void Tap(std::string_view name) {
    const engine::TapResult r = engine::UiSystem::Of(host_.engine()).Tap(name);
    EXPECT_TRUE(r.ok()) << name << ": " << r.message;
    host_.StepSeconds(0.5);
  }
  const std::string& TextOf(std::string_view name) {
    return host_.engine().FindAnyByName(name)->GetComponent<engine::Text>()->text();
  }
  // The limit is 5 seconds of real time, not of stepped time, since replies arrive at the server's
  // pace. The condition is tested once more after the loop, so one met by the last step still
  // counts.
  bool WaitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) {
      host_.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  // Members are built in this order and destroyed in reverse, so the server is there before the
  // host and outlives it.
  uikit::testing::ScoreServer server_;
  engine::testing::Host host_;
  Menu2D* menu_ = nullptr;
};

TEST_F(ShellScoresTest, OpenTheTableTypeANameUploadAndCloseTheWindow) {
  server_.SetTableBody("true01Ana#12345\nBo#900");
  // Set before the score screen opens: the same 1500 is shown grouped as "1 500" and later
  // uploaded as plain "1500".
  engine::Prefs::SetInt("Gold", 1500);
  Tap("scores");
  ASSERT_TRUE(WaitFor([&] { return TextOf("scoreinfo").empty(); }));
  EXPECT_EQ(TextOf("scorebest"), "1 500");
  const auto* first = host_.engine().FindAnyByName("scorerow1");
  EXPECT_EQ(first->FindChild("rowname")->GetComponent<engine::Text>()->text(), "     1.  Ana");
  EXPECT_EQ(first->FindChild("rowscore")->GetComponent<engine::Text>()->text(), "12 345");

  Tap("sendscore");
  ASSERT_TRUE(menu_->keyboard->isVisible);
  EXPECT_EQ(TextOf("namelabel"), "Player");
  Tap("backspace");
  EXPECT_EQ(Keyboard::keyboardString, "Playe");
  Keyboard::keyboardString.clear();
  // Only the letter between the two shift taps is a capital: shift, a gives "A", then shift, n, a,
  // space, 7 complete "Ana 7".
  for (const char* key : {"shift", "key_a", "shift", "key_n", "key_a", "space", "key_7"}) Tap(key);
  EXPECT_EQ(Keyboard::keyboardString, "Ana 7");
  EXPECT_EQ(TextOf("namelabel"), "Ana 7");
  Tap("keyboardenter");
  ASSERT_TRUE(WaitFor([&] { return TextOf("uploadmessage") == "Score uploaded!"; }));
  const auto uploads = server_.uploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].at("name"), "Ana 7");
  EXPECT_EQ(uploads[0].at("score"), "1500");
  EXPECT_FALSE(menu_->btnSend->interactable());
  EXPECT_FALSE(menu_->keyboard->game_object().active_self());

  Tap("uploadclose");
  EXPECT_FALSE(menu_->uploadWindow->game_object().active_self());
  // Opening the table made the first request, and closing the upload window makes the second.
  ASSERT_TRUE(WaitFor([&] { return server_.tables().size() == 2; })) << "the close fetches again";
  Tap("scoreclose");
  EXPECT_FALSE(menu_->m_Score->game_object().active_self());
  EXPECT_EQ(menu_->menuState, 0);
}

}  // namespace
