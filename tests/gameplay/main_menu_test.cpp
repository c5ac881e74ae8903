// The main menu on the real menu scene: visits, pages, settings, the road, the camera, panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/mesh.h"
#include "engine/core/time.h"
#include "engine/physics/truck_physics.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/host.h"
#include "engine/ui/ui.h"
#include "gameplay/bolumbilgileri.h"
#include "gameplay/menukontrol.h"
#include "localisation/gtxt_storage_loc.h"
#include "scenes/scenes.h"

namespace {

using engine::Color;
using engine::Prefs;
using engine::SceneObject;
using engine::Vec3;

// The colour of the chosen option in the settings. The options not chosen are white.
constexpr Color kOrange = Color::FromBytes(246, 168, 0, 255);
constexpr Color kWhite = Color::FromBytes(255, 255, 255, 255);

// One host for several visits: Prefs and the static settings of TruckPhysics carry over from one
// visit to the next, while the scene's objects are built anew.
struct Menu {
  engine::testing::Host host{{.register_scenes = scenes::RegisterGameScenes}};

  // One visit of the menu scene.
  menukontrol& Visit() {
    // Loading the scene replaces the controller, so a reference returned by an earlier visit must
    // not be used afterwards. Prefs meant for a visit have to be stored before this call, because
    // the controller reads them as it starts.
    host.LoadScene(0);
    host.Step();
    return m();
  }
  menukontrol& m() { return *Find("menukontrol").GetComponent<menukontrol>(); }
  SceneObject& Find(const std::string& name) {
    SceneObject* o = host.engine().FindAnyByName(name);
    if (!o) throw std::runtime_error("no object named " + name);
    return *o;
  }
  bool Shown(const std::string& name) { return Find(name).active_in_hierarchy(); }
  // The name of the sprite tells a locked slot ("lock") from an open one ("slot1" to "slot5").
  // Slots are numbered 1 to 5 on every page.
  std::string SlotPicture(int slot) {
    return Find("bolum" + std::to_string(slot)).GetComponent<engine::Image>()->sprite()->name();
  }
  Color ImageColor(const std::string& name) {
    return Find(name).GetComponent<engine::Image>()->color();
  }
  // For buttons whose text sits on a child object. ImageColor reads the picture on the named
  // object itself.
  Color LabelColor(const std::string& name) {
    return Find(name).GetComponentInChildren<engine::Text>()->color();
  }
};

// The stored number belongs to the next visit: the first visit finds no key, counts as 1 and
// stores 2. The loop runs to 13 to see that the page stays away again after visit 12.
TEST(MainMenu, TheRatePageComesOnVisits2_5And12Only) {
  Menu menu;
  for (int visit = 1; visit <= 13; ++visit) {
    menukontrol& m = menu.Visit();
    EXPECT_EQ(m.kacincigiris, visit);
    EXPECT_EQ(Prefs::GetInt("kacincigiris"), visit + 1);
    // The button of a locked level on a rate visit shows the page as well.
    m.bolumegiris(5);
    const bool rate_visit = visit == 2 || visit == 5 || visit == 12;
    EXPECT_EQ(menu.Shown("ratepage"), rate_visit) << "visit " << visit;
    m.ratepagekapat();
    EXPECT_FALSE(menu.Shown("ratepage"));
    // The same visit again, now with an open level. As the page has had its turn, the press goes
    // through to loading.
    m.bolumegiris(1);
    EXPECT_FALSE(menu.Shown("ratepage")) << "once a visit";
    EXPECT_TRUE(menu.Shown("loadingimage")) << "visit " << visit;
    EXPECT_EQ(m.hangibolumacilacak, 1);
  }
}

TEST(MainMenu, AcceptingTheRatePageOpensTheStore) {
  Menu menu;
  // Visit 1 brings no rate page. It is needed to move the counter on to visit 2, which does.
  menu.Visit();
  menukontrol& m = menu.Visit();
  m.bolumegiris(1);
  ASSERT_TRUE(menu.Shown("rateyes"));
  ASSERT_TRUE(engine::UiSystem::Of(menu.host.engine()).Tap("rateyes").ok());
  EXPECT_FALSE(menu.Shown("ratepage"));
  EXPECT_TRUE(m.ratesayfasiacildimi);
  ASSERT_EQ(menu.host.opened_urls().size(), 1u);
  // Checks the prefix only, so the test does not depend on the store id.
  EXPECT_TRUE(menu.host.opened_urls()[0].starts_with("market://details?id="));
}

TEST(MainMenu, PagesShowLocksPicturesAndBestTimes) {
  Menu menu;
  // Levels 1 to 23 are open. The last page holds levels 21 to 25, so its slots 4 and 5 are locked.
  Prefs::SetInt("hangibolumleracik", 23);
  Prefs::SetInt("besttime1", 59);
  Prefs::SetInt("besttime2", 60);
  Prefs::SetInt("besttime3", 125);
  Prefs::SetInt("besttime22", 61);
  Prefs::SetInt("besttime24", 30);  // locked: never shown
  menukontrol& m = menu.Visit();
  struct Slot {
    std::string picture;
    bool box;
    std::string time;
  };
  // All pages share the same five slots, so a box or picture left over from the page before would
  // show up here. The text is compared only where the box is visible.
  auto check = [&](int page, const std::vector<Slot>& slots) {
    for (int s = 1; s <= 5; ++s) {
      const Slot& want = slots[static_cast<size_t>(s - 1)];
      SCOPED_TRACE("page " + std::to_string(page) + " slot " + std::to_string(s));
      EXPECT_EQ(menu.SlotPicture(s), want.picture);
      EXPECT_EQ(menu.Shown("bestscore" + std::to_string(s)), want.box);
      if (want.box) {
        EXPECT_EQ(
            menu.Find("bestscoretext" + std::to_string(s)).GetComponent<engine::Text>()->text(),
            want.time);
      }
    }
  };
  check(1, {{"slot1", true, "00:59"},
            {"slot2", true, "01:00"},
            {"slot3", true, "02:05"},
            {"slot4", false, ""},
            {"slot5", false, ""}});
  // Four presses reach page 5 from page 1. The other two must have no effect, and the way back is
  // tested the same way.
  for (int i = 0; i < 6; ++i) m.kamerasaga();
  EXPECT_EQ(m.hangiotobus, 5) << "no wrap past the last page";
  // Slot 2 of page 5 is level (5 - 1) * 5 + 2 = 22, whose 61 seconds read 01:01. Level 24 has a
  // stored time too, but its lock hides it.
  check(5, {{"slot1", false, ""},
            {"slot2", true, "01:01"},
            {"slot3", false, ""},
            {"lock", false, ""},
            {"lock", false, ""}});
  for (int i = 0; i < 6; ++i) m.kamerasola();
  EXPECT_EQ(m.hangiotobus, 1);
}

TEST(MainMenu, OnlyLevelOneIsOpenOnAFirstLaunch) {
  Menu menu;
  menukontrol& m = menu.Visit();
  EXPECT_EQ(menu.SlotPicture(1), "slot1");
  for (int s = 2; s <= 5; ++s) EXPECT_EQ(menu.SlotPicture(s), "lock");
  // The argument of bolumegiris is a slot and not a level, so after this page turn slot 1 no
  // longer means the open level 1.
  m.kamerasaga();
  EXPECT_EQ(menu.SlotPicture(1), "lock") << "slot 1 on page 2 is level 6";
  // A locked level's button does nothing.
  m.bolumegiris(1);
  EXPECT_FALSE(menu.Shown("loadingimage"));
}

// Slot 2 of page 2 is level 5 + 2 = 7. The number is stored at the press, while the scene follows
// two seconds later, so both sides of that wait are checked.
TEST(MainMenu, ALevelStartsByNameTwoSecondsLater) {
  Menu menu;
  // With every level open the lock cannot be what stops the start.
  Prefs::SetInt("hangibolumleracik", 25);
  menukontrol& m = menu.Visit();
  m.kamerasaga();
  m.bolumegiris(2);
  EXPECT_EQ(bolumbilgileri::Instance->kacincibolum, 7);
  menu.host.StepSeconds(1.9);
  EXPECT_EQ(menu.host.engine().active_scene().build_index, 0);
  menu.host.StepSeconds(0.2);
  EXPECT_EQ(menu.host.engine().active_scene().name, "7");
}

// Each choice is checked twice: right after the press, and after a second visit that has only the
// stored number to go by.
TEST(MainMenu, SteeringChoicesAreAppliedStoredAndRestored) {
  struct Case {
    int choice;
    engine::SteeringInput input;
  };
  const Case cases[] = {{1, engine::SteeringInput::Wheel},
                        {2, engine::SteeringInput::Tilt},
                        {3, engine::SteeringInput::Buttons}};
  for (const Case& c : cases) {
    Menu menu;
    menukontrol& m = menu.Visit();
    m.kontrolayarla(c.choice);
    EXPECT_EQ(Prefs::GetInt("hangikontrol"), c.choice);
    EXPECT_EQ(engine::TruckPhysics::steering_input(), c.input);
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(menu.ImageColor("kontrol" + std::to_string(i)), i == c.choice ? kOrange : kWhite);
    // The next visit applies the stored choice.
    engine::TruckPhysics::SetSteeringInput(c.choice == 1 ? engine::SteeringInput::Buttons
                                                         : engine::SteeringInput::Wheel);
    menu.Visit();
    EXPECT_EQ(engine::TruckPhysics::steering_input(), c.input);
    EXPECT_EQ(menu.ImageColor("kontrol" + std::to_string(c.choice)), kOrange);
  }
  // An invalid choice changes and stores nothing, at the button and at creation.
  Menu menu;
  menukontrol& m = menu.Visit();
  // Tilt serves as a marker that has to survive both bad values, the 4 passed to the button and
  // the 9 found in Prefs.
  engine::TruckPhysics::SetSteeringInput(engine::SteeringInput::Tilt);
  m.kontrolayarla(4);
  EXPECT_FALSE(Prefs::HasKey("hangikontrol"));
  Prefs::SetInt("hangikontrol", 9);
  menu.Visit();
  EXPECT_EQ(engine::TruckPhysics::steering_input(), engine::SteeringInput::Tilt);
}

// Stored 1 means good and gives quality level 0. Any other stored number tested, 2 as well as the
// unknown 7, is treated as fast and gives level 2. With no key the level is 0 and the labels keep
// their colours.
TEST(MainMenu, GraphicsQualityGoodFastAndAnUnknownStoredValue) {
  struct Case {
    std::optional<int> stored;
    int level;
    bool recoloured;
    bool good;
  };
  const Case cases[] = {{std::nullopt, 0, false, false},
                        {1, 0, true, true},
                        {2, 2, true, false},
                        {7, 2, true, false}};
  for (const Case& c : cases) {
    Menu menu;
    if (c.stored) Prefs::SetInt("goruntukalitesi", *c.stored);
    // Level 1 is not a result of any case, so a visit that failed to set the quality would be
    // noticed.
    engine::QualitySettings::SetQualityLevel(1);
    menu.Visit();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.level);
    if (c.recoloured) {
      EXPECT_EQ(menu.LabelColor("qualitygood"), c.good ? kOrange : kWhite);
      EXPECT_EQ(menu.LabelColor("qualityfast"), c.good ? kWhite : kOrange);
    } else {
      EXPECT_NE(menu.LabelColor("qualitygood"), kOrange);
      EXPECT_NE(menu.LabelColor("qualityfast"), kOrange);
    }
  }
  Menu menu;
  menukontrol& m = menu.Visit();
  // The buttons store the choice and apply it at once, without waiting for another visit.
  m.goruntukalitesifast();
  EXPECT_EQ(Prefs::GetInt("goruntukalitesi"), 2);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
  m.goruntukalitesigood();
  EXPECT_EQ(Prefs::GetInt("goruntukalitesi"), 1);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
}

