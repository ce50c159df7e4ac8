#include "sdk/ads/SimulatedAdNetwork.h"

namespace tp::ads {

SimulatedAdNetwork::SimulatedAdNetwork(uint32_t seed) : seed_(seed), rng_(seed) {}

void SimulatedAdNetwork::setSeed(uint32_t seed) {
    seed_ = seed;
    rng_.seed(seed);
}

bool SimulatedAdNetwork::drawFill(AdFormat format) {
    // mt19937's output is fixed by the standard; the library distributions are
    // not, so the draw is scaled by hand to stay the same on every platform.
    const double u = static_cast<double>(rng_()) / 4294967296.0;
    return u < settings[format].fill;
}

AdRevenue SimulatedAdNetwork::paidValue(AdFormat format) const {
    AdRevenue v;
    switch (format) {
        case AdFormat::Banner: v.micros = 1000; break;
        case AdFormat::MediumRectangle: v.micros = 3000; break;
        case AdFormat::Interstitial: v.micros = 20000; break;
        case AdFormat::Rewarded: v.micros = 30000; break;
        case AdFormat::RewardedInterstitial: v.micros = 25000; break;
        case AdFormat::AppOpen: v.micros = 10000; break;
    }
    return v;
}

}  // namespace tp::ads
