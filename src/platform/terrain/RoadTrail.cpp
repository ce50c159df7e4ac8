/*
 * Lines up copies of a prefab at regular steps along the terrain's road. onCreate turns both ends
 * into distances from the road's start and walks between them, asking the terrain for each point,
 * ground height and direction. The walk ends only if spacing is positive, which validate requires.
 */
#include "platform/terrain/RoadTrail.h"

#include <cmath>

#include "platform/Object.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/World.h"
#include "platform/terrain/Terrain.h"

namespace tp {

void RoadTrail::onCreate() {
    Terrain* terrain = Terrain::find(runtime());
    Object* tmpl = prefab.get();
    if (!terrain || !terrain->heightfield().hasRoad() || !tmpl) {
        Log::warning("RoadTrail on " + object().path() + ": needs a terrain with a road and a prefab");
        return;
    }
    float length = terrain->roadLength();
    // On a 500 m road, 20 to -20 becomes 20 to 480, and 15 m steps give 31 copies, the last at
    // 470.
    float a = from < 0 ? length + from : from;
    float b = to < 0 ? length + to : to;
    int i = 0;
    // The margin keeps the copy at b when the summed steps overshoot it slightly by rounding.
    for (float d = a; d <= b + 1e-3f; d += spacing, ++i) {
        // The sine advances 0.9 radians per copy, so the weave repeats about every seven copies.
        float side = lateral + (weave != 0 ? weave * std::sin(float(i) * 0.9f) : 0.0f);
        Vec3 p = terrain->roadPoint(d, side);
        p.y = terrain->heightAt(p.x, p.z) + height;
        Vec3 dir = terrain->roadDirection(d);
        // Yaw is measured from +z towards +x: a road running along +x gives 90 degrees.
        Quat q = eulerDegrees(0, glm::degrees(std::atan2(dir.x, dir.z)), 0);
        if (Object* copy = runtime().world().spawn(*tmpl, p, q, &object())) {
            copy->name = tmpl->name + " " + std::to_string(i + 1);
            copy->transform().setPosition(p);
            copy->transform().setRotation(q);
            ++spawned;
        }
    }
}

std::optional<std::string> RoadTrail::validate() const {
    if (!std::isfinite(spacing) || spacing < 1) return "spacing must be at least 1 metre";
    if (!prefab) return "a trail needs a prefab";
    return std::nullopt;
}

void RoadTrail::describe(TypeBuilder<RoadTrail>& t) {
    t.field("prefab", &RoadTrail::prefab)
        .field("from", &RoadTrail::from)
        .field("to", &RoadTrail::to)
        .field("spacing", &RoadTrail::spacing)
        .field("lateral", &RoadTrail::lateral)
        .field("weave", &RoadTrail::weave)
        .field("height", &RoadTrail::height)
        .state("spawned", &RoadTrail::spawned);
}

}  // namespace tp
