#pragma once

namespace trailpark {

// Registers the audio manager and its helpers with the type registry.
void registerProgressTypes();

}  // namespace trailpark
