/*
 * Edits a name through an on-screen keyboard and shows it in a label. Keys change the static
 * keyboardString, which NameLabelUpdater polls every frame, so the two classes need no reference
 * to each other. The string is UTF-8, and the uikit helpers count and cut it by whole characters.
 * Showing and hiding are routines that slide the keyboard vertically on the uikit clock, with the
 * blocker on meanwhile.
 */
#include "ui/keyboard.h"

#include <algorithm>
#include <cctype>

#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "shell/kv_globals.h"
#include "ui/menu2d.h"
#include "ui/ui_element.h"

std::string Keyboard::keyboardString;

const bool Keyboard::kStaticsRegistered =
    engine::RegisterStaticReset([] { keyboardString.clear(); });

namespace {

constexpr size_t kMaxCharacters = 15;
constexpr double kRepeatDelay = 0.5;
constexpr double kRepeatInterval = 0.06;
constexpr double kSlideRate = 4;
constexpr float kMaxLabelWidth = 330;
constexpr engine::Color kNormal = engine::Color::FromBytes(128, 128, 128, 255);
constexpr engine::Color kPressed = engine::Color::FromBytes(45, 45, 45, 255);
constexpr const char* kBackspace = "backspace";
constexpr const char* kRepeatRoutine = "BackspacePress";

// In UTF-8 every byte after a character's first has the top bits 10. For "é", bytes C3 A9, C3
// begins the character and A9 continues it.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The keys are Latin letters, digits and signs: case changes touch ASCII letters only, so a
// character of several bytes is never split.
std::string Lower(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::tolower(c));
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::toupper(c));
  return s;
}

}  // namespace

namespace uikit {

size_t CharacterCount(const std::string& text) {
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

std::string WithoutLastCharacter(const std::string& text) {
  // Steps back over the continuation bytes, then drops the byte that begins the character: "né"
  // has 3 bytes, end stops at 2 and 1 byte is kept. An empty text stays empty.
  size_t end = text.size();
  while (end > 0 && IsContinuation(text[end - 1])) --end;
  return text.substr(0, end > 0 ? end - 1 : 0);
}

std::string FirstCharacters(const std::string& text, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(text[i])) continue;
    // Cuts only where the next character begins, so the last one kept is whole: for "née" and a
    // count of 2 it returns the 3 bytes of "né". A shorter text comes back unchanged.
    if (seen == count) return text.substr(0, i);
    ++seen;
  }
  return text;
}

}  // namespace uikit

void Keyboard::Start() {
  // Relabel does nothing while this flag equals isShiftPressed, so true forces the first pass when
  // shift is off and puts the labels in lower case.
  shiftFlag = true;
  UpdateButtonSymbols();
}

void Keyboard::PrintSymbol(const std::string& s) {
  std::string c = Lower(s);
  if (isShiftPressed) c = Upper(c);
  // Compared in lower case because with shift on the word has just become "BACKSPACE".
  if (Lower(c) == kBackspace) {
    keyboardString = uikit::WithoutLastCharacter(keyboardString);
  } else {
    keyboardString += c;
  }
  // The cut keeps the beginning, so at 15 characters a further key has no effect.
  if (uikit::CharacterCount(keyboardString) > kMaxCharacters)
    keyboardString = uikit::FirstCharacters(keyboardString, kMaxCharacters);
  if (inputField) inputField->SetText(keyboardString);
}

void Keyboard::ShiftPress() {
  // Shift is a toggle: it stays on until pressed again, since typing a symbol does not clear it.
  isShiftPressed = !isShiftPressed;
  UpdateButtonSymbols();
}

// Brings the key captions, and with `picture` the colour of the Shift key, in line with the shift
// state. It expects the keys as direct children of `keyboard`, each with its caption in a child
// named "Text".
void Keyboard::Relabel(bool picture) {
  if (isShiftPressed == shiftFlag) return;
  shiftFlag = isShiftPressed;
  if (!keyboard) return;
  const std::vector<engine::SceneObject*> keys = keyboard->children();
  for (engine::SceneObject* key : keys) {
    const bool is_shift = Lower(key->name()) == "shift";
    for (engine::SceneObject* child : key->children()) {
      if (child->name() == "Text") {
        if (auto* label = child->GetComponent<engine::Text>())
          label->SetText(isShiftPressed ? Upper(label->text()) : Lower(label->text()));
      }
      if (picture && is_shift && child->name() == "Picture") {
        if (auto* image = child->GetComponent<engine::Image>())
          image->SetColor(isShiftPressed ? kPressed : kNormal);
      }
    }
  }
}

void Keyboard::UpdateButtonSymbols() { Relabel(true); }

// Deletes no character; it only refreshes captions that lag behind the shift state and leaves the
// Shift picture alone.
void Keyboard::Backspace() { Relabel(false); }

void Keyboard::BackspacePressUI(bool state) {
  // The repeat runs on the screen manager's keyboard, expected to be this one.
  Menu2D* menu = KvGlobals::menu.Get();
  Keyboard* runner = menu ? menu->keyboard.Get() : nullptr;
  if (state) {
    // The first deletion happens at once, even without a screen manager; only the repeat needs the
    // runner.
    PrintSymbol(kBackspace);
    if (runner) runner->StartRoutine(kRepeatRoutine, BackspacePress(true));
  } else if (runner) {
    // The stop must go to the same keyboard that started the repeat, because the routine belongs
    // to the runner.
    runner->StopRoutines(kRepeatRoutine);
  }
}

