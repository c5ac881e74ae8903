// Meshes from the camera, lit by the sun, with shadows; the 3D texts among them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/gl_programs.h"
#include "engine/render/gl_renderer_impl.h"
#include "engine/render/mat4.h"
#include "engine/render/text_layout.h"
#include "engine/ui/ui.h"

namespace engine {
namespace {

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

using namespace render_detail;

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
  Camera* camera = FindCamera();
  const Color bg = camera ? camera->background : Color{0, 0, 0, 1};
  // The target is cleared once the shadow map is drawn: each change of target costs a software
  // renderer a round of waking its threads, and a clear alone would be one more.
  auto begin_target = [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, m.scene_fbo ? m.scene_fbo : m.frame_fbo);
    glViewport(0, 0, m.width, m.height);
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClearDepth(1);
    glDepthMask(GL_TRUE);
    glClearStencil(0);
    // Depth and stencil together, which clears a packed buffer fastest.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  };
  if (!camera) return begin_target();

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
  // A triangle that faces the eye comes out clockwise on screen unless the projection or the
  // model turns space inside out; one-sided meshes leave out those that come out the other way.
  const bool projection_mirrors = view_proj.Determinant() < 0;

  const bool shadows = settings_.shadows && m.shadow_size > 0;
  // A texel of the shadow map, in metres.
  auto shadow_texel = [&m](const ShadowSquare& sq) {
    return 2 * sq.half / static_cast<float>(std::max(m.shadow_size, 1));
  };
  ShadowSquare square = ShadowSquareFor(ct, eye);

  // What to draw: visible mesh renderers with a mesh.
  m.items.clear();
  m.blended.clear();
  for (MeshRenderer* r : UiSystem::Of(engine_).mesh_renderers()) {
    if (!r->is_active_and_enabled() || r->game_object().destroyed()) continue;
    const auto* filter = r->game_object().GetComponent<MeshFilter>();
    if (!filter || !filter->mesh() || filter->mesh()->indices.empty()) continue;
    const GpuMesh* g = UploadMesh(filter->mesh());
    Mat4 model = WorldMatrix(r->transform());
    const Vec3 centre = model.TransformPoint(g->centre);
    const float radius = g->radius * MaxScale(model);
    if (!SphereVisible(planes, centre, radius)) {
      ++stats_.meshes_culled;
      continue;
    }
    const float distance = std::max(0.0f, Vec3::Distance(centre, eye) - radius);
    if (const auto& far = filter->far_mesh();
        far && !far->indices.empty() && distance >= filter->far_from_m())
      g = UploadMesh(far);
    const auto& material = r->shared_material();
    const Color color = material ? material->color() : Color{1, 1, 1, 1};
    const GLuint tex = material && material->main_texture() && !material->main_texture()->released()
                           ? UploadTexture(*material->main_texture(), true)
                           : 0;
    GLenum winding = 0;
    if (r->one_sided()) winding = (model.Determinant() < 0) == projection_mirrors ? GL_CW : GL_CCW;
    (color.a < 0.999f ? m.blended : m.items)
        .push_back({g, model, color, tex, r->draw_order(), distance, centre, radius,
                    r->cast_shadows(), false, winding});
  }
  // Only what can lie in a caster's shadow pays for looking the map up: a software renderer runs
  // every instruction of the shader for every pixel, taken branch or not.
  if (shadows) {
    for (const auto& item : m.items)
      if (item.casts && square.CastsInto(item.centre, item.radius))
        square.AddCaster(item.model, item.mesh->lo, item.mesh->hi);
    square.FitToCasters(m.shadow_size);
    const float margin = shadow_texel(square) * kShadowMarginTexels;
    for (auto* list : {&m.items, &m.blended})
      for (auto& item : *list) item.shadowed = square.CanBeShaded(item.centre, item.radius, margin);
  }
  // Near things first: what they hide behind them then fails the depth test before it is shaded,
  // which is most of a software renderer's frame once the ground fills the screen.
  std::sort(m.items.begin(), m.items.end(), [](const auto& a, const auto& b) {
    return a.order != b.order ? a.order < b.order : a.distance < b.distance;
  });

