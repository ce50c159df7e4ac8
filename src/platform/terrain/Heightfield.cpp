/*
 * Builds a square grid of ground heights from a recipe, then cuts a smooth road and level pads
 * into it. The work runs as a chain over shared member grids: layered noise fills the untouched
 * ground, the road's course and height profile are derived from that ground, and carving and
 * flattening then change a second copy. Pad heights are settled while the road is shaped, so that
 * step has to come before the flattening even when there is no road. Afterwards the object answers
 * const queries for height, normal, road distance, road polyline and prop placement. The helpers
 * at the top supply noise, easing, distances, curve evaluation and a seeded random sequence.
 */
#include "platform/terrain/Heightfield.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <unordered_map>
#include "platform/Hash.h"

namespace tp {

// Height of the road's surface above the water where it crosses it.
constexpr float kRoadAboveWater = 1.2f;

namespace {

// Stands for "no distance found yet" in the nearest searches, so the first real distance replaces
// it.
constexpr float kInf = std::numeric_limits<float>::infinity();
// A target only: buildRoad() fits a whole number of steps to the length, so the real spacing
// differs slightly.
constexpr float kRoadStep = 1.0f;  // metres between centreline points

// The casts to unsigned make negative lattice coordinates and overflowing products wrap in a
// defined way, so cells left of the origin hash like the others.
uint32_t hash3(int32_t x, int32_t y, uint32_t seed) {
    return hash::mix32(seed * 0x9E3779B9u ^ uint32_t(x) * 0x85EBCA6Bu ^ uint32_t(y) * 0xC2B2AE35u);
}

// All eight have length of about 1.4142, so no direction weighs more than another. The count must
// match the `& 7u` mask that picks one.
const glm::vec2 kGradients[8] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1.4142f, 0}, {-1.4142f, 0}, {0, 1.4142f}, {0, -1.4142f}};

// Runs from 0 at t = 0 through 0.5 at 0.5 to 1 at 1. Its first and second derivatives are zero at
// both ends, so neighbouring noise cells join without a visible crease.
float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// One octave of gradient noise (roughly -1..1) over the whole grid, added into
// `out` with weight `amplitude`. Lattice gradients come from an integer hash,
// not a table, so every seed has its own field; they are hashed once per
// lattice point and the per-column and per-row fractions once per octave.
void addNoiseOctave(std::vector<float>& out, int n, float origin, float cell, float frequency, uint32_t seed, float amplitude) {
    // One sample's place along an axis. The grid is square with the same origin on both axes, so
    // one table serves columns and rows.
    struct Axis {
        int cell;
        float frac, fade;
    };
    std::vector<Axis> axis(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // With origin -50, cell 1 and frequency 0.1, sample 3 lands at -4.7: lattice cell -5,
        // fraction 0.3. Plain truncation would give cell -4 and a negative fraction.
        float x = (origin + float(i) * cell) * frequency;
        float fl = std::floor(x);
        axis[size_t(i)] = {int(fl), x - fl, fade(x - fl)};
    }
    // One more than the number of cells spanned, because the last cell also reads its far corner:
    // cells -5 to 4 need 4 + 5 + 2 = 11 lattice points.
    const int lo = axis.front().cell, width = axis.back().cell - lo + 2;
    std::vector<glm::vec2> lattice(size_t(width) * size_t(width));
    for (int j = 0; j < width; ++j)
        for (int i = 0; i < width; ++i) lattice[size_t(j) * size_t(width) + size_t(i)] = kGradients[hash3(lo + i, lo + j, seed) & 7u];
    for (int iz = 0; iz < n; ++iz) {
        const Axis& az = axis[size_t(iz)];
        const glm::vec2* row0 = &lattice[size_t(az.cell - lo) * size_t(width)];
        const glm::vec2* row1 = row0 + width;
        float* dst = &out[size_t(iz) * size_t(n)];
        for (int ix = 0; ix < n; ++ix) {
            const Axis& ax = axis[size_t(ix)];
            int c = ax.cell - lo;
            float dx = ax.frac, dy = az.frac;
            // Each corner gives the dot product of its gradient with the offset from that corner
            // to the sample, hence dx - 1 for the right-hand corners and dy - 1 for the next row.
            float n00 = row0[c].x * dx + row0[c].y * dy;
            float n10 = row0[c + 1].x * (dx - 1) + row0[c + 1].y * dy;
            float n01 = row1[c].x * dx + row1[c].y * (dy - 1);
            float n11 = row1[c + 1].x * (dx - 1) + row1[c + 1].y * (dy - 1);
            float a = n00 + ax.fade * (n10 - n00);
            float b = n01 + ax.fade * (n11 - n01);
            // Adds to what is there, so the caller must zero the grid before the first octave.
            dst[ix] += amplitude * 0.7f * (a + az.fade * (b - a));
        }
    }
}