// Three pieces take turns. Jump k comes once the group's z exceeds k * 96.3 and puts the next
// piece at (k + 2) times the step of 25.8 up and 96.3 ahead. For k = 1 that is yol1 at y 77.4 and
// z 288.9; for k = 4 it is yol1 again at 154.8 and 577.8.
TEST(MainMenu, RoadPiecesJumpAheadAtTheThresholds) {
  Menu menu;
  menukontrol& m = menu.Visit();
  engine::Time::SetTimeScale(0);  // the group stays where it is put
  engine::Transform& group = menu.Find("allobject").transform();
  // Changes z alone and then runs one frame, as the threshold is checked once a frame.
  auto put_z = [&](float z) {
    Vec3 p = group.position();
    group.SetPosition({p.x, p.y, z});
    menu.host.Step();
  };
  auto expect_at = [&](const char* piece, Vec3 where) {
    Vec3 p = menu.Find(piece).transform().position();
    EXPECT_NEAR(p.x, where.x, 1e-3) << piece;
    EXPECT_NEAR(p.y, where.y, 1e-3) << piece;
    EXPECT_NEAR(p.z, where.z, 1e-3) << piece;
  };
  put_z(96.3f);
  // The comparison is strict: exactly 96.3 does not trigger a jump, 96.31 does.
  EXPECT_EQ(m.kackere, 0) << "not above the threshold yet";
  put_z(96.31f);
  expect_at("yol1", {0, 77.4f, 288.9f});
  put_z(192.5f);
  EXPECT_EQ(m.kackere, 1);
  put_z(192.61f);
  expect_at("yol2", {0, 103.2f, 385.2f});
  put_z(288.91f);
  expect_at("yol3", {0, 129, 481.5f});
  put_z(385.21f);
  expect_at("yol1", {0, 154.8f, 577.8f});
  // Far past several thresholds: one piece a frame.
  put_z(1000);
  EXPECT_EQ(m.kackere, 5);
  menu.host.Step();
  EXPECT_EQ(m.kackere, 6);
}

