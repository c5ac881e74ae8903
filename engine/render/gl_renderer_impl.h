// The renderer's state and what its three source files share: gl_renderer.cpp (frame targets,
// uploads, read-back), gl_scene.cpp (meshes, shadows, 3D texts) and gl_ui.cpp (the UI draw list
// and the wheel).
#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/mesh.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/text_layout_cache.h"

namespace engine {
namespace render_detail {

// Where the sun shines from: high, behind the left shoulder of a camera looking along +z.
inline const Vec3 kToSun = Vec3{-0.35f, 0.85f, -0.4f}.Normalized();
// Half the side of the square the shadow map covers around the camera's view, and the depth
// range along the sun's rays, in metres.
constexpr float kShadowRadius = 45;
constexpr float kShadowDepth = 200;
// The shadow map is fitted to the casters with this much room on every side, in steps of this.
constexpr float kShadowFitMarginM = 2;
constexpr float kShadowFitStepM = 5;
// Texels of the shadow map around the casters' rectangle where a lookup may still find a shadow:
// the linear filter's reach and the lookup's offset from the surface.
constexpr float kShadowMarginTexels = 4;
// A shadow falls at most this far beyond its caster along the sun's rays: onto the road or the
// ground beneath, not the valley floor far below.
constexpr float kShadowReachM = 30;
// Pictures the UI has not drawn for this many frames give their GPU copy back.
constexpr int64_t kTextureKeepFrames = 300;
constexpr int64_t kSweepEveryFrames = 120;
// World units per pixel of a 3D text's font size at a character size of 1.
constexpr float kTextMeshUnitsPerPixel = 0.1f;

struct TextVertex {
  float x, y, z, u, v;
  uint8_t r, g, b, a;
};

struct UiVertex {
  float x, y, u, v;
  uint8_t r, g, b, a;
  float mode;
};

enum UiMode : int { kPlain = 0, kPicture = 1, kGlyph = 2 };

inline uint8_t Byte(float v) { return static_cast<uint8_t>(math::Clamp01(v) * 255.0f + 0.5f); }

}  // namespace render_detail

struct GlRenderer::GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  std::weak_ptr<const Mesh> owner;
  Vec3 centre;  // of the bounding sphere, in the mesh's own space
  float radius = 0;
  Vec3 lo, hi;  // the box around the mesh, in its own space
};

namespace render_detail {

// The square of ground the shadow map covers in a frame, seen down the sun's rays: its axes, its
// centre along them (snapped to whole texels) and its half side; and the part of it behind this
// frame's casters.
struct ShadowSquare {
  Vec3 right, up, along;  // along: the sun's rays
  float centre_right = 0, centre_up = 0, centre_along = 0;
  float half = kShadowRadius;
  // Across the rays, the rectangle the casters cover; empty until one is added.
  float cast_right[2] = {1e30f, -1e30f}, cast_up[2] = {1e30f, -1e30f};
  // And how far along the rays they stand.
  float cast_along[2] = {1e30f, -1e30f};

