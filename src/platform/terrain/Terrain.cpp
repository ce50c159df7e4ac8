/*
 * Builds the ground from the component's fields and answers queries about it in world space. The
 * fields are copied into a recipe, the recipe is generated into a heightfield on first use, and
 * the height, normal and road queries all read that one cached field. The heightfield works in the
 * terrain's own frame, so queries subtract the object's position on the way in and add it back to
 * the points and heights they return.
 */
#include "platform/terrain/Terrain.h"

#include <algorithm>
#include <cmath>

#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/World.h"

namespace tp {

TerrainRecipe Terrain::recipe() const {
    TerrainRecipe s;
    s.seed = uint32_t(seed);
    s.samples = samples;
    s.cellSize = cellSize;
    s.heightScale = heightScale;
    s.octaves = octaves;
    s.frequency = frequency;
    s.persistence = persistence;
    s.lacunarity = lacunarity;
    // Hills and Valley are matched by name and the remaining value, Plateau, is the fallback, so a
    // new base shape needs its own case here.
    s.base = base == TerrainBase::Hills    ? TerrainRecipe::BaseShape::Hills
             : base == TerrainBase::Valley ? TerrainRecipe::BaseShape::Valley
                                           : TerrainRecipe::BaseShape::Plateau;
    s.roadPoints = roadPoints;
    s.roadHeights = roadHeights;
    s.roadWidth = roadWidth;
    s.roadShoulder = roadShoulder;
    s.roadMaxGrade = roadMaxGrade;
    // An unset level means no water, which keeps a dry course distinct from one with water at
    // height 0.
    if (hasWater) s.waterLevel = waterLevel;
    // The area's height stays unset, which leaves the pad at the height of the road or the ground.
    for (auto& p : pads) {
        TerrainRecipe::FlattenArea a;
        a.center = p.center;
        a.halfSize = p.halfSize;
        a.yawDegrees = p.yawDegrees;
        a.blend = p.blend;
        s.flattenAreas.push_back(a);
    }
    return s;
}

std::optional<std::string> Terrain::validate() const { return recipe().validate(); }

const Heightfield& Terrain::heightfield() const {
    // Once built, the field is kept, so changes made to the component's data after the first query
    // do not reach the ground.
    if (!field_) field_ = std::make_shared<const Heightfield>(Heightfield::generate(recipe()));
    return *field_;
}

float Terrain::heightAt(float x, float z) const {
    Vec3 o = object().transform().position();
    return o.y + heightfield().heightAt(x - o.x, z - o.z);
}

Vec3 Terrain::normalAt(float x, float z) const {
    Vec3 o = object().transform().position();
    // The frame is moved but not turned, so the normal needs no conversion back.
    return heightfield().normalAt(x - o.x, z - o.z);
}

namespace {
// Index of the centreline point at or before `d`, and the fraction to the next.
std::pair<size_t, float> locate(const std::vector<Heightfield::RoadPoint>& road, float d) {
    // Guards the size() - 2 below, which would wrap around for a shorter road.
    if (road.size() < 2) return {0, 0};
    // Finds the first point beyond d and steps back one. With points at 0, 10 and 25, d = 12 gives
    // index 1 and fraction 2/15; d = 25 would give the last point, so the index is pulled back to
    // 1 and the fraction becomes 1.
    auto it = std::upper_bound(road.begin(), road.end(), d, [](float v, const auto& p) { return v < p.distance; });
    size_t i = it == road.begin() ? 0 : size_t(it - road.begin()) - 1;
    i = std::min(i, road.size() - 2);
    float span = road[i + 1].distance - road[i].distance;
    // Two points at the same distance give a zero span, and the fraction is then 0.
    float f = span > 0 ? std::clamp((d - road[i].distance) / span, 0.0f, 1.0f) : 0.0f;
    return {i, f};
}
}  // namespace

Vec3 Terrain::roadDirection(float distance) const {
    const auto& road = heightfield().roadCentreline();
    if (road.size() < 2) return Vec3(0, 0, 1);
    if (distance < 0) distance += roadLength();
    size_t i = locate(road, distance).first;
    // The direction is that of the whole segment, flattened, so it changes in steps at the
    // centreline points.
    Vec3 d = road[i + 1].position - road[i].position;
    d.y = 0;
    return glm::length(d) > 1e-5f ? glm::normalize(d) : Vec3(0, 0, 1);
}

Vec3 Terrain::roadPoint(float distance, float lateral) const {
    const auto& road = heightfield().roadCentreline();
    Vec3 o = object().transform().position();
    if (road.empty()) return o;
    // Negative distances are converted before the clamp, which would otherwise turn them into 0:
    // on a 500 m road, -30 becomes 470.
    if (distance < 0) distance += roadLength();
    distance = std::clamp(distance, 0.0f, roadLength());
    auto [i, f] = locate(road, distance);
    Vec3 p = road.size() < 2 ? road[0].position : glm::mix(road[i].position, road[i + 1].position, f);
    Vec3 dir = roadDirection(distance);
    // A quarter turn in the ground plane: facing +z, right is +x.
    Vec3 right(dir.z, 0, -dir.x);
    p += right * lateral;
    p += o;
    // Off the centreline the road's height no longer holds, so the ground is sampled. This comes
    // after adding the origin because heightAt expects world coordinates.
    if (lateral != 0) p.y = heightAt(p.x, p.z);
    return p;
}

Terrain* Terrain::find(Runtime& rt) { return rt.world().findFirst<Terrain>(true); }

void Terrain::describe(TypeBuilder<Terrain>& t) {
    t.field("seed", &Terrain::seed)
        .field("samples", &Terrain::samples)
        .field("cellSize", &Terrain::cellSize)
        .field("heightScale", &Terrain::heightScale)
        .field("octaves", &Terrain::octaves)
        .field("frequency", &Terrain::frequency)
        .field("persistence", &Terrain::persistence)
        .field("lacunarity", &Terrain::lacunarity)
        .field("base", &Terrain::base)
        .field("roadPoints", &Terrain::roadPoints)
        .field("roadHeights", &Terrain::roadHeights)
        .field("roadWidth", &Terrain::roadWidth)
        .field("roadShoulder", &Terrain::roadShoulder)
        .field("roadMaxGrade", &Terrain::roadMaxGrade)
        .field("hasWater", &Terrain::hasWater)
        .field("waterLevel", &Terrain::waterLevel)
        .field("pads", &Terrain::pads)
        .field("grassColor", &Terrain::grassColor)
        .field("rockColor", &Terrain::rockColor)
        .field("roadColor", &Terrain::roadColor)
        .field("waterColor", &Terrain::waterColor)
        .field("snowLine", &Terrain::snowLine)
        .field("theme", &Terrain::theme);
}

}  // namespace tp
