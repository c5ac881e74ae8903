/*
 * Holds the GLSL text of the renderer's passes and turns a vertex and fragment pair into a linked
 * program. Sources with variants first get their switches written in behind the version line, and
 * BuildProgram then compiles and links the result, throwing with the driver's log on failure. The
 * vertex sources fix their attribute locations, so the buffer layouts set up in gl_renderer.cpp
 * must follow them. Building needs a current OpenGL context.
 */
#include "engine/render/gl_programs.h"

#include <vector>

namespace engine::gl {
namespace {

// The caller owns the returned shader. `name` serves only the error message; on failure the shader
// is deleted once its log has been copied out.
GLuint Compile(const char* name, GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero and is 0 when there is no log. One zeroed byte
    // at the least keeps log.data() a terminated string.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    throw GlError(std::string("the ") + name + " shader does not compile: " + log.data());
  }
  return shader;
}

}  // namespace

GLuint BuildProgram(const char* name, const char* vertex_source, const char* fragment_source) {
  GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex_source);
  GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragment_source);
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Deleting an attached shader only flags it: OpenGL keeps it until the program itself is
  // deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  // Two stages that compile can still fail here, for example when the fragment stage reads v_sun
  // and the vertex stage was built without it.
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
    glGetProgramInfoLog(program, length, nullptr, log.data());
    glDeleteProgram(program);
    throw GlError(std::string("the ") + name + " program does not link: " + log.data());
  }
  return program;
}

// GLSL wants #version ahead of everything else, so the define goes in after the first newline. It
// is written for 0 as well as 1, because GLSL does not take an undefined name in #if as 0.
std::string SmoothSource(bool mark) {
  std::string text = kSmoothFragment;
  text.insert(text.find('\n') + 1, std::string("#define HM_MARK ") + (mark ? "1" : "0") + "\n");
  return text;
}

// Both stages of one program must be given the same two flags, since these decide which values
// pass from the vertex to the fragment stage.
std::string SceneSource(const char* source, bool shadows, bool textured) {
  std::string text = source;
  const size_t line = text.find('\n') + 1;
  text.insert(line, std::string("#define HM_SHADOWS ") + (shadows ? "1" : "0") +
                        "\n#define HM_TEXTURED " + (textured ? "1" : "0") + "\n");
  return text;
}

// An upward face under an overhead sun gets 0.44 red from the sky and 0.64 from the sun, 1.08 in
// all. Fog grows with the square: with u_fog at 100 and 300, a corner 200 away gets 0.5 * 0.5 =
// 0.25. Without a texture the fog can be mixed in here, as fading the sun part by 1 - fog keeps
// the sum right whatever the shadow; a texture has to multiply the light before the fog covers it.
const char* const kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
uniform mat4 u_light;
uniform float u_shadow_offset;
uniform vec3 u_to_sun;
uniform vec3 u_eye;
uniform vec4 u_color;
uniform vec3 u_fog_color;
uniform vec2 u_fog;  // start and end distance
// Light is worked out at the corners and blended across each triangle: the scenes' surfaces are
// flat faces and gentle ground, and a software renderer spends its frame on the pixels. So the
// corners carry all they can: the surface's colour, and the fog unless a texture comes between.
out vec3 v_ambient;  // the colour in the sky's light
#if HM_SHADOWS || HM_TEXTURED
out vec3 v_sun;  // what the sun adds where it is not in shadow
#endif
#if HM_SHADOWS
out vec3 v_shadow;  // where the point lies in the shadow map, in texture units
#endif
#if HM_TEXTURED
out vec2 v_uv;
out float v_fog;
#endif
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  vec3 n = u_normal_matrix * a_normal;
  n = length(n) > 0.0 ? normalize(n) : vec3(0.0, 1.0, 0.0);
  vec3 to_eye = u_eye - world.xyz;
  // Meshes of the scenes are wound either way; light the side that faces the eye.
  if (dot(n, to_eye) < 0.0) n = -n;
  float sun = max(dot(n, u_to_sun), 0.0);
  // Sky light from above, bounced light from below; an upward face in full sun comes out at
  // about its own colour.
  vec3 base = u_color.rgb * a_color.rgb;
  vec3 ambient = base * mix(vec3(0.26, 0.25, 0.23), vec3(0.44, 0.47, 0.54), n.y * 0.5 + 0.5);
  vec3 sunlit = base * vec3(1.0, 0.96, 0.88) * (0.64 * sun);
  float fog = clamp((length(to_eye) - u_fog.x) / max(u_fog.y - u_fog.x, 1.0), 0.0, 1.0);
  fog *= fog;