  // Whether a sphere reaches into the square grown by `margin` on every side.
  bool Touches(Vec3 centre, float radius, float margin) const {
    const float reach = half + margin + radius;
    return std::abs(Vec3::Dot(centre, right) - centre_right) <= reach &&
           std::abs(Vec3::Dot(centre, up) - centre_up) <= reach;
  }
  // Ground and road reach far beyond the square: they take shadows and would cast only onto what
  // lies below them, at the price of filling the whole map. Only what stands near the square can
  // cast into it.
  bool CastsInto(Vec3 centre, float radius) const {
    return radius <= 2 * half && Touches(centre, radius, half * 0.5f);
  }
  void AddCaster(Vec3 centre, float radius) {
    const float r = Vec3::Dot(centre, right), u = Vec3::Dot(centre, up);
    const float a = Vec3::Dot(centre, along);
    cast_right[0] = std::min(cast_right[0], r - radius);
    cast_right[1] = std::max(cast_right[1], r + radius);
    cast_up[0] = std::min(cast_up[0], u - radius);
    cast_up[1] = std::max(cast_up[1], u + radius);
    cast_along[0] = std::min(cast_along[0], a - radius);
    cast_along[1] = std::max(cast_along[1], a + radius);
  }
  // A caster by the box around its mesh, `lo` to `hi` in the mesh's own space: closer than its
  // sphere, which for a long truck covers twice the ground its shadow can.
  void AddCaster(const Mat4& model, Vec3 lo, Vec3 hi) {
    for (int c = 0; c < 8; ++c)
      AddCaster(model.TransformPoint(
                    {(c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z}),
                0);
  }
  // The rectangle of the screen, in pixels (x0, y0, x1, y1 from the bottom left), where a shadow
  // can fall: the casters' rectangle grown by `margin`, seen down the rays from the casters to
  // `reach` beyond them. The whole screen when part of that lies behind the eye.
  std::array<int, 4> OnScreen(const Mat4& view_proj, float margin, float reach, int width,
                              int height) const {
    if (cast_right[0] > cast_right[1]) return {0, 0, 0, 0};
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (int c = 0; c < 8; ++c) {
      const float r = (c & 1) ? cast_right[1] + margin : cast_right[0] - margin;
      const float u = (c & 2) ? cast_up[1] + margin : cast_up[0] - margin;
      const float a = (c & 4) ? cast_along[1] + reach : cast_along[0];
      const Vec3 p = right * r + up * u + along * a;
      const auto clip = view_proj.TransformHomogeneous(p);
      if (clip[3] < 1e-3f) return {0, 0, width, height};
      for (int axis = 0; axis < 2; ++axis) {
        const float ndc = clip[static_cast<size_t>(axis)] / clip[3];
        lo[axis] = std::min(lo[axis], ndc);
        hi[axis] = std::max(hi[axis], ndc);
      }
    }
    auto pixel = [](float ndc, int size, float round) {
      const float v = std::clamp((ndc * 0.5f + 0.5f) * static_cast<float>(size) + round, 0.0f,
                                 static_cast<float>(size));
      return static_cast<int>(round < 0 ? std::floor(v) : std::ceil(v));
    };
    return {pixel(lo[0], width, -1), pixel(lo[1], height, -1), pixel(hi[0], width, 1),
            pixel(hi[1], height, 1)};
  }
  // Shrinks the square to the casters' rectangle with room to spare, in steps, so that the map's
  // texels are as fine as they can be and change size seldom; snapped to whole texels again.
  void FitToCasters(int size) {
    if (cast_right[0] > cast_right[1]) return;
    const float need =
        std::max(cast_right[1] - cast_right[0], cast_up[1] - cast_up[0]) * 0.5f + kShadowFitMarginM;
    half = std::min(kShadowRadius, std::ceil(need / kShadowFitStepM) * kShadowFitStepM);
    const float texel = 2 * half / static_cast<float>(std::max(size, 1));
    centre_right = std::floor((cast_right[0] + cast_right[1]) * 0.5f / texel) * texel;
    centre_up = std::floor((cast_up[0] + cast_up[1]) * 0.5f / texel) * texel;
  }
  // A point lies in a shadow only behind a caster along the rays: whether a sphere can.
  bool CanBeShaded(Vec3 centre, float radius, float margin) const {
    const float r = Vec3::Dot(centre, right), u = Vec3::Dot(centre, up);
    return r + radius + margin >= cast_right[0] && r - radius - margin <= cast_right[1] &&
           u + radius + margin >= cast_up[0] && u - radius - margin <= cast_up[1];
  }
};

}  // namespace render_detail

struct GlRenderer::Impl {
  struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    int64_t last_used = 0;
  };
  struct DrawItem {
    const GpuMesh* mesh;
    Mat4 model;
    Color color;
    GLuint texture;
    int order;       // the renderer's draw order
    float distance;  // from the eye to the nearest point of the bounding sphere
    Vec3 centre;     // of the bounding sphere, in the world
    float radius;
    bool casts;
    bool shadowed;  // can lie in a caster's shadow, so it looks the map up
    GLenum front;   // the winding of its faces on screen for a one-sided mesh; 0 draws both sides
  };
  struct Batch {
    GLuint texture = 0;
    bool clipped = false;
    Rect clip;
  };

  // Frame targets: the frame, and the scene alone (a texture) when its edges are smoothed on the
  // way into the frame.
  int width = 0, height = 0;
  GLuint frame_fbo = 0, frame_color = 0, frame_depth = 0;
  GLuint scene_fbo = 0, scene_color = 0, scene_depth = 0;
  int scene_width = 0, scene_height = 0;
  int shadow_size = 0;
  GLuint shadow_fbo = 0, shadow_map = 0;

  GLuint depth_program = 0, ui_program = 0, text_program = 0;
  GLint text_view_proj = -1;
  GLuint text_vao = 0, text_vbo = 0;
  std::vector<render_detail::TextVertex> text_vertices;
  struct SceneUniforms {
    GLint model, normal_matrix, view_proj, light, color, to_sun, eye, fog_color, fog, shadow_map,
        shadow_offset, texture;
  };
  // The scene's programs and their uniforms, by variant: 1 with shadows, 2 textured, 3 both.
  static constexpr int kShadowed = 1, kTextured = 2, kSceneVariants = 4;
  GLuint scene_programs[kSceneVariants] = {};
  SceneUniforms scene_us[kSceneVariants]{};
  GLuint sky_program = 0, sky_vao = 0;
  struct {
    GLint right, up, forward, horizon, zenith, to_sun, columns;
  } sky_u{};
  GLint depth_light_model = -1;
  // Edge smoothing: the pass that copies the flat pixels and marks them in the stencil with this
  // frame's mark, then the blend on the unmarked rest.
  GLuint smooth_mark_program = 0, smooth_program = 0;
  int smooth_mark = 0;
  GLint ui_screen = -1;

  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<uint64_t, GpuTexture> textures;
  std::vector<DrawItem> items, blended;

  GLuint ui_vao = 0, ui_vbo = 0;
  size_t ui_capacity = 0;
  std::vector<render_detail::UiVertex> ui_vertices;
  Batch batch;
  GlyphAtlas atlas;
  GLuint atlas_texture = 0;
  TextLayoutCache text_layouts;

  Ref<Camera> camera;
  int64_t frame = 0;

  explicit Impl(const TextShaper& shaper) : atlas(shaper) {}
};

}  // namespace engine
