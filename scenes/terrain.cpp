#include "scenes/terrain.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace scenes {
namespace {

using engine::Color;
using engine::Mesh;
using engine::RoadPoint;
using engine::Vec2;
using engine::Vec3;

// The ground strips beside the road reach this far from the centre line at most.
constexpr float kRibbonReachM = 34;
// Vertices across each strip: the centre line and the edge under the road, the shoulder, then
// the slope out to the strip's reach.
constexpr int kAcross = 9;
// Straight ground beyond each end of the road, so it does not stop at the edge of a cliff.
constexpr float kEndRunM = 70;
// Points of the road between two samples of the hillside and the distance queries.
constexpr int kSampleEvery = 4;
// Road points per drawn piece of the strips, grid cells per side of a drawn piece of the grid.
constexpr int kPiecePoints = 40;
constexpr int kPieceCells = 16;
// The ground under a road edge lies this far below it, so the road always draws on top.
constexpr float kBelowEdgeM = 0.04f;
// The ground under a road edge stays at the edge's depth this far in, so no crack opens
// between the two.
constexpr float kTuckM = 0.25f;
// The strips overlap the grid's hole by this much at least.
constexpr float kHoleMarginM = 1;
// The far versions of the strips leave out stations while the surface they draw keeps this close
// to the full one, and closer under the road, and span this many at most.
constexpr float kFarToleranceM = 0.3f;
constexpr float kFarRoadToleranceM = 0.15f;
constexpr float kFarRiseM = 0.02f;
constexpr size_t kFarSpan = 8;
// From how far the far versions are drawn: there the strips' tolerance is under a pixel.
constexpr float kFarStripsFromM = 200;
constexpr float kFarGridFromM = 300;
// Cells of the grid around its hole that its far version keeps as they are.
constexpr int kFarGridClearCells = 3;

float SmoothStep(float a, float b, float x) {
  const float t = engine::math::Clamp01((x - a) / (b - a));
  return t * t * (3 - 2 * t);
}

// Value noise on a lattice, from an integer hash: the same seed gives the same hills.
class Noise {
 public:
  explicit Noise(uint32_t seed) : seed_(seed * 0x9E3779B9u + 0x7F4A7C15u) {}

  float Lattice(int x, int y) const {
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u;
    h ^= seed_;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF) * 2 - 1;
  }
  // Smoothly interpolated, -1 to 1.
  float At(float x, float y) const {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = x - fx, ty = y - fy;
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float a = Lattice(ix, iy), b = Lattice(ix + 1, iy);
    const float c = Lattice(ix, iy + 1), d = Lattice(ix + 1, iy + 1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
  }
  // Several octaves, each half as strong and twice as fine.
  float Fractal(float x, float y, int octaves) const {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
      sum += amp * At(x + 17.3f * static_cast<float>(i), y - 9.1f * static_cast<float>(i));
      norm += amp;
      amp *= 0.5f;
      x *= 2.03f;
      y *= 2.03f;
    }
    return sum / norm;
  }

 private:
  uint32_t seed_;
};

// One point of the road as the ground sees it.
struct Station {
  Vec3 centre;
  Vec3 right;  // horizontal, to the right of the direction of travel
  float half_width = 0;
  float edge_y[2] = {0, 0};  // left and right edge heights
  float s = 0;               // horizontal distance along the road
  float reach[2] = {kRibbonReachM, kRibbonReachM};
  bool paved = true;  // false on the runs beyond the ends, where no road covers the middle
};

// The nearest place on the road to a point, from the sampled centre line.
struct Nearest {
  float distance = 1e30f;  // horizontal, from the centre line
  int side = 1;            // 0 left, 1 right
  float edge_y = 0;        // the edge height on that side
  float half_width = 4;
  float centre_y = 0;
  float reach = kRibbonReachM;
  bool inside = false;  // the point lies beside the road, not beyond one of its ends
  float from_end = 0;   // how far along the road the point lies from the nearer end of the strips
  // What every stretch of the road nearby allows: the ground stays above the embankments below
  // the roads and below the cuts above them.
  float lowest = -1e30f, highest = 1e30f;
};

