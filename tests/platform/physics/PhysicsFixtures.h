#pragma once
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/BodyDef.h"
#include "platform/terrain/Heightfield.h"

namespace tp::testing {

// Ground as a heightfield `n` by `n` samples `cell` metres apart, rising
// along +z at `slopeDegrees`, with y = 0 under the origin.
inline BodyDef slopeGround(float slopeDegrees = 0, int n = 65, float cell = 4) {
    BodyDef g;
    g.shape.type = ShapeType::Heightfield;
    g.shape.samplesX = g.shape.samplesZ = n;
    g.shape.cellSize = cell;
    const float rise = std::tan(glm::radians(slopeDegrees)) * cell;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) g.shape.heights.push_back(float(j - (n - 1) / 2) * rise);
    g.friction = 0.9f;
    g.tag = "Ground";
    return g;
}

inline BodyDef groundFrom(const Heightfield& hf) {
    BodyDef g;
    g.shape.type = ShapeType::Heightfield;
    g.shape.samplesX = g.shape.samplesZ = hf.samples();
    g.shape.cellSize = hf.cellSize();
    g.shape.heights = hf.heights();
    g.friction = 0.9f;
    g.tag = "Ground";
    return g;
}

inline glm::quat yawDegrees(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// Flat-ish ground with a road of about 240 m: north, a bend to the
// north-east, a bend back north, ending some 200 m from its start.
inline TerrainRecipe twoBendCourse(uint32_t seed = 11) {
    TerrainRecipe s;
    s.seed = seed;
    s.samples = 129;
    s.cellSize = 2;
    s.heightScale = 6;
    s.roadPoints = {{-50, -100}, {-50, -40}, {0, -10}, {50, 20}, {50, 90}};
    TerrainRecipe::FlattenArea start, park;
    start.center = {-50, -100};
    park.center = {50, 90};
    park.halfSize = {5, 7};
    s.flattenAreas = {start, park};
    return s;
}

inline BodyDef box(glm::vec3 half, glm::vec3 position, float mass = 0) {
    BodyDef b;
    b.shape = ShapeDef::box(half);
    b.position = position;
    b.mass = mass;
    return b;
}

inline BodyDef triggerBox(glm::vec3 half, glm::vec3 position, uint64_t user = 0) {
    BodyDef b = box(half, position);
    b.trigger = true;
    b.userValue = user;
    return b;
}

}  // namespace tp::testing
