#pragma once
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/ads/AdFormat.h"
#include "platform/ads/AdNetworkSettings.h"
#include "platform/ads/AdTypes.h"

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

    // Test unit ids always fill, as the real network's test ids do.
    void setTestUnitIds(std::vector<std::string> ids);
    void addTestUnitId(std::string id) { testIds_.insert(std::move(id)); }
    bool isTestUnitId(const std::string& unitId) const { return testIds_.count(unitId) != 0; }

    // One draw per load request, whatever the unit id, so the sequence of
    // outcomes for a seed depends only on the order of requests.
    bool drawFill(AdFormat format, const std::string& unitId);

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
    std::set<std::string> testIds_;
};

}  // namespace tp::ads
