#pragma once

namespace trailpark {

// Registers the level's component types with the type registry.
void registerLevelTypes();

}  // namespace trailpark
