/*
 * Draws the engine's frame into an off-screen target, which can then be stretched onto the window
 * or read back as pixels. The constructor builds programs, vertex layouts and the glyph texture;
 * Render brings the targets into line with the screen size and quality level, then runs the scene,
 * edge smoothing and UI passes. Meshes and textures are uploaded on demand into caches that Sweep
 * thins out, with the frame counter as their clock. Everything here, destruction included, needs
 * the same OpenGL context to be current.
 */
#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/render/gl_programs.h"
#include "engine/render/gl_renderer_impl.h"

namespace engine {

using namespace render_detail;

// Level 0 asks for the most work and 2 for the least. Levels outside are pulled in, so -1 acts as
// 0 and 5 as 2, and the default branch stands for exactly level 2.
RenderSettings RenderSettingsFor(int quality_level) {
  switch (std::clamp(quality_level, 0, 2)) {
    case 0:
      return {true, true, 1024, 0};
    case 1:
      return {false, true, 1024, 0};
    default:
      return {false, false, 0, 300};
  }
}

// impl_ is built from the member shaper_, as the parameter has been moved from by then, so the
// class must declare shaper_ before impl_. The shaper must not be null. A program that fails to
// build throws GlError out of here.
GlRenderer::GlRenderer(Engine& engine, std::shared_ptr<const TextShaper> shaper)
    : engine_(engine), shaper_(std::move(shaper)), impl_(std::make_unique<Impl>(*shaper_)) {
  Impl& m = *impl_;
  m.depth_program = gl::BuildProgram("shadow", gl::kDepthVertex, gl::kDepthFragment);
  m.sky_program = gl::BuildProgram("sky", gl::kSkyVertex, gl::kSkyFragment);
  m.sky_u = {glGetUniformLocation(m.sky_program, "u_right"),
             glGetUniformLocation(m.sky_program, "u_up"),
             glGetUniformLocation(m.sky_program, "u_forward"),
             glGetUniformLocation(m.sky_program, "u_horizon"),
             glGetUniformLocation(m.sky_program, "u_zenith"),
             glGetUniformLocation(m.sky_program, "u_to_sun"),
             glGetUniformLocation(m.sky_program, "u_columns")};
  // The sky shader reads no attributes, but a core context refuses to draw without a vertex array
  // bound. SmoothEdges borrows this one for the same reason.
  glGenVertexArrays(1, &m.sky_vao);
  m.ui_program = gl::BuildProgram("UI", gl::kUiVertex, gl::kUiFragment);
  m.text_program = gl::BuildProgram("3D text", gl::kText3dVertex, gl::kText3dFragment);
  m.text_view_proj = glGetUniformLocation(m.text_program, "u_view_proj");
  // glUniform writes to the program in use, and the value stays with that program. Samplers are
  // therefore tied to units once: 0 for pictures, 1 for glyphs, 2 for the shadow map.
  glUseProgram(m.text_program);
  glUniform1i(glGetUniformLocation(m.text_program, "u_glyphs"), 1);
  for (int variant = 0; variant < Impl::kSceneVariants; ++variant) {
    // The variant number is a set of bits, so the same number picks the program, its uniforms and
    // the switches its source is built with.
    const bool shadows = variant & Impl::kShadowed, textured = variant & Impl::kTextured;
    const std::string name =
        std::string("scene") + (textured ? ", textured" : "") + (shadows ? ", with shadows" : "");
    const GLuint p = m.scene_programs[variant] =
        gl::BuildProgram(name.c_str(), gl::SceneSource(gl::kSceneVertex, shadows, textured).c_str(),
                         gl::SceneSource(gl::kSceneFragment, shadows, textured).c_str());
    auto& u = m.scene_us[variant];
    // A uniform that a variant does not use gets location -1, and OpenGL ignores writes to that,
    // so the variants can be treated alike.
    u.model = glGetUniformLocation(p, "u_model");
    u.normal_matrix = glGetUniformLocation(p, "u_normal_matrix");
    u.view_proj = glGetUniformLocation(p, "u_view_proj");
    u.light = glGetUniformLocation(p, "u_light");
    u.color = glGetUniformLocation(p, "u_color");
    u.to_sun = glGetUniformLocation(p, "u_to_sun");
    u.eye = glGetUniformLocation(p, "u_eye");
    u.fog_color = glGetUniformLocation(p, "u_fog_color");
    u.fog = glGetUniformLocation(p, "u_fog");
    u.shadow_map = glGetUniformLocation(p, "u_shadow_map");
    u.shadow_offset = glGetUniformLocation(p, "u_shadow_offset");
    u.texture = glGetUniformLocation(p, "u_texture");
    glUseProgram(p);
    glUniform1i(u.texture, 0);
    // The two samplers differ in type and must not share a unit, or drawing fails; left unset,
    // both would be on unit 0.
    glUniform1i(u.shadow_map, 2);
  }
  m.depth_light_model = glGetUniformLocation(m.depth_program, "u_light_model");
  m.ui_screen = glGetUniformLocation(m.ui_program, "u_screen");
  glUseProgram(m.ui_program);
  glUniform1i(glGetUniformLocation(m.ui_program, "u_image"), 0);
  glUniform1i(glGetUniformLocation(m.ui_program, "u_glyphs"), 1);
  glUseProgram(0);
  m.smooth_mark_program =
      gl::BuildProgram("edge finding", gl::kSmoothVertex, gl::SmoothSource(true).c_str());
  m.smooth_program =
      gl::BuildProgram("edge smoothing", gl::kSmoothVertex, gl::SmoothSource(false).c_str());
  for (GLuint p : {m.smooth_mark_program, m.smooth_program}) {
    glUseProgram(p);
    glUniform1i(glGetUniformLocation(p, "u_frame"), 0);
  }
  glUseProgram(0);

  glGenVertexArrays(1, &m.ui_vao);
  glGenBuffers(1, &m.ui_vbo);
  glBindVertexArray(m.ui_vao);
  // glVertexAttribPointer stores the buffer bound at that moment in the vertex array, so both must
  // be bound before the layout is described.
  glBindBuffer(GL_ARRAY_BUFFER, m.ui_vbo);
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  // Colours are bytes scaled to 0..1: 255 arrives in the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, r)));
  glEnableVertexAttribArray(3);
  // The mode goes over as a float and is rounded back to a whole number in kUiVertex.
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, mode)));
  glGenVertexArrays(1, &m.text_vao);
  glGenBuffers(1, &m.text_vbo);
  glBindVertexArray(m.text_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.text_vbo);
  // Locations 0 to 2 here must match the inputs of kText3dVertex.
  const GLsizei text_stride = sizeof(TextVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, text_stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, text_stride,
                        reinterpret_cast<void*>(offsetof(TextVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, text_stride,
                        reinterpret_cast<void*>(offsetof(TextVertex, r)));
  glBindVertexArray(0);

  glGenTextures(1, &m.atlas_texture);
  glBindTexture(GL_TEXTURE_2D, m.atlas_texture);
  // One byte per texel, which the shaders read from the red channel. This only reserves the
  // storage; its contents are undefined until glyphs are written.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, m.atlas.size(), m.atlas.size(), 0, GL_RED, GL_UNSIGNED_BYTE,
               nullptr);
  // There are no mipmaps, and the default minifying filter wants them: without this line the
  // texture would count as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Deleting the name 0 does nothing, so targets that are not there at the moment need no check.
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
  glDeleteFramebuffers(1, &m.scene_fbo);
  glDeleteTextures(1, &m.scene_color);
  GLuint rbs[] = {m.frame_color, m.frame_depth, m.scene_depth};
  glDeleteRenderbuffers(3, rbs);
  glDeleteProgram(m.smooth_program);
  glDeleteProgram(m.smooth_mark_program);
  glDeleteBuffers(1, &m.ui_vbo);
  glDeleteBuffers(1, &m.text_vbo);
  glDeleteVertexArrays(1, &m.text_vao);
  glDeleteProgram(m.text_program);
  glDeleteVertexArrays(1, &m.ui_vao);
  for (GLuint p : m.scene_programs) glDeleteProgram(p);
  glDeleteProgram(m.depth_program);
  glDeleteProgram(m.sky_program);
  glDeleteVertexArrays(1, &m.sky_vao);
  glDeleteProgram(m.ui_program);
}