TEST(MainMenu, TheGroupClimbsAndTheCameraGlidesToThePagesSpot) {
  Menu menu;
  menukontrol& m = menu.Visit();
  engine::Transform& group = menu.Find("allobject").transform();
  Vec3 before = group.position();
  menu.host.StepSeconds(1);
  Vec3 moved = group.position() - before;
  // Compares the length of the whole movement and not z alone, because the climb splits the 10
  // units between y and z.
  EXPECT_NEAR(moved.Length(), 10, 0.2) << "10 units a second along its own forward axis";
  EXPECT_GT(moved.y, 0) << "up the road";
  m.kamerasaga();
  // The spots of the pages stand one behind the other along the climb: the camera leaves the
  // first page's spot and follows the second's, trailing the moving spot a little.
  auto distance_to = [&](const char* spot) {
    return Vec3::Distance(menu.Find("MenuCamera").transform().position(),
                          menu.Find(spot).transform().position());
  };
  const float start = distance_to("kamerayeri2");
  // Makes sure there is a real distance to cover. If the camera already stood at the second spot,
  // the last check would prove nothing.
  ASSERT_GT(start, 10);
  menu.host.StepSeconds(4.8);
  // A glide that has settled trails its moving target by the speed times the smoothing time.
  const Vec3 settled = menu.Find("kamerayeri2").transform().position() - group.forward() * 8;
  EXPECT_LT(Vec3::Distance(menu.Find("MenuCamera").transform().position(), settled), 1.0f);
}

