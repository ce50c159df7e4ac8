#pragma once

namespace trailpark {

// Registers the presentation effects' component types with the type registry.
void registerEffectsTypes();

}  // namespace trailpark