engine::Routine Keyboard::BackspacePress(bool state) {
  // It may run on another keyboard than this one, which could go first.
  const engine::Ref<Keyboard> self = this;
  double due = engine::Time::time() + kRepeatDelay;
  // `self` is tested after each wait, before any member is used.
  while (state && self) {
    if (engine::Time::time() > due) {
      PrintSymbol(kBackspace);
      // Counted from now, not from the missed due time, so a slow frame causes no burst. At 60
      // frames a second the 0.06 s gap comes to about four frames.
      due = engine::Time::time() + kRepeatInterval;
    }
    co_await engine::NextFrame();
  }
}

float Keyboard::HalfHeight() const {
  auto* rect = game_object().GetComponent<engine::RectTransform>();
  return rect ? rect->rect().height * 0.5f : 0;
}

void Keyboard::SetY(float y) {
  if (auto* rect = game_object().GetComponent<engine::RectTransform>())
    rect->SetAnchoredPosition({rect->anchored_position().x, y});
}

void Keyboard::Show() {
  // The slide's first step switches the keyboard on; a routine only starts on an active object.
  game_object().SetActive(true);
  StartRoutine(ShowYield());
}

void Keyboard::Hide() { StartRoutine(HideYield()); }

engine::Routine Keyboard::ShowYield() {
  game_object().SetActive(true);
  if (blocker) blocker->SetActive(true);
  const double start = uikit::Now();
  // A keyboard 400 high has h = 200, so its anchored y runs from -200 to 200 in 0.25 s.
  const float h = HalfHeight();
  bool done = false;
  while (!done) {
    const double t = (uikit::Now() - start) * kSlideRate;
    SetY(engine::math::Lerp(-h, h, static_cast<float>(t)));
    done = t >= 1;
    co_await engine::NextFrame();
  }
  // The last step may have had t above 1, so the exact end position is set here.
  SetY(h);
  if (blocker) blocker->SetActive(false);
  // Set only once the slide is over, while HideYield clears it at its start, so true means fully
  // up.
  isVisible = true;
}

engine::Routine Keyboard::HideYield() {
  isVisible = false;
  if (blocker) blocker->SetActive(true);
  const double start = uikit::Now();
  const float h = HalfHeight();
  bool done = false;
  while (!done) {
    const double t = (uikit::Now() - start) * kSlideRate;
    SetY(engine::math::Lerp(h, -h, static_cast<float>(t)));
    done = t >= 1;
    co_await engine::NextFrame();
  }
  // Switching the object off also ends its routines, so that has to remain the last step.
  SetY(-h);
  // The blocker lies inside the keyboard, so it stops blocking with it.
  game_object().SetActive(false);
}

void Keyboard::CharColorNormal(engine::Text* text) {
  if (text) text->SetColor(kNormal);
}
void Keyboard::CharColorPressed(engine::Text* text) {
  if (text) text->SetColor(kPressed);
}
void Keyboard::ImageColorNormal(engine::Image* image) {
  if (image) image->SetColor(kNormal);
}
void Keyboard::ImageColorPressed(engine::Image* image) {
  if (image) image->SetColor(kPressed);
}

std::string Keyboard::GetString(const std::string& str) {
  // Despite its name this replaces the shared string. Neither the 15 character limit nor the input
  // field is applied here; both wait for the next PrintSymbol.
  keyboardString = str;
  return keyboardString;
}

void Keyboard::SetKeybordString(engine::Text* text) {
  if (text) keyboardString = text->text();
}

void NameLabelUpdater::Start() {
  txt = game_object().GetComponent<engine::Text>();
  fitter = game_object().GetComponent<engine::ContentSizeFitter>();
  rT = game_object().GetComponent<engine::RectTransform>();
  // Without this the first Update would replace the player's name with whatever was typed before.
  Keyboard::keyboardString = KvGlobals::playerName;
  ShowName(KvGlobals::playerName);
}

void NameLabelUpdater::ShowName(const std::string& name) {
  // Remembered so that Update can tell when the shared string has changed.
  labelName = name;
  if (txt) txt->SetText(name);
}

void NameLabelUpdater::Update() {
  if (Keyboard::keyboardString != labelName) ShowName(Keyboard::keyboardString);
  // The width is the latest layout's, so a text too wide loses one character a frame.
  if (updateKeyboard && rT && rT->rect().width > kMaxLabelWidth &&
      !Keyboard::keyboardString.empty()) {
    // The shared string is shortened along with the label; otherwise the next Update would bring
    // the long text back.
    Keyboard::keyboardString = uikit::WithoutLastCharacter(Keyboard::keyboardString);
    ShowName(Keyboard::keyboardString);
  }
  if (fitter && txt) {
    fitter->SetHorizontalFit(txt->text().empty()
                                 ? engine::ContentSizeFitter::FitMode::kMinSize
                                 : engine::ContentSizeFitter::FitMode::kPreferredSize);
  }
}

void NameLabelUpdater::RestoreName() {
  // Drops what was typed and returns to the stored player name, which this class only reads.
  Keyboard::keyboardString = KvGlobals::playerName;
  ShowName(KvGlobals::playerName);
}
