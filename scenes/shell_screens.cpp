/*
 * Builds the shell's bottom bar and its popups as plain scene objects, and wires them to one
 * Menu2D. Control runs from a button through OnMenu into a Menu2D method; in the other direction
 * each builder stores its screen, window or control in a Menu2D field, so the menu can reach what
 * it has to show or change. The popups start switched off and share one canvas, where the order of
 * building is also the order of drawing. Menu2D therefore has to exist before any of the builders
 * runs.
 */
#include "scenes/shell_screens.h"

#include <string>

#include "engine/ui/ui.h"
#include "scenes/ui_builder.h"
#include "ui/cap_screen.h"
#include "ui/keyboard.h"
#include "ui/leaderboard.h"
#include "ui/load_indicator.h"
#include "ui/menu2d.h"
#include "ui/ui_element.h"

namespace scenes {
namespace {

using engine::Color;
using engine::Ref;
using engine::SceneObject;
using engine::Vec2;

// The popups sort above the bar, so an open popup's dim panel also covers the bar's buttons.
constexpr int kBarSortOrder = 6;
constexpr int kPopupSortOrder = 30;
// The table gets all its rows up front, which makes its content 100 * 40 = 4000 units tall.
constexpr int kRows = 100;
constexpr float kRowHeight = 40;
constexpr Color kDim{0, 0, 0, 0.6f};
constexpr Color kWindow{0.08f, 0.09f, 0.11f, 1};
constexpr float kEdge = 24;
constexpr float kControl = ui::kMinControl;
// The keyboard: a row for the typed text and OK, four rows of keys, and shift, space and
// backspace, each row a control high.
constexpr float kKeyboardHeight = 6 * (ui::kMinControl + 8) + 24;
constexpr float kNamePanelHeight = 150;
constexpr Color kKey{0.93f, 0.93f, 0.95f, 1};
constexpr Color kClear{0, 0, 0, 0};
// Key labels start grey, the keyboard's normal colour.
const Color kKeyLabel = Color::FromBytes(128, 128, 128, 255);

// A binding that reaches the screen manager only while it lives.
std::function<void()> OnMenu(Menu2D& menu, std::function<void(Menu2D&)> fn) {
  // The button keeps this lambda long after OnMenu returns, so fn is moved into it and the menu is
  // held as a Ref, looked up anew at each press.
  return [ref = Ref<Menu2D>(menu), fn = std::move(fn)] {
    if (Menu2D* m = ref.Get()) fn(*m);
  };
}

// A popup screen: a full-screen dim panel that fades and takes the presses meant for what lies
// behind it, with a window that slides in from above.
struct Screen {
  // Neither pointer owns anything: both objects belong to the scene. The builders fill window with
  // controls and hand screen to the menu.
  UiElement* screen;
  SceneObject* window;
};

// Window size and position are in canvas units, measured from the middle of the dim panel. The
// caller fills the returned window and must store the screen in the menu, or nothing could open
// it.
Screen AddScreen(SceneObject& canvas, const std::string& name, Vec2 window_size,
                 Vec2 window_position = {}) {
  engine::Image& dim = ui::Panel(canvas, name, {}, {4000, 4000}, kDim);
  SceneObject& o = dim.game_object();
  o.AddComponent<engine::CanvasGroup>();
  auto& screen = o.AddComponent<UiElement>();
  // The marker lies one unit above the panel's centre and is what the window's UiElement gets as
  // its vector. It is a child of the dim panel and not of the window, so it does not travel with
  // the slide.
  engine::RectTransform& marker = engine::CreateUiObject(o, name + "_up", {0, 1}, {1, 1});
  marker.game_object().AddComponent<Button2DVector>();
  engine::Image& window = ui::Panel(o, name + "_window", window_position, window_size, ui::kDark);
  window.game_object().AddComponent<UiElement>().vector = &marker;
  // Off before the caller adds any contents, so no part of a popup shows while the scene is being
  // built.
  o.SetActive(false);
  return {&screen, &window.game_object()};
}

// The text passed in is what the label starts with; ui::Localise then ties it to loc_id. Labels
// that scripts fill, such as scores and names, use ui::Label directly and have no id.
engine::Text& LocalLabel(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                         const std::string& loc_id, const std::string& text, int font_size,
                         Color color = ui::kWhite) {
  engine::Text& label = ui::Label(parent, name, pos, size, text, font_size, color);
  ui::Localise(label, loc_id);
  return label;
}

// Relies on MakeButton creating a Text child for the caption, because the result of the lookup is
// dereferenced at once.
engine::Button& LocalButton(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                            const std::string& loc_id, const std::string& caption,
                            std::function<void()> on_click, Color color = ui::kButton) {
  engine::Button& b = ui::MakeButton(parent, name, pos, size, caption, std::move(on_click), color);
  ui::Localise(*b.game_object().GetComponentInChildren<engine::Text>(), loc_id);
  return b;
}

void BuildBar(engine::Engine& e, engine::EventSystem& events, Menu2D& menu) {
  SceneObject& canvas = ui::MakeCanvas(e, "shellbarcanvas", kBarSortOrder, events).game_object();
  // A row along the bottom edge, in the right corner.
  const Vec2 size{190, kControl};
  // Buttons are counted from the right corner in steps of 190 + 12 = 202 units: exit lands at x
  // -24, share at -226 and scores at -428.
  const float step = size.x + 12;
  auto place = [&](engine::Button& b, int from_right) {
    ui::Pin(b.game_object(), ui::kBottomRight,
            {-kEdge - step * static_cast<float>(from_right), kEdge * 0.66f});
  };
  place(LocalButton(canvas, "scores", {}, size, "scores", "SCORES",
                    OnMenu(menu, [](Menu2D& m) { m.ShowScore(); }), ui::kAccent),
        2);
  place(LocalButton(canvas, "share", {}, size, "share", "SHARE",
                    OnMenu(menu, [](Menu2D& m) { m.ShareTwitter(); })),
        1);
  place(LocalButton(canvas, "exit", {}, size, "exit", "EXIT",
                    OnMenu(menu, [](Menu2D& m) { m.ShowQuitConfirm(); })),
        0);
}

// Fills the window with a masked view 340 units high, enough for eight and a half rows of the long
// content. Adding another child to the view before the info line would change the child order
// noted below.
void BuildScoreTable(SceneObject& window, Menu2D& menu) {
  // The scroll view holds the rows (its first child) and the info line (its second).
  engine::RectTransform& view = engine::CreateUiObject(window, "scoreview", {0, -25}, {820, 340});
  SceneObject& v = view.game_object();
  v.AddComponent<engine::RectMask2D>();
  auto& scroll = v.AddComponent<engine::ScrollRect>();
  // Names the child that is created next, so this string and that object's name have to stay the
  // same.
  scroll.SetContentPath("leaderboard");
  engine::RectTransform& content =
      engine::CreateUiObject(v, "leaderboard", {0, 0}, {820, kRows * kRowHeight});
  // Anchor and pivot both sit at the top centre, so the list starts at its first row and extends
  // downwards out of the view.
  content.SetAnchors({0.5f, 1}, {0.5f, 1});
  content.SetPivot({0.5f, 1});
  ui::Label(v, "scoreinfo", {0, 0}, {800, 60}, "", 30);
  auto& board = content.game_object().AddComponent<LeaderBoard>();
  for (int i = 0; i < kRows; ++i) {
    // Row offsets count from the content's middle: row 1 is centred at 2000 - 20 = 1980 and row
    // 100 at -1980, which fills the 4000 units exactly.
    const float y = kRows * kRowHeight * 0.5f - kRowHeight * (static_cast<float>(i) + 0.5f);
    SceneObject& row =
        engine::CreateUiObject(content.game_object(), "scorerow" + std::to_string(i + 1), {0, y},
                               {820, kRowHeight})
            .game_object();
    auto& item = row.AddComponent<LeaderBoardItem>();
    item.Name = &ui::Label(row, "rowname", {-150, 0}, {500, kRowHeight}, "", 26, ui::kWhite,
                           engine::TextAnchor::kMiddleLeft);
    item.Score = &ui::Label(row, "rowscore", {280, 0}, {220, kRowHeight}, "", 26, ui::kAccent,
                            engine::TextAnchor::kMiddleRight);
    // Pushed from top to bottom, so items[0] is the highest row on screen.
    board.items.push_back(&item);
  }
  menu.leaderboard = &content.game_object();
}

void BuildScoreScreen(SceneObject& canvas, Menu2D& menu) {
  Screen s = AddScreen(canvas, "scorescreen", {900, 640});
  SceneObject& w = *s.window;
  LocalLabel(w, "scoretitle", {0, 277}, {600, 56}, "scores", "SCORES", 44, ui::kAccent);
  // Object, text id, English caption until the table's text comes, period.
  const char* tabs[][4] = {{"scoretoday", "score_today", "TODAY", "today"},
                           {"scoremonth", "score_month", "MONTH", "month"},
                           {"scorealltime", "score_alltime", "ALL TIME", "alltime"}};
  // The tabs are centred at -270, 0 and 270; at 250 wide they leave gaps of 20. Each binding keeps
  // its own copy of the period string, the value its press passes on.
  for (int i = 0; i < 3; ++i) {
    const std::string period = tabs[i][3];
    LocalButton(w, tabs[i][0], {-270.0f + 270.0f * static_cast<float>(i), 200}, {250, kControl},
                tabs[i][1], tabs[i][2],
                OnMenu(menu, [period](Menu2D& m) { m.GetScoresDataUI(period); }));
  }
  BuildScoreTable(w, menu);
  LocalLabel(w, "scorebesttitle", {-310, -243}, {240, 36}, "score_best", "BEST SCORE", 24);
  ui::Label(w, "scorebest", {-310, -280}, {240, 40}, "0", 30, ui::kAccent)
      .game_object()
      .AddComponent<ScoreLabelUpdater>();
  engine::Button& send =
      LocalButton(w, "sendscore", {20, -265}, {280, kControl}, "score_send", "SEND SCORE",
                  OnMenu(menu, [](Menu2D& m) { m.PostScoresDataUI(); }), ui::kAccent);
  // Enabled by the score screen when there is a best score not yet sent.
  send.SetInteractable(false);
  // The menu needs this pointer because the button starts disabled and nothing in this builder
  // enables it.
  menu.btnSend = &send;
  LocalButton(w, "scoreclose", {310, -265}, {220, kControl}, "close", "CLOSE",
              OnMenu(menu, [](Menu2D& m) { m.HideScore(); }));
  menu.m_Score = s.screen;
}

void BuildQuitScreen(SceneObject& canvas, Menu2D& menu) {
  Screen s = AddScreen(canvas, "quitscreen", {660, 320});
  LocalLabel(*s.window, "quitmessage", {0, 60}, {600, 110}, "quit_msg", "QUIT?", 32);
  LocalButton(*s.window, "quityes", {-145, -90}, {260, kControl}, "quit_yes", "QUIT",
              OnMenu(menu, [](Menu2D& m) { m.Quit(); }), ui::kAccent);
  // m_Quit is read at the press and not while building, so it may be assigned after this binding
  // is made.
  LocalButton(*s.window, "quitno", {145, -90}, {260, kControl}, "quit_no", "CANCEL",
              OnMenu(menu, [](Menu2D& m) { m.HideScreen(m.m_Quit.Get()); }));
  menu.m_Quit = s.screen;
}

void BuildRateScreen(SceneObject& canvas, Menu2D& menu) {
  Screen s = AddScreen(canvas, "ratescreen", {800, 420});
  SceneObject& w = *s.window;
  LocalLabel(w, "shellratetitle", {0, 160}, {740, 60}, "rate_title", "RATE", 40, ui::kAccent);
  LocalLabel(w, "shellratemessage", {0, 40}, {740, 150}, "rate_msg", "", 28);
  // Each answer also closes the prompt, which the answers do not do by themselves.
  using Answer = void (Menu2D::*)();
  // One row per answer keeps the three bindings alike. With centres 252 apart and buttons 236
  // wide, the gaps are 16.
  const struct {
    const char* name;
    const char* loc_id;
    const char* caption;
    Answer answer;
    float x;
  } answers[] = {{"raterate", "rate_yes", "RATE NOW", &Menu2D::RateThis_Rate, -252},
                 {"ratelater", "rate_no", "NOT NOW", &Menu2D::RateThis_Later, 0},
                 {"ratenever", "rate_never", "NEVER", &Menu2D::RateThis_Never, 252}};
  for (const auto& a : answers) {
    // Copied out of the table because answers is a local array: a binding that captured a
    // reference to its row would dangle once this function returns.
    const Answer answer = a.answer;
    LocalButton(w, a.name, {a.x, -140}, {236, kControl}, a.loc_id, a.caption,
                OnMenu(menu,
                       [answer](Menu2D& m) {
                         (m.*answer)();
                         m.ShowElements(true);
                       }),
                a.answer == &Menu2D::RateThis_Rate ? ui::kAccent : ui::kButton);
  }
  menu.m_RateGame = s.screen;
}

void BuildMoreGameScreen(SceneObject& canvas, Menu2D& menu) {
  Screen s = AddScreen(canvas, "shellmorescreen", {700, 320});
  LocalLabel(*s.window, "shellmoretitle", {0, 80}, {640, 60}, "menu_more", "MORE GAMES", 40,
             ui::kAccent);
  // The buttons differ in width but sit evenly: this one spans -300 to 40 and the next 80 to 300,
  // leaving 50 units free at either side of the 700 wide window.
  LocalButton(*s.window, "shellmoreopen", {-130, -70}, {340, kControl}, "more_open", "OPEN",
              OnMenu(menu, [](Menu2D& m) { m.ShowMoreGame(); }), ui::kAccent);
  LocalButton(*s.window, "shellmoreclose", {190, -70}, {220, kControl}, "close", "CLOSE",
              OnMenu(menu, [](Menu2D& m) { m.HideScreen(m.m_MoreGame.Get()); }));
  menu.m_MoreGame = s.screen;
}

// The window's centre lies 75 + 6 units below the canvas's top edge, so 6 units stay free above
// it. A taller panel grows downwards, towards the keyboard.
void BuildNamePanel(SceneObject& canvas, Menu2D& menu) {
  // Above the keyboard, which covers the lower part of the screen while the name is typed.
  Screen s = AddScreen(canvas, "nameconfirmpanel", {760, kNamePanelHeight},
                       {0, ui::kReference.y / 2 - kNamePanelHeight / 2 - 6});
  SceneObject& w = *s.window;
  LocalLabel(w, "nametitle", {0, 50}, {700, 40}, "name_title", "ENTER YOUR NAME", 30, ui::kAccent);
  // The label's width is limited to 330 units: the size lets 15 of the widest letters fit.
  engine::Text& name = ui::Label(w, "namelabel", {-60, -25}, {330, 60}, "", 22);
  // Its rect follows the text, so the text never needs to shrink.
  name.SetBestFit(0);
  name.game_object().AddComponent<engine::ContentSizeFitter>();
  auto& updater = name.game_object().AddComponent<NameLabelUpdater>();
  updater.updateKeyboard = true;
  // The caret rides on the label's right edge as the label follows its text.
  engine::Image& caret = ui::Panel(name.game_object(), "namecaret", {6, 0}, {4, 32}, ui::kWhite);
  // Both anchors are at the middle of the label's right edge, so the caret keeps its 6 unit offset
  // whatever width the fitter gives the label.
  caret.rect_transform()->SetAnchors({1, 0.5f}, {1, 0.5f});
  // A purely visual mark; it must not catch presses.
  caret.SetRaycastTarget(false);
  caret.game_object().AddComponent<TextCaret>();
  LocalButton(w, "namerestore", {270, -25}, {180, kControl}, "name_restore", "RESET",
              [ref = Ref<NameLabelUpdater>(updater)] {
                if (NameLabelUpdater* u = ref.Get()) u->RestoreName();
              });
  menu.nameConfirmPanel = s.screen;
}

// Makes a key with its label and colour feedback but no action. The button is returned so that the
// caller can add one: a click for symbols and shift, press and release for backspace.
engine::Button& AddKey(SceneObject& keys, const std::string& name, const std::string& label,
                       Vec2 pos, Vec2 size, Keyboard& keyboard) {
  engine::Image& image = ui::Panel(keys, name, pos, size, kKey);
  SceneObject& key = image.game_object();
  auto& button = key.AddComponent<engine::Button>();
  engine::Text& text = ui::Label(key, "Text", {}, size, label, 32, kKeyLabel);
  // Press feedback on the label.
  const Ref<Keyboard> kb = keyboard;
  const Ref<engine::Text> t = text;
  // Listeners hold Refs and test the keyboard first, so a press after it is gone does nothing.
  button.on_down().AddListener([kb, t] {
    if (kb) kb->CharColorPressed(t.Get());
  });
  button.on_up().AddListener([kb, t] {
    if (kb) kb->CharColorNormal(t.Get());
  });
  return button;
}

void BuildKeyboard(SceneObject& canvas, Menu2D& menu) {
  // Anchored to the bottom edge: its slides run from half its height below it to half above.
  engine::Image& panel =
      ui::Panel(canvas, "keyboard", {0, -kKeyboardHeight / 2}, {1280, kKeyboardHeight}, kWindow);
  engine::RectTransform& rect = *panel.rect_transform();
  rect.SetAnchors({0.5f, 0}, {0.5f, 0});
  SceneObject& k = panel.game_object();
  auto& keyboard = k.AddComponent<Keyboard>();
  const Ref<Keyboard> kb = keyboard;

  // Centres the top row 16 units below the panel's upper edge. The last row, five pitches further
  // down, ends 16 units above the lower edge, so kKeyboardHeight must grow with any added row.
  const float top_row = kKeyboardHeight / 2 - kControl / 2 - 16;
  engine::Image& field =
      ui::Panel(k, "keyboardfield", {-80, top_row}, {700, 64}, {0.24f, 0.25f, 0.27f, 1});
  // The field only displays text: with raycasts and interaction both off, a press on it cannot
  // start editing.
  field.SetRaycastTarget(false);
  ui::Label(field.game_object(), "Text", {}, {680, 64}, "", 32);
  auto& input = field.game_object().AddComponent<engine::InputField>();
  input.SetInteractable(false);
  keyboard.inputField = &input;

  // Same size and centre as the panel, so the keys can use the row heights computed for the field.
  SceneObject& keys =
      engine::CreateUiObject(k, "keyboardkeys", {}, {1280, kKeyboardHeight}).game_object();
  keyboard.keyboard = &keys;
  const char* rows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
  const Vec2 key_size{104, kControl};
  constexpr float kPitchX = 114, kPitchY = kControl + 8;
  for (int r = 0; r < 4; ++r) {
    const std::string row = rows[r];
    // Centres each row by its own length: ten keys take 1140 units and run from -513 to 513, while
    // seven take 798 and run from -342 to 342.
    const float width = static_cast<float>(row.size()) * kPitchX;
    for (size_t c = 0; c < row.size(); ++c) {
      const std::string symbol(1, row[c]);
      const Vec2 pos{-width / 2 + kPitchX / 2 + kPitchX * static_cast<float>(c),
                     top_row - kPitchY * static_cast<float>(r + 1)};
      AddKey(keys, "key_" + symbol, symbol, pos, key_size, keyboard)
          .on_click()
          .AddListener([kb, symbol] {
            if (kb) kb->PrintSymbol(symbol);
          });
    }
  }
  const float bottom_row = top_row - kPitchY * 5;
  engine::Button& shift =
      AddKey(keys, "shift", "shift", {-500, bottom_row}, {200, kControl}, keyboard);
  shift.on_click().AddListener([kb] {
    if (kb) kb->ShiftPress();
  });
  // Lies on top of the shift key, so it lets presses through to the key beneath.
  ui::Panel(shift.game_object(), "Picture", {-68, 0}, {20, 20}, {0.5f, 0.5f, 0.5f, 1})
      .SetRaycastTarget(false);
  engine::Button& back =
      AddKey(keys, "backspace", "\xe2\x86\x90", {500, bottom_row}, {200, kControl}, keyboard);
  // Backspace reports press and release instead of a click, which lets the keyboard tell when it
  // is being held. These listeners join the colour ones AddKey has already put on the same events.
  back.on_down().AddListener([kb] {
    if (kb) kb->BackspacePressUI(true);
  });
  back.on_up().AddListener([kb] {
    if (kb) kb->BackspacePressUI(false);
  });
  AddKey(keys, "space", "", {0, bottom_row}, {560, kControl}, keyboard)
      .on_click()
      .AddListener([kb] {
        if (kb) kb->PrintSymbol(" ");
      });
  // Outside the keys, so the relabelling leaves its caption's case alone.
  LocalButton(k, "keyboardenter", {480, top_row}, {240, kControl}, "key_enter", "OK",
              OnMenu(menu, [](Menu2D& m) { m.KeyboardEnter(); }), ui::kAccent);

  // Inside the keyboard, so it stops blocking when the keyboard goes off.
  engine::Image& blocker = ui::Panel(k, "keyboardblocker", {}, {1280, kKeyboardHeight}, kClear);
  // As the last child it lies over the keys and the OK button and takes their presses while it is
  // on; its clear colour keeps them visible. It starts off, so typing works at first.
  blocker.game_object().SetActive(false);
  keyboard.blocker = &blocker.game_object();
  k.SetActive(false);
  menu.keyboard = &keyboard;
}

// Not made with AddScreen: an UploadWindow script drives this popup, so it has no UiElement,
// canvas group or slide marker.
void BuildUploadWindow(SceneObject& canvas, Menu2D& menu) {
  engine::Image& dim = ui::Panel(canvas, "uploadwindow", {}, {4000, 4000}, kDim);
  SceneObject& w = dim.game_object();
  auto& window = w.AddComponent<UploadWindow>();
  // The panel's children: the message, what shows while waiting, and what shows at the end.
  engine::Image& panel = ui::Panel(w, "uploadpanel", {}, {560, 280}, ui::kDark);
  SceneObject& p = panel.game_object();
  ui::Label(p, "uploadmessage", {0, 60}, {520, 110}, "", 30);
  // Spinner and close button overlap around the same spot, which works because they belong to
  // different stages of the upload. Keep the order of the panel's children when adding to it.
  engine::Image& spinner = ui::Panel(p, "uploadwaiting", {0, -50}, {60, 60}, ui::kAccent);
  spinner.game_object().AddComponent<LoadIndicator>();
  LocalButton(p, "uploadclose", {0, -70}, {240, kControl}, "close", "CLOSE",
              OnMenu(menu, [](Menu2D& m) { m.UploadConfirmHide(); }));
  // Only the panel is listed for scaling; the dim behind it keeps its full size and goes on
  // covering the screen.
  window.scalableObjects.push_back(panel.rect_transform());
  w.SetActive(false);
  menu.uploadWindow = &window;
}

// Gives the popups an event system separate from the one the bar uses, and hands its object to the
// menu. The canvas takes the system as an argument, so that has to be made first.
void BuildPopups(engine::Engine& e, Menu2D& menu) {
  SceneObject& es = e.CreateObject("ShellEventSystem");
  auto& events = es.AddComponent<engine::EventSystem>();
  menu.m_EventSystem = &es;
  SceneObject& canvas = ui::MakeCanvas(e, "shellcanvas", kPopupSortOrder, events).game_object();
  // Later children draw on top: the name step over the score table, the upload window last.
  BuildScoreScreen(canvas, menu);
  BuildQuitScreen(canvas, menu);
  BuildRateScreen(canvas, menu);
  BuildMoreGameScreen(canvas, menu);
  BuildNamePanel(canvas, menu);
  BuildKeyboard(canvas, menu);
  BuildUploadWindow(canvas, menu);
}

}  // namespace

// Reuses a Menu2D already on the shell object and adds one otherwise. Only that component is
// reused: each call builds a new bar and new popups, and the menu's fields then point at the
// newest ones.
void BuildShellScreens(engine::Engine& engine, engine::EventSystem& events, SceneObject& shell) {
  Menu2D* menu = shell.GetComponent<Menu2D>();
  if (!menu) menu = &shell.AddComponent<Menu2D>();
  BuildBar(engine, events, *menu);
  BuildPopups(engine, *menu);
  engine.CreateObject("capscreen").AddComponent<CapScreen>();
}

}  // namespace scenes