// The clamp lets callers pass distances that fall outside the blend band. An input of 0.25 gives
// 0.0625 * 2.5, about 0.156.
float smoothstep01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Projects p onto the line and clamps to the segment's ends. For a = (0,0), b = (10,0), p = (13,4)
// the raw 1.3 becomes 1 and the distance is 5. A segment of zero length counts as the point a,
// which avoids dividing by zero.
float segmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b, float* along = nullptr) {
    glm::vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    if (along) *along = t;
    return glm::length(p - (a + ab * t));
}

// Zero inside the box. The result is never more than the distance to anything the box encloses,
// which roadDistance() relies on to skip chunks.
float boxDistance(glm::vec2 p, glm::vec2 lo, glm::vec2 hi) {
    glm::vec2 d = glm::max(glm::max(lo - p, p - hi), glm::vec2(0.0f));
    return glm::length(d);
}

// Centripetal Catmull-Rom: no cusps or loops when control points are unevenly spaced.
glm::vec2 catmullRom(const glm::vec2 p[4], float u) {
    // Knots are spaced by the square root of the distance between points. The small minimum keeps
    // them apart, so no divisor in lerp is zero even if two points coincide.
    float t[4] = {0, 0, 0, 0};
    for (int i = 1; i < 4; ++i) t[i] = t[i - 1] + std::max(std::sqrt(glm::length(p[i] - p[i - 1])), 1e-4f);
    // u covers only the stretch between the middle knots, so the curve starts at p[1] and ends at
    // p[2]; the outer points just shape it.
    float tt = t[1] + (t[2] - t[1]) * u;
    auto lerp = [&](int i, int j, glm::vec2 a, glm::vec2 b) { return (a * (t[j] - tt) + b * (tt - t[i])) / (t[j] - t[i]); };
    glm::vec2 a1 = lerp(0, 1, p[0], p[1]);
    glm::vec2 a2 = lerp(1, 2, p[1], p[2]);
    glm::vec2 a3 = lerp(2, 3, p[2], p[3]);
    glm::vec2 b1 = lerp(0, 2, a1, a2);
    glm::vec2 b2 = lerp(1, 3, a2, a3);
    return lerp(1, 2, b1, b2);
}

// Distance outside a turned rectangle (0 inside).
float areaDistance(const TerrainRecipe::FlattenArea& a, glm::vec2 p) {
    // Turns the offset into the rectangle's own frame, where taking absolute values folds the four
    // corners into one. Without yaw, half size (5,3) and offset (-8,7) leave (3,4) outside, a
    // distance of 5.
    float yaw = glm::radians(a.yawDegrees);
    float c = std::cos(yaw), s = std::sin(yaw);
    glm::vec2 d = p - a.center;
    glm::vec2 local(c * d.x - s * d.y, s * d.x + c * d.y);
    glm::vec2 out = glm::max(glm::abs(local) - a.halfSize, glm::vec2(0.0f));
    return glm::length(out);
}

