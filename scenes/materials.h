// Pictures for the scenes' surfaces, painted in code: no image files are needed.
#pragma once

#include <memory>
#include <string>

#include "engine/core/mesh.h"
#include "engine/ui/texture.h"

namespace scenes {

// Asphalt across the road (u 0 at the left edge, 1 at the right) and 8 m along it (v): a solid
// line near each edge and a dashed one down the middle.
std::shared_ptr<engine::Texture> RoadTexture();
// Black and white squares for the finish banner.
std::shared_ptr<engine::Texture> CheckerTexture();

// The sky of the game's cameras: hazy at the horizon, deep blue overhead.
constexpr engine::Color kHorizon{0.66f, 0.78f, 0.9f, 1};
constexpr engine::Color kZenith{0.25f, 0.47f, 0.82f, 1};

// Gives the object a mesh to draw in a textured material of its own.
void DrawTextured(engine::SceneObject& o, std::shared_ptr<const engine::Mesh> mesh,
                  engine::Color color, const std::string& material,
                  std::shared_ptr<engine::Texture> texture);

}  // namespace scenes
