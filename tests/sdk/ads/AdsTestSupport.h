/*
 * Gives ad tests an SDK whose time stands still until a helper pumps it, so a test decides when
 * loads finish and callbacks arrive. A full-screen ad goes through startLoad(), a wait for its
 * format's latency and traceEvents(), after which show() puts it up. SDK notifications and ad
 * events share one trace, which lets a test compare their relative order as a single list.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ads/AdsSdk.h"
#include "sdk/ads/AppOpenAd.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/RewardedAd.h"
#include "sdk/ads/RewardedInterstitialAd.h"

namespace tp::ads::test {

// An SDK made current, pumped on a manual 1/60 s clock, with every
// notification and event of interest written to `trace`.
class AdsFixture : public testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    AdsFixture() {
        AdsSdk::setCurrent(&sdk);
        sdk.setRaiseAdEventsOnMainThread(true);
        sdk.onAppPause = [this](bool paused) { trace.push_back(paused ? "pause" : "resume"); };
    }
    // The body runs before the members are destroyed, so sdk is no longer current when its own
    // destructor starts.
    ~AdsFixture() override { AdsSdk::setCurrent(nullptr); }

    void frame() {
        now += kFrame;
        sdk.pump(now);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until `seconds` of real time have passed.
    void run(double seconds) {
        // Adding 1/60 again and again rounds, and now could end a hair below the target; the
        // tolerance avoids an extra frame for that. Time moves in whole frames, so run(1) takes 60
        // of them and run(0.99) also takes 60.
        const double end = now + seconds - 1e-9;
        while (now < end) frame();
    }

    // Filled in by the load callback. calls stays 0 until an answer arrives and would exceed 1 if
    // a load answered twice.
    struct Loaded {
        std::shared_ptr<FullScreenAd> ad;
        std::optional<AdError> error;
        int calls = 0;
    };

    // Starts a load of `format`; the result lands in the returned record.
    std::shared_ptr<Loaded> startLoad(AdFormat format, const std::string& unitId = "unit") {
        auto out = std::make_shared<Loaded>();
        // The generic parameter lets one callback serve all four ad types. It holds out by value,
        // so the record stays alive even if the test drops its own pointer before the answer
        // comes.
        auto done = [out](auto ad, std::optional<LoadError> error) {
            out->ad = ad;
            out->error = error;
            ++out->calls;
        };
        switch (format) {
            case AdFormat::Interstitial: InterstitialAd::load(unitId, AdQuery{}, done); break;
            case AdFormat::Rewarded: RewardedAd::load(unitId, AdQuery{}, done); break;
            case AdFormat::RewardedInterstitial: RewardedInterstitialAd::load(unitId, AdQuery{}, done); break;
            case AdFormat::AppOpen: AppOpenAd::load(unitId, AdQuery{}, done); break;
            default: ADD_FAILURE() << "not a full-screen format";
        }
        return out;
    }

    // A loaded ad with its events traced.
    std::shared_ptr<FullScreenAd> loadAd(AdFormat format, const std::string& unitId = "unit") {
        auto result = startLoad(format, unitId);
        // Reads the latency from the live settings, so a test that changed it still waits long
        // enough.
        run(sdk.network().settings[format].latency);
        EXPECT_TRUE(result->ad) << formatName(format) << " did not load";
        // EXPECT_TRUE does not stop the test, so a failed load gets this far and must not be
        // dereferenced; the caller then receives null.
        if (result->ad) traceEvents(*result->ad);
        return result->ad;
    }

    void traceEvents(FullScreenAd& ad) {
        ad.onOpened += [this] { trace.push_back("opened"); };
        ad.onImpression += [this] { trace.push_back("impression"); };
        ad.onClicked += [this] { trace.push_back("clicked"); };
        ad.onPaid += [this](const AdRevenue&) { trace.push_back("paid"); };
        ad.onClosed += [this] { trace.push_back("closed"); };
        ad.onShowFailed += [this](const AdError& e) {
            trace.push_back("failed");
            showErrors.push_back(e.code);
        };
    }

    // Show through the format's own Show; rewarded formats trace the reward.
    void show(const std::shared_ptr<FullScreenAd>& ad) {
        auto onReward = [this](const Reward& r) { trace.push_back("reward " + r.kind); };
        // A null ad fails all four casts, so nothing is shown and nothing is traced.
        if (auto a = std::dynamic_pointer_cast<InterstitialAd>(ad)) a->show();
        else if (auto b = std::dynamic_pointer_cast<AppOpenAd>(ad)) b->show();
        else if (auto c = std::dynamic_pointer_cast<RewardedAd>(ad)) c->show(onReward);
        else if (auto d = std::dynamic_pointer_cast<RewardedInterstitialAd>(ad)) d->show(onReward);
    }

    AdsSdk sdk;
    double now = 0;
    std::vector<std::string> trace;
    std::vector<AdErrorCode> showErrors;
};

using Trace = std::vector<std::string>;

inline const std::vector<AdFormat> kFullScreenFormats = {
    AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial, AdFormat::AppOpen};

}  // namespace tp::ads::test
