#pragma once

namespace tp {

// Registers the physics and vehicle component types.
void registerPhysicsTypes();

}  // namespace tp
