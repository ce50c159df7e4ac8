#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace tp {

// Compact description of a course's ground: noise, a base shape, a road carved
// into it and flat pads. The scene loader fills it from JSON; Heightfield turns
// it into heights. Coordinates are the terrain's own: x and z in metres with
// the grid centred on (0, 0), y up.
struct TerrainRecipe {
    enum class BaseShape { Hills, Valley, Plateau };

    // A flat rectangle (start pad, parking pad). Without a height it sits at
    // the road's height when the road runs through it, else at the ground's.
    struct FlattenArea {
        glm::vec2 center{0.0f};
        glm::vec2 halfSize{6.0f};
        float yawDegrees = 0;  // turns the rectangle about y
        float blend = 8;       // metres over which it meets the ground around it
        std::optional<float> height;
    };

    uint32_t seed = 1;
    int samples = 257;      // per side
    float cellSize = 2;     // metres between samples
    float heightScale = 24; // metres of relief

    int octaves = 5;
    float frequency = 0.006f;  // cycles per metre of the first octave
    float persistence = 0.5f;  // amplitude kept per octave
    float lacunarity = 2;      // frequency gained per octave
    BaseShape base = BaseShape::Hills;

    // Control points of the road's centreline; the road is a smooth curve
    // through them. Fewer than two points: no road.
    std::vector<glm::vec2> roadPoints;
    float roadWidth = 8;
    float roadShoulder = 8;   // metres over which the road blends into the ground
    float roadMaxGrade = 0.12f;  // rise per metre along the road
    // Heights of the road at its control points; empty follows the ground.
    std::vector<float> roadHeights;

    std::optional<float> waterLevel;
    std::vector<FlattenArea> flattenAreas;

    // The first problem found, worded for a load error; nothing when usable.
    std::optional<std::string> validate() const;

    float size() const { return float(samples - 1) * cellSize; }
};

}  // namespace tp
