// The on-screen keyboard that types the player's name for score uploads, and the name label
// that shows the typed text and shortens it when it grows too wide. The typed text is one
// static text, shared with the screen manager's enter key and name step.
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/script.h"

namespace engine {
class ContentSizeFitter;
class Image;
class InputField;
class RectTransform;
class Text;
}  // namespace engine

class Keyboard : public engine::Script {
 public:
  // The parent whose direct children are the keys. A key's child "Text" is its label; the key
  // named "shift" (any case) has a child "Picture" whose colour shows the shift state.
  engine::Ref<engine::SceneObject> keyboard;
  // Shows the typed text.
  engine::Ref<engine::InputField> inputField;
  // Symbols are typed, and labels shown, in upper case.
  bool isShiftPressed = false;
  // The keyboard has finished sliding in; false from the start of a slide out.
  bool isVisible = false;
  // Not read.
  engine::Ref<engine::RectTransform> labelRT;
  // Blocks input while the keyboard slides.
  engine::Ref<engine::SceneObject> blocker;
  // The typed text: at most 15 characters after every key press.
  static std::string keyboardString;

  // Relabels the keys in lower case.
  void Start() override;
  void Update() override {}
  void Main() {}

  // Types one key's symbol; "backspace" in any case deletes the last character instead.
  void PrintSymbol(const std::string& s);
  // Toggles shift and relabels the keys.
  void ShiftPress();
  // Relabels the keys and the shift picture for the shift state, when it changed.
  void UpdateButtonSymbols();
  // Relabels the keys like UpdateButtonSymbols, leaving the shift picture.
  void Backspace();
  // A deleting key went down (true: delete one, then repeat) or up (false: stop the repeat).
  void BackspacePressUI(bool state);
  // The repeat on the game clock: one more 0.5 s after the press, then one every 0.06 s.
  engine::Routine BackspacePress(bool state);
  // Starts the slide in, which switches the keyboard on.
  void Show();
  // Starts the slide out, which switches the keyboard off at its end.
  void Hide();
  engine::Routine ShowYield();
  engine::Routine HideYield();
  // Press feedback on a key's label and image.
  void CharColorNormal(engine::Text* text);
  void CharColorPressed(engine::Text* text);
  void ImageColorNormal(engine::Image* image);
  void ImageColorPressed(engine::Image* image);
  static std::string GetString(const std::string& str);
  void SetKeybordString(engine::Text* text);

 private:
  // Sets every key label's case for the shift state; with `picture`, the shift picture too.
  void Relabel(bool picture);
  // Half the height of the keyboard's own rect: its slides run from -h to h.
  float HalfHeight() const;
  void SetY(float y);

  // The case the key labels show now; true for upper case.
  bool shiftFlag = false;
  static const bool kStaticsRegistered;
};

class NameLabelUpdater : public engine::Script {
 public:
  // Shorten the typed text while the label is wider than 330 units.
  bool updateKeyboard = false;

  // Shows the saved player name and makes it the typed text.
  void Start() override;
  // Follows the typed text, shortens it when asked, and fits the label's width to its text.
  void Update() override;
  // Puts the saved player name back into the label and the typed text.
  void RestoreName();
  void Main() {}

 private:
  void ShowName(const std::string& name);

  engine::Ref<engine::ContentSizeFitter> fitter;
  std::string labelName;
  engine::Ref<engine::RectTransform> rT;
  engine::Ref<engine::Text> txt;
};

namespace uikit {

// The number of characters (code points) of UTF-8 text.
size_t CharacterCount(const std::string& text);
// The text without its last character; unchanged when empty.
std::string WithoutLastCharacter(const std::string& text);
// The first `count` characters.
std::string FirstCharacters(const std::string& text, size_t count);

}  // namespace uikit
