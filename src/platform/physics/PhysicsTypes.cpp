/*
 * Puts the physics and vehicle component classes into the shared type registry under fixed names,
 * after having the terrain types registered by their own function.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/TypeRegistry.h"
#include "platform/physics/Autopilot.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Body.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/VehicleCamera.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/VehicleFeedback.h"
#include "platform/terrain/TerrainTypes.h"

namespace tp {

void registerPhysicsTypes() {
    registerTerrainTypes();
    auto& r = TypeRegistry::instance();
    // The registry is given the name as a plain string, so renaming a class in C++ does not change
    // the name it is registered under.
    r.add<Body>("Body");
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<MeshCollider>("MeshCollider");
    r.add<VehicleController>("VehicleController");
    r.add<VehicleFeedback>("VehicleFeedback");
    r.add<VehicleCamera>("VehicleCamera");
    r.add<Autopilot>("Autopilot");
}

}  // namespace tp
