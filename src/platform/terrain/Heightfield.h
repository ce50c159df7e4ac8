#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/terrain/TerrainRecipe.h"

namespace tp {

// Ground heights generated from a TerrainRecipe: noise over a base shape, a road
// carved flat across and with a bounded grade along, flat pads. The same recipe
// always gives the same heights. Positions are in the terrain's own frame:
// the grid is centred on x = z = 0.
class Heightfield {
public:
    struct RoadPoint {
        glm::vec3 position;  // on the centreline, at the road's height
        float distance;      // metres along the road from its first point
    };

    struct Prop {
        glm::vec3 position;  // on the ground
        float yawDegrees;
        float scale;
    };

    struct ScatterOptions {
        uint32_t seed = 1;
        int count = 100;
        float roadClearance = 3;  // metres kept free beyond the road's edge
        float minSpacing = 4;
        float maxSlopeDegrees = 30;
        float edgeMargin = 4;     // metres kept free along the terrain's border
        float minScale = 0.8f;
        float maxScale = 1.25f;
    };

    // `recipe` must pass validate(); the scene loader checks it first.
    static Heightfield generate(const TerrainRecipe& recipe);

    const TerrainRecipe& recipe() const { return recipe_; }
    int samples() const { return recipe_.samples; }
    float cellSize() const { return recipe_.cellSize; }
    float size() const { return recipe_.size(); }
    float minHeight() const { return minHeight_; }
    float maxHeight() const { return maxHeight_; }

    // Row by row along z, each row along x: heights()[iz * samples() + ix].
    const std::vector<float>& heights() const { return heights_; }
    float sample(int ix, int iz) const { return heights_[size_t(iz) * size_t(recipe_.samples) + size_t(ix)]; }
    glm::vec2 samplePosition(int ix, int iz) const { return {origin_ + float(ix) * recipe_.cellSize, origin_ + float(iz) * recipe_.cellSize}; }

    // Bilinear between samples; positions outside the grid read the border.
    float heightAt(float x, float z) const;
    glm::vec3 normalAt(float x, float z) const;

    bool hasRoad() const { return !road_.empty(); }
    float roadWidth() const { return recipe_.roadWidth; }
    float roadLength() const { return road_.empty() ? 0.0f : road_.back().distance; }
    // Horizontal distance to the road's centreline; infinity without a road.
    float roadDistance(float x, float z) const;
    // The centreline about every metre, at the road's height.
    const std::vector<RoadPoint>& roadCentreline() const { return road_; }
    // The centreline resampled every `spacing` metres, both ends included.
    std::vector<glm::vec3> roadPolyline(float spacing) const;

    std::optional<float> waterLevel() const { return recipe_.waterLevel; }

    // Places up to `count` props off the road, off the pads, above water, on
    // ground no steeper than the limit. Same options, same props.
    std::vector<Prop> scatterProps(const ScatterOptions& options) const;

private:
    explicit Heightfield(const TerrainRecipe& recipe);
    void buildNaturalGround();
    void buildRoad();
    void shapeRoadProfile(std::vector<float>& profile);
    void buildRoadChunks();
    void carveRoad();
    void flattenAreas();
    float naturalAt(float x, float z) const;
    // Bilinear in a grid of samples() by samples() values, clamped at the border.
    float bilinear(const std::vector<float>& grid, float x, float z) const;

    // Consecutive centreline segments with their bounds, so a distance query
    // skips most of a long road.
    struct RoadChunk {
        int first, last;  // segment indices, last exclusive
        glm::vec2 lo, hi;
    };

    TerrainRecipe recipe_;
    float origin_ = 0;
    std::vector<float> natural_;
    std::vector<float> heights_;
    std::vector<RoadPoint> road_;
    std::vector<RoadChunk> chunks_;
    std::vector<float> padHeights_;
    float minHeight_ = 0;
    float maxHeight_ = 0;
};

}  // namespace tp
