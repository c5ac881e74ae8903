// The renderer's own arithmetic and settings, and the capture of headless runs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/core/screen_capture.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_renderer_impl.h"
#include "engine/render/mat4.h"
#include "engine/testing/host.h"
#include "engine/ui/ui.h"

namespace engine {
namespace {

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Mat4, WorldMatricesAgreeWithTheTransforms) {
  testing::Host host;
  SceneObject& parent = host.engine().CreateObject("parent");
  parent.transform().SetLocalPosition({3, -2, 5});
  parent.transform().SetLocalRotation(Quat::Euler(20, 35, -10));
  parent.transform().SetLocalScale({2, 2, 2});
  SceneObject& child = host.engine().CreateObject("child", &parent);
  child.transform().SetLocalPosition({1, 4, -2});
  child.transform().SetLocalRotation(Quat::Euler(-5, 80, 15));
  const Mat4 m = WorldMatrix(child.transform());
  for (Vec3 p : {Vec3{}, Vec3{1, 0, 0}, Vec3{0.5f, -2, 3}})
    ExpectNear(m.TransformPoint(p), child.transform().TransformPoint(p));
}

TEST(Mat4, TheViewLooksAlongTheCamerasForwardAndKeepsItsRightOnTheRight) {
  const Quat r = Quat::Euler(10, 60, 0);
  const Vec3 eye{4, 2, -7};
  const Mat4 view = Mat4::View(eye, r);
  // OpenGL's eye space looks down -z with +x to the right and +y up.
  ExpectNear(view.TransformPoint(eye + r * Vec3{0, 0, 5}), {0, 0, -5});
  ExpectNear(view.TransformPoint(eye + r * Vec3{2, 0, 0}), {2, 0, 0});
  ExpectNear(view.TransformPoint(eye + r * Vec3{0, 3, 0}), {0, 3, 0});
  // A point ahead, inside the clip range, lands inside the depth range.
  const Mat4 proj = Mat4::Perspective(60, 16.0f / 9, 0.3f, 1000);
  const Vec3 clip = (proj * view).TransformPoint(eye + r * Vec3{0, 0, 10});
  EXPECT_GT(clip.z, -10.0f);  // before the divide by w (= 10)
  EXPECT_LT(clip.z, 10.0f);
}

// The determinant is the change of volume, negative through a mirror; the renderer reads from
// its sign which way round a triangle comes out on screen.
TEST(Mat4, TheDeterminantIsTheChangeOfVolumeAndItsSignTheMirror) {
  const Quat q = Quat::Euler(30, -70, 12);
  const struct {
    Mat4 m;
    float det;
  } cases[] = {
      {Mat4{}, 1},
      {Mat4::Trs({5, -3, 2}, q, {1, 1, 1}), 1},
      {Mat4::Trs({5, -3, 2}, q, {2, 3, 0.5f}), 3},
      {Mat4::Trs({0, 1, 0}, q, {-1, 1, 1}), -1},
      {Mat4::View({4, 2, -7}, q), -1},  // the flip into OpenGL's eye space
  };
  for (const auto& c : cases) EXPECT_NEAR(c.m.Determinant(), c.det, 1e-4f);
  // OpenGL's projection turns space inside out too, so from the eye to the screen the engine's
  // world keeps its handedness.
  EXPECT_LT(Mat4::Perspective(60, 16.0f / 9, 0.3f, 1000).Determinant(), 0);
}

TEST(Mat4, NormalsStayUprightUnderUnevenScale) {
  const Mat4 m = Mat4::Scale({4, 1, 1});
  const auto n = NormalMatrix(m);
  // A surface at 45 degrees in x and y, stretched along x, gets steeper: its normal leans to y.
  const Vec3 normal{1, 1, 0};
  const Vec3 out{n[0] * normal.x + n[3] * normal.y, n[1] * normal.x + n[4] * normal.y, 0};
  EXPECT_NEAR(out.y / out.x, 4.0f, 1e-4f);
}

TEST(RenderSettings, QualityLevelsTurnOnWhatTheyPromise) {
  struct Case {
    int level;
    bool smooth, shadows, short_distance;
  };
  const Case cases[] = {{0, true, true, false},
                        {1, false, true, false},
                        {2, false, false, true},
                        {-3, true, true, false},
                        {9, false, false, true}};
  for (const Case& c : cases) {
    const RenderSettings s = RenderSettingsFor(c.level);
    EXPECT_EQ(s.smooth_edges, c.smooth) << c.level;
    EXPECT_EQ(s.shadows, c.shadows) << c.level;
    EXPECT_EQ(s.shadows, s.shadow_map_size > 0) << c.level;
    EXPECT_EQ(s.draw_distance_m > 0, c.short_distance) << c.level;
  }
}

// A truck-sized caster on flat ground, seen from behind and above as the game's camera sees it.
struct ShadowScene {
  render_detail::ShadowSquare square;
  Mat4 view_proj;
  static constexpr int kWidth = 1280, kHeight = 720;