Vec2 Flat(Vec3 v) { return {v.x, v.z}; }
float Dot2(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Length2(Vec2 a) { return std::sqrt(Dot2(a, a)); }

class Ground {
 public:
  Ground(const std::vector<RoadPoint>& road, const TerrainOptions& options)
      : options_(options), noise_(options.seed) {
    BuildStations(road);
    for (size_t i = 0; i < stations_.size(); i += kSampleEvery) samples_.push_back(i);
    if (samples_.back() != stations_.size() - 1) samples_.push_back(stations_.size() - 1);
    const float phase = noise_.Lattice(3, 7) * 3.1f;
    const float phase2 = noise_.Lattice(11, 5) * 3.1f;
    for (size_t i : samples_) {
      const float s = stations_[i].s;
      // Which side the hillside rises on, and how steeply: it changes sides now and then.
      hill_.push_back(std::clamp(
          0.35f + 0.9f * std::sin(s / 85 + phase) + 0.3f * std::sin(s / 31 + phase2), -1.0f, 1.0f));
    }
    SetReaches();
    for (size_t k = 0; k + 1 < samples_.size(); ++k) {
      std::array<float, 2> least{kRibbonReachM, kRibbonReachM};
      // A grid cell reaches a diagonal beyond its corners, so stations that far on count too.
      const size_t beyond = static_cast<size_t>(std::ceil(options_.cell_m * 1.4143f / 2)) + 1;
      const size_t from = samples_[k] > beyond ? samples_[k] - beyond : 0;
      const size_t to = std::min(stations_.size() - 1, samples_[k + 1] + beyond);
      for (size_t i = from; i <= to; ++i)
        for (int side = 0; side < 2; ++side)
          least[side] = std::min(least[side], stations_[i].reach[side]);
      segment_reach_.push_back(least);
    }
  }

  const std::vector<Station>& stations() const { return stations_; }

  Nearest NearestTo(Vec2 q) const {
    Nearest best;
    for (size_t k = 0; k + 1 < samples_.size(); ++k) {
      const Station& a = stations_[samples_[k]];
      const Station& b = stations_[samples_[k + 1]];
      const Vec2 pa = Flat(a.centre), ab = Flat(b.centre) - pa;
      const float len2 = std::max(Dot2(ab, ab), 1e-6f);
      const float raw = Dot2(q - pa, ab) / len2;
      const float t = engine::math::Clamp01(raw);
      const Vec2 foot = pa + ab * t;
      const float d = Length2(q - foot);
      const Vec2 right = Flat(a.right) * (1 - t) + Flat(b.right) * t;
      const int side = Dot2(q - foot, right) >= 0 ? 1 : 0;
      const float edge_y = a.edge_y[side] + (b.edge_y[side] - a.edge_y[side]) * t;
      const float half_width = a.half_width + (b.half_width - a.half_width) * t;
      const float run = d - half_width - TerrainProfile::kShoulderM;
      if (run > 0) {
        const float shoulder = edge_y - kBelowEdgeM - 0.06f;
        best.lowest = std::max(best.lowest, shoulder - TerrainProfile::kFillSlope * run);
        best.highest = std::min(best.highest, shoulder + TerrainProfile::kCutSlope * run);
      }
      if (d >= best.distance) continue;
      best.distance = d;
      best.side = side;
      best.edge_y = a.edge_y[side] + (b.edge_y[side] - a.edge_y[side]) * t;
      best.centre_y = a.centre.y + (b.centre.y - a.centre.y) * t;
      best.half_width = a.half_width + (b.half_width - a.half_width) * t;
      best.reach = segment_reach_[k][side];
      best.inside = (raw >= 0 || k > 0) && (raw <= 1 || k + 2 < samples_.size());
      const float s = a.s + (b.s - a.s) * t;
      best.from_end = std::min(s - stations_.front().s, stations_.back().s - s);
    }
    return best;
  }

  // The lie of the land without the road: a hillside across the road, gentle hills, and
  // mountains that rise with the distance from the road.
  float Natural(Vec2 q, float road_distance) const {
    float sum = 0, weights = 0;
    for (size_t k = 0; k < samples_.size(); ++k) {
      const Station& st = stations_[samples_[k]];
      const Vec2 d = q - Flat(st.centre);
      const float d2 = Dot2(d, d);
      const float w = 1.0f / ((d2 + 100) * std::sqrt(d2 + 100));
      // Positive uphill: to the left where the hill factor is positive.
      const float across = -Dot2(d, Flat(st.right)) * hill_[k];
      const float rise =
          across > 0 ? std::min(0.5f * across, 70.0f) : std::max(0.6f * across, -26.0f);
      sum += w * (st.centre.y + rise);
      weights += w;
    }
    const float r = std::max(0.0f, road_distance - 50);
    const float ridge = 1 - std::fabs(noise_.Fractal(q.x / 170, q.y / 170, 3));
    const float mountains = (0.12f * r + 130 * (1 - std::exp(-r / 250))) * (0.4f + 1.0f * ridge);
    const float hills =
        3.0f * noise_.Fractal(q.x / 70, q.y / 70, 3) + 1.0f * noise_.At(q.x / 19 + 40, q.y / 19);
    return sum / weights + mountains + hills;
  }

  // The ground's height: the natural land, held between the embankment below the road and the
  // cut above it.
  float Height(Vec2 q, const Nearest& n) const {
    const float d0 = n.half_width + TerrainProfile::kShoulderM;
    const float shoulder = n.edge_y - kBelowEdgeM - 0.06f;
    if (n.distance <= d0) {
      // Under the road or its shoulder: only the grid's hidden corners land here, and near the
      // ends of the runs beyond the road, corners just under their level ground.
      return n.distance <= n.half_width && n.from_end > kEndRunM ? n.edge_y - 1.0f : shoulder;
    }
    return Between(Natural(q, n.distance), n.lowest, n.highest);
  }

  // Where a road above and a road below ask too much of one slope, the one above wins: a cut
  // may steepen, an embankment may not.
  static float Between(float natural, float lowest, float highest) {
    return std::max(lowest, std::min(natural, highest));
  }

  float Hill(float x, float y) const { return noise_.At(x, y); }

 private:
  void BuildStations(const std::vector<RoadPoint>& road) {
    const size_t n = road.size();
    std::vector<Station> core;
    float s = 0;
    for (size_t i = 0; i < n; ++i) {
      const RoadPoint& p = road[i];
      const Vec3 prev = road[i > 0 ? i - 1 : i].position;
      const Vec3 next = road[i + 1 < n ? i + 1 : i].position;
      Vec3 flat = next - prev;
      flat.y = 0;
      flat = flat.Normalized();
      if (flat == Vec3{}) flat = Vec3::Forward();
      Station st;
      st.centre = p.position;
      st.right = Vec3::Cross(Vec3::Up(), flat).Normalized();
      st.half_width = p.width_m * 0.5f;
      // A positive bank lowers the right edge and lifts the left one, as the road mesh does.
      const float bank = p.bank_deg * engine::math::kDeg2Rad;
      st.edge_y[0] = p.position.y + std::sin(bank) * st.half_width;
      st.edge_y[1] = p.position.y - std::sin(bank) * st.half_width;
      if (i > 0) s += Length2(Flat(p.position) - Flat(road[i - 1].position));
      st.s = s;
      core.push_back(st);
    }
    // Level runs beyond both ends, the first of each 2 m beyond the road's last point: one on
    // that point would stand a step of the ground upright where the road's bank meets the level.
    auto run = [&](const Station& end, Vec3 outward, float s_sign) {
      std::vector<Station> out;
      for (float d = 2; d <= kEndRunM; d += 2) {
        Station st = end;
        st.centre = end.centre + outward * d;
        st.edge_y[0] = st.edge_y[1] = end.centre.y;
        st.s = end.s + s_sign * d;
        st.paved = false;
        out.push_back(st);
      }
      return out;
    };
    const Vec3 back = Vec3::Cross(Vec3::Up(), core.front().right).Normalized();
    const Vec3 ahead = Vec3::Cross(core.back().right, Vec3::Up()).Normalized();
    std::vector<Station> before = run(core.front(), back, -1);
    std::reverse(before.begin(), before.end());
    stations_ = std::move(before);
    stations_.insert(stations_.end(), core.begin(), core.end());
    const std::vector<Station> after = run(core.back(), ahead, 1);
    stations_.insert(stations_.end(), after.begin(), after.end());
  }

  // The strips beside the road stop short of the shoulder of any other stretch of it, and of the
  // centre of a curve on its inside, so that none folds over itself. They reach at least a grid
  // cell's diagonal beyond the shoulder, so the grid's hole never shows.
  void SetReaches() {
    const float floor_extra =
        TerrainProfile::kShoulderM + std::max(options_.cell_m, 2.0f) * 1.4143f + 1.5f;
    const size_t n = stations_.size();
    std::vector<float> reach[2];
    reach[0].assign(n, kRibbonReachM);
    reach[1].assign(n, kRibbonReachM);
    for (size_t i = 0; i < n; ++i) {
      const Station& st = stations_[i];
      for (size_t j : samples_) {
        const Station& o = stations_[j];
        if (std::fabs(o.s - st.s) < 90) continue;
        const Vec2 d = Flat(o.centre) - Flat(st.centre);
        const float dist = Length2(d);
        const int side = Dot2(d, Flat(st.right)) >= 0 ? 1 : 0;
        reach[side][i] =
            std::min(reach[side][i], dist - o.half_width - TerrainProfile::kShoulderM - 1.5f);
      }
      if (i > 0 && i + 1 < n) {
        const Vec3 a = stations_[i - 1].right, b = stations_[i + 1].right;
        const float turn = std::asin(std::clamp(Vec3::Cross(a, b).y, -1.0f, 1.0f));
        const float ds = std::max(stations_[i + 1].s - stations_[i - 1].s, 0.1f);
        // Turning right (a negative cross product of the right vectors) puts the inside right.
        const float curvature = std::fabs(turn) / ds;
        if (curvature > 1e-4f) {
          const int inside = turn < 0 ? 1 : 0;
          reach[inside][i] = std::min(reach[inside][i], 0.8f / curvature);
        }
      }
    }
    // Reaches change gently along the road: the least over a window, then smoothed.
    for (int side = 0; side < 2; ++side) {
      std::vector<float> low(n);
      for (size_t i = 0; i < n; ++i) {
        float m = reach[side][i];
        for (size_t j = i > 6 ? i - 6 : 0; j < std::min(n, i + 7); ++j)
          m = std::min(m, reach[side][j]);
        low[i] = m;
      }
      for (size_t i = 0; i < n; ++i) {
        float sum = 0;
        int count = 0;
        for (size_t j = i > 3 ? i - 3 : 0; j < std::min(n, i + 4); ++j, ++count) sum += low[j];
        stations_[i].reach[side] =
            std::max(stations_[i].half_width + floor_extra, std::min(low[i], sum / count));
      }
    }
  }

  TerrainOptions options_;
  Noise noise_;
  std::vector<Station> stations_;
  std::vector<size_t> samples_;
  // The least reach of the strips along each stretch between two samples, and a cell beyond.
  std::vector<std::array<float, 2>> segment_reach_;
  std::vector<float> hill_;
};

// Colours of the ground by what it is and how steep.
const Color kGrass = Color::FromBytes(84, 122, 56);
const Color kDryGrass = Color::FromBytes(128, 132, 70);
const Color kRock = Color::FromBytes(124, 118, 110);
const Color kDarkRock = Color::FromBytes(92, 88, 84);
const Color kGravel = Color::FromBytes(138, 130, 114);
const Color kSnow = Color::FromBytes(236, 240, 246);
const Color kParapet = Color::FromBytes(196, 192, 184);

Color Mix(Color a, Color b, float t) {
  t = engine::math::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

Color GroundColour(const Ground& g, Vec3 p, Vec3 normal, float road_y, bool gravel) {
  if (gravel) return kGravel;
  const float steep = 1 - normal.y;
  Color grass = Mix(kGrass, kDryGrass, 0.5f + 0.8f * g.Hill(p.x / 45, p.z / 45));
  Color rock = Mix(kRock, kDarkRock, 0.5f + 0.8f * g.Hill(p.x / 13 + 50, p.z / 13));
  Color c = Mix(grass, rock, SmoothStep(0.22f, 0.36f, steep));
  const float snow_line = road_y + 150 + 25 * g.Hill(p.x / 60, p.z / 60 + 30);
  return Mix(c, kSnow,
             SmoothStep(snow_line, snow_line + 30, p.y) * (1 - SmoothStep(0.4f, 0.6f, steep)));
}

// Triangles wound so that their normals point up.
void FaceUp(Mesh& m) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
               c = m.positions[m.indices[i + 2]];
    if (Vec3::Cross(b - a, c - a).y < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
}

// Triangles wound up, then normals per vertex; colours follow.
void Finish(Mesh& m) {
  FaceUp(m);
  m.ComputeNormals();
}

void AddQuad(std::vector<uint32_t>& indices, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  indices.insert(indices.end(), {a, b, c, c, b, d});
}
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  AddQuad(m.indices, a, b, c, d);
}

// A low parapet from this station to the next, on one side of the road: solid down to the
// shoulder, so nothing shows through beneath it where the ground falls away behind.
void AddParapet(Mesh& m, const Station& a, const Station& b, int side) {
  const float sign = side == 1 ? 1.0f : -1.0f;
  const float offset = TerrainProfile::kShoulderM * 0.45f;
  const Vec3 pa = a.centre + a.right * (sign * (a.half_width + offset));
  const Vec3 pb = b.centre + b.right * (sign * (b.half_width + offset));
  const float ya = a.edge_y[side], yb = b.edge_y[side];
  // Wound both ways, so it is seen from either side when the ground's upward faces alone are drawn;
  // the lighting turns the normal towards the eye.
  const uint32_t base = static_cast<uint32_t>(m.positions.size());
  for (const auto& [p, y] : {std::pair{pa, ya}, std::pair{pb, yb}}) {
    m.positions.push_back({p.x, y - 0.3f, p.z});
    m.positions.push_back({p.x, y + 0.7f, p.z});
  }
  m.normals.resize(m.positions.size(), a.right);
  m.uvs.resize(m.positions.size());
  m.colors.resize(base, Color{1, 1, 1, 1});
  m.colors.resize(m.positions.size(), kParapet);
  AddQuad(m, base, base + 1, base + 2, base + 3);
  AddQuad(m, base, base + 2, base + 1, base + 3);
}

// The vertices that the triangles use, renumbered, with the triangles.
std::shared_ptr<Mesh> Subset(const Mesh& from, const std::vector<uint32_t>& triangles) {
  auto piece = std::make_shared<Mesh>();
  std::vector<uint32_t> remap(from.positions.size(), UINT32_MAX);
  for (uint32_t v : triangles) {
    if (remap[v] == UINT32_MAX) {
      remap[v] = static_cast<uint32_t>(piece->positions.size());
      piece->positions.push_back(from.positions[v]);
      piece->normals.push_back(from.normals[v]);
      piece->uvs.push_back(from.uvs[v]);
      piece->colors.push_back(from.colors[v]);
    }
    piece->indices.push_back(remap[v]);
  }
  return piece;
}

// A cross-section of the ground swept along z, with hills that repeat over the length. `noise`
// says how far each column may stray from the profile.
struct ProfilePoint {
  float x, y, noise;
  bool gravel = false;
};

std::shared_ptr<Mesh> Sweep(const std::vector<ProfilePoint>& profile, float length, int rows,
                            uint32_t seed) {
  Noise noise(seed);
  auto m = std::make_shared<Mesh>();
  const size_t cols = profile.size();
  for (int r = 0; r <= rows; ++r) {
    const float t = static_cast<float>(r) / static_cast<float>(rows);
    const float z = (t - 0.5f) * length;
    const float angle = t * 2 * engine::math::kPi;
    for (const ProfilePoint& p : profile) {
      // Around a circle, so the last row matches the first.
      const float n = noise.Fractal(p.x / 45 + 2.5f * std::cos(angle), 2.5f * std::sin(angle), 3);
      m->positions.push_back({p.x, p.y + p.noise * n, z});
      m->uvs.push_back({p.x / 6, z / 6});
    }
  }
  for (int r = 0; r < rows; ++r)
    for (size_t c = 0; c + 1 < cols; ++c) {
      const uint32_t a = static_cast<uint32_t>(static_cast<size_t>(r) * cols + c);
      const uint32_t b = a + static_cast<uint32_t>(cols);
      AddQuad(*m, a, a + 1, b, b + 1);
    }
  Finish(*m);
  m->colors.resize(m->positions.size());
  const Noise tint(seed + 1);
  for (size_t v = 0; v < m->positions.size(); ++v) {
    const Vec3 p = m->positions[v], n = m->normals[v];
    const ProfilePoint& pp = profile[v % cols];
    Color c;
    if (pp.gravel) {
      c = kGravel;
    } else {
      const float steep = 1 - n.y;
      const Color grass = Mix(kGrass, kDryGrass, 0.5f + 0.8f * tint.At(p.x / 45, p.z / 45));
      const Color rock = Mix(kRock, kDarkRock, 0.5f + 0.8f * tint.At(p.x / 13 + 50, p.z / 13));
      c = Mix(grass, rock, SmoothStep(0.22f, 0.36f, steep));
      c = Mix(c, kSnow, SmoothStep(170, 210, p.y) * (1 - SmoothStep(0.4f, 0.6f, steep)));
    }
    m->colors[v] = c;
  }
  return m;
}

}  // namespace

