#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "sdk/ads/AdFormat.h"
#include "sdk/ads/AdNetworkSettings.h"
#include "sdk/ads/AdTypes.h"

namespace tp::ads {

// The simulated ad network: decides, from its settings and a seeded
// generator, whether a load fills, and says how long loads take and how
// shows go. Nothing here reads the time of day, so a seed gives the same
// run every time.
class SimulatedAdNetwork {
public:
    struct Adapter {
        std::string name;
        bool ready = true;
    };

    explicit SimulatedAdNetwork(uint32_t seed = 1);

    AdNetworkSettings settings;

    void setSeed(uint32_t seed);
    uint32_t seed() const { return seed_; }

    // One draw per load request, so the sequence of outcomes for a seed
    // depends only on the order of requests. Test unit ids draw like any
    // other, so faults can be set on a test-ads build too.
    bool drawFill(AdFormat format);

    // Reported to the initialisation completion.
    std::vector<Adapter> adapters = {
        {"SimulatedBidding", true},
        {"SimulatedMediation", false},
        {"SimulatedNetwork", true},
    };

    // What each impression is worth and what a rewarded format pays.
    AdRevenue paidValue(AdFormat format) const;
    Reward reward = {"coins", 10};

private:
    uint32_t seed_;
    std::mt19937 rng_;
};

}  // namespace tp::ads