// Prefix sums make the cost independent of the radius, and since they are complete before the
// first write, smoothing in place still averages the old values. Doubles limit the rounding error
// of subtracting long sums. With radius 3, item 1 averages only items 0 to 2.
void movingAverage(std::vector<float>& v, int radius) {
    if (radius <= 0 || v.size() < 3) return;
    std::vector<double> prefix(v.size() + 1, 0.0);
    for (size_t i = 0; i < v.size(); ++i) prefix[i + 1] = prefix[i] + v[i];
    auto n = int(v.size());
    for (int i = 0; i < n; ++i) {
        // Shrink the window symmetrically at the ends so they keep their height.
        int r = std::min({radius, i, n - 1 - i});
        v[size_t(i)] = float((prefix[size_t(i + r + 1)] - prefix[size_t(i - r)]) / double(2 * r + 1));
    }
}

struct SplitMix {
    uint64_t state;
    uint64_t next() {
        uint64_t z = hash::splitMix64(state);
        state += 0x9E3779B97F4A7C15ull;
        return z;
    }
    // The top 24 bits fit a float exactly, so the result is at least 0 and always below 1.
    float unit() { return float(next() >> 40) / float(1u << 24); }
};

}  // namespace

// One origin serves x and z. The height grids stay empty here, so the object can't be queried
// until generate() has filled them.
Heightfield::Heightfield(const TerrainRecipe& recipe) : recipe_(recipe), origin_(-recipe.size() * 0.5f) {}

// The order matters: the road reads the natural ground, carving needs the finished road heights,
// and pads go last so that they stay level where the road crosses them. The extremes are taken
// once nothing changes any more. With NDEBUG the assert disappears, so the caller's own check is
// the one that counts.
Heightfield Heightfield::generate(const TerrainRecipe& recipe) {
    assert(!recipe.validate() && "check TerrainRecipe::validate() before generating");
    Heightfield hf(recipe);
    hf.buildNaturalGround();
    hf.heights_ = hf.natural_;
    hf.buildRoad();
    hf.carveRoad();
    hf.flattenAreas();
    auto [lo, hi] = std::minmax_element(hf.heights_.begin(), hf.heights_.end());
    hf.minHeight_ = *lo;
    hf.maxHeight_ = *hi;
    return hf;
}

void Heightfield::buildNaturalGround() {
    const int n = recipe_.samples;
    const float half = recipe_.size() * 0.5f;
    std::vector<float> noise(size_t(n) * size_t(n), 0.0f);
    float ampSum = 0, amp = 1, f = recipe_.frequency;
    for (int o = 0; o < recipe_.octaves; ++o) {
        // Each octave gets its own seed, so the layers don't repeat the same lattice pattern at
        // different scales.
        addNoiseOctave(noise, n, origin_, recipe_.cellSize, f, recipe_.seed + uint32_t(o) * 1013u, amp);
        ampSum += amp;
        amp *= recipe_.persistence;
        f *= recipe_.lacunarity;
    }
    // Dividing by the summed amplitudes keeps the range steady whatever the octave count. Three
    // octaves at persistence 0.5 sum to 1.75, so hills weigh the noise by about 0.57 and the other
    // shapes by about 0.23.
    const float noiseWeight = (recipe_.base == TerrainRecipe::BaseShape::Hills ? 1.0f : 0.4f) / std::max(ampSum, 1e-6f);
    natural_.assign(noise.size(), 0.0f);
    for (int iz = 0; iz < n; ++iz) {
        for (int ix = 0; ix < n; ++ix) {
            size_t i = size_t(iz) * size_t(n) + size_t(ix);
            // Distance from the centre, with 1 at the middle of an edge and about 1.41 in the
            // corners.
            float r = glm::length(samplePosition(ix, iz)) / half;
            float base = 0;
            // The valley floor is flat up to r = 0.15 and climbs to full height at r = 1, passing
            // half at 0.575. The plateau is the reverse: full up to 0.5, zero from 0.95.
            if (recipe_.base == TerrainRecipe::BaseShape::Valley) base = smoothstep01((r - 0.15f) / 0.85f);
            if (recipe_.base == TerrainRecipe::BaseShape::Plateau) base = 1 - smoothstep01((r - 0.5f) / 0.45f);
            natural_[i] = recipe_.heightScale * (base + noiseWeight * noise[i]);
        }
    }
}