// The hill side's pieces line the road without gaps, and the ambient traffic drives on the road
// in its lane beside the parked vehicles, passing them within sight.
TEST(MainMenu, TheHillSideJoinsAndTheTrafficDrivesOnTheRoad) {
  Menu menu;
  menu.Visit();
  // Compares neighbours, so ten pieces make nine pairs.
  for (int i = 1; i < 10; ++i) {
    const SceneObject& a = menu.Find("kenar" + std::to_string(i));
    const SceneObject& b = menu.Find("kenar" + std::to_string(i + 1));
    const auto& mesh = *a.GetComponent<engine::MeshFilter>()->mesh();
    // Start values outside any vertex position, so the first vertex replaces both.
    float lo = 1e9f, hi = -1e9f;
    for (Vec3 p : mesh.positions) {
      lo = std::min(lo, p.z);
      hi = std::max(hi, p.z);
    }
    // The full distance in space is used because the pieces also rise with the road. A mesh
    // shorter than this step would leave a gap.
    const float step = Vec3::Distance(a.transform().position(), b.transform().position());
    EXPECT_GE(hi - lo, step) << "a gap after piece " << i;
  }
  const engine::Transform& group = menu.Find("allobject").transform();
  // Counts sightings, because the checks inside the loop would also pass if there were no traffic
  // at all.
  int near_the_group = 0;
  for (int second = 0; second < 20; ++second) {
    menu.host.StepSeconds(1);
    for (SceneObject* o : menu.host.engine().AllObjects()) {
      // Skips vehicles that are switched off, since they are not driving on the road.
      if (!o->active_in_hierarchy() || (o->name() != "car1" && o->name() != "car2")) continue;
      // In the road's frame: on its surface, in the left lane.
      const Vec3 local = group.InverseTransformPoint(o->transform().position());
      EXPECT_NEAR(local.y, 0.2f, 0.05f) << o->name() << " at " << second << " s";
      EXPECT_NEAR(local.x, -3.0f, 0.05f) << o->name() << " at " << second << " s";
      near_the_group += std::fabs(local.z) < 60 ? 1 : 0;
    }
  }
  EXPECT_GT(near_the_group, 5) << "the traffic passes the vehicles";
}

