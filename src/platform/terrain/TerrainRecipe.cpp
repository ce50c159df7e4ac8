/*
 * Tests a terrain description from top to bottom and returns the message for the first value out
 * of range, so a second problem shows up only once the first is gone. Floating-point values are
 * tested for being finite as well as for their range, because a NaN compares false with any bound
 * and would slip through a plain range test.
 */
#include "platform/terrain/TerrainRecipe.h"

#include <cmath>

namespace tp {

namespace {
bool finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

std::optional<std::string> TerrainRecipe::validate() const {
    // At least 3 samples a side means at least two cells; the default 257 makes 256 cells, 512 m
    // across at 2 m each.
    if (samples < 3 || samples > 4097) return "terrain samples must be 3 to 4097 per side";
    if (!std::isfinite(cellSize) || cellSize <= 0) return "terrain cellSize must be a positive number";
    if (!std::isfinite(heightScale) || heightScale < 0) return "terrain heightScale must be 0 or more";
    if (octaves < 0 || octaves > 12) return "terrain octaves must be 0 to 12";
    if (!std::isfinite(frequency) || frequency <= 0) return "terrain frequency must be a positive number";
    if (!std::isfinite(persistence) || persistence < 0 || persistence > 1) return "terrain persistence must be 0 to 1";
    if (!std::isfinite(lacunarity) || lacunarity < 1) return "terrain lacunarity must be 1 or more";
    for (auto& p : roadPoints)
        if (!finite(p)) return "road points must be numbers";
    if (!std::isfinite(roadWidth) || roadWidth <= 0) return "roadWidth must be a positive number";
    if (!std::isfinite(roadShoulder) || roadShoulder < 0) return "roadShoulder must be 0 or more";
    if (!std::isfinite(roadMaxGrade) || roadMaxGrade <= 0) return "roadMaxGrade must be a positive number";
    // An empty list skips this test, while 3 heights for 4 points are refused.
    if (!roadHeights.empty() && roadHeights.size() != roadPoints.size())
        return "roadHeights needs one height per road point";
    for (float h : roadHeights)
        if (!std::isfinite(h)) return "roadHeights must be numbers";
    // Presence is tested first, so a level of 0 counts as set and is checked too.
    if (waterLevel && !std::isfinite(*waterLevel)) return "waterLevel must be a number";
    for (auto& a : flattenAreas) {
        if (!finite(a.center) || !finite(a.halfSize) || a.halfSize.x <= 0 || a.halfSize.y <= 0)
            return "a flatten area needs a centre and a positive half size";
        if (!std::isfinite(a.yawDegrees) || !std::isfinite(a.blend) || a.blend < 0)
            return "a flatten area's yaw and blend must be numbers, blend 0 or more";
        if (a.height && !std::isfinite(*a.height)) return "a flatten area's height must be a number";
    }
    return std::nullopt;
}

}  // namespace tp
