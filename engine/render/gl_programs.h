// The renderer's shader programs and the small helpers that build them.
#pragma once

#include <epoxy/gl.h>

#include <stdexcept>
#include <string>

namespace engine::gl {

class GlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Compiles and links; throws GlError with the driver's log.
GLuint BuildProgram(const char* name, const char* vertex_source, const char* fragment_source);

// The lit scene: positions, normals, texture coordinates and colours at locations 0 to 3. Built
// four times, with HM_SHADOWS and HM_TEXTURED each defined to 1 or 0 (SceneSource): a software
// renderer runs every instruction of a shader for every pixel, branch taken or not, so a surface
// without a texture or out of the shadows' reach carries none of their cost.
extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
// A scene shader's source with HM_SHADOWS and HM_TEXTURED defined after its version line.
std::string SceneSource(const char* source, bool shadows, bool textured);
// The sky behind the scene: a gradient from the horizon to the zenith, brighter towards the sun,
// drawn on the far plane where nothing else was, as a grid of screen cells with no inputs.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// The finished scene again, over the whole screen, with its edges softened: where the brightness
// changes across a pixel, it is blended with its neighbours along the edge, not across it. A
// fraction of what multisampling costs a software renderer, in two passes (SmoothSource): with
// HM_MARK 1 the flat pixels are copied and the rest discarded, so that the blend, with HM_MARK 0,
// runs only on the pixels the first pass left.
extern const char* const kSmoothVertex;
extern const char* const kSmoothFragment;
std::string SmoothSource(bool mark);
// Depth from the sun, for the shadow map.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// The UI: screen positions, texture coordinates, colours and a mode per vertex (0 plain colour,
// 1 picture, 2 glyph coverage) at locations 0 to 3.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

// Texts in the scene: world positions, glyph coordinates and colours at locations 0 to 2.
extern const char* const kText3dVertex;
extern const char* const kText3dFragment;

}  // namespace engine::gl
