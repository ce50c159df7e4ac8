#pragma once
#include "game/Ports.h"

namespace tp {

// The analytics module's side of the game's analytics port: the registered
// analytics singleton, used only while there is one.
class AnalyticsGamePort : public trailpark::AnalyticsPort {
public:
    void logEvent(const std::string& name) override;
};

}  // namespace tp
