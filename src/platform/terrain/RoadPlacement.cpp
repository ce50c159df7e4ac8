/*
 * Moves its object to a spot given as distance along the road and offset from it, using the
 * scene's terrain for position, ground height and direction. Without a road it warns and leaves
 * the object where it was.
 */
#include "platform/terrain/RoadPlacement.h"

#include <cmath>

#include "platform/Object.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/terrain/Terrain.h"

namespace tp {

void RoadPlacement::place() {
    Terrain* terrain = Terrain::find(runtime());
    if (!terrain || !terrain->heightfield().hasRoad()) {
        Log::warning("RoadPlacement on " + object().path() + ": the scene has no terrain with a road");
        return;
    }
    Vec3 p = terrain->roadPoint(distance, lateral);
    // Replaces the road point's height with the ground's, so height counts from the ground even on
    // the centreline.
    p.y = terrain->heightAt(p.x, p.z) + height;
    object().transform().setPosition(p);
    if (faceAlongRoad) {
        Vec3 d = terrain->roadDirection(distance);
        // Taking x before z makes heading 0 face +z and 90 face +x.
        float heading = glm::degrees(std::atan2(d.x, d.z));
        object().transform().setRotation(eulerDegrees(0, heading + yaw, 0));
    }
}

void RoadPlacement::describe(TypeBuilder<RoadPlacement>& t) {
    t.field("distance", &RoadPlacement::distance)
        .field("lateral", &RoadPlacement::lateral)
        .field("height", &RoadPlacement::height)
        .field("yaw", &RoadPlacement::yaw)
        .field("faceAlongRoad", &RoadPlacement::faceAlongRoad);
}

}  // namespace tp