float Heightfield::bilinear(const std::vector<float>& grid, float x, float z) const {
    const int n = recipe_.samples;
    float gx = std::clamp((x - origin_) / recipe_.cellSize, 0.0f, float(n - 1));
    float gz = std::clamp((z - origin_) / recipe_.cellSize, 0.0f, float(n - 1));
    // Stops one short of the last sample so that ix + 1 exists. With n = 5, the far border gives
    // gx = 4, ix = 3 and fraction 1, which reads column 4 exactly.
    int ix = std::min(int(gx), n - 2), iz = std::min(int(gz), n - 2);
    float fx = gx - float(ix), fz = gz - float(iz);
    auto at = [&](int i, int j) { return grid[size_t(j) * size_t(n) + size_t(i)]; };
    float a = at(ix, iz) + fx * (at(ix + 1, iz) - at(ix, iz));
    float b = at(ix, iz + 1) + fx * (at(ix + 1, iz + 1) - at(ix, iz + 1));
    return a + fz * (b - a);
}

float Heightfield::naturalAt(float x, float z) const { return bilinear(natural_, x, z); }

void Heightfield::buildRoad() {
    padHeights_.clear();
    // One entry per area, in the same order, filled before the early return below because
    // flattenAreas() indexes it without a road too. Pads without a height of their own may get a
    // new one in shapeRoadProfile().
    for (auto& a : recipe_.flattenAreas) padHeights_.push_back(a.height ? *a.height : naturalAt(a.center.x, a.center.y));

    // Control points without repeats; a repeated point has no direction.
    std::vector<glm::vec2> pts;
    // Kept in step with pts: a skipped repeat drops its height as well, so the first of two
    // coinciding points decides.
    std::vector<float> ctrlHeights;
    for (size_t i = 0; i < recipe_.roadPoints.size(); ++i) {
        if (!pts.empty() && glm::length(recipe_.roadPoints[i] - pts.back()) < 1e-3f) continue;
        pts.push_back(recipe_.roadPoints[i]);
        if (!recipe_.roadHeights.empty()) ctrlHeights.push_back(recipe_.roadHeights[i]);
    }
    if (pts.size() < 2) return;

    // Dense curve, with the control parameter (segment + fraction) for heights.
    struct Dense {
        glm::vec2 p;
        float param;
    };
    std::vector<Dense> dense;
    const size_t last = pts.size() - 1;
    for (size_t i = 0; i < last; ++i) {
        // The ends lack an outer neighbour, so one is mirrored: points (0,0) and (4,0) give (-4,0)
        // before the start. With just two points both ends are mirrored.
        glm::vec2 q[4] = {i > 0 ? pts[i - 1] : 2.0f * pts[0] - pts[1], pts[i], pts[i + 1],
                          i + 2 <= last ? pts[i + 2] : 2.0f * pts[last] - pts[last - 1]};
        int m = std::max(4, int(std::ceil(glm::length(q[2] - q[1]) / 0.25f)));
        // Later segments start at 1, since their first point is the previous segment's last.
        for (int k = (i == 0 ? 0 : 1); k <= m; ++k) {
            float u = float(k) / float(m);
            dense.push_back({catmullRom(q, u), float(i) + u});
        }
    }

    // Even spacing by arc length.
    std::vector<float> arc(dense.size(), 0.0f);
    for (size_t i = 1; i < dense.size(); ++i) arc[i] = arc[i - 1] + glm::length(dense[i].p - dense[i - 1].p);
    float length = arc.back();
    // Rounding to whole steps puts the last point exactly on the curve's end: 10.4 m becomes 10
    // steps of 1.04 m.
    int count = std::max(1, int(std::round(length / kRoadStep)));
    std::vector<glm::vec2> centre;
    std::vector<float> params, dist;
    // Only moves forward, as s grows with k, so the walk is linear in the number of dense points.
    // It stops while j + 1 is still a valid index.
    size_t j = 0;
    for (int k = 0; k <= count; ++k) {
        float s = length * float(k) / float(count);
        while (j + 2 < dense.size() && arc[j + 1] < s) ++j;
        float seg = arc[j + 1] - arc[j];
        float t = seg > 0 ? std::clamp((s - arc[j]) / seg, 0.0f, 1.0f) : 0.0f;
        centre.push_back(glm::mix(dense[j].p, dense[j + 1].p, t));
        params.push_back(glm::mix(dense[j].param, dense[j + 1].param, t));
        dist.push_back(s);
    }

    std::vector<float> profile(centre.size());
    for (size_t k = 0; k < centre.size(); ++k) {
        if (ctrlHeights.empty()) {
            profile[k] = naturalAt(centre[k].x, centre[k].y);
        } else {
            // The cap handles the very end: with 4 heights the last parameter is 3, which becomes
            // segment 2 with u = 1 and so yields the last height. Easing u levels the road at each
            // control point.
            auto i = std::min(size_t(params[k]), ctrlHeights.size() - 2);
            float u = smoothstep01(params[k] - float(i));
            profile[k] = glm::mix(ctrlHeights[i], ctrlHeights[i + 1], u);
        }
    }
    // Positions go in with height 0 first, because shapeRoadProfile() needs x and z to find the
    // pads; the shaped heights follow.
    road_.clear();
    for (size_t k = 0; k < centre.size(); ++k) road_.push_back({glm::vec3(centre[k].x, 0, centre[k].y), dist[k]});
    shapeRoadProfile(profile);
    for (size_t k = 0; k < road_.size(); ++k) road_[k].position.y = profile[k];
    buildRoadChunks();
}

