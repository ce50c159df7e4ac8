#pragma once

namespace tp {

// Registers the advertising components and records with the type registry.
void registerAdsTypes();

}  // namespace tp
