// The ground of a level, shaped from its road when the scene is built: the road lies on it
// everywhere, cut into the hillside where the slope rises above it and on an embankment where the
// ground falls away, with gravel shoulders and a low parapet on the drop side; beyond, the ground
// climbs into mountains. The same road and seed always give the same ground.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/mesh.h"
#include "engine/physics/road.h"

namespace scenes {

struct TerrainOptions {
  uint32_t seed = 1;
  float cell_m = 10;     // spacing of the ground's grid away from the road
  float margin_m = 250;  // how far the ground reaches beyond the road on every side
};

// A drawn piece of the ground, with a simpler version of it to draw from afar: the same area and
// the same border with the pieces around it, so no crack opens between them whichever version
// each is drawn in.
struct TerrainPiece {
  std::shared_ptr<engine::Mesh> mesh;
  std::shared_ptr<engine::Mesh> far;  // none where the piece has no simpler version
  float far_from_m = 0;               // from how far away the far version will do
};

struct TerrainMeshes {
  // Every ground triangle, for one static collider (no parapets: they are only drawn).
  std::shared_ptr<engine::Mesh> collision;
  // The ground cut into pieces that the renderer can leave out when they are off screen, with
  // the parapets; coloured per vertex (grass, rock, gravel, snow, concrete). The first
  // `strip_pieces` are stretches of the strips beside the road, the rest tiles of the grid.
  std::vector<TerrainPiece> pieces;
  size_t strip_pieces = 0;
};

// Heights of the road's surface and the slopes beside it that the ground keeps to.
struct TerrainProfile {
  static constexpr float kShoulderM = 1.4f;  // gravel beyond each edge, at the edge's height
  static constexpr float kFillSlope = 0.7f;  // embankments fall at most this much per metre
  static constexpr float kCutSlope = 1.5f;   // rock cuts rise at most this much per metre
};

TerrainMeshes BuildTerrain(const std::vector<engine::RoadPoint>& road,
                           const TerrainOptions& options = {});

// Ground beside the menu's straight road, in the frame of one of its pieces (x across, y up from
// the road's surface, z along it from -length/2 to length/2). Each repeats exactly from one end
// to the other, so pieces laid end to end join without a seam.
// The drop side: the shoulder with its parapet, the embankment and the valley below, then the
// mountains across it; `edge_x` is the road's right edge.
std::shared_ptr<engine::Mesh> BuildMenuValleySide(float edge_x, float length, uint32_t seed);
// The hill side, from the road's left edge at x = 0 leftwards: the shoulder and a ditch, a rock
// cut, then the hillside climbing away.
std::shared_ptr<engine::Mesh> BuildMenuHillSide(float length, uint32_t seed);

}  // namespace scenes
