#include "engine/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/mesh.h"
#include "engine/render/gl_programs.h"
#include "engine/render/mat4.h"
#include "engine/render/text_layout.h"
#include "engine/ui/ui.h"

namespace engine {
namespace {

// Where the sun shines from: high, behind the left shoulder of a camera looking along +z.
const Vec3 kToSun = Vec3{-0.35f, 0.85f, -0.4f}.Normalized();
// Half the side of the square the shadow map covers around the camera's view, and the depth
// range along the sun's rays, in metres.
constexpr float kShadowRadius = 45;
constexpr float kShadowDepth = 200;
// Pictures the UI has not drawn for this many frames give their GPU copy back.
constexpr int64_t kTextureKeepFrames = 300;
constexpr int64_t kSweepEveryFrames = 120;

struct UiVertex {
  float x, y, u, v;
  uint8_t r, g, b, a;
  float mode;
};

enum UiMode : int { kPlain = 0, kPicture = 1, kGlyph = 2 };

uint8_t Byte(float v) { return static_cast<uint8_t>(math::Clamp01(v) * 255.0f + 0.5f); }

struct Plane {
  Vec3 n;
  float d;
};

std::array<Plane, 6> FrustumPlanes(const Mat4& vp) {
  std::array<Plane, 6> planes;
  for (int i = 0; i < 3; ++i)
    for (int s = 0; s < 2; ++s) {
      const float sign = s == 0 ? 1.0f : -1.0f;
      Plane& p = planes[static_cast<size_t>(i * 2 + s)];
      p.n = {vp.at(3, 0) + sign * vp.at(i, 0), vp.at(3, 1) + sign * vp.at(i, 1),
             vp.at(3, 2) + sign * vp.at(i, 2)};
      p.d = vp.at(3, 3) + sign * vp.at(i, 3);
    }
  return planes;
}

bool SphereVisible(const std::array<Plane, 6>& planes, Vec3 c, float r) {
  for (const Plane& p : planes)
    if (Vec3::Dot(p.n, c) + p.d < -r * p.n.Length()) return false;
  return true;
}

float MaxScale(const Mat4& m) {
  float s = 0;
  for (int c = 0; c < 3; ++c) s = std::max(s, Vec3{m.at(0, c), m.at(1, c), m.at(2, c)}.Length());
  return s;
}

}  // namespace

RenderSettings RenderSettingsFor(int quality_level) {
  switch (std::clamp(quality_level, 0, 2)) {
    case 0:
      return {4, true, 2048, 0};
    case 1:
      return {0, true, 2048, 0};
    default:
      return {0, false, 0, 300};
  }
}

struct GlRenderer::Impl {
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    std::weak_ptr<const Mesh> owner;
    Vec3 centre;
    float radius = 0;
  };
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
  };
  struct Batch {
    GLuint texture = 0;
    bool clipped = false;
    Rect clip;
  };

  // Frame targets.
  int width = 0, height = 0, samples = -1;
  GLuint frame_fbo = 0, frame_color = 0, frame_depth = 0;
  GLuint msaa_fbo = 0, msaa_color = 0, msaa_depth = 0;
  int shadow_size = 0;
  GLuint shadow_fbo = 0, shadow_map = 0;

  GLuint scene_program = 0, depth_program = 0, ui_program = 0;
  struct {
    GLint model, normal_matrix, view_proj, light, color, to_sun, eye, fog_color, fog, shadows,
        shadow_map, shadow_texel, textured, texture;
  } scene_u{};
  GLint depth_light_model = -1;
  GLint ui_screen = -1;

  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<uint64_t, GpuTexture> textures;
  std::vector<DrawItem> items, blended;

  GLuint ui_vao = 0, ui_vbo = 0;
  size_t ui_capacity = 0;
  std::vector<UiVertex> ui_vertices;
  Batch batch;
  GlyphAtlas atlas;
  GLuint atlas_texture = 0;
  std::vector<LaidGlyph> laid;

  Ref<Camera> camera;
  int64_t frame = 0;

  explicit Impl(const TextShaper& shaper) : atlas(shaper) {}
};

