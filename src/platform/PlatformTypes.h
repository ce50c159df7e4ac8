#pragma once

namespace tp {

// Registers the engine's own component types (widgets, audio, media).
void registerPlatformTypes();

}  // namespace tp
