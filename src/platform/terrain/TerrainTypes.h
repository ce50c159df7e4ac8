#pragma once

namespace tp {

// Registers the terrain and course-placement component types.
void registerTerrainTypes();

}  // namespace tp