// Opening a page plays the states ending in "duzu" and going back plays those ending in "tersi".
// The settings page shares the panel and logo animations with the level page, so both ways in and
// out have to leave them in the right state.
TEST(MainMenu, PanelButtonsPlayTheirNamedStates) {
  Menu menu;
  menukontrol& m = menu.Visit();
  auto state = [&](const engine::Ref<engine::Animator>& a) { return a->current_state(); };
  m.missionbutton();
  EXPECT_EQ(state(m.panelanim), "panelanimduzu");
  EXPECT_EQ(state(m.solbuttonanim), "solbuttonanimationduzu");
  EXPECT_EQ(state(m.sagbuttonanim), "sagbuttonanimationduzu");
  EXPECT_EQ(state(m.bolumleranim), "menubolumleranimduzu");
  EXPECT_EQ(state(m.backbuttonanim), "backbuttonanimduzu");
  EXPECT_EQ(state(m.logoanim), "menubuttonsanimduzu");
  m.backbutton();
  EXPECT_EQ(state(m.panelanim), "panelanimtersi");
  EXPECT_EQ(state(m.solbuttonanim), "solbuttonanimationtersi");
  EXPECT_EQ(state(m.sagbuttonanim), "sagbuttonanimationtersi");
  EXPECT_EQ(state(m.bolumleranim), "menubolumleranimtersi");
  EXPECT_EQ(state(m.backbuttonanim), "backbuttonanimtersi");
  EXPECT_EQ(state(m.logoanim), "menubuttonsanimtersi");
  m.settingbutton();
  EXPECT_EQ(state(m.settingsanim), "settingsanimduzu");
  EXPECT_EQ(state(m.panelanim), "panelanimduzu");
  m.settingbackbutton();
  EXPECT_EQ(state(m.settingsanim), "settingsanimtersi");
  EXPECT_EQ(state(m.logoanim), "menubuttonsanimtersi");
  // The level panel slides in for real and its buttons take taps.
  m.missionbutton();
  // The tap goes through the UI system and not straight to the method, so the panel must have slid
  // in far enough for the button to be reachable.
  menu.host.StepSeconds(0.5);
  EXPECT_TRUE(engine::UiSystem::Of(menu.host.engine()).Tap("bolum1").ok());
}

// The addresses are compared in call order. The rating and facebooklike buttons open the same
// page, and so do MoreGame and chartboostreklamgoster.
TEST(MainMenu, StoreButtonsOpenTheStorePages) {
  Menu menu;
  menukontrol& m = menu.Visit();
  m.ratebutton();
  m.facebooklike();
  m.MoreGame();
  m.chartboostreklamgoster();
  const auto& urls = menu.host.opened_urls();
  ASSERT_EQ(urls.size(), 4u);
  EXPECT_TRUE(urls[0].starts_with("market://details?id="));
  EXPECT_EQ(urls[1], urls[0]);
  EXPECT_TRUE(urls[2].starts_with("market://developer?id="));
  EXPECT_EQ(urls[3], urls[2]);
}

TEST(MainMenu, LabelsTakeTheDeviceLanguage) {
  struct Case {
    engine::SystemLanguage language;
    const char* play;
    // Null where the rate page is not checked for that language.
    const char* rate_yes;
  };
  const Case cases[] = {{engine::SystemLanguage::kFrench, "JOUER", nullptr},
                        {engine::SystemLanguage::kJapanese, "プレイ", nullptr},
                        {engine::SystemLanguage::kEnglish, "PLAY", "RATE NOW"}};
  for (const Case& c : cases) {
    Menu menu;
    // The order matters: the language first, then Init to load the texts for it, then the visit,
    // whose labels pick up their texts as the scene starts.
    menu.host.engine().SetSystemLanguage(c.language);
    g::txt::GTXTManager::GetInstance().Init();
    menu.Visit();
    EXPECT_EQ(menu.Find("play_label").GetComponent<engine::Text>()->text(), c.play);
    if (c.rate_yes) {
      // A page built switched off takes its texts when it first shows.
      menu.Find("ratepage").SetActive(true);
      menu.host.Step();
      EXPECT_EQ(menu.Find("rateyes_label").GetComponent<engine::Text>()->text(), c.rate_yes);
    }
  }
}

}  // namespace