// Smooths the road's heights, holds it level through the pads it crosses and
// bounds its grade: forward and backward passes that clamp each step to the
// grade (pinned points stay), then a light smoothing that keeps the bound.
void Heightfield::shapeRoadProfile(std::vector<float>& profile) {
    // A profile taken from raw ground gets the wider window, up to 25 points against 13 for given
    // heights.
    movingAverage(profile, recipe_.roadHeights.empty() ? 12 : 6);
    // Where the course has water the road crosses it on a causeway. The grade
    // passes below only move a point towards a neighbour, so they keep the floor.
    if (recipe_.waterLevel)
        for (float& h : profile) h = std::max(h, *recipe_.waterLevel + kRoadAboveWater);
    std::vector<char> pinned(profile.size(), 0);
    for (size_t a = 0; a < recipe_.flattenAreas.size(); ++a) {
        const auto& area = recipe_.flattenAreas[a];
        // Among the points where the road's width touches the pad, takes the one closest to the
        // pad's centre.
        size_t nearest = 0;
        float best = kInf;
        for (size_t k = 0; k < road_.size(); ++k) {
            float d = areaDistance(area, glm::vec2(road_[k].position.x, road_[k].position.z));
            float c = glm::length(glm::vec2(road_[k].position.x, road_[k].position.z) - area.center);
            if (d <= recipe_.roadWidth * 0.5f && c < best) {
                best = c;
                nearest = k;
            }
        }
        if (best == kInf) continue;  // the road does not cross this pad
        // A pad without its own height adopts the road's, and flattenAreas() later levels the
        // ground to the same value.
        if (!area.height) padHeights_[a] = profile[nearest];
        // Pins the blend margin too, so the road is already at pad height where the ground starts
        // to blend. Where two areas cover a point, the later one wins.
        for (size_t k = 0; k < road_.size(); ++k) {
            if (areaDistance(area, glm::vec2(road_[k].position.x, road_[k].position.z)) <= area.blend) {
                profile[k] = padHeights_[a];
                pinned[k] = 1;
            }
        }
    }
    // Largest height change per step, kept 2% under the limit: a grade of 0.1 allows 0.098.
    const float rise = recipe_.roadMaxGrade * kRoadStep * 0.98f;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t k = 1; k < profile.size(); ++k)
            if (!pinned[k]) profile[k] = std::clamp(profile[k], profile[k - 1] - rise, profile[k - 1] + rise);
        // Testing before decrementing starts at the second-last point and ends after 0 without the
        // unsigned index wrapping.
        for (size_t k = profile.size() - 1; k-- > 0;)
            if (!pinned[k]) profile[k] = std::clamp(profile[k], profile[k + 1] - rise, profile[k + 1] + rise);
    }
    movingAverage(profile, 3);
}

