#include "scenes/menu_scene.h"

#include <array>
#include <cmath>

#include "engine/core/mesh.h"
#include "engine/ui/ui.h"
#include "gameplay/admob_ads.h"
#include "gameplay/bolumbilgileri.h"
#include "gameplay/menu_road.h"
#include "gameplay/menukontrol.h"
#include "localisation/gtxt_storage_loc.h"
#include "promo/icon_switches.h"
#include "scenes/ad_objects.h"
#include "scenes/level_data.h"
#include "scenes/materials.h"
#include "scenes/scene_scripts.h"
#include "scenes/service_objects.h"
#include "scenes/shell_screens.h"
#include "scenes/terrain.h"
#include "scenes/ui_builder.h"
#include "shell/kv_globals.h"
#include "ui/bubble_info_ui.h"
#include "ui/menu2d.h"

namespace scenes {
namespace {

using engine::Color;
using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

constexpr int kPages = 5;
// The road climbs 15 degrees: piece positions are this far apart.
constexpr Vec3 kPieceStep{0, 25.8f, 96.3f};
constexpr float kPieceLength = 99.7f;
constexpr float kRoadWidth = 12;
// The road's surface above a piece's origin line, which the moving group follows.
constexpr float kRoadSurfaceY = 0.2f;
// The parked vehicles keep to the right lane, the traffic passes on the left.
constexpr float kParkedLaneX = 2.6f;
constexpr float kPassingLaneX = -3.0f;
// The vehicles of the five pages stand one behind the other along the moving group.
constexpr float kVehicleSpacing = 14;
constexpr float kCameraPitchDeg = 2;
// The hill-side pieces step this far up the slope (the counter's step); enough of them to line
// the road for the first minutes of a visit.
constexpr float kWallStep = 99.969f;
constexpr int kWallPieces = 10;
// Panels that slide away go this far below the middle of the screen: past the bottom edge of
// the tallest canvas (a portrait screen's).
constexpr float kHiddenBelow = 1800;
// Controls on the screen's edges keep this far from them.
constexpr float kEdge = 24;
// The colour the menu gives the steering and quality choices it makes.
constexpr Color kChosen = Color::FromBytes(246, 168, 0, 255);

// Labels that take their text from the table: the object (or its caption) and the text's id.
constexpr ui::LocalisedText kMenuTexts[] = {
    {"title", "title"},
    {"play", "menu_play"},
    {"settings", "menu_settings"},
    {"rate", "menu_rate"},
    {"like", "menu_like"},
    {"moregames", "menu_more"},
    {"offers", "menu_offers"},
    {"backbutton", "menu_back"},
    {"settingstitle", "settings_title"},
    {"steeringtitle", "steering"},
    {"kontrol1", "steer_wheel"},
    {"kontrol2", "steer_tilt"},
    {"kontrol3", "steer_buttons"},
    {"qualitytitle", "quality"},
    {"qualitygood", "quality_good"},
    {"qualityfast", "quality_fast"},
    {"settingsback", "menu_back"},
    {"ratetitle", "rate_title"},
    {"ratequestion", "rate_msg"},
    {"rateyes", "rate_yes"},
    {"rateno", "rate_no"},
};

// A display model of a vehicle: body, cab and wheels, no physics.
void VehicleModel(SceneObject& o, Color body, float length) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->Append(*engine::Mesh::Box({2, 0.8f, length}), {0, 0.9f, 0});
  mesh->Append(*engine::Mesh::Box({1.9f, 1.0f, 1.6f}), {0, 1.8f, length / 2 - 0.9f});
  for (float x : {-1.05f, 1.05f})
    for (float z : {-length / 2 + 0.8f, length / 2 - 0.8f})
      mesh->Append(*engine::Mesh::Cylinder(0.45f, 0.35f), {x, 0.45f, z});
  Draw(o, mesh, body, "vehicle");
}

// A slide of one rect between a hidden and a shown place, as two named states.
engine::Animator& Slide(SceneObject& o, const std::string& open, const std::string& close,
                        Vec2 shown, Vec2 hidden) {
  auto& animator = o.AddComponent<engine::Animator>();
  animator.SetClock(engine::AnimatorClock::kReal);
  animator.AddState({open, 0.35, false, {{"", std::nullopt, shown, engine::Ease::kOutCubic}}});
  animator.AddState({close, 0.35, false, {{"", std::nullopt, hidden, engine::Ease::kOutCubic}}});
  o.GetComponent<engine::RectTransform>()->SetAnchoredPosition(hidden);
  return animator;
}

std::shared_ptr<const engine::Sprite> SolidSprite(const std::string& name, Color color) {
  return engine::Sprite::Create(engine::Texture::Solid(64, 64, color, name), name);
}

// Returns the shell object.
SceneObject& BuildPersistentObjects(engine::Engine& e) {
  // Kept for the whole process by their single-instance rule; later copies remove themselves.
  auto& info = e.CreateObject("bolumbilgileri").AddComponent<bolumbilgileri>();
  for (const LevelData& level : GameLevels()) info.zamanlar.push_back(level.time_limit);
  e.CreateObject("AdmobAds").AddComponent<AdmobAds>();

  // The shell object: globals and the screen manager side by side.
  SceneObject& shell = e.CreateObject("Shell");
  shell.AddComponent<Menu2D>();
  shell.AddComponent<KvGlobals>();
  return shell;
}

void BuildBubble(engine::Engine& e, engine::EventSystem& events) {
  // The first bubble serves every scene and stays for the process; a later menu load reuses it
  // instead of leaving one more canvas behind.
  if (BubbleInfoUI::Instance) return;
  SceneObject& canvas = ui::MakeCanvas(e, "bubblecanvas", 50, events).game_object();
  engine::RectTransform& holder = engine::CreateUiObject(canvas, "bubble", {0, 120}, {900, 80});
  engine::Text& text =
      ui::Label(holder.game_object(), "bubbletext", {0, 0}, {900, 80}, "", 40, ui::kAccent);
  text.game_object().SetActive(false);
  holder.game_object().AddComponent<BubbleInfoUI>().m_Text = &text;
  e.DontDestroyOnLoad(canvas);
}

struct World {
  SceneObject* group;
  SceneObject* roads[3];
  SceneObject* camera;
  std::vector<Ref<SceneObject>> spots;
};

// The menu road's top in a piece's frame: asphalt 12 m wide with its lines, repeating along the
// piece so the dashes run on from one piece to the next.
std::shared_ptr<engine::Mesh> MenuRoadTop() {
  auto m = std::make_shared<engine::Mesh>();
  constexpr int kRows = 12;
  const float half = kRoadWidth / 2;
  for (int r = 0; r <= kRows; ++r) {
    const float t = static_cast<float>(r) / kRows;
    const float z = (t - 0.5f) * kPieceLength;
    for (float x : {-half, half}) {
      m->positions.push_back({x, kRoadSurfaceY, z});
      m->normals.push_back(Vec3::Up());
      m->uvs.push_back({x < 0 ? 0.0f : 1.0f, t * kRows});
    }
  }
  for (uint32_t r = 0; r < kRows; ++r) {
    const uint32_t a = 2 * r;
    m->indices.insert(m->indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
  }
  return m;
}

World BuildWorld(engine::Engine& e) {
  World w{};
  // Three road pieces on the first three positions of the line; the controller leapfrogs them.
  // Each carries the valley side of the road with it.
  auto road_top = MenuRoadTop();
  auto valley = BuildMenuValleySide(kRoadWidth / 2, kPieceLength, 21);
  for (int k = 0; k < 3; ++k) {
    SceneObject& piece = e.CreateObject("yol" + std::to_string(k + 1));
    piece.transform().SetPositionAndRotation(kPieceStep * static_cast<float>(k),
                                             engine::Quat::Euler(345, 0, 0));
    DrawTextured(piece, road_top, Color{1, 1, 1, 1}, "road", RoadTexture());
    SceneObject& side = e.CreateObject("yolkenari" + std::to_string(k + 1), &piece);
    side.transform().SetLocalPosition({0, kRoadSurfaceY, 0});
    Draw(side, valley, Color{1, 1, 1, 1}, "terrain");
    auto& side_renderer = *side.GetComponent<engine::MeshRenderer>();
    side_renderer.set_cast_shadows(false);
    side_renderer.set_one_sided(true);  // ground, seen from above
    w.roads[k] = &piece;
  }

  // The moving group climbs the road with the five vehicles, one behind the other in the right
  // lane, and the camera spots behind each.
  SceneObject& group = e.CreateObject("allobject");
  group.set_tag("car");
  group.transform().SetLocalRotation(engine::Quat::Euler(345, 0, 0));
  const std::array<Color, kPages> colours = {
      Color::FromBytes(214, 60, 48), Color::FromBytes(240, 170, 30), Color::FromBytes(60, 140, 220),
      Color::FromBytes(70, 170, 90), Color::FromBytes(150, 90, 200)};
  for (int p = 0; p < kPages; ++p) {
    const float z = kVehicleSpacing * static_cast<float>(p);
    SceneObject& vehicle = e.CreateObject("vehicle" + std::to_string(p + 1), &group);
    vehicle.transform().SetLocalPosition({kParkedLaneX, kRoadSurfaceY, z});
    VehicleModel(vehicle, colours[static_cast<size_t>(p)], 5.0f + 0.6f * static_cast<float>(p));
    SceneObject& spot = e.CreateObject("kamerayeri" + std::to_string(p + 1), &group);
    spot.transform().SetLocalPosition({kParkedLaneX - 5, 4, z - 9});
    w.spots.push_back(spot);
  }
  w.group = &group;

  SceneObject& camera = e.CreateObject("MenuCamera");
  auto& lens = camera.AddComponent<engine::Camera>();
  lens.background = kHorizon;
  lens.zenith = kZenith;
  camera.transform().SetPositionAndRotation(w.spots[0]->transform().position(),
                                            engine::Quat::Euler(kCameraPitchDeg, 25, 0));
  w.camera = &camera;

  // The hill side of the road, in pieces that lay themselves out up the slope from the counter;
  // each is a little longer than the step between them, so they overlap instead of leaving gaps.
  SceneObject& counter = e.CreateObject("yolsayaci");
  counter.set_tag("Finish");
  counter.transform().SetLocalScale({0, 1, 1});
  auto hill = BuildMenuHillSide(kWallStep + 0.1f, 22);
  for (int i = 0; i < kWallPieces; ++i) {
    SceneObject& wall = e.CreateObject("kenar" + std::to_string(i + 1));
    wall.transform().SetPosition({-kRoadWidth / 2, kRoadSurfaceY, 0});
    Draw(wall, hill, Color{1, 1, 1, 1}, "terrain");
    auto& wall_renderer = *wall.GetComponent<engine::MeshRenderer>();
    wall_renderer.set_cast_shadows(false);
    wall_renderer.set_one_sided(true);
    wall.AddComponent<menuyolscript>();
  }

  // Ambient traffic from two templates kept switched off; each clone moves itself onto the
  // road's passing lane as it is made.
  SceneObject& templates = e.CreateObject("traffictemplates");
  templates.SetActive(false);
  auto& spawner = e.CreateObject("trafik").AddComponent<aracolusturma>();
  spawner.araclar.clear();
  for (int i = 0; i < 2; ++i) {
    SceneObject& car = e.CreateObject("car" + std::to_string(i + 1), &templates);
    VehicleModel(car, i == 0 ? Color::FromBytes(230, 230, 230) : Color::FromBytes(40, 40, 45),
                 4.2f);
    auto& lane = car.AddComponent<RoadTraffic>();
    lane.lane_x = kPassingLaneX;
    lane.surface_y = kRoadSurfaceY;
    car.AddComponent<arachareket>();
    spawner.araclar.push_back(car);
  }
  e.CreateObject("deneme").AddComponent<deneme>();
  return w;
}

struct LevelButtons {
  std::vector<Ref<SceneObject>> buttons, boxes;
  std::vector<Ref<engine::Text>> labels;
};

// Shows on the level panel what the page holds: the vehicle, the page's place among the five,
// the level each button starts and which of them are locked.
class LevelPageLabels : public engine::Script {
 public:
  Ref<menukontrol> menu;
  Ref<engine::Text> vehicle, page;
  std::vector<Ref<engine::Text>> numbers, locks;

  void Update() override {
    if (!menu) return;
    const auto* table = g::txt::GTXTStorageLoc::Instance.get();
    if (menu->hangiotobus == shown_page_ && menu->hangibolumacik == shown_unlocked_ &&
        table == shown_table_)
      return;
    shown_page_ = menu->hangiotobus;
    shown_unlocked_ = menu->hangibolumacik;
    shown_table_ = table;
    using g::txt::GTXTStorageLoc;
    if (vehicle)
      vehicle->SetText(GTXTStorageLoc::GetText("vehicle_" + std::to_string(shown_page_), {}));
    if (page) page->SetText(GTXTStorageLoc::GetText("vehicle_page", {shown_page_, kPages}));
    for (size_t s = 0; s < numbers.size(); ++s) {
      const int level = 5 * (shown_page_ - 1) + static_cast<int>(s) + 1;
      if (numbers[s]) numbers[s]->SetText(GTXTStorageLoc::GetText("level_n", {level}));
      if (s < locks.size() && locks[s]) {
        locks[s]->SetText(GTXTStorageLoc::GetText("level_locked", {}));
        locks[s]->game_object().SetActive(level > shown_unlocked_);
      }
    }
  }

 private:
  int shown_page_ = 0, shown_unlocked_ = 0;
  const void* shown_table_ = nullptr;
};

constexpr float kLevelButton = 180;
constexpr float kLevelSpacing = 206;

LevelButtons BuildLevelPanel(SceneObject& canvas, menukontrol& m) {
  LevelButtons out;
  engine::RectTransform& panel = engine::CreateUiObject(canvas, "levelpanel", {}, {1100, 420});
  SceneObject& p = panel.game_object();
  m.bolumleranim =
      &Slide(p, "menubolumleranimduzu", "menubolumleranimtersi", {0, -20}, {0, -kHiddenBelow});
  auto& labels = p.AddComponent<LevelPageLabels>();
  labels.menu = m;
  labels.vehicle = &ui::Label(p, "vehiclename", {0, 175}, {760, 60}, "", 44, ui::kAccent);
  labels.page = &ui::Label(p, "vehiclepage", {0, 125}, {760, 40}, "", 28);
  for (int s = 0; s < 5; ++s) {
    const std::string n = std::to_string(s + 1);
    engine::Button& b =
        ui::MakeButton(p, "bolum" + n, {kLevelSpacing * static_cast<float>(s - 2), -10},
                       {kLevelButton, kLevelButton}, "",
                       CallWith(m, &menukontrol::bolumegiris, s + 1), ui::kWhite);
    labels.numbers.push_back(&ui::Label(b.game_object(), "bolumnumber" + n, {0, 55}, {170, 56}, n,
                                        32, Color::FromBytes(30, 30, 30)));
    engine::Text& lock = ui::Label(b.game_object(), "bolumlock" + n, {0, -62}, {170, 40}, "", 24,
                                   Color::FromBytes(30, 30, 30));
    labels.locks.push_back(&lock);
    engine::Image& box =
        ui::Panel(b.game_object(), "bestscore" + n, {0, -122}, {170, 46}, ui::kDark);
    engine::Text& label =
        ui::Label(box.game_object(), "bestscoretext" + n, {0, 0}, {170, 46}, "00:00", 28);
    out.buttons.push_back(b.game_object());
    out.boxes.push_back(box.game_object());
    out.labels.push_back(&label);
  }
  return out;
}

// A white frame around each choice that shows while the menu marks that choice as made.
void MarkChoices(SceneObject& panel,
                 const std::vector<std::pair<engine::Graphic*, SceneObject*>>& choices) {
  auto& mark = panel.AddComponent<ChoiceMark>();
  mark.chosen = kChosen;
  for (const auto& [sign, button] : choices) {
    auto& frame = button->AddComponent<engine::Outline>();
    frame.SetEffectColor(ui::kWhite);
    frame.SetEffectDistance({7, 7});
    frame.SetUseGraphicAlpha(false);
    frame.set_enabled(false);
    mark.choices.push_back({sign, &frame});
  }
}

void BuildSettingsPanel(SceneObject& canvas, menukontrol& m) {
  engine::Image& panel = ui::Panel(canvas, "settingspanel", {}, {800, 520}, ui::kDark);
  SceneObject& p = panel.game_object();
  m.settingsanim = &Slide(p, "settingsanimduzu", "settingsanimtersi", {0, 0}, {0, -kHiddenBelow});
  ui::Label(p, "settingstitle", {0, 215}, {740, 56}, "SETTINGS", 44, ui::kAccent);
  ui::Label(p, "steeringtitle", {0, 160}, {740, 44}, "STEERING", 32);
  const char* choices[] = {"WHEEL", "TILT", "BUTTONS"};
  std::vector<std::pair<engine::Graphic*, SceneObject*>> marks;
  for (int i = 0; i < 3; ++i) {
    engine::Button& b =
        ui::MakeButton(p, "kontrol" + std::to_string(i + 1),
                       {-240.0f + 240.0f * static_cast<float>(i), 90}, {216, ui::kMinControl},
                       choices[i], CallWith(m, &menukontrol::kontrolayarla, i + 1), ui::kWhite);
    b.game_object().GetComponentInChildren<engine::Text>()->SetColor(Color::FromBytes(30, 30, 30));
    auto* image = b.game_object().GetComponent<engine::Image>();
    m.kontrols.push_back(image);
    marks.emplace_back(image, &b.game_object());
  }
  ui::Label(p, "qualitytitle", {0, 10}, {740, 44}, "GRAPHICS", 32);
  engine::Button& good = ui::MakeButton(p, "qualitygood", {-140, -65}, {240, ui::kMinControl},
                                        "GOOD", Call(m, &menukontrol::goruntukalitesigood));
  engine::Button& fast = ui::MakeButton(p, "qualityfast", {140, -65}, {240, ui::kMinControl},
                                        "FAST", Call(m, &menukontrol::goruntukalitesifast));
  m.goruntukalitesitextgood = good.game_object().GetComponentInChildren<engine::Text>();
  m.goruntukalitesitextfast = fast.game_object().GetComponentInChildren<engine::Text>();
  marks.emplace_back(m.goruntukalitesitextgood.Get(), &good.game_object());
  marks.emplace_back(m.goruntukalitesitextfast.Get(), &fast.game_object());
  ui::MakeButton(p, "settingsback", {0, -185}, {260, ui::kMinControl}, "BACK",
                 Call(m, &menukontrol::settingbackbutton));
  MarkChoices(p, marks);
}

void BuildMainButtons(SceneObject& canvas, menukontrol& m) {
  engine::RectTransform& group = engine::CreateUiObject(canvas, "menubuttons", {}, {1280, 720});
  SceneObject& g = group.game_object();
  auto& logo = g.AddComponent<engine::Animator>();
  logo.SetClock(engine::AnimatorClock::kReal);
  logo.AddState({"menubuttonsanimduzu",
                 0.35,
                 false,
                 {{"", std::nullopt, {0, -kHiddenBelow}, engine::Ease::kOutCubic}}});
  logo.AddState(
      {"menubuttonsanimtersi", 0.35, false, {{"", std::nullopt, {0, 0}, engine::Ease::kOutCubic}}});
  m.logoanim = &logo;
  ui::Label(g, "title", {0, 225}, {1240, 100}, "HARLOWMEAD", 64, ui::kAccent);
  ui::MakeButton(g, "play", {0, 60}, {360, 100}, "PLAY", Call(m, &menukontrol::missionbutton),
                 ui::kAccent);
  ui::MakeButton(g, "settings", {0, -50}, {360, ui::kMinControl}, "SETTINGS",
                 Call(m, &menukontrol::settingbutton));
  // The four store and social buttons in one row, clear of the shell bar below them.
  const Vec2 small{230, ui::kMinControl};
  engine::Button& rate =
      ui::MakeButton(g, "rate", {-375, -165}, small, "RATE", Call(m, &menukontrol::ratebutton));
  // A badge on the rate button until the player has rated.
  ui::Panel(rate.game_object(), "ratebadge", {105, 32}, {22, 22}, ui::kAccent)
      .game_object()
      .AddComponent<RateGameIcon>();
  ui::MakeButton(g, "like", {-125, -165}, small, "LIKE", Call(m, &menukontrol::facebooklike));
  ui::MakeButton(g, "moregames", {125, -165}, small, "MORE GAMES", Call(m, &menukontrol::MoreGame));
  ui::MakeButton(g, "offers", {375, -165}, small, "OFFERS",
                 Call(m, &menukontrol::chartboostreklamgoster));
}

void BuildMenuCanvas(engine::Engine& e, engine::EventSystem& events, menukontrol& m) {
  SceneObject& canvas = ui::MakeCanvas(e, "menucanvas", 5, events).game_object();

  // The background panel fades in behind the level and settings panels.
  engine::Image& panel = ui::Panel(canvas, "panel", {}, {4000, 4000}, {0, 0, 0, 0.55f});
  panel.SetRaycastTarget(false);
  auto& group = panel.game_object().AddComponent<engine::CanvasGroup>();
  group.SetAlpha(0);
  auto& panel_anim = panel.game_object().AddComponent<engine::Animator>();
  panel_anim.SetClock(engine::AnimatorClock::kReal);
  panel_anim.AddState({"panelanimduzu", 0.35, false, {}, {}, {{"", std::nullopt, 1}}});
  panel_anim.AddState({"panelanimtersi", 0.35, false, {}, {}, {{"", std::nullopt, 0}}});
  m.panelanim = &panel_anim;

  BuildMainButtons(canvas, m);
  LevelButtons levels = BuildLevelPanel(canvas, m);
  m.kilitgameobjects = levels.buttons;
  m.bestscores = levels.boxes;
  m.bestscoretexts = levels.labels;

  // The page arrows on the screen's side edges, the back button in its top left corner; each
  // slides out past its edge while the level panel is closed.
  const Vec2 arrow{96, 160};
  engine::Button& left = ui::MakeButton(canvas, "solbutton", {}, arrow, ui::kArrowLeft,
                                        Call(m, &menukontrol::kamerasola));
  ui::Pin(left.game_object(), ui::kLeft, {});
  m.solbuttonanim = &Slide(left.game_object(), "solbuttonanimationduzu", "solbuttonanimationtersi",
                           {kEdge, -20}, {-arrow.x - kEdge, -20});
  engine::Button& right = ui::MakeButton(canvas, "sagbutton", {}, arrow, ui::kArrowRight,
                                         Call(m, &menukontrol::kamerasaga));
  ui::Pin(right.game_object(), ui::kRight, {});
  m.sagbuttonanim = &Slide(right.game_object(), "sagbuttonanimationduzu", "sagbuttonanimationtersi",
                           {-kEdge, -20}, {arrow.x + kEdge, -20});
  const Vec2 back_size{200, ui::kMinControl};
  engine::Button& back = ui::MakeButton(canvas, "backbutton", {}, back_size, "BACK",
                                        Call(m, &menukontrol::backbutton));
  ui::Pin(back.game_object(), ui::kTopLeft, {});
  m.backbuttonanim = &Slide(back.game_object(), "backbuttonanimduzu", "backbuttonanimtersi",
                            {kEdge, -kEdge}, {kEdge, back_size.y + kEdge});

  BuildSettingsPanel(canvas, m);

  // The menu's own rate page.
  engine::Image& rate = ui::Panel(canvas, "ratepage", {}, {760, 440}, ui::kDark);
  ui::Label(rate.game_object(), "ratetitle", {0, 160}, {700, 70}, "ENJOYING THE GAME?", 40,
            ui::kAccent);
  ui::Label(rate.game_object(), "ratequestion", {0, 35}, {700, 150}, "RATE IT IN THE STORE", 30);
  ui::MakeButton(rate.game_object(), "rateyes", {-140, -150}, {260, ui::kMinControl}, "RATE",
                 Call(m, &menukontrol::ratepageonay), ui::kAccent);
  ui::MakeButton(rate.game_object(), "rateno", {140, -150}, {260, ui::kMinControl}, "LATER",
                 Call(m, &menukontrol::ratepagekapat));
  rate.game_object().SetActive(false);
  m.ratepage = rate.game_object();

  SceneObject& loading_canvas = ui::MakeCanvas(e, "menuloadingcanvas", 20, events).game_object();
  engine::Image& loading =
      ui::Panel(loading_canvas, "loadingimage", {}, {4000, 4000}, {0.05f, 0.05f, 0.07f, 1});
  ui::Localise(ui::Label(loading.game_object(), "loadingtext", {}, {600, 80}, "LOADING...", 48),
               "loading");
  loading.game_object().SetActive(false);
  m.loadingimage = loading.game_object();
  ui::LocaliseTexts(canvas, kMenuTexts);
}

// A padlock on a grey tile: the picture of a level that is still locked.
std::shared_ptr<const engine::Sprite> LockSprite() {
  constexpr int kSize = 64;
  const Color tile = Color::FromBytes(196, 198, 204), metal = Color::FromBytes(64, 66, 74),
              hole = Color::FromBytes(196, 198, 204);
  std::vector<uint8_t> rgba(static_cast<size_t>(kSize) * kSize * 4);
  auto put = [&](int x, int y, Color c) {
    uint8_t* p = &rgba[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4];
    p[0] = static_cast<uint8_t>(c.r * 255), p[1] = static_cast<uint8_t>(c.g * 255);
    p[2] = static_cast<uint8_t>(c.b * 255), p[3] = 255;
  };
  // Rows count from the top. The padlock keeps to the middle band of the button, between the
  // level's number above and the word for locked below.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const bool body = y >= 32 && y < 46 && x >= 23 && x < 41;
      const bool keyhole = y >= 36 && y < 42 && x >= 31 && x < 33;
      // The shackle: a half ring standing on the body.
      const float dx = static_cast<float>(x) - 31.5f, dy = static_cast<float>(y) - 30.0f;
      const float r = std::sqrt(dx * dx + dy * dy);
      const bool shackle = y >= 22 && y < 32 && r >= 5 && r <= 8 && (y < 30 || std::abs(dx) >= 5);
      put(x, y, keyhole ? hole : (body || shackle) ? metal : tile);
    }
  return engine::Sprite::Create(
      std::make_shared<engine::Texture>(kSize, kSize, std::move(rgba), "lock"), "lock");
}

std::vector<std::shared_ptr<const engine::Sprite>> SlotPictures() {
  std::vector<std::shared_ptr<const engine::Sprite>> pictures;
  const std::array<Color, 5> colours = {
      Color::FromBytes(250, 210, 120), Color::FromBytes(160, 220, 250),
      Color::FromBytes(190, 240, 170), Color::FromBytes(250, 180, 190),
      Color::FromBytes(220, 200, 250)};
  for (int s = 0; s < 5; ++s)
    pictures.push_back(
        SolidSprite("slot" + std::to_string(s + 1), colours[static_cast<size_t>(s)]));
  pictures.push_back(LockSprite());
  return pictures;
}

}  // namespace

void BuildMenuScene(engine::Engine& e) {
  SceneObject& shell = BuildPersistentObjects(e);
  engine::EventSystem& events = ui::MakeEventSystem(e);
  BuildShellScreens(e, events, shell);
  BuildBubble(e, events);
  BuildServiceObjects(e, events);
  BuildAdObjects(e);
  World world = BuildWorld(e);

  // Creation steps wait for the end of the build, so the controller finds every reference set.
  SceneObject& menu = e.CreateObject("menukontrol");
  auto& m = menu.AddComponent<menukontrol>();
  m.allobject = world.group;
  m.yol1 = world.roads[0];
  m.yol2 = world.roads[1];
  m.yol3 = world.roads[2];
  m.kamera = world.camera;
  m.kamerayerleri = world.spots;
  m.kilitresimleri = SlotPictures();
  BuildMenuCanvas(e, events, m);
}

}  // namespace scenes
