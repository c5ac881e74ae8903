// The on-screen keyboard and the name label: typing, shift, the backspace repeat on the game
// clock, the slides, and the label that shortens a name too wide for it.
#include "ui/keyboard.h"

#include <gtest/gtest.h>

#include "shell/kv_globals.h"
#include "tests/uikit/uikit_fixture.h"
#include "ui/menu2d.h"

namespace uikit::testing {
namespace {

// Types on the on-screen keyboard and checks the text, the key labels, the colours and the slides,
// then checks the label that displays the typed name. The static keyboardString links the two
// halves: the keyboard writes it, and the label copies it each frame and may shorten it. Because
// it is static, tests set it before they rely on it. Held keys, slides and layout need frames, so
// the tests step the host and count the frames exactly. These two colours are the idle and pressed
// looks of keys.
const engine::Color kNormal = engine::Color::FromBytes(128, 128, 128, 255);
const engine::Color kPressed = engine::Color::FromBytes(45, 45, 45, 255);

// Builds the objects that the keyboard works on: keys that each have a child called Text, an input
// field, and a blocker that starts switched off.
class KeyboardTest : public KitTest {
 protected:
  KeyboardTest() {
    engine::RectTransform& rect = Rect("keyboard", {0, -200}, nullptr, {1280, 400});
    engine::SceneObject& o = rect.game_object();
    engine::SceneObject& keys = Rect("keys", {}, &o).game_object();
    // One lower-case and one upper-case letter, so that relabelling has something to change in
    // both directions.
    for (const char* name : {"a", "Q", "shift", "backspace"}) {
      engine::SceneObject& key = Rect(name, {}, &keys).game_object();
      Rect("Text", {}, &key).game_object().AddComponent<engine::Text>().SetText(name);
      if (std::string(name) == "shift") {
        picture_ = &Rect("Picture", {}, &key).game_object().AddComponent<engine::Image>();
      }
    }
    engine::SceneObject& field = Rect("field", {}, &o).game_object();
    Rect("Text", {}, &field).game_object().AddComponent<engine::Text>();
    blocker_ = &Rect("blocker", {}, &o).game_object();
    blocker_->SetActive(false);
    keyboard_ = &o.AddComponent<Keyboard>();
    keyboard_->keyboard = &keys;
    keyboard_->inputField = &field.AddComponent<engine::InputField>();
    keyboard_->blocker = blocker_;
    // Switched off before a frame has run, so the start step waits until a test activates the
    // keyboard or calls Show.
    o.SetActive(false);

    engine::SceneObject& shell = engine().CreateObject("Shell");
    shell.AddComponent<Menu2D>().keyboard = keyboard_;
    shell.AddComponent<KvGlobals>();
  }
  // Finds a key by its object name, which stays the same while its visible text changes with
  // shift.
  std::string Label(const std::string& key) const {
    return keyboard_->keyboard->FindChild(key)
        ->FindChild("Text")
        ->GetComponent<engine::Text>()
        ->text();
  }
  float Y() const {
    return keyboard_->game_object().GetComponent<engine::RectTransform>()->anchored_position().y;
  }