std::shared_ptr<Mesh> BuildMenuValleySide(float edge_x, float length, uint32_t seed) {
  const float shoulder = edge_x + TerrainProfile::kShoulderM;
  const std::vector<ProfilePoint> profile = {
      {edge_x, -0.04f, 0, true},   {shoulder, -0.1f, 0, true}, {shoulder + 3, -2.2f, 0},
      {shoulder + 8, -5.6f, 0.3f}, {shoulder + 16, -11, 1},    {shoulder + 28, -19, 2},
      {shoulder + 40, -25, 3},     {shoulder + 60, -29, 3},    {shoulder + 90, -30, 4},
      {shoulder + 130, -26, 6},    {shoulder + 180, -12, 14},  {shoulder + 240, 20, 30},
      {shoulder + 320, 70, 50},    {shoulder + 420, 130, 70},  {shoulder + 560, 190, 90}};
  auto m = Sweep(profile, length, 25, seed);
  // The parapet along the drop.
  Station a, b;
  a.right = b.right = Vec3::Right();
  a.half_width = b.half_width = edge_x;
  for (int i = 0; i < 25; ++i) {
    a.centre = {0, 0, -length / 2 + length * static_cast<float>(i) / 25};
    b.centre = {0, 0, -length / 2 + length * static_cast<float>(i + 1) / 25};
    AddParapet(*m, a, b, 1);
  }
  return m;
}