// `last` is both one past the final segment and the index of that segment's end point, so the
// bounds loop includes it. Forty segments give 0-16, 16-32 and 32-40. The inverted infinite box
// takes on the first point's position.
void Heightfield::buildRoadChunks() {
    chunks_.clear();
    constexpr int kChunk = 16;
    const int segments = int(road_.size()) - 1;
    for (int first = 0; first < segments; first += kChunk) {
        RoadChunk c{first, std::min(first + kChunk, segments), glm::vec2(kInf), glm::vec2(-kInf)};
        for (int k = c.first; k <= c.last; ++k) {
            glm::vec2 p(road_[size_t(k)].position.x, road_[size_t(k)].position.z);
            c.lo = glm::min(c.lo, p);
            c.hi = glm::max(c.hi, p);
        }
        chunks_.push_back(c);
    }
}

// Finds the nearest segment for every sample first and blends afterwards. Blending per segment
// would pull a sample near several of them towards the road more than once.
void Heightfield::carveRoad() {
    if (road_.size() < 2) return;
    const int n = recipe_.samples;
    const float half = recipe_.roadWidth * 0.5f;
    const float reach = half + recipe_.roadShoulder;
    std::vector<float> best(heights_.size(), kInf), roadH(heights_.size(), 0.0f);
    for (size_t k = 0; k + 1 < road_.size(); ++k) {
        glm::vec2 a(road_[k].position.x, road_[k].position.z), b(road_[k + 1].position.x, road_[k + 1].position.z);
        // Grown by the full reach, so no sample the segment could affect is missed; the index
        // limits then cut it to the grid.
        glm::vec2 lo = glm::min(a, b) - reach, hi = glm::max(a, b) + reach;
        int x0 = std::max(0, int(std::floor((lo.x - origin_) / recipe_.cellSize)));
        int x1 = std::min(n - 1, int(std::ceil((hi.x - origin_) / recipe_.cellSize)));
        int z0 = std::max(0, int(std::floor((lo.y - origin_) / recipe_.cellSize)));
        int z1 = std::min(n - 1, int(std::ceil((hi.y - origin_) / recipe_.cellSize)));
        for (int iz = z0; iz <= z1; ++iz) {
            for (int ix = x0; ix <= x1; ++ix) {
                float t = 0;
                float d = segmentDistance(samplePosition(ix, iz), a, b, &t);
                size_t idx = size_t(iz) * size_t(n) + size_t(ix);
                if (d < best[idx]) {
                    best[idx] = d;
                    // The height comes from the closest point on the centreline, which makes the
                    // road level across its width.
                    roadH[idx] = glm::mix(road_[k].position.y, road_[k + 1].position.y, t);
                }
            }
        }
    }
    for (size_t i = 0; i < heights_.size(); ++i) {
        if (best[i] >= reach) continue;
        // With a road 6 wide and a shoulder of 4, samples up to 3 m away take the road's height,
        // one at 5 m lies halfway, and from 7 m the ground is untouched.
        float t = recipe_.roadShoulder > 0 ? smoothstep01((best[i] - half) / recipe_.roadShoulder) : (best[i] > half ? 1.0f : 0.0f);
        heights_[i] = glm::mix(roadH[i], heights_[i], t);
    }
}

