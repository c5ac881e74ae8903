#include "scenes/level_scene.h"

#include <algorithm>

#include "engine/core/mesh.h"
#include "engine/physics/physics.h"
#include "engine/physics/road.h"
#include "engine/physics/truck_physics.h"
#include "engine/ui/ui.h"
#include "gameplay/kutukontrol.h"
#include "gameplay/oyunkontrol.h"
#include "scenes/materials.h"
#include "scenes/scene_scripts.h"
#include "scenes/terrain.h"
#include "scenes/ui_builder.h"

namespace scenes {
namespace {

using engine::Color;
using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

constexpr int kLastLevel = 25;
// The truck starts this far along the road; the finish gate stands this far before its end.
constexpr float kStartDistance = 6;
constexpr float kPointSpacing = 2;  // the level paths lay a point every 2 m
constexpr float kFinishBeforeEnd = 8;
constexpr float kStopBeforeEnd = 4;

// Labels that take their text from the table.
constexpr ui::LocalisedText kEndTexts[] = {
    {"finishimage_title", "finish"},
    {"timeupimage_title", "time_up"},
    {"loadfellimage_title", "load_fell"},
    {"pauseimage_title", "pause"},
    {"finishrestart", "restart"},
    {"finishmenu", "menu"},
    {"timeuprestart", "restart"},
    {"timeupmenu", "menu"},
    {"fellrestart", "restart"},
    {"fellmenu", "menu"},
    {"pauserestart", "restart"},
    {"pausemenu", "menu"},
    {"resume", "resume"},
    {"video", "video_btn"},
};
constexpr ui::LocalisedText kDrivingTexts[] = {
    {"gamemode", "handling_drift"},
    {"brake", "brake"},
    {"gas", "gas"},
};

// Road points per drawn stretch of the road.
constexpr size_t kRoadPiecePoints = 24;

void BuildRoad(engine::Engine& e, const engine::RoadPath& path, int level) {
  SceneObject& road = engine::AddRoad(e, path.points(), "road");
  road.set_tag("road");
  // Drawn in stretches: the renderer leaves out those off screen, and looks the shadows up only on
  // those that they can fall on. The stretches share their end vertices, so no seam opens.
  const engine::Mesh whole = engine::BuildRoadMesh(path.points());
  const size_t points = whole.positions.size() / 2;
  auto texture = RoadTexture();
  for (size_t first = 0, k = 1; first + 1 < points; first += kRoadPiecePoints, ++k) {
    const size_t last = std::min(points - 1, first + kRoadPiecePoints);
    const auto from = static_cast<std::ptrdiff_t>(2 * first),
               to = static_cast<std::ptrdiff_t>(2 * last + 2);
    auto piece = std::make_shared<engine::Mesh>();
    piece->positions.assign(whole.positions.begin() + from, whole.positions.begin() + to);
    piece->normals.assign(whole.normals.begin() + from, whole.normals.begin() + to);
    piece->uvs.assign(whole.uvs.begin() + from, whole.uvs.begin() + to);
    for (size_t t = 6 * first; t < 6 * last; ++t)
      piece->indices.push_back(whole.indices[t] - static_cast<uint32_t>(from));
    SceneObject& stretch = e.CreateObject("roadpiece" + std::to_string(k), &road);
    DrawTextured(stretch, piece, Color{1, 1, 1, 1}, "road", texture);
    auto& renderer = *stretch.GetComponent<engine::MeshRenderer>();
    renderer.set_cast_shadows(false);
    // Over the ground that runs on beneath it.
    renderer.set_draw_order(-1);
  }

  // The ground the road lies on: one collider, drawn in pieces that can be left off screen.
  TerrainOptions options;
  options.seed = static_cast<uint32_t>(level);
  TerrainMeshes ground = BuildTerrain(path.points(), options);
  SceneObject& terrain = e.CreateObject("terrain");
  terrain.set_tag("terrain");
  terrain.AddComponent<engine::MeshCollider>(ground.collision).set_friction(0.8f);
  auto material = std::make_shared<engine::Material>("terrain", Color{1, 1, 1, 1});
  for (size_t i = 0; i < ground.pieces.size(); ++i) {
    SceneObject& piece = e.CreateObject("terrainpiece" + std::to_string(i + 1), &terrain);
    auto& filter = piece.AddComponent<engine::MeshFilter>(ground.pieces[i].mesh);
    if (ground.pieces[i].far) filter.SetFarMesh(ground.pieces[i].far, ground.pieces[i].far_from_m);
    auto& renderer = piece.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMaterial(material);
    // The ground takes the shadows of what stands on it; its own gentle slopes would only cost
    // the shadow pass its time.
    renderer.set_cast_shadows(false);
    // Seen only from above: a face turned away from the eye lies behind ground nearer to it.
    renderer.set_one_sided(true);
  }
}

SceneObject& BuildFinish(engine::Engine& e, Vec3 at, float heading_deg, float width) {
  SceneObject& finish = e.CreateObject("finish");
  finish.transform().SetPositionAndRotation(at + Vec3{0, 2, 0},
                                            engine::Quat::Euler(0, heading_deg, 0));
  auto& trigger = finish.AddComponent<engine::BoxCollider>(Vec3{width + 2, 5, 4});
  trigger.set_is_trigger(true);
  // A gate over the road: two posts and a chequered banner between them.
  auto posts = std::make_shared<engine::Mesh>();
  posts->Append(*engine::Mesh::Box({0.5f, 5.6f, 0.5f}), {-width / 2 - 0.9f, 0.8f, 0});
  posts->Append(*engine::Mesh::Box({0.5f, 5.6f, 0.5f}), {width / 2 + 0.9f, 0.8f, 0});
  Draw(finish, posts, Color::FromBytes(230, 40, 40), "finish");
  SceneObject& banner = e.CreateObject("finishbanner", &finish);
  banner.transform().SetLocalPosition({0, 3.1f, 0});
  DrawTextured(banner, engine::Mesh::Box({width + 1.3f, 1.2f, 0.25f}), Color{1, 1, 1, 1},
               "finishbanner", CheckerTexture());
  return finish;
}

// The truck's colour on each menu page.
constexpr Color kTruckColours[] = {Color::FromBytes(214, 60, 48), Color::FromBytes(240, 170, 30),
                                   Color::FromBytes(60, 140, 220), Color::FromBytes(70, 170, 90),
                                   Color::FromBytes(150, 90, 200)};

// Meshes for the truck's body (the shape of its colliders), its wheels and its load.
void DressTruck(engine::Engine& e, SceneObject& truck, engine::TruckPhysics& physics, int page,
                const std::vector<SceneObject*>& boxes) {
  auto body = std::make_shared<engine::Mesh>();
  for (const auto& c : truck.components())
    if (auto* box = dynamic_cast<const engine::BoxCollider*>(c.get()))
      body->Append(*engine::Mesh::Box(box->size(), box->center()));
  Draw(truck, body, kTruckColours[std::clamp(page, 1, 5) - 1], "truck");
  const engine::VehiclePreset& p = physics.preset();
  auto wheel = engine::Mesh::Cylinder(p.wheel_radius, p.wheel_width);
  for (int i = 0; i < engine::TruckPhysics::kWheelCount; ++i) {
    SceneObject& w = e.CreateObject("wheel" + std::to_string(i + 1));
    Draw(w, wheel, Color::FromBytes(30, 30, 32), "tyre");
    physics.SetWheelObject(i, &w);
  }
  auto crate = engine::Mesh::Box(Vec3::One() * p.box_size_m);
  for (SceneObject* box : boxes) Draw(*box, crate, Color::FromBytes(176, 124, 66), "crate");
}

struct EndCanvas {
  SceneObject* canvas;
  SceneObject *finish, *time_up, *load_fell, *pause, *loading;
  engine::Text *finish_time, *best_time;
  SceneObject* video;
};

// The end pictures: a panel in the middle of the screen with its title at the top and the
// buttons that leave the level along the bottom.
constexpr Vec2 kPictureSize{680, 500};
constexpr Vec2 kLeaveButton{240, ui::kMinControl};

SceneObject& Picture(SceneObject& parent, const std::string& name, const std::string& title) {
  engine::Image& panel = ui::Panel(parent, name, {0, 0}, kPictureSize, ui::kDark);
  ui::Label(panel.game_object(), name + "_title", {0, 190}, {640, 80}, title, 48, ui::kAccent);
  panel.game_object().SetActive(false);
  return panel.game_object();
}

void LeaveButtons(SceneObject& picture, const std::string& prefix, oyunkontrol& c) {
  ui::MakeButton(picture, prefix + "restart", {-140, -180}, kLeaveButton, "RESTART",
                 Call(c, &oyunkontrol::restart));
  ui::MakeButton(picture, prefix + "menu", {140, -180}, kLeaveButton, "MENU",
                 Call(c, &oyunkontrol::menu));
}

EndCanvas BuildEndCanvas(engine::Engine& e, engine::EventSystem& events, oyunkontrol& c,
                         int level) {
  EndCanvas end{};
  SceneObject& canvas = ui::MakeCanvas(e, "gamefinishcanvas", 10, events).game_object();
  end.canvas = &canvas;

  end.finish = &Picture(canvas, "finishimage", "LEVEL COMPLETE");
  end.finish_time = &ui::Label(*end.finish, "finishtime", {0, 110}, {620, 56}, "", 36);
  end.best_time = &ui::Label(*end.finish, "besttime", {0, 50}, {620, 56}, "", 36);
  LeaveButtons(*end.finish, "finish", c);
  // The last level has no next one to offer.
  if (level < kLastLevel)
    ui::MakeButton(*end.finish, "nextlevel", {0, -60}, {340, ui::kMinControl}, "NEXT LEVEL",
                   Call(c, &oyunkontrol::nextlevel), ui::kAccent);

  end.time_up = &Picture(canvas, "timeupimage", "TIME UP");
  end.video = &ui::MakeButton(*end.time_up, "video", {0, 20}, {600, 140}, "WATCH A VIDEO TO UNLOCK",
                              Call(c, &oyunkontrol::videoizle), ui::kAccent)
                   .game_object();
  end.video->SetActive(false);
  LeaveButtons(*end.time_up, "timeup", c);

  end.load_fell = &Picture(canvas, "loadfellimage", "THE LOAD FELL");
  LeaveButtons(*end.load_fell, "fell", c);

  end.pause = &Picture(canvas, "pauseimage", "PAUSED");
  ui::MakeButton(*end.pause, "resume", {0, 20}, {340, 100}, "RESUME",
                 Call(c, &oyunkontrol::resumebutton), ui::kAccent);
  LeaveButtons(*end.pause, "pause", c);

  // The loading picture covers everything, on its own canvas in front.
  SceneObject& loading_canvas = ui::MakeCanvas(e, "loadingcanvas", 20, events).game_object();
  engine::Image& loading =
      ui::Panel(loading_canvas, "loadingimage", {0, 0}, {4000, 4000}, {0.05f, 0.05f, 0.07f, 1});
  ui::Localise(ui::Label(loading.game_object(), "loadingtext", {0, 0}, {600, 80}, "LOADING...", 48),
               "loading");
  loading.game_object().SetActive(false);
  end.loading = &loading.game_object();

  ui::LocaliseTexts(canvas, kEndTexts);
  if (level < kLastLevel)
    ui::LocaliseTexts(canvas, std::array{ui::LocalisedText{"nextlevel", "next_level"}});
  canvas.SetActive(false);
  return end;
}

// The driving buttons sit in the bottom corners, steering on the left and the pedals on the
// right, where the thumbs rest.
constexpr float kDriveButton = 140;
constexpr float kMargin = 24;

void DriveButtonFor(SceneObject& canvas, const std::string& name, Vec2 corner, Vec2 offset,
                    const std::string& caption, DriveButton which) {
  engine::Button& b = ui::MakeButton(canvas, name, {}, {kDriveButton, kDriveButton}, caption,
                                     nullptr, {1, 1, 1, 0.35f});
  ui::Pin(b.game_object(), corner, offset);
  b.on_down().AddListener([which] { HoldDriveInput(which, true); });
  b.on_up().AddListener([which] { HoldDriveInput(which, false); });
}

struct DrivingCanvas {
  SceneObject* canvas;
  engine::Text* countdown;
  engine::Image* mode_button;
};

DrivingCanvas BuildDrivingCanvas(engine::Engine& e, engine::EventSystem& events, oyunkontrol& c) {
  SceneObject& canvas = ui::MakeCanvas(e, "gameplaycanvas", 5, events).game_object();
  engine::Text& countdown = ui::Label(canvas, "countdown", {}, {300, 70}, "", 52, ui::kWhite);
  ui::Pin(countdown.game_object(), ui::kTop, {0, -kMargin});
  engine::Button& pause =
      ui::MakeButton(canvas, "pause", {}, {100, 100}, "II", Call(c, &oyunkontrol::pausebutton));
  ui::Pin(pause.game_object(), ui::kTopRight, {-kMargin, -kMargin});
  engine::Button& mode =
      ui::MakeButton(canvas, "gamemode", {}, {180, 100}, "DRIFT",
                     Call(c, &oyunkontrol::changegamemode), Color::FromBytes(133, 133, 133, 255));
  ui::Pin(mode.game_object(), ui::kTopRight, {-kMargin * 2 - 100, -kMargin});
  // The switch turns the button white in drift: its caption follows, dark on light.
  mode.game_object()
      .GetComponentInChildren<engine::Text>()
      ->game_object()
      .AddComponent<ContrastCaption>();
  const float step = kDriveButton + kMargin;
  DriveButtonFor(canvas, "left", ui::kBottomLeft, {kMargin, kMargin}, ui::kArrowLeft,
                 DriveButton::kLeft);
  DriveButtonFor(canvas, "right", ui::kBottomLeft, {kMargin + step, kMargin}, ui::kArrowRight,
                 DriveButton::kRight);
  DriveButtonFor(canvas, "brake", ui::kBottomRight, {-kMargin - step, kMargin}, "BRAKE",
                 DriveButton::kBrake);
  DriveButtonFor(canvas, "gas", ui::kBottomRight, {-kMargin, kMargin}, "GAS", DriveButton::kGas);
  // The wheel takes the steering buttons' corner while it steers.
  canvas.AddComponent<WheelHidesSteeringButtons>().buttons = {canvas.FindChild("left"),
                                                              canvas.FindChild("right")};
  ui::LocaliseTexts(canvas, kDrivingTexts);
  return {&canvas, &countdown, mode.game_object().GetComponent<engine::Image>()};
}

}  // namespace

void BuildLevelScene(engine::Engine& e, const LevelData& level) {
  const engine::RoadPath path = BuildRoadPath(level);
  BuildRoad(e, path, level.level);
  const float length = path.length_m();
  BuildFinish(e, path.PointAt(length - kFinishBeforeEnd), path.HeadingAt(length - kFinishBeforeEnd),
              level.road_width);

  const engine::VehiclePreset& preset = engine::VehiclePresetForPage(level.vehicle);
  SceneObject& truck = engine::BuildTruck(e, preset, path.PointAt(kStartDistance),
                                          path.HeadingAt(kStartDistance), "Truck");
  truck.set_tag("Player");
  auto* physics = truck.GetComponent<engine::TruckPhysics>();
  const std::vector<SceneObject*> boxes = engine::LoadCargo(e, *physics, level.boxes, "kutu");
  for (SceneObject* box : boxes) {
    box->set_tag("kutular");
    box->AddComponent<kutukontrol>();
  }
  DressTruck(e, truck, *physics, level.vehicle, boxes);
  // The autopilot drives from the truck's place to the end of the road, through the finish.
  // It stops short of the road's end, past the gate.
  std::vector<Vec3> route = path.Centreline();
  const size_t behind = static_cast<size_t>(kStartDistance / kPointSpacing);
  const size_t short_of_end = static_cast<size_t>(kStopBeforeEnd / kPointSpacing);
  if (route.size() > behind + short_of_end + 2) {
    route.erase(route.end() - static_cast<long>(short_of_end), route.end());
    route.erase(route.begin(), route.begin() + static_cast<long>(behind));
  }
  truck.AddComponent<AutopilotSwitch>().path = std::move(route);

  SceneObject& camera = e.CreateObject("Camera");
  auto& lens = camera.AddComponent<engine::Camera>();
  lens.background = kHorizon;
  lens.zenith = kZenith;
  camera.AddComponent<ChaseCamera>().target = truck;

  engine::EventSystem& events = ui::MakeEventSystem(e);
  // The level controller rides on the truck, so the truck's trigger contacts reach it.
  auto& controller = truck.AddComponent<oyunkontrol>();
  DrivingCanvas driving = BuildDrivingCanvas(e, events, controller);
  EndCanvas end = BuildEndCanvas(e, events, controller, level.level);
  controller.gameplaycanvas = driving.canvas;
  controller.oyunzamani = driving.countdown;
  controller.gamemodebutton = driving.mode_button;
  controller.gamefinishcanvas = end.canvas;
  controller.loadingimage = end.loading;
  controller.oyunbittiimage = end.finish;
  controller.surebittiimage = end.time_up;
  controller.yukdustuimage = end.load_fell;
  controller.pauseimage = end.pause;
  controller.finishtext = end.finish_time;
  controller.besttimetext = end.best_time;
  controller.videobutton = end.video;
}

void RegisterLevelScenes(engine::Engine& engine) {
  for (const LevelData& level : GameLevels()) {
    engine.RegisterScene(level.level, std::to_string(level.level),
                         [level](engine::Engine& e) { BuildLevelScene(e, level); });
  }
}

}  // namespace scenes
