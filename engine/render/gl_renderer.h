// The OpenGL 3.3 renderer: every active mesh renderer from the scene's camera, lit by a sun with
// shadows and fog, then the UI draw list (rectangles, pictures, texts) and the on-screen wheel.
// It draws into a frame buffer of its own, so the frame can be read back for captures at any
// time until the next one, and copies it to the window when asked. Every call needs the GL
// context current.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/mesh.h"
#include "engine/core/screen_capture.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/input_mapper.h"
#include "engine/render/mat4.h"
#include "engine/render/text_shaper.h"
#include "engine/ui/ui.h"

namespace engine {

namespace render_detail {
struct ShadowSquare;
}

// What a graphics quality level turns on.
struct RenderSettings {
  bool smooth_edges = false;  // a filter over the finished scene softens its edges
  bool shadows = false;
  int shadow_map_size = 0;    // texels a side
  float draw_distance_m = 0;  // 0: the camera's far clip
  bool operator==(const RenderSettings&) const = default;
};
// Level 0 (good): smoothed edges and shadows; 1: shadows alone; 2 (fast): neither, and a shorter
// draw distance.
RenderSettings RenderSettingsFor(int quality_level);

struct RenderStats {
  int meshes_drawn = 0;
  int meshes_culled = 0;
  int ui_commands = 0;
  int glyphs = 0;
  int text_meshes = 0;
  int draw_calls = 0;
  int64_t triangles = 0;  // of the scene's meshes, shadow pass left out
};

class GlRenderer {
 public:
  GlRenderer(Engine& engine, std::shared_ptr<const TextShaper> shaper);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Draws the engine's current frame at the engine's screen size, with the settings of its
  // quality level at this moment.
  void Render();
  // Copies the latest frame into the window's own frame buffer of this size.
  void CopyToWindow(int width, int height);
  ScreenPixels ReadPixels(int x, int y, int width, int height);
  // The wheel to draw over the UI while it is visible.
  void SetSteeringWheel(const SteeringWheel* wheel) { wheel_ = wheel; }

  const RenderSettings& settings() const { return settings_; }
  const RenderStats& stats() const { return stats_; }

 private:
  struct Impl;
  struct GpuMesh;
  Camera* FindCamera();
  void RenderScene();
  render_detail::ShadowSquare ShadowSquareFor(const Transform& camera, Vec3 eye) const;
  Mat4 RenderShadows(const render_detail::ShadowSquare& square);
  void DrawSky(const Camera& camera);
  void SmoothEdges();
  void RenderUi();
  void DrawTextMeshes(const Mat4& view_proj);
  void UploadAtlas();
  void DrawCommandQuads(const DrawCommand& cmd, Vec2 offset, Color color);
  void DrawText(const DrawCommand& cmd, Vec2 offset, Color color);
  void DrawWheel(const SteeringWheel& wheel);
  void SetUiState(unsigned texture, bool clipped, const Rect& clip);
  void PushQuad(const Quad& corners, const Quad& uvs, Color color, int mode);
  void FlushUi();
  // The GPU copy of a mesh, made on first use.
  const GpuMesh* UploadMesh(const std::shared_ptr<const Mesh>& mesh);
  // Scene textures repeat and are mipmapped, so surfaces far away average their pattern instead
  // of sparkling; the UI's are clamped to their edges.
  unsigned UploadTexture(const Texture& texture, bool for_scene = false);
  // Gives back the GPU copies of freed meshes and of pictures no longer drawn.
  void Sweep();

  Engine& engine_;
  std::shared_ptr<const TextShaper> shaper_;
  std::unique_ptr<Impl> impl_;
  RenderSettings settings_;
  RenderStats stats_;
  const SteeringWheel* wheel_ = nullptr;
};

// Reads back through a renderer, for the engine's screen capture.
class GlScreenCapture : public ScreenCapture {
 public:
  explicit GlScreenCapture(GlRenderer& renderer) : renderer_(renderer) {}
  ScreenPixels ReadPixels(int x, int y, int width, int height) override {
    return renderer_.ReadPixels(x, y, width, height);
  }

 private:
  GlRenderer& renderer_;
};

}  // namespace engine