  Keyboard* keyboard_ = nullptr;
  engine::Image* picture_ = nullptr;
  engine::SceneObject* blocker_ = nullptr;
};

TEST_F(KeyboardTest, TypingKeepsFifteenCharactersAndDeletesForBackspaceInAnyCase) {
  struct Case {
    std::string before;
    bool shift;
    std::string symbol;
    std::string after;
  };
  // Shift decides the letter case, not the symbol passed in: "A" without shift gives "a". Text
  // over the limit is cut and not refused, so 13 characters plus "xyz" keep only "xy". Length
  // counts characters and not bytes: the two-byte UTF-8 character fits as the fifteenth, and one
  // backspace removes both of its bytes.
  const Case cases[] = {
      {"", false, "a", "a"},
      {"", false, "A", "a"},
      {"", true, "a", "A"},
      {"abcdefghijklmno", false, "x", "abcdefghijklmno"},
      {"abcdefghijklm", false, "xyz", "abcdefghijklmxy"},
      {"", false, "backspace", ""},
      {"ab", false, "BackSpace", "a"},
      {"ab", true, "backspace", "a"},
      {"abcdefghijklmn", false, "\xc3\xa9", "abcdefghijklmn\xc3\xa9"},
      {"ab\xc3\xa9", false, "backspace", "ab"},
  };
  for (const Case& c : cases) {
    Keyboard::keyboardString = c.before;
    keyboard_->isShiftPressed = c.shift;
    keyboard_->PrintSymbol(c.symbol);
    EXPECT_EQ(Keyboard::keyboardString, c.after) << c.before << " + " << c.symbol;
    EXPECT_EQ(keyboard_->inputField->text(), c.after);
  }
}

TEST_F(KeyboardTest, ShiftRelabelsTheKeysAndColoursItsPicture) {
  keyboard_->game_object().SetActive(true);
  host_.Step();  // the start step shows lower case
  EXPECT_EQ(Label("Q"), "q");
  EXPECT_EQ(Label("shift"), "shift");
  EXPECT_EQ(picture_->color(), kNormal);
  keyboard_->ShiftPress();
  EXPECT_EQ(Label("a"), "A");
  // The delete key is relabelled like the others, so its text may come in either case; PrintSymbol
  // matches it in any case.
  EXPECT_EQ(Label("backspace"), "BACKSPACE");
  EXPECT_EQ(picture_->color(), kPressed);
  keyboard_->PrintSymbol("q");
  EXPECT_EQ(Keyboard::keyboardString, "Q");
  // Typing a letter did not release shift, so it takes this second press to return to lower case.
  keyboard_->ShiftPress();
  EXPECT_EQ(Label("a"), "a");
  EXPECT_EQ(picture_->color(), kNormal);

  // Sets the flag without going through ShiftPress. Backspace then refreshes the labels from the
  // flag, but only ShiftPress colours the picture.
  keyboard_->isShiftPressed = true;
  keyboard_->Backspace();
  EXPECT_EQ(Label("a"), "A");
  EXPECT_EQ(picture_->color(), kNormal) << "leaves the picture";
}

TEST_F(KeyboardTest, AHeldBackspaceDeletesAtOnceThenAfterHalfASecondThenEverySixHundredths) {
  keyboard_->game_object().SetActive(true);
  Keyboard::keyboardString = "abcdefghij";
  keyboard_->BackspacePressUI(true);
  EXPECT_EQ(Keyboard::keyboardString.size(), 9u);
  StepSeconds(0.5);
  EXPECT_EQ(Keyboard::keyboardString.size(), 9u) << "not before 0.5 s have passed";
  host_.Step();
  EXPECT_EQ(Keyboard::keyboardString.size(), 8u);
  // Every 0.06 s, at most once a frame: every fourth frame of 1/64 s.
  StepSeconds(0.5 - kDt);
  // 0.5 s less one frame is 31 frames. They hold seven full groups of four, so seven more
  // characters go: 8 - 7 = 1.
  EXPECT_EQ(Keyboard::keyboardString.size(), 1u);
  keyboard_->BackspacePressUI(false);
  StepSeconds(1);
  EXPECT_EQ(Keyboard::keyboardString.size(), 1u);
}

TEST_F(KeyboardTest, WhileTheGameClockStandsTheRepeatDeletesNothingMore) {
  keyboard_->game_object().SetActive(true);
  engine::Time::SetTimeScale(0);
  Keyboard::keyboardString = "abcdefghij";
  keyboard_->BackspacePressUI(true);
  StepSeconds(2);
  // The first delete comes with the press itself and needs no clock; only the repeats wait for
  // game time.
  EXPECT_EQ(Keyboard::keyboardString, "abcdefghi");
  engine::Time::SetTimeScale(1);
  // The two seconds of standing clock did not count towards the delay, so a full half second must
  // still pass before the next delete.
  StepSeconds(0.5 + kDt);
  EXPECT_EQ(Keyboard::keyboardString, "abcdefgh");
}

TEST_F(KeyboardTest, SlidesInFromBelowAndOutAgainBehindTheBlocker) {
  keyboard_->Show();
  EXPECT_TRUE(keyboard_->game_object().active_self());
  EXPECT_TRUE(blocker_->active_self());
  EXPECT_FLOAT_EQ(Y(), -200);
  // The slide is even: half of its 0.25 s brings y halfway from -200 to 200, which is 0.
  StepSeconds(0.125);
  EXPECT_FLOAT_EQ(Y(), 0);
  StepSeconds(0.125);
  EXPECT_FLOAT_EQ(Y(), 200);
  EXPECT_FALSE(keyboard_->isVisible) << "one more frame";
  host_.Step();
  EXPECT_TRUE(keyboard_->isVisible);
  // The blocker goes off in the same frame in which the keyboard reports itself visible.
  EXPECT_FALSE(blocker_->active_self());

  keyboard_->Hide();
  // Hiding clears the flag at once, before the slide, whereas showing sets it only after the
  // slide. A keyboard in motion therefore never counts as visible.
  EXPECT_FALSE(keyboard_->isVisible);
  EXPECT_TRUE(blocker_->active_self());
  StepSeconds(0.25);
  EXPECT_FLOAT_EQ(Y(), -200);
  EXPECT_TRUE(keyboard_->game_object().active_self());
  host_.Step();
  EXPECT_FALSE(keyboard_->game_object().active_self());
  EXPECT_TRUE(blocker_->active_self()) << "its own switch stays on";
}

TEST_F(KeyboardTest, PressFeedbackColours) {
  auto& text = Rect("t").game_object().AddComponent<engine::Text>();
  auto& image = Rect("i").game_object().AddComponent<engine::Image>();
  keyboard_->CharColorPressed(&text);
  keyboard_->ImageColorPressed(&image);
  EXPECT_EQ(text.color(), kPressed);
  EXPECT_EQ(image.color(), kPressed);
  keyboard_->CharColorNormal(&text);
  keyboard_->ImageColorNormal(&image);
  EXPECT_EQ(text.color(), kNormal);
  EXPECT_EQ(image.color(), kNormal);
  text.SetText("typed");
  keyboard_->SetKeybordString(&text);
  EXPECT_EQ(Keyboard::keyboardString, "typed");
  // GetString hands its argument back and also stores it in keyboardString, so a call replaces
  // what was typed.
  EXPECT_EQ(Keyboard::GetString("other"), "other");
  EXPECT_EQ(Keyboard::keyboardString, "other");
}

class NameLabelTest : public KitTest {
 protected:
  NameLabelTest() {
    // Must be set before the label's start step, which copies the saved name into keyboardString.
    KvGlobals::playerName = "Saved";
    engine::SceneObject& o = Rect("name", {}, nullptr, {100, 50}).game_object();
    text_ = &o.AddComponent<engine::Text>();
    text_->SetFontSize(40);
    fitter_ = &o.AddComponent<engine::ContentSizeFitter>();
    label_ = &o.AddComponent<NameLabelUpdater>();
    host_.Step();
  }
  // Gives the width from the last layout, so it lags behind a text set in the current frame.
  float Width() const {
    return text_->game_object().GetComponent<engine::RectTransform>()->rect().width;
  }

