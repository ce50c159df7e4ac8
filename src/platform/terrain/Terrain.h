#pragma once
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"
#include "platform/terrain/Heightfield.h"

namespace tp {

enum class TerrainBase { Hills, Valley, Plateau };
template <>
struct EnumNames<TerrainBase> {
    static constexpr const char* names[] = {"Hills", "Valley", "Plateau"};
};

struct TerrainPad {
    Vec2 center{0.0f};
    Vec2 halfSize{6.0f};
    float yawDegrees = 0;
    float blend = 8;
    static constexpr const char* kTypeName = "TerrainPad";
    static void describe(TypeBuilder<TerrainPad>& t) {
        t.field("center", &TerrainPad::center)
            .field("halfSize", &TerrainPad::halfSize)
            .field("yawDegrees", &TerrainPad::yawDegrees)
            .field("blend", &TerrainPad::blend);
    }
};

// A course's ground, generated from compact data: noise, a base shape, a road
// carved through control points, flat pads, a water level, and the look the
// client paints it with. The terrain's frame is its object's position (no
// rotation): x and z centred on it.
class Terrain : public Component {
public:
    int seed = 1;
    int samples = 257;
    float cellSize = 2;
    float heightScale = 24;
    int octaves = 5;
    float frequency = 0.006f;
    float persistence = 0.5f;
    float lacunarity = 2;
    TerrainBase base = TerrainBase::Hills;
    std::vector<Vec2> roadPoints;
    std::vector<float> roadHeights;
    float roadWidth = 8;
    float roadShoulder = 8;
    float roadMaxGrade = 0.12f;
    bool hasWater = false;
    float waterLevel = 0;
    std::vector<TerrainPad> pads;

    // The look: ground by height and slope, the road, snow above a height.
    Color grassColor{0.33f, 0.55f, 0.24f, 1};
    Color rockColor{0.47f, 0.42f, 0.36f, 1};
    Color roadColor{0.55f, 0.45f, 0.32f, 1};
    Color waterColor{0.18f, 0.42f, 0.62f, 0.85f};
    float snowLine = 1e9f;
    std::string theme = "meadow";

    // Generated on first use; the same data always gives the same ground.
    const Heightfield& heightfield() const;
    TerrainRecipe recipe() const;

    // World-space queries.
    float heightAt(float x, float z) const;
    Vec3 normalAt(float x, float z) const;
    float roadLength() const { return heightfield().roadLength(); }
    // Where the road is `distance` metres from its start (negative: from its
    // end), moved `lateral` metres to the right; and the road's direction there.
    Vec3 roadPoint(float distance, float lateral = 0) const;
    Vec3 roadDirection(float distance) const;

    // The first live terrain in the scene, or none.
    static Terrain* find(Runtime& rt);

    std::optional<std::string> validate() const override;
    static void describe(TypeBuilder<Terrain>& t);

private:
    mutable std::shared_ptr<const Heightfield> field_;
};

}  // namespace tp