GlRenderer::GlRenderer(Engine& engine, std::shared_ptr<const TextShaper> shaper)
    : engine_(engine), shaper_(std::move(shaper)), impl_(std::make_unique<Impl>(*shaper_)) {
  Impl& m = *impl_;
  m.scene_program = gl::BuildProgram("scene", gl::kSceneVertex, gl::kSceneFragment);
  m.depth_program = gl::BuildProgram("shadow", gl::kDepthVertex, gl::kDepthFragment);
  m.ui_program = gl::BuildProgram("UI", gl::kUiVertex, gl::kUiFragment);
  auto& u = m.scene_u;
  const GLuint p = m.scene_program;
  u.model = glGetUniformLocation(p, "u_model");
  u.normal_matrix = glGetUniformLocation(p, "u_normal_matrix");
  u.view_proj = glGetUniformLocation(p, "u_view_proj");
  u.light = glGetUniformLocation(p, "u_light");
  u.color = glGetUniformLocation(p, "u_color");
  u.to_sun = glGetUniformLocation(p, "u_to_sun");
  u.eye = glGetUniformLocation(p, "u_eye");
  u.fog_color = glGetUniformLocation(p, "u_fog_color");
  u.fog = glGetUniformLocation(p, "u_fog");
  u.shadows = glGetUniformLocation(p, "u_shadows");
  u.shadow_map = glGetUniformLocation(p, "u_shadow_map");
  u.shadow_texel = glGetUniformLocation(p, "u_shadow_texel");
  u.textured = glGetUniformLocation(p, "u_textured");
  u.texture = glGetUniformLocation(p, "u_texture");
  m.depth_light_model = glGetUniformLocation(m.depth_program, "u_light_model");
  m.ui_screen = glGetUniformLocation(m.ui_program, "u_screen");
  glUseProgram(m.ui_program);
  glUniform1i(glGetUniformLocation(m.ui_program, "u_image"), 0);
  glUniform1i(glGetUniformLocation(m.ui_program, "u_glyphs"), 1);
  glUseProgram(m.scene_program);
  glUniform1i(u.texture, 0);
  glUniform1i(u.shadow_map, 2);
  glUseProgram(0);
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples_);

  glGenVertexArrays(1, &m.ui_vao);
  glGenBuffers(1, &m.ui_vbo);
  glBindVertexArray(m.ui_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.ui_vbo);
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, mode)));
  glBindVertexArray(0);

  glGenTextures(1, &m.atlas_texture);
  glBindTexture(GL_TEXTURE_2D, m.atlas_texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, m.atlas.size(), m.atlas.size(), 0, GL_RED, GL_UNSIGNED_BYTE,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

GlRenderer::~GlRenderer() {
  Impl& m = *impl_;
  for (auto& [key, mesh] : m.meshes) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vbo);
    glDeleteBuffers(1, &mesh.ibo);
  }
  for (auto& [key, t] : m.textures) glDeleteTextures(1, &t.id);
  glDeleteTextures(1, &m.atlas_texture);
  glDeleteTextures(1, &m.shadow_map);
  glDeleteFramebuffers(1, &m.shadow_fbo);
  glDeleteFramebuffers(1, &m.frame_fbo);
  glDeleteFramebuffers(1, &m.msaa_fbo);
  GLuint rbs[] = {m.frame_color, m.frame_depth, m.msaa_color, m.msaa_depth};
  glDeleteRenderbuffers(4, rbs);
  glDeleteBuffers(1, &m.ui_vbo);
  glDeleteVertexArrays(1, &m.ui_vao);
  glDeleteProgram(m.scene_program);
  glDeleteProgram(m.depth_program);
  glDeleteProgram(m.ui_program);
}

// --- targets ---