#if HM_TEXTURED
  v_ambient = ambient;
  v_sun = sunlit;
  v_fog = fog;
  v_uv = a_uv;
#elif HM_SHADOWS
  v_ambient = mix(ambient, u_fog_color, fog);
  v_sun = sunlit * (1.0 - fog);
#else
  v_ambient = mix(ambient + sunlit, u_fog_color, fog);
#endif
#if HM_SHADOWS
  // Looked up a little off the surface, so a face never shadows itself in stripes. The sun's
  // view is straight, so the point needs no division.
  v_shadow = (u_light * vec4(world.xyz + n * u_shadow_offset, 1.0)).xyz * 0.5 + 0.5;
#endif
  gl_Position = u_view_proj * world;
}
)";

// Points beside the shadow map or beyond its far end count as lit. The v coordinate is turned
// over, so v = 1 reads the row that was uploaded first. Alpha comes from u_color alone; the alpha
// of the picture and of the vertices has no effect.
const char* const kSceneFragment = R"(#version 330 core
in vec3 v_ambient;
#if HM_SHADOWS || HM_TEXTURED
in vec3 v_sun;
#endif
#if HM_SHADOWS
in vec3 v_shadow;
#endif
#if HM_TEXTURED
in vec2 v_uv;
in float v_fog;
#endif
uniform vec4 u_color;
uniform vec3 u_fog_color;
uniform sampler2DShadow u_shadow_map;
#if HM_TEXTURED
uniform sampler2D u_texture;
#endif
out vec4 o_color;

#if HM_SHADOWS
float Lit() {
  vec3 p = v_shadow;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // One lookup: the linear filter compares the four nearest texels and blends them, which is
  // soft enough at this map's size; more lookups cost a software renderer a quarter of its frame.
  return texture(u_shadow_map, p);
}
#endif

void main() {
#if HM_SHADOWS
  float lit = Lit();
#else
  float lit = 1.0;
#endif
#if HM_TEXTURED
  vec3 picture = texture(u_texture, vec2(v_uv.x, 1.0 - v_uv.y)).rgb;
  vec3 color = mix(picture * (v_ambient + v_sun * lit), u_fog_color, v_fog);
#elif HM_SHADOWS
  vec3 color = v_ambient + v_sun * lit;
#else
  vec3 color = v_ambient;
#endif
  o_color = vec4(color, u_color.a);
}
)";

// The grid has u_columns cells both ways, so a full sky takes 6 * u_columns * u_columns vertices.
// With 4 columns, vertex 8 is corner 2 of cell 1, grid point (1, 1), at (-0.5, -0.5) on the
// screen. Depth comes out at exactly 1, so against a buffer cleared to 1 the depth test must
// accept equal values.
const char* const kSkyVertex = R"(#version 330 core
uniform vec3 u_right;    // the camera's axes, scaled to the view's half extent at distance 1
uniform vec3 u_up;
uniform vec3 u_forward;
uniform vec3 u_horizon;
uniform vec3 u_zenith;
uniform vec3 u_to_sun;
uniform int u_columns;
out vec3 v_color;
void main() {
  // A grid of cells over the screen, drawn as triangles; the colour is worked out at its corners
  // and blended between them, which costs a software renderer almost nothing per pixel.
  int cell = gl_VertexID / 6, corner = gl_VertexID % 6;
  int cx = cell % u_columns, cy = cell / u_columns;
  ivec2 offsets[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(0, 1), ivec2(0, 1), ivec2(1, 0),
                              ivec2(1, 1));
  ivec2 c = ivec2(cx, cy) + offsets[corner];
  vec2 p = vec2(c) / vec2(float(u_columns), float(u_columns)) * 2.0 - 1.0;
  vec3 d = normalize(u_forward + p.x * u_right + p.y * u_up);
  float up = max(d.y, 0.0);
  vec3 color = mix(u_horizon, u_zenith, sqrt(up) * (1.6 - 0.6 * up));
  float sun = max(dot(d, u_to_sun), 0.0);
  color += vec3(1.0, 0.9, 0.7) * (0.3 * pow(sun, 12.0));
  v_color = min(color, vec3(1.0));
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec3 v_color;
out vec4 o_color;
void main() { o_color = vec4(v_color, 1.0); }
)";

// Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3); the parts outside the screen are
// clipped. It needs no vertex buffer.
const char* const kSmoothVertex = R"(#version 330 core
void main() {
  // One triangle that covers the screen.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Pixel positions double as texel positions, so the viewport must start at 0, 0 and match u_frame
// in size. With brightness from 0.7 to 0.8 the limit is 0.12 and the pixel is flat; from 0.15 to
// 0.2 it is 0.04 and the pixel is an edge. For white above black, `along` is (-2, 0), divided by
// 0.0625 and clamped to 8 texels, so the wide blend reaches 4 texels to either side, along the
// edge.
const char* const kSmoothFragment = R"(#version 330 core
uniform sampler2D u_frame;
out vec4 o_color;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 At(vec2 uv) { return texture(u_frame, uv).rgb; }
void main() {
  // The pixel and its diagonal neighbours are read whole, without filtering: a software renderer
  // pays for every filtered lookup of every pixel.
  ivec2 px = ivec2(gl_FragCoord.xy);
  ivec2 size = textureSize(u_frame, 0), last = size - 1;
  vec2 texel = 1.0 / vec2(size);
  vec3 centre = texelFetch(u_frame, px, 0).rgb;
  float lc = Luma(centre);
  float nw = Luma(texelFetch(u_frame, clamp(px + ivec2(-1, 1), ivec2(0), last), 0).rgb);
  float ne = Luma(texelFetch(u_frame, clamp(px + ivec2(1, 1), ivec2(0), last), 0).rgb);
  float sw = Luma(texelFetch(u_frame, clamp(px + ivec2(-1, -1), ivec2(0), last), 0).rgb);
  float se = Luma(texelFetch(u_frame, clamp(px + ivec2(1, -1), ivec2(0), last), 0).rgb);
  float lo = min(lc, min(min(nw, ne), min(sw, se)));
  float hi = max(lc, max(max(nw, ne), max(sw, se)));
  // Flat areas and faint texture keep their pixels.
  bool flat_area = hi - lo < max(0.04, hi * 0.15);
#if HM_MARK
  // The first pass keeps the flat pixels and leaves the rest to the second.
  if (!flat_area) discard;
  o_color = vec4(centre, 1.0);
#else
  // Across the edge the brightness changes most; the blend runs at right angles to that.
  vec2 along = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
  float damp = max((nw + ne + sw + se) * (0.25 / 8.0), 1.0 / 128.0);
  along *= 1.0 / (min(abs(along.x), abs(along.y)) + damp);
  along = clamp(along, vec2(-8.0), vec2(8.0)) * texel;
  vec2 uv = gl_FragCoord.xy * texel;
  vec3 inner = 0.5 * (At(uv - along * (1.0 / 6.0)) + At(uv + along * (1.0 / 6.0)));
  vec3 outer = 0.5 * inner + 0.25 * (At(uv - along * 0.5) + At(uv + along * 0.5));
  // The wide blend unless it reached past the edge into something else.
  float lw = Luma(outer);
  vec3 smoothed = lw < lo || lw > hi ? inner : outer;
  o_color = vec4(flat_area ? centre : smoothed, 1.0);
#endif
}
)";

// Reads location 0 alone, so a scene mesh's vertex array fits as it is.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
uniform mat4 u_light_model;
void main() { gl_Position = u_light_model * vec4(a_position, 1.0); }
)";

// Depth is written without any shader output, and the shadow framebuffer has no colour to write.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// Positions run from (0, 0) at the lower left to u_screen at the upper right: on 1280x720, (640,
// 180) becomes (0, -0.5). The mode is flat, so the corners of a triangle should agree on it.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_mode;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
flat out int v_mode;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_mode = int(a_mode + 0.5);
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The mode travels with the vertices, so plain shapes, glyphs and one picture can share a draw
// call.
const char* const kUiFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
flat in int v_mode;
uniform sampler2D u_image;
uniform sampler2D u_glyphs;
out vec4 o_color;
void main() {
  vec4 c = v_color;
  if (v_mode == 1) c *= texture(u_image, v_uv);
  else if (v_mode == 2) c.a *= texture(u_glyphs, v_uv).r;
  o_color = c;
}
)";

// Positions are already in world space, so there is no model matrix.
const char* const kText3dVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

// Coverage scales alpha and leaves the colour unmultiplied, so blending has to weigh the colour by
// source alpha.
const char* const kText3dFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_glyphs;
out vec4 o_color;
void main() { o_color = vec4(v_color.rgb, v_color.a * texture(u_glyphs, v_uv).r); }
)";

}  // namespace engine::gl
