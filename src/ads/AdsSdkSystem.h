#pragma once
#include <cstdint>

#include "platform/EngineSystem.h"
#include "sdk/ads/AdsSdk.h"

namespace tp {

class Runtime;

// The simulated ads SDK as an engine system: pumped at the start of every
// frame with the real time and the device's network (also while frames
// are held), it holds the game's frames while a full-screen ad is on screen
// and hands the app its pause and resume notifications around that ad.
// Makes its SDK the current one for as long as it lives.
class AdsSdkSystem : public EngineSystem {
public:
    // The test unit ids of the settings file are the network's test ids.
    AdsSdkSystem(Runtime& runtime, uint32_t seed);
    ~AdsSdkSystem() override;
    AdsSdkSystem(const AdsSdkSystem&) = delete;
    AdsSdkSystem& operator=(const AdsSdkSystem&) = delete;

    ads::AdsSdk& sdk() { return sdk_; }
    const ads::AdsSdk& sdk() const { return sdk_; }

    void pumpEvents(Runtime& runtime) override;
    bool holdsFrames() const override { return sdk_.isFullScreenShowing(); }

private:
    ads::AdsSdk sdk_;
};

}  // namespace tp
