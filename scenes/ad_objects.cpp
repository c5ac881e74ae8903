/*
 * Builds the ad manager's object and, if the setting asks for it, a test panel. The panel object
 * carries both the sample script and its video wrapper; the sample is given pointers to the
 * wrapper and to the text label, and the two buttons call its methods.
 */
#include "scenes/ad_objects.h"

#include "ads/admob_script.h"
#include "ads/qo_video_ads.h"
#include "ads/video_ads_sample.h"
#include "engine/core/settings.h"
#include "engine/ui/ui.h"
#include "scenes/ui_builder.h"

namespace scenes {

namespace {

// The scene's UI input object, or a new one when the scene has none yet.
engine::EventSystem& SceneEventSystem(engine::Engine& e) {
  // An existing input object is reused so that the scene does not get a second one; objects
  // already destroyed can still be listed and are passed over.
  for (engine::SceneObject* o : e.AllObjects())
    if (auto* events = o->GetComponent<engine::EventSystem>(); events && !o->destroyed())
      return *events;
  return ui::MakeEventSystem(e);
}

}  // namespace

void BuildAdObjects(engine::Engine& e) {
  e.CreateObject("AdmobScript").AddComponent<AdmobScript>();
  // The input object is looked up, or made, only when the panel is wanted.
  if (engine::Settings::GetBool("ads.sample_panel")) BuildVideoAdsSample(e, SceneEventSystem(e));
}

videoAds_sample& BuildVideoAdsSample(engine::Engine& e, engine::EventSystem& events) {
  engine::SceneObject& canvas = ui::MakeCanvas(e, "videoadssamplecanvas", 40, events).game_object();
  engine::SceneObject& panel =
      ui::Panel(canvas, "videoadssample", {440, 250}, {380, 190}, ui::kDark).game_object();
  auto& sample = panel.AddComponent<videoAds_sample>();
  sample.m_QoVideoAds = &panel.AddComponent<QoVideoAds>();
  sample.m_Text = &ui::Label(panel, "videoadssampletext", {0, -55}, {360, 50}, "", 24);
  ui::MakeButton(panel, "videoadssamplevideo", {-95, 30}, {170, 70}, "VIDEO",
                 Call(sample, &videoAds_sample::OnVideo));
  ui::MakeButton(panel, "videoadssamplereward", {95, 30}, {170, 70}, "REWARD VIDEO",
                 Call(sample, &videoAds_sample::OnRewardVideo));
  return sample;
}

}  // namespace scenes