  Mat4 light;
  if (shadows) light = RenderShadows(square);
  begin_target();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // The frame's values in every variant of the program; each item is drawn with the one it needs.
  for (int v = 0; v < Impl::kSceneVariants; ++v) {
    const auto& u = m.scene_us[v];
    glUseProgram(m.scene_programs[v]);
    glUniformMatrix4fv(u.view_proj, 1, GL_FALSE, view_proj.data());
    glUniform3f(u.to_sun, kToSun.x, kToSun.y, kToSun.z);
    glUniform3f(u.eye, eye.x, eye.y, eye.z);
    glUniform3f(u.fog_color, bg.r, bg.g, bg.b);
    glUniform2f(u.fog, far_clip * 0.45f, far_clip);
    if (v & Impl::kShadowed) {
      glUniformMatrix4fv(u.light, 1, GL_FALSE, light.data());
      glUniform1f(u.shadow_offset, 1.5f * shadow_texel(square));
    }
  }
  // A shaded item takes the shadowed program only on the part of the screen where a shadow can
  // fall, and the plain one on the rest: the same pixels, each drawn once.
  std::array<int, 4> lit_rect{0, 0, 0, 0};
  if (shadows)
    lit_rect = square.OnScreen(view_proj, shadow_texel(square) * (kShadowMarginTexels + 1),
                               kShadowReachM, m.width, m.height);
  const auto [sx0, sy0, sx1, sy1] = lit_rect;
  const std::array<std::array<int, 4>, 4> rest{{{0, sy1, m.width, m.height - sy1},
                                                {0, 0, m.width, sy0},
                                                {0, sy0, sx0, sy1 - sy0},
                                                {sx1, sy0, m.width - sx1, sy1 - sy0}}};
  int variant = -1;
  GLenum front = 0;  // none: both sides drawn
  auto sides = [&front](GLenum want) {
    if (want == front) return;
    if (want == 0) glDisable(GL_CULL_FACE);
    if (front == 0) glEnable(GL_CULL_FACE);
    if (want != 0) glFrontFace(want);
    front = want;
  };
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, shadows ? m.shadow_map : 0);
  glActiveTexture(GL_TEXTURE0);
  auto draw_as = [&](const Impl::DrawItem& item, bool shadowed) {
    const int v = (shadowed ? Impl::kShadowed : 0) | (item.texture ? Impl::kTextured : 0);
    if (v != variant) glUseProgram(m.scene_programs[variant = v]);
    const auto& u = m.scene_us[v];
    sides(item.front);
    glUniformMatrix4fv(u.model, 1, GL_FALSE, item.model.data());
    const auto nm = NormalMatrix(item.model);
    glUniformMatrix3fv(u.normal_matrix, 1, GL_FALSE, nm.data());
    glUniform4f(u.color, item.color.r, item.color.g, item.color.b, item.color.a);
    if (item.texture) glBindTexture(GL_TEXTURE_2D, item.texture);
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
    ++stats_.draw_calls;
  };
  auto draw = [&](const Impl::DrawItem& item) {
    ++stats_.meshes_drawn;
    stats_.triangles += item.mesh->count / 3;
    if (!item.shadowed) return draw_as(item, false);
    glEnable(GL_SCISSOR_TEST);
    glScissor(sx0, sy0, sx1 - sx0, sy1 - sy0);
    if (sx1 > sx0 && sy1 > sy0) draw_as(item, true);
    for (const auto& [x, y, w, h] : rest) {
      if (w <= 0 || h <= 0) continue;
      glScissor(x, y, w, h);
      draw_as(item, false);
    }
    glDisable(GL_SCISSOR_TEST);
  };
  for (const auto& item : m.items) draw(item);
  sides(0);
  if (camera->zenith.a > 0) DrawSky(*camera);
  DrawTextMeshes(view_proj);
  variant = -1;
  if (!m.blended.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const auto& item : m.blended) draw(item);
    sides(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
}

void GlRenderer::DrawSky(const Camera& camera) {
  Impl& m = *impl_;
  // Only where the scene left the far plane: the sky costs nothing behind the ground.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glUseProgram(m.sky_program);
  const Transform& t = camera.transform();
  const float half_h = std::tan(camera.field_of_view_deg * math::kDeg2Rad * 0.5f);
  const float half_w = half_h * static_cast<float>(m.width) / static_cast<float>(m.height);
  const Vec3 right = t.right() * half_w, up = t.up() * half_h, forward = t.forward();
  const Color h = camera.background, z = camera.zenith;
  glUniform3f(m.sky_u.right, right.x, right.y, right.z);
  glUniform3f(m.sky_u.up, up.x, up.y, up.z);
  glUniform3f(m.sky_u.forward, forward.x, forward.y, forward.z);
  glUniform3f(m.sky_u.horizon, h.r, h.g, h.b);
  glUniform3f(m.sky_u.zenith, z.r, z.g, z.b);
  glUniform3f(m.sky_u.to_sun, kToSun.x, kToSun.y, kToSun.z);
  constexpr int kColumns = 12;
  glUniform1i(m.sky_u.columns, kColumns);
  glBindVertexArray(m.sky_vao);
  glDrawArrays(GL_TRIANGLES, 0, kColumns * kColumns * 6);
  ++stats_.draw_calls;
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

ShadowSquare GlRenderer::ShadowSquareFor(const Transform& camera, Vec3 eye) const {
  const Impl& m = *impl_;
  // A square of the ground around what the camera looks at, seen straight down the sun's rays.
  Vec3 ahead = camera.forward();
  ahead.y = 0;
  const Vec3 centre = eye + ahead.Normalized() * (kShadowRadius * 0.6f);
  ShadowSquare sq;
  sq.along = -kToSun;
  sq.right = Vec3::Cross(Vec3::Up(), sq.along).Normalized();
  sq.up = Vec3::Cross(sq.along, sq.right);
  // Snapped to whole texels, so the shadows' edges do not crawl as the camera moves.
  const float texel = 2 * kShadowRadius / static_cast<float>(std::max(m.shadow_size, 1));
  sq.centre_right = std::floor(Vec3::Dot(centre, sq.right) / texel) * texel;
  sq.centre_up = std::floor(Vec3::Dot(centre, sq.up) / texel) * texel;
  sq.centre_along = Vec3::Dot(centre, sq.along);
  return sq;
}

Mat4 GlRenderer::RenderShadows(const ShadowSquare& sq) {
  Impl& m = *impl_;
  Mat4 light;
  const Vec3 rows[3] = {sq.right / sq.half, sq.up / sq.half, sq.along / kShadowDepth};
  const float offsets[3] = {-sq.centre_right / sq.half, -sq.centre_up / sq.half,
                            -sq.centre_along / kShadowDepth};
  for (int i = 0; i < 3; ++i) {
    light.at(i, 0) = rows[i].x;
    light.at(i, 1) = rows[i].y;
    light.at(i, 2) = rows[i].z;
    light.at(i, 3) = offsets[i];
  }

  glBindFramebuffer(GL_FRAMEBUFFER, m.shadow_fbo);
  glViewport(0, 0, m.shadow_size, m.shadow_size);
  glClearDepth(1);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(m.depth_program);
  for (const auto& item : m.items) {
    if (!item.casts || !sq.CastsInto(item.centre, item.radius)) continue;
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

void GlRenderer::DrawTextMeshes(const Mat4& view_proj) {
  Impl& m = *impl_;
  m.text_vertices.clear();
  for (const TextMesh* t : UiSystem::Of(engine_).text_meshes()) {
    if (!t->is_active_and_enabled() || t->text().empty()) continue;
    const float px_size = static_cast<float>(t->font_size());
    const int px = std::clamp(t->font_size(), 1, 512);
    const float unit = t->character_size() * kTextMeshUnitsPerPixel;
    // The block's corner, edge middle or middle that the anchor names sits at the object.
    const auto lines = BreakLines(*shaper_, t->text(), px_size, 0);
    float width = 0;
    for (auto line : lines) width = std::max(width, shaper_->Shape(line)->width_em * px_size);
    const float height = shaper_->Metrics(px_size).line_height() * static_cast<float>(lines.size());
    const int column = static_cast<int>(t->anchor()) % 3, row = static_cast<int>(t->anchor()) / 3;
    const Vec2 corner{-width * 0.5f * column, -height * (1.0f - 0.5f * row)};
    TextBox box{width, height, px_size, 1, t->anchor(), false};
    const std::vector<LaidGlyph>& laid =
        m.text_layouts.Get(*shaper_, t->game_object().id().serial, t->text(), box);
    const Mat4 model = WorldMatrix(t->transform()) * Mat4::Scale({unit, unit, unit});
    const Color c = t->color();
    const uint8_t r = Byte(c.r), g = Byte(c.g), b = Byte(c.b), a = Byte(c.a);
    for (const LaidGlyph& lg : laid) {
      const AtlasGlyph& glyph = m.atlas.Get(lg.font, lg.glyph, px);
      if (glyph.blank) continue;
      const float x0 = corner.x + lg.x + glyph.left, y1 = corner.y + lg.baseline + glyph.top;
      const float x1 = x0 + glyph.width, y0 = y1 - glyph.height;
      auto v = [&](float x, float y, float u, float vv) {
        const Vec3 p = model.TransformPoint({x, y, 0});
        return TextVertex{p.x, p.y, p.z, u, vv, r, g, b, a};
      };
      m.text_vertices.insert(m.text_vertices.end(),
                             {v(x0, y0, glyph.u0, glyph.v1), v(x1, y0, glyph.u1, glyph.v1),
                              v(x1, y1, glyph.u1, glyph.v0), v(x0, y0, glyph.u0, glyph.v1),
                              v(x1, y1, glyph.u1, glyph.v0), v(x0, y1, glyph.u0, glyph.v0)});
      ++stats_.glyphs;
    }
    ++stats_.text_meshes;
  }
  if (m.text_vertices.empty()) return;
  UploadAtlas();
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, m.atlas_texture);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glUseProgram(m.text_program);
  glUniformMatrix4fv(m.text_view_proj, 1, GL_FALSE, view_proj.data());
  glBindVertexArray(m.text_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.text_vbo);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(m.text_vertices.size() * sizeof(TextVertex)),
               m.text_vertices.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m.text_vertices.size()));
  ++stats_.draw_calls;
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace engine