  explicit ShadowScene(Vec3 eye, Quat look) {
    square.along = -render_detail::kToSun;
    square.right = Vec3::Cross(Vec3::Up(), square.along).Normalized();
    square.up = Vec3::Cross(square.along, square.right);
    square.AddCaster({0, 1.5f, 0}, 3);
    square.FitToCasters(1024);
    view_proj = Mat4::Perspective(60, static_cast<float>(kWidth) / kHeight, 0.3f, 1000) *
                Mat4::View(eye, look);
  }
  std::array<int, 4> Rect() const {
    return square.OnScreen(view_proj, 0.1f, render_detail::kShadowReachM, kWidth, kHeight);
  }
  // Where a point lands on the screen, in pixels from the bottom left.
  Vec2 Pixel(Vec3 p) const {
    const auto clip = view_proj.TransformHomogeneous(p);
    return {(clip[0] / clip[3] * 0.5f + 0.5f) * kWidth,
            (clip[1] / clip[3] * 0.5f + 0.5f) * kHeight};
  }
};

// Surfaces take the shadow map only on the part of the screen where a shadow can fall: every
// point down the sun's rays from the caster, as far as a shadow reaches, lies on it, and it is
// a small part of the screen.
TEST(ShadowSquare, EveryPointThatCanLieInAShadowIsOnItsPartOfTheScreen) {
  const ShadowScene scene({0, 6, -14}, Quat::Euler(15, 0, 0));
  const auto [x0, y0, x1, y1] = scene.Rect();
  int outside = 0, seen = 0;
  for (float dx = -3; dx <= 3; dx += 0.5f)
    for (float dy = -3; dy <= 3; dy += 0.5f)
      for (float dz = -3; dz <= 3; dz += 0.5f) {
        if (dx * dx + dy * dy + dz * dz > 9) continue;
        for (float t = 0; t <= render_detail::kShadowReachM; t += 1) {
          const Vec3 p = Vec3{dx, 1.5f + dy, dz} + scene.square.along * t;
          const Vec2 px = scene.Pixel(p);
          if (px.x < 0 || px.x > ShadowScene::kWidth || px.y < 0 || px.y > ShadowScene::kHeight)
            continue;
          ++seen;
          outside += px.x < x0 || px.x > x1 || px.y < y0 || px.y > y1;
        }
      }
  EXPECT_GT(seen, 1000);
  EXPECT_EQ(outside, 0);
  EXPECT_LT((x1 - x0) * (y1 - y0), ShadowScene::kWidth * ShadowScene::kHeight / 2);
  // Looking from inside the shadow's reach, part of it lies behind the eye: the whole screen.
  const ShadowScene within({0, 1.5f, 0}, Quat::Euler(0, 0, 0));
  EXPECT_EQ(within.Rect(), (std::array<int, 4>{0, 0, ShadowScene::kWidth, ShadowScene::kHeight}));
}

// The shadow map is fitted to the casters in whole steps, with room on every side, centred on
// them to a texel.
TEST(ShadowSquare, TheMapFitsItsCastersInWholeSteps) {
  const ShadowScene scene({0, 6, -14}, Quat::Euler(15, 0, 0));
  const auto& sq = scene.square;
  const float step = render_detail::kShadowFitStepM;
  EXPECT_FLOAT_EQ(sq.half, std::ceil((3 + render_detail::kShadowFitMarginM) / step) * step);
  const float texel = 2 * sq.half / 1024;
  EXPECT_NEAR(sq.centre_right, Vec3::Dot(Vec3{0, 1.5f, 0}, sq.right), texel);
  EXPECT_NEAR(sq.centre_up, Vec3::Dot(Vec3{0, 1.5f, 0}, sq.up), texel);
  for (float c : {sq.centre_right, sq.centre_up})
    EXPECT_NEAR(std::round(c / texel) * texel, c, 1e-4f) << "snapped to whole texels";
  // Casters spread wider than the largest square keep to it.
  render_detail::ShadowSquare wide = sq;
  wide.AddCaster({200, 0, 0}, 3);
  wide.FitToCasters(1024);
  EXPECT_FLOAT_EQ(wide.half, render_detail::kShadowRadius);
}

// A caster given by its box covers every point of it across the rays, and less than its sphere
// does: a truck's shadow is looked up over the ground it can fall on, not twice that.
TEST(ShadowSquare, ACastersBoxCoversItAndLessThanItsSphere) {
  const ShadowScene scene({0, 6, -14}, Quat::Euler(15, 0, 0));
  const Vec3 lo{-1, 0, -2.5f}, hi{1, 2, 2.5f};  // a truck, 2 m wide, 2 m high and 5 m long
  const Mat4 model = Mat4::Trs({3, 0.5f, 7}, Quat::Euler(0, 35, 0), {1, 1, 1});
  render_detail::ShadowSquare box;  // the scene's axes, no caster yet
  box.along = scene.square.along;
  box.right = scene.square.right;
  box.up = scene.square.up;
  render_detail::ShadowSquare sphere = box;
  box.AddCaster(model, lo, hi);
  sphere.AddCaster(model.TransformPoint((lo + hi) * 0.5f), (hi - lo).Length() * 0.5f);
  int outside = 0;
  for (float x = lo.x; x <= hi.x; x += 0.25f)
    for (float y = lo.y; y <= hi.y; y += 0.25f)
      for (float z = lo.z; z <= hi.z; z += 0.25f) {
        const Vec3 p = model.TransformPoint({x, y, z});
        const float r = Vec3::Dot(p, box.right), u = Vec3::Dot(p, box.up),
                    a = Vec3::Dot(p, box.along);
        outside += r < box.cast_right[0] - 1e-4f || r > box.cast_right[1] + 1e-4f ||
                   u < box.cast_up[0] - 1e-4f || u > box.cast_up[1] + 1e-4f ||
                   a < box.cast_along[0] - 1e-4f || a > box.cast_along[1] + 1e-4f;
      }
  EXPECT_EQ(outside, 0);
  auto area = [](const render_detail::ShadowSquare& sq) {
    return (sq.cast_right[1] - sq.cast_right[0]) * (sq.cast_up[1] - sq.cast_up[0]);
  };
  EXPECT_LT(area(box), 0.6f * area(sphere));
}

TEST(ScreenCapture, HeadlessCapturesAreBlackFramesOfTheSizeAsked) {
  testing::Host host;
  ScreenPixels p = host.engine().screen_capture().ReadPixels(0, 0, 1280, 720);
  EXPECT_EQ(p.width, 1280);
  EXPECT_EQ(p.height, 720);
  ASSERT_EQ(p.rgb.size(), 1280u * 720 * 3);
  EXPECT_EQ(std::count(p.rgb.begin(), p.rgb.end(), 0), static_cast<long>(p.rgb.size()));
}

// Answers with a picture whose every pixel tells where it came from.
class PatternCapture : public ScreenCapture {
 public:
  ScreenPixels ReadPixels(int x, int y, int width, int height) override {
    ScreenPixels p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
    for (int row = 0; row < height; ++row)
      for (int col = 0; col < width; ++col) {
        uint8_t* px = &p.rgb[(static_cast<size_t>(row) * width + col) * 3];
        px[0] = static_cast<uint8_t>(x + col);
        px[1] = static_cast<uint8_t>(y + (height - 1 - row));  // screen row from the bottom
        px[2] = 7;
      }
    return p;
  }
};

TEST(ScreenCapture, ATextureReadsTheRectangleIntoItsPlace) {
  testing::Host host;
  host.engine().SetScreenCapture(std::make_unique<PatternCapture>());
  Texture t(8, 6, std::vector<uint8_t>(8 * 6 * 4, 0));
  const uint64_t version = t.version();
  // Screen pixels (10..13, 20..21) into the texture at (2, 1) from its bottom left.
  t.ReadPixels(Rect(10, 20, 4, 2), 2, 1);
  EXPECT_GT(t.version(), version);
  // Texture rows count from the top: bottom-left (2, 1) is row 6 - 1 - 1 = 4.
  EXPECT_EQ(t.GetPixel(2, 4), Color::FromBytes(10, 20, 7, 255));
  EXPECT_EQ(t.GetPixel(5, 3), Color::FromBytes(13, 21, 7, 255));
  EXPECT_EQ(t.GetPixel(1, 4), Color::FromBytes(0, 0, 0, 0));
  // Parts beyond the picture are dropped.
  t.ReadPixels(Rect(0, 0, 4, 4), 6, 4);
  EXPECT_EQ(t.GetPixel(7, 0), Color::FromBytes(1, 1, 7, 255));
  host.engine().SetScreenCapture(nullptr);
  EXPECT_EQ(host.engine().screen_capture().ReadPixels(0, 0, 2, 2).rgb[0], 0);
}

}  // namespace
}  // namespace engine