void Heightfield::flattenAreas() {
    const int n = recipe_.samples;
    for (size_t a = 0; a < recipe_.flattenAreas.size(); ++a) {
        const auto& area = recipe_.flattenAreas[a];
        // Half the diagonal covers the rectangle at any yaw: half size (3,4) reaches 5, plus the
        // blend.
        float reach = glm::length(area.halfSize) + area.blend;
        int x0 = std::max(0, int(std::floor((area.center.x - reach - origin_) / recipe_.cellSize)));
        int x1 = std::min(n - 1, int(std::ceil((area.center.x + reach - origin_) / recipe_.cellSize)));
        int z0 = std::max(0, int(std::floor((area.center.y - reach - origin_) / recipe_.cellSize)));
        int z1 = std::min(n - 1, int(std::ceil((area.center.y + reach - origin_) / recipe_.cellSize)));
        for (int iz = z0; iz <= z1; ++iz) {
            for (int ix = x0; ix <= x1; ++ix) {
                float d = areaDistance(area, samplePosition(ix, iz));
                if (d > area.blend) continue;
                float t = area.blend > 0 ? smoothstep01(d / area.blend) : 0.0f;
                float& h = heights_[size_t(iz) * size_t(n) + size_t(ix)];
                // Blends into the current heights, including the road and earlier areas, so where
                // areas overlap their order matters.
                h = glm::mix(padHeights_[a], h, t);
            }
        }
    }
}

float Heightfield::heightAt(float x, float z) const { return bilinear(heights_, x, z); }

// Central differences one cell either way. A slope of 0.1 along x gives (-0.1, 1, 0) before
// normalising; the y part is the cosine of the slope angle, which scatterProps() compares.
glm::vec3 Heightfield::normalAt(float x, float z) const {
    float e = recipe_.cellSize;
    float dx = (heightAt(x + e, z) - heightAt(x - e, z)) / (2 * e);
    float dz = (heightAt(x, z + e) - heightAt(x, z - e)) / (2 * e);
    return glm::normalize(glm::vec3(-dx, 1, -dz));
}

float Heightfield::roadDistance(float x, float z) const {
    if (road_.size() < 2) return kInf;
    glm::vec2 p(x, z);
    float best = kInf;
    // Nearest chunk first, so the bound prunes the rest early.
    size_t start = 0;
    float startDist = kInf;
    for (size_t c = 0; c < chunks_.size(); ++c) {
        float d = boxDistance(p, chunks_[c].lo, chunks_[c].hi);
        if (d < startDist) {
            startDist = d;
            start = c;
        }
    }
    auto scan = [&](const RoadChunk& c) {
        for (int k = c.first; k < c.last; ++k) {
            glm::vec2 a(road_[size_t(k)].position.x, road_[size_t(k)].position.z);
            glm::vec2 b(road_[size_t(k) + 1].position.x, road_[size_t(k) + 1].position.z);
            best = std::min(best, segmentDistance(p, a, b));
        }
    };
    // There is always a chunk here, since a road has at least two points. A box that is no nearer
    // than the best distance can't hold a closer segment, so skipping it below loses nothing.
    scan(chunks_[start]);
    for (size_t c = 0; c < chunks_.size(); ++c)
        if (c != start && boxDistance(p, chunks_[c].lo, chunks_[c].hi) < best) scan(chunks_[c]);
    return best;
}

