/*
 * Adds the terrain component and three course-placement components to the shared type registry,
 * each under the string name it is registered by.
 */
#include "platform/terrain/TerrainTypes.h"

#include "platform/terrain/PropScatter.h"
#include "platform/terrain/RoadPlacement.h"
#include "platform/terrain/RoadTrail.h"
#include "platform/terrain/Terrain.h"

namespace tp {

void registerTerrainTypes() {
    auto& r = TypeRegistry::instance();
    r.add<Terrain>("Terrain");
    r.add<RoadPlacement>("RoadPlacement");
    r.add<RoadTrail>("RoadTrail");
    r.add<PropScatter>("PropScatter");
}

}  // namespace tp