// --- targets ---

namespace {

// The caller owns the returned buffer, which is left bound.
GLuint Renderbuffer(GLenum format, int w, int h) {
  GLuint rb = 0;
  glGenRenderbuffers(1, &rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb);
  glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
  return rb;
}

// Tests whichever framebuffer is bound to GL_FRAMEBUFFER, so it has to be called before the target
// is unbound.
void CheckComplete(const char* what, int w, int h) {
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw gl::GlError(std::string("the ") + what + " buffer of " + std::to_string(w) + "x" +
                      std::to_string(h) + " is incomplete");
}

// Colour and depth in render buffers: the frame, read back and copied to the window.
void MakeFrameTarget(GLuint* fbo, GLuint* color, GLuint* depth, int w, int h) {
  // The old target is released before the new one is allocated, so the two never take memory
  // together. The old picture is lost.
  glDeleteFramebuffers(1, fbo);
  GLuint rbs[] = {*color, *depth};
  glDeleteRenderbuffers(2, rbs);
  *color = Renderbuffer(GL_RGBA8, w, h);
  // The stencil marks the pixels that edge smoothing has done with.
  *depth = Renderbuffer(GL_DEPTH24_STENCIL8, w, h);
  glGenFramebuffers(1, fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, *color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, *depth);
  CheckComplete("frame", w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Colour in a texture, for a pass that reads the whole scene back; none when w is 0.
void MakeSceneTarget(GLuint* fbo, GLuint* color, GLuint* depth, int w, int h) {
  glDeleteFramebuffers(1, fbo);
  glDeleteTextures(1, color);
  glDeleteRenderbuffers(1, depth);
  *fbo = *color = *depth = 0;
  // The names are already zero here, and a zero scene_fbo is what tells Render to skip the
  // smoothing pass.
  if (w <= 0 || h <= 0) return;
  glGenTextures(1, color);
  glBindTexture(GL_TEXTURE_2D, *color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The wide blend samples between texels and relies on this filter; the whole-pixel reads of the
  // same shader bypass it.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  *depth = Renderbuffer(GL_DEPTH_COMPONENT24, w, h);
  glGenFramebuffers(1, fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, *depth);
  CheckComplete("scene", w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

// --- the frame ---

void GlRenderer::Render() {
  Impl& m = *impl_;
  // Counted before any drawing, so that uploads in this frame are stamped with the number Sweep
  // measures their age against.
  ++m.frame;
  stats_ = {};
  settings_ = RenderSettingsFor(engine_.quality_level());
  // A screen reported as 0 wide or high would give a framebuffer that can't be complete, so 1
  // pixel is the least.
  const int w = std::max(1, engine_.screen_width());
  const int h = std::max(1, engine_.screen_height());
  if (w != m.width || h != m.height) {
    MakeFrameTarget(&m.frame_fbo, &m.frame_color, &m.frame_depth, w, h);
    m.smooth_mark = 0;  // a new stencil may hold anything
  }
  m.width = w;
  m.height = h;
  // The scene's own target lives while its edges are smoothed.
  const int sw = settings_.smooth_edges ? w : 0, sh = settings_.smooth_edges ? h : 0;
  // Switching smoothing off makes the wanted size 0x0, which differs from the current one and so
  // frees the target; switching it on brings the target back the same way.
  if (sw != m.scene_width || sh != m.scene_height) {
    MakeSceneTarget(&m.scene_fbo, &m.scene_color, &m.scene_depth, sw, sh);
    m.scene_width = sw;
    m.scene_height = sh;
  }
  // The map is kept while shadows are off. Levels 0 and 1 both use 1024, so moving between them
  // rebuilds nothing.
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
    // A sampler2DShadow lookup needs this mode: it returns the result of comparing depths, not the
    // depth itself. With the linear filter, a point that passes at three of four equally weighted
    // texels comes out as 0.75 lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m.shadow_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m.shadow_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.shadow_map, 0);
    // With no colour attached, drawing and reading colour must be turned off, or the framebuffer
    // is incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m.shadow_size = s;
  }
  m.atlas.BeginFrame();

  // The UI comes after the smoothing, so its texts and thin lines are not softened along with the
  // scene.
  RenderScene();
  if (m.scene_fbo) SmoothEdges();
  RenderUi();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Sweeping waits until the drawing is done, because it frees objects that the passes may have
  // taken from the caches.
  if (m.frame % kSweepEveryFrames == 0) Sweep();
}

void GlRenderer::SmoothEdges() {
  Impl& m = *impl_;
  // Reads the scene's texture and writes the frame, two separate targets, since a pass must not
  // sample what it is drawing into. Between them the two passes write each pixel once: the flat
  // ones first, then the edges.
  glBindFramebuffer(GL_FRAMEBUFFER, m.frame_fbo);
  glViewport(0, 0, m.width, m.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m.scene_color);
  glBindVertexArray(m.sky_vao);
  // Each frame marks with the next value, so last frame's marks need no clearing; once the values
  // come round again, the stencil is cleared.
  if (m.smooth_mark == 0 || m.smooth_mark == 255) {
    // Marks run from 1 to 255 and 0 means unmarked. After the frame that used 255 the stencil is
    // cleared and the next frame marks with 1, so an old mark can't be taken for a new one.
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    m.smooth_mark = 0;
  }
  const GLint mark = ++m.smooth_mark;
  glEnable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
  glStencilFunc(GL_ALWAYS, mark, 0xFF);
  // A discarded fragment leaves the stencil alone, so only the flat pixels receive this frame's
  // mark.
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glUseProgram(m.smooth_mark_program);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // The blend, only where the first pass left the pixel: a software renderer skips the shader
  // for pixels that fail the stencil test before it.
  glStencilFunc(GL_NOTEQUAL, mark, 0xFF);
  // With mark 5, a pixel still holding 4 from the last frame is blended and one holding 5 is
  // skipped.
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glUseProgram(m.smooth_program);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // Left on, the test would keep later draws into the frame off the flat pixels.
  glDisable(GL_STENCIL_TEST);
  stats_.draw_calls += 2;
  glBindVertexArray(0);
  glUseProgram(0);
}

// Stretches the frame to the given size without keeping its proportions; at equal size the pixels
// are copied exactly. Before the first Render there is no frame and the window stays as it is.
void GlRenderer::CopyToWindow(int width, int height) {
  Impl& m = *impl_;
  if (!m.frame_fbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frame_fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, m.width, m.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                    width == m.width && height == m.height ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// x and y count from the frame's lower left corner, while the picture returned starts with its top
// row. Parts of the rectangle off the frame stay black, and a negative size gives an empty
// picture.
ScreenPixels GlRenderer::ReadPixels(int x, int y, int width, int height) {
  Impl& m = *impl_;
  ScreenPixels out;
  out.width = std::max(width, 0);
  out.height = std::max(height, 0);
  out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
  // The part of the rectangle that lies on the frame.
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  // On a 1280 wide frame, x = -10 with width 100 reads columns 0 to 89, which land in the picture
  // from column 10 on.
  const int x1 = std::min(x + width, m.width), y1 = std::min(y + height, m.height);
  if (!m.frame_fbo || x1 <= x0 || y1 <= y0) return out;
  const int cw = x1 - x0, ch = y1 - y0;
  std::vector<uint8_t> rows(static_cast<size_t>(cw) * ch * 3);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frame_fbo);
  // The default alignment of 4 would pad rows: 3 pixels are 9 bytes but would take 12, and the
  // read would run past the end of `rows`.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x0, y0, cw, ch, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // OpenGL's rows go up from the bottom; the picture's go down from the top.
  for (int r = 0; r < ch; ++r) {
    // With y = -2 and height 10, the frame's bottom row goes to picture row 9 - 2 = 7, leaving
    // rows 8 and 9 black.
    const int out_row = out.height - 1 - (y0 - y + r);
    std::memcpy(&out.rgb[(static_cast<size_t>(out_row) * out.width + (x0 - x)) * 3],
                &rows[static_cast<size_t>(r) * cw * 3], static_cast<size_t>(cw) * 3);
  }
  return out;
}

void GlRenderer::Sweep() {
  Impl& m = *impl_;
  for (auto it = m.meshes.begin(); it != m.meshes.end();) {
    // A mesh goes once its last owner has let go of it, however recently it was drawn.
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
    // Textures go by age, even while their Texture still exists; the next UploadTexture then finds
    // no entry and uploads it again.
    if (m.frame - it->second.last_used > kTextureKeepFrames) {
      glDeleteTextures(1, &it->second.id);
      it = m.textures.erase(it);
    } else {
      ++it;
    }
  }
}

// --- uploads ---

const GlRenderer::GpuMesh* GlRenderer::UploadMesh(const std::shared_ptr<const Mesh>& mesh) {
  // The cache is keyed by the mesh's address and uploads a mesh once. Later changes to the same
  // Mesh object are not picked up, so a changed shape needs a new one.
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
  // Normals are taken over only when there is one for each position; otherwise they are worked out
  // from the triangles.
  const std::vector<Vec3> normals =
      src.normals.size() == n ? src.normals : SmoothNormals(src.positions, src.indices);
  struct Vertex {
    float p[3], n[3], uv[2];
    uint8_t c[4];
  };
  std::vector<Vertex> vertices;
  vertices.reserve(n);
  // The box starts inside out, so the first vertex sets both corners.
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (size_t i = 0; i < n; ++i) {
    const Vec3 p = src.positions[i];
    // Shorter lists are allowed: missing texture coordinates become 0, and missing colours white,
    // which leaves the object's own colour unchanged in the shader.
    const Vec2 uv = i < src.uvs.size() ? src.uvs[i] : Vec2{};
    const Color c = i < src.colors.size() ? src.colors[i] : Color{1, 1, 1, 1};
    vertices.push_back({{p.x, p.y, p.z},
                        {normals[i].x, normals[i].y, normals[i].z},
                        {uv.x, uv.y},
                        {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}});
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  std::vector<uint32_t> indices;
  indices.reserve(src.indices.size());
  // Leftover indices are dropped, so 7 give two triangles. Writing i + 2 on the left also keeps an
  // empty list from wrapping below zero. A triangle that names a vertex past the end is left out
  // whole, as the GPU would read outside the buffer.
  for (size_t i = 0; i + 2 < src.indices.size(); i += 3)
    if (src.indices[i] < n && src.indices[i + 1] < n && src.indices[i + 2] < n)
      indices.insert(indices.end(), {src.indices[i], src.indices[i + 1], src.indices[i + 2]});

  GpuMesh g;
  // A weak reference: the cache does not keep the mesh alive, and its expiry tells a reused
  // address from the same mesh.
  g.owner = mesh;
  g.count = static_cast<GLsizei>(indices.size());
  g.centre = n ? (lo + hi) * 0.5f : Vec3{};
  // Half the box's diagonal, so the sphere holds every vertex: a box of 2 x 2 x 1 has a diagonal
  // of 3 and a radius of 1.5.
  g.radius = n ? (hi - lo).Length() * 0.5f : 0;
  g.lo = n ? lo : Vec3{};
  g.hi = n ? hi : Vec3{};
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
               vertices.data(), GL_STATIC_DRAW);
  // The index buffer binding belongs to the vertex array, so it is made while that array is bound,
  // and the array is unbound first at the end.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
               GL_STATIC_DRAW);
  // Eight floats and four colour bytes, 36 bytes a vertex, at the locations kSceneVertex declares.
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, n)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, c)));
  glBindVertexArray(0);
  // The pointer leads into the cache, where Sweep may erase the entry, so ask again in each frame
  // and don't store it.
  return &m.meshes.emplace(mesh.get(), g).first->second;
}

unsigned GlRenderer::UploadTexture(const Texture& texture, bool for_scene) {
  Impl& m = *impl_;
  Impl::GpuTexture& t = m.textures[texture.serial()];
  // Stamped before the early return, so that drawing an unchanged texture also counts as use and
  // keeps it from Sweep.
  t.last_used = m.frame;
  if (t.id && t.version == texture.version()) return t.id;
  if (!t.id) glGenTextures(1, &t.id);
  t.version = texture.version();
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // OpenGL reads width * height * 4 bytes from the pointer whatever the list holds: 64x32 needs
  // 8192. A list of another size must not reach it.
  if (texture.width() > 0 && texture.height() > 0 &&
      texture.pixels().size() == static_cast<size_t>(texture.width()) * texture.height() * 4) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture.pixels().data());
  } else {
    // A released picture draws as nothing.
    const uint8_t clear[4] = {0, 0, 0, 0};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
  }
  // The smaller levels derive from the picture just uploaded, so they are rebuilt with each new
  // version; the scene's minifying filter depends on them.
  if (for_scene) glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  for_scene ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Scene surfaces may tile a picture with coordinates beyond 0..1. UI pictures clamp, so
  // filtering at one border doesn't mix in the opposite one.
  const GLint wrap = for_scene ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return t.id;
}

}  // namespace engine