std::vector<glm::vec3> Heightfield::roadPolyline(float spacing) const {
    std::vector<glm::vec3> out;
    // Written as a negation so that a NaN spacing is turned away along with zero and negative
    // ones.
    if (road_.size() < 2 || !(spacing > 0)) return out;
    float length = roadLength();
    // The spacing is adjusted to reach both ends: 100 m at 30 gives 3 steps of about 33.3 m.
    int count = std::max(1, int(std::round(length / spacing)));
    size_t j = 0;
    for (int k = 0; k <= count; ++k) {
        float s = length * float(k) / float(count);
        while (j + 2 < road_.size() && road_[j + 1].distance < s) ++j;
        float seg = road_[j + 1].distance - road_[j].distance;
        float t = seg > 0 ? std::clamp((s - road_[j].distance) / seg, 0.0f, 1.0f) : 0.0f;
        out.push_back(glm::mix(road_[j].position, road_[j + 1].position, t));
    }
    return out;
}

// Draws random spots and keeps those that pass every test, with at most 30 tries per wanted prop.
// Crowded or steep terrain can therefore return fewer than asked.
std::vector<Heightfield::Prop> Heightfield::scatterProps(const ScatterOptions& o) const {
    std::vector<Prop> props;
    if (o.count <= 0) return props;
    // Both seeds take part, so the same options scatter differently on a terrain with another
    // seed.
    SplitMix rng{uint64_t(o.seed) * 0x2545F4914F6CDD1Dull ^ uint64_t(recipe_.seed)};
    const float half = size() * 0.5f - o.edgeMargin;
    if (half <= 0) return props;
    // Measured from the centreline: width 6, shoulder 4 and clearance 3 keep 3 + 2 + 3 = 8 m free.
    const float roadKeep = recipe_.roadWidth * 0.5f + recipe_.roadShoulder * 0.5f + o.roadClearance;
    const float minUp = std::cos(glm::radians(o.maxSlopeDegrees));
    // A cell no smaller than the spacing means any prop that is too close lies in the 3 by 3 block
    // around the spot. The minimum keeps the division valid for a spacing of 0.
    const float cell = std::max(o.minSpacing, 0.5f);
    std::unordered_map<int64_t, std::vector<glm::vec2>> grid;
    // The unsigned cast stops a negative gz from spreading its sign bits over the half that holds
    // gx.
    auto key = [](int gx, int gz) { return (int64_t(gx) << 32) ^ int64_t(uint32_t(gz)); };
    const int attempts = o.count * 30;
    for (int i = 0; i < attempts && int(props.size()) < o.count; ++i) {
        glm::vec2 p((rng.unit() * 2 - 1) * half, (rng.unit() * 2 - 1) * half);
        // Yaw and scale are drawn before any test, so each attempt uses the same number of draws
        // whether or not it is rejected.
        float yaw = rng.unit() * 360.0f;
        float scale = glm::mix(o.minScale, o.maxScale, rng.unit());
        bool onPad = false;
        for (auto& a : recipe_.flattenAreas) onPad = onPad || areaDistance(a, p) < o.roadClearance;
        if (onPad) continue;
        float h = heightAt(p.x, p.y);
        if (recipe_.waterLevel && h <= *recipe_.waterLevel + 0.2f) continue;
        if (normalAt(p.x, p.y).y < minUp) continue;
        // Rounds down so that cells keep one size across zero: with cell 4, x = -1 falls in cell
        // -1, not in cell 0.
        int gx = int(std::floor(p.x / cell)), gz = int(std::floor(p.y / cell));
        bool crowded = false;
        for (int dz = -1; dz <= 1 && !crowded; ++dz)
            for (int dx = -1; dx <= 1 && !crowded; ++dx) {
                auto it = grid.find(key(gx + dx, gz + dz));
                if (it == grid.end()) continue;
                for (auto& q : it->second) crowded = crowded || glm::length(q - p) < o.minSpacing;
            }
        if (crowded) continue;
        if (roadDistance(p.x, p.y) < roadKeep) continue;
        // Only accepted spots are recorded, so rejected ones don't block their surroundings.
        grid[key(gx, gz)].push_back(p);
        props.push_back({glm::vec3(p.x, h, p.y), yaw, scale});
    }
    return props;
}

}  // namespace tp
