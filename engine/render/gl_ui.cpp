// The UI draw list (rectangles, pictures, texts) and the on-screen wheel over the scene.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/gl_programs.h"
#include "engine/render/gl_renderer_impl.h"
#include "engine/render/text_layout.h"
#include "engine/ui/ui.h"

namespace engine {

using namespace render_detail;

// --- the UI ---

void GlRenderer::FlushUi() {
  Impl& m = *impl_;
  // An empty batch costs no GL work, so callers may flush freely at each state change.
  if (m.ui_vertices.empty()) return;
  // Quads queued by DrawText may use glyphs that so far exist only in the atlas's CPU picture, so
  // the upload has to come before the draw call.
  UploadAtlas();
  if (m.batch.clipped) {
    glEnable(GL_SCISSOR_TEST);
    const Rect& c = m.batch.clip;
    // The clip is widened outward to whole pixels. From x 10.4 to 15.6, the scissor starts at 10
    // and is 16 - 10 = 6 wide. A negative size would be a GL error, hence the floor at 0.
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
  // The buffer only grows, at least doubling, so reallocations soon stop: a capacity of 1000 bytes
  // asked for 1200 becomes 2000. This call only reserves storage; the vertices follow below.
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
  // Texture 0 means the command needs no picture, so texts and plain quads join the current batch
  // whatever it has bound. Picture 5, a text and picture 5 again share one draw; picture 7 then
  // starts another.
  const bool texture_change = texture != 0 && texture != m.batch.texture;
  const bool clip_change = clipped != m.batch.clipped || (clipped && !(clip == m.batch.clip));
  // The queued quads belong to the old state, and FlushUi reads that state from m.batch, so it
  // must run before the fields are overwritten.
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
  // Two triangles share the diagonal from corner 0 to corner 2, so the corners must come in order
  // around the quad.
  m.ui_vertices.insert(m.ui_vertices.end(), {v(0), v(1), v(2), v(0), v(2), v(3)});
}

void GlRenderer::DrawText(const DrawCommand& cmd, Vec2 offset, Color color) {
  Impl& m = *impl_;
  // The rect's own axes, so texts in turned or mirrored rects turn with them.
  const Vec2 o = cmd.corners[0] + offset;
  // Corner 0 is the text's origin; corner 1 lies along its x axis and corner 3 along its y axis.
  Vec2 ex = cmd.corners[1] - cmd.corners[0], ey = cmd.corners[3] - cmd.corners[0];
  const float w = ex.Length(), h = ey.Length();
  // A collapsed side has no direction to divide out, so it falls back to the screen's axis.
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
  const std::vector<LaidGlyph>& laid =
      m.text_layouts.Get(*shaper_, cmd.object.serial, cmd.text, box);
  // Bitmaps exist only at whole sizes from 1 to 512, and k stretches them to the exact one: 20.4
  // uses the 20 pixel bitmap at 1.02, and 600 uses 512 at about 1.17.
  const int px = std::clamp(static_cast<int>(std::lround(cmd.font_size)), 1, 512);
  const float k = cmd.font_size / static_cast<float>(px);
  for (const LaidGlyph& lg : laid) {
    const AtlasGlyph& g = m.atlas.Get(lg.font, lg.glyph, px);
    if (g.blank) continue;
    float x0 = lg.x + g.left * k, y1 = lg.baseline + g.top * k;
    // The rounding applies to the final screen position, and the origin is taken off again because
    // at() adds it back. With o.x = 10.3 and x0 = 2.5, 12.8 rounds to 13 and x0 becomes 2.7.
    if (upright) {
      // Whole pixels keep small glyphs sharp.
      x0 = std::round(o.x + x0) - o.x;
      y1 = std::round(o.y + y1) - o.y;
    }
    const float x1 = x0 + g.width * k, y0 = y1 - g.height * k;
    auto at = [&](float lx, float ly) { return o + ex * lx + ey * ly; };
    const Quad corners = {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
    // Atlas v runs down from the top row while y0 is the glyph's lower edge, so the lower corners
    // take v1.
    const Quad uvs = {Vec2{g.u0, g.v1}, Vec2{g.u1, g.v1}, Vec2{g.u1, g.v0}, Vec2{g.u0, g.v0}};
    PushQuad(corners, uvs, color, kGlyph);
    // Outline copies count too, so an outlined text adds each visible glyph five times.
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
  // An image without a texture falls through to a plain rectangle in its colour.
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
  // Order alone decides what covers what: later commands paint over earlier ones.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75, where the colour
  // factors would give 0.5.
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
    // The state is set before any quad of the command is pushed, since a quad is drawn with
    // whatever state its batch holds when flushed.
    SetUiState(texture, cmd.clipped, cmd.clip);
    // Four copies shifted to the diagonals go in first, so the command itself lands on top of its
    // outline.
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

  // No state change follows the last batch, so it would stay undrawn without this call.
  FlushUi();
  m.text_layouts.EndFrame();
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_BLEND);
}

void GlRenderer::UploadAtlas() {
  Impl& m = *impl_;
  // The atlas sits on unit 1 beside the batch's picture on unit 0, which lets one draw hold both
  // glyphs and pictures.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, m.atlas_texture);
  // Glyphs rasterized since the last upload reach the GPU before anything that uses them is drawn.
  if (m.atlas.dirty_first_row() < m.atlas.dirty_last_row()) {
    // Rows are packed single bytes; GL's default alignment of 4 would expect padding at sizes not
    // divisible by four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int first = m.atlas.dirty_first_row();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, m.atlas.size(), m.atlas.dirty_last_row() - first,
                    GL_RED, GL_UNSIGNED_BYTE,
                    m.atlas.pixels().data() + static_cast<size_t>(first) * m.atlas.size());
    m.atlas.MarkUploaded();
  }
  glActiveTexture(GL_TEXTURE0);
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
  // Each of the 40 quads spans 9 degrees. The ring looks the same at any angle, so the turn is
  // left out.
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = 2 * math::kPi * i / kSegments, a1 = 2 * math::kPi * (i + 1) / kSegments;
    PushQuad({point(a0, inner), point(a0, outer), point(a1, outer), point(a1, inner)}, Quad{}, rim,
             kPlain);
  }
  // Three spokes and a mark at the top of the rim that shows the turn.
  for (float base :
       {math::kPi * 0.5f, math::kPi * (0.5f + 2.0f / 3), math::kPi * (0.5f + 4.0f / 3)}) {
    // The bases are 90, 210 and 330 degrees. With the wheel turned 90 to the right, turn is -90
    // degrees and the top spoke points right.
    const float a = base + turn;
    const Vec2 dir{std::cos(a), std::sin(a)}, side{-dir.y * outer * 0.08f, dir.x * outer * 0.08f};
    // Spokes end at the rim's inner edge, as the translucent colours would show an overlap.
    const Vec2 tip = c + dir * inner;
    PushQuad({c - side, c + side, tip + side, tip - side}, Quad{}, spoke, kPlain);
  }
  const float a = math::kPi * 0.5f + turn;
  PushQuad({point(a - 0.08f, inner), point(a - 0.08f, outer), point(a + 0.08f, outer),
            point(a + 0.08f, inner)},
           Quad{}, mark, kPlain);
}

}  // namespace engine