  engine::Text* text_ = nullptr;
  engine::ContentSizeFitter* fitter_ = nullptr;
  NameLabelUpdater* label_ = nullptr;
};

TEST_F(NameLabelTest, StartsWithTheSavedNameFollowsTheTypedTextAndRestores) {
  EXPECT_EQ(Keyboard::keyboardString, "Saved");
  EXPECT_EQ(text_->text(), "Saved");
  EXPECT_EQ(fitter_->horizontal_fit(), engine::ContentSizeFitter::FitMode::kPreferredSize);
  Keyboard::keyboardString = "";
  host_.Step();
  EXPECT_EQ(text_->text(), "");
  // With no text the fit switches to the minimum size, and it must switch back when a name is
  // typed.
  EXPECT_EQ(fitter_->horizontal_fit(), engine::ContentSizeFitter::FitMode::kMinSize);
  Keyboard::keyboardString = "Ana";
  host_.Step();
  EXPECT_EQ(text_->text(), "Ana");
  // Takes effect without a frame, and resets keyboardString as well. Otherwise the next frame
  // would copy "Ana" back into the label.
  label_->RestoreName();
  EXPECT_EQ(text_->text(), "Saved");
  EXPECT_EQ(Keyboard::keyboardString, "Saved");
}

TEST_F(NameLabelTest, AWideNameLosesOneCharacterAFrameUntilItFitsWhenAsked) {
  // Fifteen is the most that the keyboard accepts, and wide letters take such a name over the
  // limit of 330.
  const std::string wide(15, 'W');
  for (bool shorten : {false, true}) {
    // With the flag off the label only displays the name and must leave even a wide one whole.
    label_->updateKeyboard = shorten;
    Keyboard::keyboardString = wide;
    host_.Step(2);  // shown, then laid out wide
    ASSERT_GT(Width(), 330);
    size_t length = Keyboard::keyboardString.size();
    // Twice as many frames as there are characters, so the shortening has surely come to rest
    // before the final checks.
    for (int frame = 0; frame < 30; ++frame) {
      host_.Step();
      const size_t now = Keyboard::keyboardString.size();
      EXPECT_TRUE(now == length || now == length - 1) << "one a frame at most";
      length = now;
    }
    if (!shorten) {
      EXPECT_EQ(Keyboard::keyboardString, wide);
      continue;
    }
    EXPECT_LT(length, wide.size());
    EXPECT_LE(Width(), 330);
    EXPECT_EQ(text_->text(), Keyboard::keyboardString);
    // Puts one letter back to show that nothing was removed needlessly. The preferred width is
    // measured from the text itself, so no layout frame is needed.
    text_->SetText(Keyboard::keyboardString + "W");
    EXPECT_GT(text_->preferred_width(), 330) << "it stops at the longest name that fits";
  }
}

}  // namespace
}  // namespace uikit::testing
