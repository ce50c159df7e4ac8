#pragma once

namespace tp {

// Registers the analytics components; the app calls it once at start-up.
void registerAnalyticsTypes();

}  // namespace tp