namespace {

GLuint Renderbuffer(GLenum format, int samples, int w, int h) {
  GLuint rb = 0;
  glGenRenderbuffers(1, &rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb);
  if (samples > 0)
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
  else
    glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
  return rb;
}

void MakeTarget(GLuint* fbo, GLuint* color, GLuint* depth, int samples, int w, int h) {
  glDeleteFramebuffers(1, fbo);
  GLuint rbs[] = {*color, *depth};
  glDeleteRenderbuffers(2, rbs);
  *fbo = *color = *depth = 0;
  if (w <= 0 || h <= 0) return;
  *color = Renderbuffer(GL_RGBA8, samples, w, h);
  *depth = Renderbuffer(GL_DEPTH_COMPONENT24, samples, w, h);
  glGenFramebuffers(1, fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, *color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, *depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw gl::GlError("the frame buffer of " + std::to_string(w) + "x" + std::to_string(h) +
                      (samples ? " with " + std::to_string(samples) + " samples" : "") +
                      " is incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

// --- the frame ---

void GlRenderer::Render() {
  Impl& m = *impl_;
  ++m.frame;
  stats_ = {};
  settings_ = RenderSettingsFor(engine_.quality_level());
  const int w = std::max(1, engine_.screen_width());
  const int h = std::max(1, engine_.screen_height());
  const int samples = std::min(settings_.msaa_samples, max_samples_ >= 2 ? max_samples_ : 0);
  if (w != m.width || h != m.height) {
    MakeTarget(&m.frame_fbo, &m.frame_color, &m.frame_depth, 0, w, h);
    m.samples = -1;
  }
  if (samples != m.samples || w != m.width || h != m.height) {
    if (samples > 0)
      MakeTarget(&m.msaa_fbo, &m.msaa_color, &m.msaa_depth, samples, w, h);
    else
      MakeTarget(&m.msaa_fbo, &m.msaa_color, &m.msaa_depth, 0, 0, 0);
    m.samples = samples;
  }
  m.width = w;
  m.height = h;
  if (settings_.shadows && settings_.shadow_map_size != m.shadow_size) {
    glDeleteTextures(1, &m.shadow_map);
    glDeleteFramebuffers(1, &m.shadow_fbo);
    const int s = settings_.shadow_map_size;
    glGenTextures(1, &m.shadow_map);
    glBindTexture(GL_TEXTURE_2D, m.shadow_map);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, s, s, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m.shadow_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m.shadow_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.shadow_map, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m.shadow_size = s;
  }
  m.atlas.BeginFrame();

  RenderScene();
  if (m.samples > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.msaa_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.frame_fbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  RenderUi();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (m.frame % kSweepEveryFrames == 0) Sweep();
}

void GlRenderer::CopyToWindow(int width, int height) {
  Impl& m = *impl_;
  if (!m.frame_fbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frame_fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, m.width, m.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                    width == m.width && height == m.height ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

ScreenPixels GlRenderer::ReadPixels(int x, int y, int width, int height) {
  Impl& m = *impl_;
  ScreenPixels out;
  out.width = std::max(width, 0);
  out.height = std::max(height, 0);
  out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
  // The part of the rectangle that lies on the frame.
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + width, m.width), y1 = std::min(y + height, m.height);
  if (!m.frame_fbo || x1 <= x0 || y1 <= y0) return out;
  const int cw = x1 - x0, ch = y1 - y0;
  std::vector<uint8_t> rows(static_cast<size_t>(cw) * ch * 3);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frame_fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x0, y0, cw, ch, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // OpenGL's rows go up from the bottom; the picture's go down from the top.
  for (int r = 0; r < ch; ++r) {
    const int out_row = out.height - 1 - (y0 - y + r);
    std::memcpy(&out.rgb[(static_cast<size_t>(out_row) * out.width + (x0 - x)) * 3],
                &rows[static_cast<size_t>(r) * cw * 3], static_cast<size_t>(cw) * 3);
  }
  return out;
}

void GlRenderer::Sweep() {
  Impl& m = *impl_;
  for (auto it = m.meshes.begin(); it != m.meshes.end();) {
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = m.meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = m.textures.begin(); it != m.textures.end();) {
    if (m.frame - it->second.last_used > kTextureKeepFrames) {
      glDeleteTextures(1, &it->second.id);
      it = m.textures.erase(it);
    } else {
      ++it;
    }
  }
}

// --- uploads ---

const void* GlRenderer::UploadMesh(const std::shared_ptr<const Mesh>& mesh) {
  Impl& m = *impl_;
  auto it = m.meshes.find(mesh.get());
  if (it != m.meshes.end()) {
    if (!it->second.owner.expired()) return &it->second;
    // A freed mesh whose address came back for a new one.
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    m.meshes.erase(it);
  }
  const Mesh& src = *mesh;
  const size_t n = src.positions.size();
  std::vector<Vec3> normals = src.normals;
  if (normals.size() != n) {
    // Smooth normals from the faces around each corner.
    normals.assign(n, Vec3{});
    for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
      const uint32_t a = src.indices[i], b = src.indices[i + 1], c = src.indices[i + 2];
      if (a >= n || b >= n || c >= n) continue;
      const Vec3 face =
          Vec3::Cross(src.positions[b] - src.positions[a], src.positions[c] - src.positions[a]);
      normals[a] += face;
      normals[b] += face;
      normals[c] += face;
    }
    for (Vec3& v : normals) v = v.Normalized();
  }
  std::vector<float> vertices;
  vertices.reserve(n * 8);
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (size_t i = 0; i < n; ++i) {
    const Vec3 p = src.positions[i];
    const Vec2 uv = i < src.uvs.size() ? src.uvs[i] : Vec2{};
    vertices.insert(vertices.end(),
                    {p.x, p.y, p.z, normals[i].x, normals[i].y, normals[i].z, uv.x, uv.y});
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  std::vector<uint32_t> indices;
  indices.reserve(src.indices.size());
  for (size_t i = 0; i + 2 < src.indices.size(); i += 3)
    if (src.indices[i] < n && src.indices[i + 1] < n && src.indices[i + 2] < n)
      indices.insert(indices.end(), {src.indices[i], src.indices[i + 1], src.indices[i + 2]});

  Impl::GpuMesh g;
  g.owner = mesh;
  g.count = static_cast<GLsizei>(indices.size());
  g.centre = n ? (lo + hi) * 0.5f : Vec3{};
  g.radius = n ? (hi - lo).Length() * 0.5f : 0;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
               vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
  glBindVertexArray(0);
  return &m.meshes.emplace(mesh.get(), g).first->second;
}

unsigned GlRenderer::UploadTexture(const Texture& texture) {
  Impl& m = *impl_;
  Impl::GpuTexture& t = m.textures[texture.serial()];
  t.last_used = m.frame;
  if (t.id && t.version == texture.version()) return t.id;
  if (!t.id) glGenTextures(1, &t.id);
  t.version = texture.version();
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (texture.width() > 0 && texture.height() > 0 &&
      texture.pixels().size() == static_cast<size_t>(texture.width()) * texture.height() * 4) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture.pixels().data());
  } else {
    // A released picture draws as nothing.
    const uint8_t clear[4] = {0, 0, 0, 0};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t.id;
}

// --- the scene ---

Camera* GlRenderer::FindCamera() {
  Impl& m = *impl_;
  if (Camera* c = m.camera.Get(); c && c->is_active_and_enabled()) return c;
  m.camera = nullptr;
  for (SceneObject* o : engine_.AllObjects()) {
    if (o->destroyed() || !o->active_in_hierarchy()) continue;
    if (Camera* c = o->GetComponent<Camera>(); c && c->enabled()) {
      m.camera = c;
      return c;
    }
  }
  return nullptr;
}

void GlRenderer::RenderScene() {
  Impl& m = *impl_;
  glBindFramebuffer(GL_FRAMEBUFFER, m.samples > 0 ? m.msaa_fbo : m.frame_fbo);
  glViewport(0, 0, m.width, m.height);
  Camera* camera = FindCamera();
  const Color bg = camera ? camera->background : Color{0, 0, 0, 1};
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClearDepth(1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!camera) return;

  const Transform& ct = camera->transform();
  const Vec3 eye = ct.position();
  const float far_clip = settings_.draw_distance_m > 0
                             ? std::min(camera->far_clip, settings_.draw_distance_m)
                             : camera->far_clip;
  const float near_clip = std::clamp(camera->near_clip, 0.01f, far_clip * 0.5f);
  const Mat4 view_proj =
      Mat4::Perspective(camera->field_of_view_deg, static_cast<float>(m.width) / m.height,
                        near_clip, far_clip) *
      Mat4::View(eye, ct.rotation());
  const auto planes = FrustumPlanes(view_proj);

  // What to draw: visible mesh renderers with a mesh.
  m.items.clear();
  m.blended.clear();
  for (MeshRenderer* r : UiSystem::Of(engine_).mesh_renderers()) {
    if (!r->is_active_and_enabled() || r->game_object().destroyed()) continue;
    const auto* filter = r->game_object().GetComponent<MeshFilter>();
    if (!filter || !filter->mesh() || filter->mesh()->indices.empty()) continue;
    const auto* g = static_cast<const Impl::GpuMesh*>(UploadMesh(filter->mesh()));
    Mat4 model = WorldMatrix(r->transform());
    const Vec3 centre = model.TransformPoint(g->centre);
    const float radius = g->radius * MaxScale(model);
    if (!SphereVisible(planes, centre, radius)) {
      ++stats_.meshes_culled;
      continue;
    }
    const auto& material = r->shared_material();
    const Color color = material ? material->color() : Color{1, 1, 1, 1};
    const GLuint tex = material && material->main_texture() && !material->main_texture()->released()
                           ? UploadTexture(*material->main_texture())
                           : 0;
    (color.a < 0.999f ? m.blended : m.items).push_back({g, model, color, tex});
  }

  Mat4 light;
  if (settings_.shadows) light = RenderShadows(ct, eye);

  glBindFramebuffer(GL_FRAMEBUFFER, m.samples > 0 ? m.msaa_fbo : m.frame_fbo);
  glViewport(0, 0, m.width, m.height);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(m.scene_program);
  const auto& u = m.scene_u;
  glUniformMatrix4fv(u.view_proj, 1, GL_FALSE, view_proj.data());
  glUniformMatrix4fv(u.light, 1, GL_FALSE, light.data());
  glUniform3f(u.to_sun, kToSun.x, kToSun.y, kToSun.z);
  glUniform3f(u.eye, eye.x, eye.y, eye.z);
  glUniform3f(u.fog_color, bg.r, bg.g, bg.b);
  glUniform2f(u.fog, far_clip * 0.45f, far_clip);
  glUniform1i(u.shadows, settings_.shadows ? 1 : 0);
  glUniform1f(u.shadow_texel, m.shadow_size ? 1.0f / m.shadow_size : 0.0f);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, settings_.shadows ? m.shadow_map : 0);
  glActiveTexture(GL_TEXTURE0);
  auto draw = [&](const Impl::DrawItem& item) {
    glUniformMatrix4fv(u.model, 1, GL_FALSE, item.model.data());
    const auto nm = NormalMatrix(item.model);
    glUniformMatrix3fv(u.normal_matrix, 1, GL_FALSE, nm.data());
    glUniform4f(u.color, item.color.r, item.color.g, item.color.b, item.color.a);
    glUniform1i(u.textured, item.texture ? 1 : 0);
    if (item.texture) glBindTexture(GL_TEXTURE_2D, item.texture);
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
    ++stats_.meshes_drawn;
    ++stats_.draw_calls;
  };
  for (const auto& item : m.items) draw(item);
  if (!m.blended.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const auto& item : m.blended) draw(item);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
}

Mat4 GlRenderer::RenderShadows(const Transform& camera, Vec3 eye) {
  Impl& m = *impl_;
  // A square of the ground around what the camera looks at, seen straight down the sun's rays.
  Vec3 ahead = camera.forward();
  ahead.y = 0;
  const Vec3 centre = eye + ahead.Normalized() * (kShadowRadius * 0.6f);
  const Vec3 f = -kToSun;
  const Vec3 r = Vec3::Cross(Vec3::Up(), f).Normalized();
  const Vec3 up = Vec3::Cross(f, r);
  // Snapped to whole texels, so the shadows' edges do not crawl as the camera moves.
  const float texel = 2 * kShadowRadius / static_cast<float>(m.shadow_size);
  const float cr = std::floor(Vec3::Dot(centre, r) / texel) * texel;
  const float cu = std::floor(Vec3::Dot(centre, up) / texel) * texel;
  const float cf = Vec3::Dot(centre, f);
  Mat4 light;
  const Vec3 rows[3] = {r / kShadowRadius, up / kShadowRadius, f / kShadowDepth};
  const float offsets[3] = {-cr / kShadowRadius, -cu / kShadowRadius, -cf / kShadowDepth};
  for (int i = 0; i < 3; ++i) {
    light.at(i, 0) = rows[i].x;
    light.at(i, 1) = rows[i].y;
    light.at(i, 2) = rows[i].z;
    light.at(i, 3) = offsets[i];
  }

  glBindFramebuffer(GL_FRAMEBUFFER, m.shadow_fbo);
  glViewport(0, 0, m.shadow_size, m.shadow_size);
  glClearDepth(1);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(m.depth_program);
  const float reach = kShadowRadius * 1.5f;
  for (const auto& item : m.items) {
    // Only what stands near the shadowed square can cast into it.
    const Vec3 c = item.model.TransformPoint(item.mesh->centre);
    const float rad = item.mesh->radius * MaxScale(item.model);
    // Ground and road reach far beyond the square: they take shadows and would cast only onto
    // what lies below them, at the price of filling the whole map.
    if (rad > 2 * kShadowRadius) continue;
    if (std::abs(Vec3::Dot(c, r) - cr) > reach + rad ||
        std::abs(Vec3::Dot(c, up) - cu) > reach + rad)
      continue;
    const Mat4 lm = light * item.model;
    glUniformMatrix4fv(m.depth_light_model, 1, GL_FALSE, lm.data());
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
    ++stats_.draw_calls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
  return light;
}

// --- the UI ---

void GlRenderer::FlushUi() {
  Impl& m = *impl_;
  if (m.ui_vertices.empty()) return;
  if (m.batch.clipped) {
    glEnable(GL_SCISSOR_TEST);
    const Rect& c = m.batch.clip;
    const int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
    glScissor(x0, y0, std::max(0, static_cast<int>(std::ceil(c.x_max())) - x0),
              std::max(0, static_cast<int>(std::ceil(c.y_max())) - y0));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m.batch.texture);
  glBindBuffer(GL_ARRAY_BUFFER, m.ui_vbo);
  const size_t bytes = m.ui_vertices.size() * sizeof(UiVertex);
  if (bytes > m.ui_capacity) {
    m.ui_capacity = std::max(bytes, m.ui_capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.ui_capacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m.ui_vertices.data());
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m.ui_vertices.size()));
  ++stats_.draw_calls;
  m.ui_vertices.clear();
}

void GlRenderer::SetUiState(unsigned texture, bool clipped, const Rect& clip) {
  Impl& m = *impl_;
  const bool texture_change = texture != 0 && texture != m.batch.texture;
  const bool clip_change = clipped != m.batch.clipped || (clipped && !(clip == m.batch.clip));
  if (texture_change || clip_change) FlushUi();
  if (texture != 0) m.batch.texture = texture;
  m.batch.clipped = clipped;
  m.batch.clip = clip;
}

void GlRenderer::PushQuad(const Quad& corners, const Quad& uvs, Color color, int mode) {
  Impl& m = *impl_;
  const uint8_t r = Byte(color.r), g = Byte(color.g), b = Byte(color.b), a = Byte(color.a);
  if (a == 0) return;
  auto v = [&](int i) {
    return UiVertex{
        corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, r, g, b, a, static_cast<float>(mode)};
  };
  m.ui_vertices.insert(m.ui_vertices.end(), {v(0), v(1), v(2), v(0), v(2), v(3)});
}

void GlRenderer::DrawText(const DrawCommand& cmd, Vec2 offset, Color color) {
  Impl& m = *impl_;
  // The rect's own axes, so texts in turned or mirrored rects turn with them.
  const Vec2 o = cmd.corners[0] + offset;
  Vec2 ex = cmd.corners[1] - cmd.corners[0], ey = cmd.corners[3] - cmd.corners[0];
  const float w = ex.Length(), h = ey.Length();
  ex = w > 1e-3f ? ex / w : Vec2{1, 0};
  ey = h > 1e-3f ? ey / h : Vec2{0, 1};
  const bool upright = std::abs(ex.x - 1) < 1e-4f && std::abs(ey.y - 1) < 1e-4f;
  TextBox box;
  box.width = w;
  box.height = h;
  box.font_size = cmd.font_size;
  box.line_spacing = cmd.line_spacing;
  box.alignment = cmd.alignment;
  box.wrap = w >= 1;
  m.laid.clear();
  LayOutText(*shaper_, cmd.text, box, &m.laid);
  const int px = std::clamp(static_cast<int>(std::lround(cmd.font_size)), 1, 512);
  const float k = cmd.font_size / static_cast<float>(px);
  for (const LaidGlyph& lg : m.laid) {
    const AtlasGlyph& g = m.atlas.Get(lg.font, lg.glyph, px);
    if (g.blank) continue;
    float x0 = lg.x + g.left * k, y1 = lg.baseline + g.top * k;
    if (upright) {
      // Whole pixels keep small glyphs sharp.
      x0 = std::round(o.x + x0) - o.x;
      y1 = std::round(o.y + y1) - o.y;
    }
    const float x1 = x0 + g.width * k, y0 = y1 - g.height * k;
    auto at = [&](float lx, float ly) { return o + ex * lx + ey * ly; };
    const Quad corners = {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
    const Quad uvs = {Vec2{g.u0, g.v1}, Vec2{g.u1, g.v1}, Vec2{g.u1, g.v0}, Vec2{g.u0, g.v0}};
    PushQuad(corners, uvs, color, kGlyph);
    ++stats_.glyphs;
  }
}

void GlRenderer::DrawCommandQuads(const DrawCommand& cmd, Vec2 offset, Color color) {
  if (cmd.kind == DrawKind::kText) {
    DrawText(cmd, offset, color);
    return;
  }
  Quad corners = cmd.corners;
  for (Vec2& c : corners) c = c + offset;
  if (cmd.kind == DrawKind::kImage && cmd.texture) {
    const Rect& uv = cmd.uv;
    const Quad uvs = {Vec2{uv.x, uv.y + uv.height}, Vec2{uv.x + uv.width, uv.y + uv.height},
                      Vec2{uv.x + uv.width, uv.y}, Vec2{uv.x, uv.y}};
    PushQuad(corners, uvs, color, kPicture);
  } else {
    PushQuad(corners, Quad{}, color, kPlain);
  }
}

void GlRenderer::RenderUi() {
  Impl& m = *impl_;
  glBindFramebuffer(GL_FRAMEBUFFER, m.frame_fbo);
  glViewport(0, 0, m.width, m.height);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(m.ui_program);
  glUniform2f(m.ui_screen, static_cast<float>(m.width), static_cast<float>(m.height));
  glBindVertexArray(m.ui_vao);
  m.batch = {};
  m.ui_vertices.clear();

  const auto& draws = UiSystem::Of(engine_).draw_list();
  stats_.ui_commands = static_cast<int>(draws.size());
  for (const DrawCommand& cmd : draws) {
    const unsigned texture =
        cmd.kind == DrawKind::kImage && cmd.texture ? UploadTexture(*cmd.texture) : 0;
    SetUiState(texture, cmd.clipped, cmd.clip);
    if (cmd.outline) {
      const Vec2 d = cmd.outline_distance;
      for (Vec2 off : {Vec2{d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, d.y}, Vec2{-d.x, -d.y}})
        DrawCommandQuads(cmd, off, cmd.outline_color);
    }
    DrawCommandQuads(cmd, {}, cmd.color);
  }
  if (wheel_ && wheel_->visible()) {
    SetUiState(0, false, {});
    DrawWheel(*wheel_);
  }

  // Glyphs rasterized during this frame reach the GPU before the batch that uses them is drawn.
  if (m.atlas.dirty_first_row() < m.atlas.dirty_last_row()) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m.atlas_texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int first = m.atlas.dirty_first_row();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, m.atlas.size(), m.atlas.dirty_last_row() - first,
                    GL_RED, GL_UNSIGNED_BYTE,
                    m.atlas.pixels().data() + static_cast<size_t>(first) * m.atlas.size());
    m.atlas.MarkUploaded();
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, m.atlas_texture);
  FlushUi();
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_BLEND);
}

void GlRenderer::DrawWheel(const SteeringWheel& wheel) {
  const Vec2 c = wheel.centre();
  const float outer = wheel.radius(), inner = outer * 0.78f;
  const Color rim{0.12f, 0.12f, 0.14f, 0.8f}, spoke{0.2f, 0.2f, 0.22f, 0.8f};
  const Color mark{0.95f, 0.55f, 0.1f, 0.9f};
  constexpr int kSegments = 40;
  // Clockwise on the screen is a falling angle.
  const float turn = -wheel.angle_deg() * math::kDeg2Rad;
  auto point = [&](float angle, float radius) {
    return c + Vec2{std::cos(angle), std::sin(angle)} * radius;
  };
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = 2 * math::kPi * i / kSegments, a1 = 2 * math::kPi * (i + 1) / kSegments;
    PushQuad({point(a0, inner), point(a0, outer), point(a1, outer), point(a1, inner)}, Quad{}, rim,
             kPlain);
  }
  // Three spokes and a mark at the top of the rim that shows the turn.
  for (float base :
       {math::kPi * 0.5f, math::kPi * (0.5f + 2.0f / 3), math::kPi * (0.5f + 4.0f / 3)}) {
    const float a = base + turn;
    const Vec2 dir{std::cos(a), std::sin(a)}, side{-dir.y * outer * 0.08f, dir.x * outer * 0.08f};
    const Vec2 tip = c + dir * inner;
    PushQuad({c - side, c + side, tip + side, tip - side}, Quad{}, spoke, kPlain);
  }
  const float a = math::kPi * 0.5f + turn;
  PushQuad({point(a - 0.08f, inner), point(a - 0.08f, outer), point(a + 0.08f, outer),
            point(a + 0.08f, inner)},
           Quad{}, mark, kPlain);
}

}  // namespace engine
