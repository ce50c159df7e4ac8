#pragma once

namespace trailpark {

// Registers the front-end components; the app calls it once at start-up.
void registerFrontendTypes();

}  // namespace trailpark