std::shared_ptr<Mesh> BuildMenuHillSide(float length, uint32_t seed) {
  const float s = -TerrainProfile::kShoulderM;
  const std::vector<ProfilePoint> profile = {
      {0, -0.04f, 0, true}, {s, -0.1f, 0, true},    {s - 0.6f, -0.5f, 0}, {s - 1.2f, -0.1f, 0},
      {s - 3, 2.6f, 0.3f},  {s - 5.5f, 6.5f, 0.8f}, {s - 8, 10, 1.5f},    {s - 14, 14, 3},
      {s - 25, 19, 4},      {s - 45, 28, 6},        {s - 80, 45, 10},     {s - 140, 80, 20},
      {s - 240, 140, 40},   {s - 400, 230, 60}};
  return Sweep(profile, length, 25, seed);
}

TerrainMeshes BuildTerrain(const std::vector<RoadPoint>& road, const TerrainOptions& options) {
  TerrainMeshes out;
  out.collision = std::make_shared<Mesh>();
  if (road.size() < 2) return out;
  const Ground ground(road, options);
  const std::vector<Station>& st = ground.stations();
  const size_t n = st.size();

  // The strips beside the road: kAcross vertices a side at every station. Both sides start on
  // the centre line, so the ground runs on under the whole road: a ray that slips in under an
  // edge, low over the shoulder, meets the ground there instead of nothing.
  Mesh strips;
  std::vector<float> road_y;  // per vertex: the road height it belongs to, for the snow line
  std::vector<uint8_t> gravel;
  for (const Station& s : st) {
    for (int side = 0; side < 2; ++side) {
      const float sign = side == 1 ? 1.0f : -1.0f;
      const float d0 = s.half_width + TerrainProfile::kShoulderM;
      const float shoulder = s.edge_y[side] - kBelowEdgeM - 0.06f;
      for (int k = 0; k < kAcross; ++k) {
        float o, y = 0;
        if (k == 0) {
          // The centre line, the same on both sides.
          o = 0;
          y = s.centre.y - kBelowEdgeM - (s.paved ? 0.06f : 0);
        } else if (k == 1) {
          o = s.half_width - kTuckM;
          y = s.paved ? shoulder : s.centre.y - kBelowEdgeM;
        } else if (k == 2) {
          o = d0;
          y = shoulder;
        } else {
          o = d0 + (s.reach[side] - d0) * std::pow(static_cast<float>(k - 2) / (kAcross - 3), 1.5f);
        }
        const Vec3 flat = s.centre + s.right * (sign * o);
        const Vec2 q{flat.x, flat.z};
        if (k > 2) {
          // The mountains and the slopes keep to every stretch of the road, not only this one.
          const Nearest near = ground.NearestTo(q);
          const float run = o - d0;
          y = Ground::Between(ground.Natural(q, std::min(o, near.distance)),
                              std::max(near.lowest, shoulder - TerrainProfile::kFillSlope * run),
                              std::min(near.highest, shoulder + TerrainProfile::kCutSlope * run));
        }
        strips.positions.push_back({flat.x, y, flat.z});
        strips.uvs.push_back({flat.x / 6, flat.z / 6});
        road_y.push_back(s.centre.y);
        gravel.push_back(k <= 2);
      }
    }
  }
  auto strip_index = [](size_t station, int side, int k) {
    return static_cast<uint32_t>((station * 2 + static_cast<size_t>(side)) * kAcross +
                                 static_cast<size_t>(k));
  };
  for (size_t i = 0; i + 1 < n; ++i)
    for (int side = 0; side < 2; ++side)
      for (int k = 0; k + 1 < kAcross; ++k)
        AddQuad(strips, strip_index(i, side, k), strip_index(i, side, k + 1),
                strip_index(i + 1, side, k), strip_index(i + 1, side, k + 1));
  Finish(strips);
  strips.colors.resize(strips.positions.size());
  for (size_t v = 0; v < strips.positions.size(); ++v)
    strips.colors[v] =
        GroundColour(ground, strips.positions[v], strips.normals[v], road_y[v], gravel[v] != 0);

  // The grid beyond the strips, with a hole where they lie.
  Vec3 lo = st.front().centre, hi = lo;
  for (const Station& s : st) {
    lo = {std::min(lo.x, s.centre.x), 0, std::min(lo.z, s.centre.z)};
    hi = {std::max(hi.x, s.centre.x), 0, std::max(hi.z, s.centre.z)};
  }
  const float cell = std::max(options.cell_m, 2.0f);
  const float x0 = lo.x - options.margin_m, z0 = lo.z - options.margin_m;
  const int nx = static_cast<int>(std::ceil((hi.x - lo.x + 2 * options.margin_m) / cell)) + 1;
  const int nz = static_cast<int>(std::ceil((hi.z - lo.z + 2 * options.margin_m) / cell)) + 1;
  const float diagonal = cell * 1.4143f;
  Mesh grid;
  std::vector<uint8_t> covered;
  std::vector<float> grid_road_y;
  grid.positions.reserve(static_cast<size_t>(nx) * nz);
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i) {
      const Vec2 q{x0 + cell * static_cast<float>(i), z0 + cell * static_cast<float>(j)};
      const Nearest near = ground.NearestTo(q);
      grid.positions.push_back({q.x, ground.Height(q, near), q.y});
      grid.uvs.push_back({q.x / 6, q.y / 6});
      grid_road_y.push_back(near.centre_y);
      // A cell goes where the strips cover every point of it: a diagonal in from their sides
      // and from their ends, and a little more, for the distance is taken from the sampled
      // centre line, which cuts the inside of a curve.
      covered.push_back(near.inside && near.from_end > diagonal &&
                        near.distance < near.reach - diagonal - kHoleMarginM);
    }
  auto grid_index = [nx](int i, int j) { return static_cast<uint32_t>(j * nx + i); };
  std::vector<std::vector<uint32_t>> tiles;
  const int tiles_x = (nx - 1 + kPieceCells - 1) / kPieceCells;
  const int tiles_z = (nz - 1 + kPieceCells - 1) / kPieceCells;
  tiles.resize(static_cast<size_t>(tiles_x * tiles_z));
  // Whether the cell with this corner is drawn: the strips cover it where it is not.
  auto present = [&](int i, int j) {
    return !(covered[grid_index(i, j)] || covered[grid_index(i + 1, j)] ||
             covered[grid_index(i, j + 1)] || covered[grid_index(i + 1, j + 1)]);
  };
  // The cell's two triangles, if it is drawn.
  auto add_cell = [&](std::vector<uint32_t>& into, int i, int j) {
    if (!present(i, j)) return;
    const uint32_t a = grid_index(i, j), b = grid_index(i + 1, j), c = grid_index(i, j + 1),
                   d = grid_index(i + 1, j + 1);
    into.insert(into.end(), {a, c, b, b, c, d});
  };
  for (int j = 0; j + 1 < nz; ++j)
    for (int i = 0; i + 1 < nx; ++i)
      add_cell(tiles[static_cast<size_t>((j / kPieceCells) * tiles_x + i / kPieceCells)], i, j);
  for (const auto& tile : tiles) grid.indices.insert(grid.indices.end(), tile.begin(), tile.end());
  Finish(grid);
  grid.colors.resize(grid.positions.size());
  for (size_t v = 0; v < grid.positions.size(); ++v)
    grid.colors[v] =
        GroundColour(ground, grid.positions[v], grid.normals[v], grid_road_y[v], false);

  out.collision->positions = strips.positions;
  out.collision->indices = strips.indices;
  out.collision->Append(Mesh{grid.positions, {}, {}, {}, grid.indices});

  // Where a parapet stands, on each side of the stretch from each station to the next: where the
  // ground beside the shoulder falls away steeply.
  std::vector<std::array<bool, 2>> parapet(n - 1, {false, false});
  for (size_t i = 0; i + 1 < n; ++i) {
    if (!st[i].paved || !st[i + 1].paved) continue;
    for (int side = 0; side < 2; ++side) {
      const Vec3 probe = strips.positions[strip_index(i, side, std::min(5, kAcross - 1))];
      const Vec3 probe2 = strips.positions[strip_index(i + 1, side, std::min(5, kAcross - 1))];
      parapet[i][static_cast<size_t>(side)] =
          std::max(probe.y - st[i].edge_y[side], probe2.y - st[i + 1].edge_y[side]) <= -1.5f;
    }
  }
  // Whether the far version may go straight from station a to station b: the stations between
  // lie close enough to the straight rows, below them under the road, and nothing changes on
  // the way.
  auto span_fits = [&](size_t a, size_t b) {
    for (size_t i = a; i < b; ++i)
      if (parapet[i] != parapet[a] || st[i + 1].paved != st[a].paved) return false;
    const float length = st[b].s - st[a].s;
    if (length <= 0) return false;
    for (size_t i = a + 1; i < b; ++i) {
      const float t = (st[i].s - st[a].s) / length;
      for (int side = 0; side < 2; ++side)
        for (int k = 0; k < kAcross; ++k) {
          const Vec3 p = strips.positions[strip_index(i, side, k)];
          const Vec3 from = strips.positions[strip_index(a, side, k)];
          const Vec3 line = from + (strips.positions[strip_index(b, side, k)] - from) * t;
          const float off = Vec3::Distance(line, p);
          if (k <= 2 ? off > kFarRoadToleranceM || line.y - p.y > kFarRiseM : off > kFarToleranceM)
            return false;
        }
    }
    return true;
  };

  // Drawn pieces: stretches of the strips with their parapets, and tiles of the grid.
  for (size_t first = 0; first + 1 < n; first += kPiecePoints) {
    const size_t last = std::min(n - 1, first + kPiecePoints);
    std::vector<uint32_t> triangles;
    for (size_t t = 0; t + 2 < strips.indices.size(); t += 3) {
      const size_t station =
          std::min({strips.indices[t], strips.indices[t + 1], strips.indices[t + 2]}) /
          (2 * kAcross);
      if (station >= first && station < last)
        triangles.insert(triangles.end(), strips.indices.begin() + static_cast<long>(t),
                         strips.indices.begin() + static_cast<long>(t + 3));
    }
    TerrainPiece piece{Subset(strips, triangles), nullptr, kFarStripsFromM};
    for (size_t i = first; i < last; ++i)
      for (int side = 0; side < 2; ++side)
        if (parapet[i][static_cast<size_t>(side)]) AddParapet(*piece.mesh, st[i], st[i + 1], side);
    // The far version: the same first and last stations, so it meets its neighbours whichever
    // version they are drawn in, and as few between as keep it close to this one.
    std::vector<std::pair<size_t, size_t>> spans;
    std::vector<uint32_t> far;
    for (size_t a = first; a < last;) {
      size_t b = a + 1;
      while (b < last && b + 1 - a <= kFarSpan && span_fits(a, b + 1)) ++b;
      for (int side = 0; side < 2; ++side)
        for (int k = 0; k + 1 < kAcross; ++k)
          AddQuad(far, strip_index(a, side, k), strip_index(a, side, k + 1),
                  strip_index(b, side, k), strip_index(b, side, k + 1));
      spans.emplace_back(a, b);
      a = b;
    }
    piece.far = Subset(strips, far);
    FaceUp(*piece.far);
    for (const auto& [a, b] : spans)
      for (int side = 0; side < 2; ++side)
        if (parapet[a][static_cast<size_t>(side)]) AddParapet(*piece.far, st[a], st[b], side);
    out.pieces.push_back(std::move(piece));
  }
  out.strip_pieces = out.pieces.size();
  for (int t = 0; t < tiles_x * tiles_z; ++t) {
    const auto& tile = tiles[static_cast<size_t>(t)];
    if (tile.empty()) continue;
    TerrainPiece piece{Subset(grid, tile), nullptr, kFarGridFromM};
    // The far version: cells twice the size wherever the four they join are all there. Where a
    // big cell meets a small one or the tile's border it keeps the vertex between, so it meets
    // its neighbours without a crack whichever version they are in.
    const int i0 = (t % tiles_x) * kPieceCells, j0 = (t / tiles_x) * kPieceCells;
    const int w = std::min(kPieceCells, nx - 1 - i0), h = std::min(kPieceCells, nz - 1 - j0);
    // A big cell goes where the four small ones are, with no hole in the grid within
    // kFarGridClearCells: the strips lie over the grid around the hole, and there the grid is kept
    // as it is, lest a low view slip in under a strip's edge between the two.
    auto whole = [&](int ci, int cj) {
      if (ci < 0 || cj < 0 || 2 * ci + 2 > w || 2 * cj + 2 > h) return false;
      const int i = i0 + 2 * ci, j = j0 + 2 * cj;
      for (int dj = -kFarGridClearCells; dj < 2 + kFarGridClearCells; ++dj)
        for (int di = -kFarGridClearCells; di < 2 + kFarGridClearCells; ++di) {
          const int ai = i + di, aj = j + dj;
          if (ai >= 0 && aj >= 0 && ai + 1 < nx && aj + 1 < nz && !present(ai, aj)) return false;
        }
      return true;
    };
    std::vector<uint32_t> far;
    // Around a big cell: its corners and the middles of its sides.
    constexpr std::array<std::pair<int, int>, 8> kRing{
        {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}};
    for (int cj = 0; 2 * cj < h; ++cj)
      for (int ci = 0; 2 * ci < w; ++ci) {
        const int i = i0 + 2 * ci, j = j0 + 2 * cj;
        const std::array<bool, 8> keep{true, !whole(ci, cj - 1), true, !whole(ci + 1, cj),
                                       true, !whole(ci, cj + 1), true, !whole(ci - 1, cj)};
        // A fan from a corner with no middle beside it, so no triangle of it is flat.
        int from = 0;
        while (from < 8 && (keep[static_cast<size_t>((from + 1) % 8)] ||
                            keep[static_cast<size_t>((from + 7) % 8)]))
          from += 2;
        if (!whole(ci, cj) || from == 8) {
          for (int dj = 0; dj < 2 && 2 * cj + dj < h; ++dj)
            for (int di = 0; di < 2 && 2 * ci + di < w; ++di) add_cell(far, i + di, j + dj);
          continue;
        }
        std::vector<uint32_t> around;
        for (int r = 0; r < 8; ++r) {
          const size_t at = static_cast<size_t>((from + r) % 8);
          if (keep[at]) around.push_back(grid_index(i + kRing[at].first, j + kRing[at].second));
        }
        for (size_t v = 1; v + 1 < around.size(); ++v)
          far.insert(far.end(), {around[0], around[v], around[v + 1]});
      }
    if (far.size() < tile.size()) {
      piece.far = Subset(grid, far);
      FaceUp(*piece.far);
    }
    out.pieces.push_back(std::move(piece));
  }
  return out;
}

}  // namespace scenes
