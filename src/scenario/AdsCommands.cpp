/*
 * Lets a scenario set up the simulated ads, dismiss a full-screen ad and check whether one is
 * showing. The commands are lambdas handed to ScenarioRunner, and they look the SDK up in the
 * runtime's services when they run, so nothing is kept from one command to the next. A wrongly
 * written argument gives a malformed outcome, while an absent SDK or an unmet expectation gives a
 * failed one.
 */
#include "scenario/AdsCommands.h"

#include <string>

#include "ads/AdsSdkSystem.h"
#include "platform/Services.h"
#include "scenario/ScenarioRunner.h"
#include "sdk/ads/AdFormat.h"

namespace tp::app {

namespace {

using Outcome = ScenarioRunner::Outcome;
using Line = ScenarioLine;

// Null when the run has no ads system; the commands test for that before they touch the SDK and
// answer with noSdk().
ads::AdsSdk* sdkOf(ScenarioRunner& r) {
    auto* system = r.runtime().services().system<AdsSdkSystem>();
    return system ? &system->sdk() : nullptr;
}

Outcome noSdk() { return Outcome::failed("not available: no ads SDK in this run"); }

std::string onScreen(const ads::AdsSdk& sdk) {
    auto format = sdk.currentFormat();
    return format ? std::string("a ") + ads::formatName(*format) + " ad is on screen" : "no full-screen ad is on screen";
}

}  // namespace

void registerAdsCommands() {
    ScenarioRunner::addCommand("ads", 1, 64, "ads FORMAT KEY=VALUE...", [](ScenarioRunner& r, const Line& l) {
        ads::AdsSdk* sdk = sdkOf(r);
        if (!sdk) return noSdk();
        std::string group;
        // The settings parser takes one text, so the words are joined again with single spaces:
        // `F` and `K=1` become "F K=1".
        for (const auto& w : l.args) group += (group.empty() ? "" : " ") + w.text;
        if (auto err = sdk->network().settings.apply(group)) return Outcome::malformed(*err);
        return Outcome::ok();
    });
    ScenarioRunner::addCommand("ad-dismiss", 0, 0, "ad-dismiss", [](ScenarioRunner& r, const Line&) {
        ads::AdsSdk* sdk = sdkOf(r);
        if (!sdk) return noSdk();
        if (!sdk->dismiss()) return Outcome::failed("no full-screen ad is on screen to dismiss");
        return Outcome::ok();
    });
    ScenarioRunner::addCommand("expect-ad", 1, 1, "expect-ad FORMAT", [](ScenarioRunner& r, const Line& l) {
        // The format is checked before the SDK is looked up, so a misspelt one is malformed even
        // in a run without ads.
        auto want = ads::parseFormat(l.args[0].text);
        if (!want || !ads::isFullScreen(*want))
            return Outcome::malformed("expect-ad takes a full-screen format: interstitial, rewarded, "
                                      "rewarded_interstitial or app_open");
        ads::AdsSdk* sdk = sdkOf(r);
        if (!sdk) return noSdk();
        // An empty currentFormat() differs from any wanted format, so having no ad on screen fails
        // here too.
        if (sdk->currentFormat() != want)
            return Outcome::failed("expected a " + l.args[0].text + " ad on screen; " + onScreen(*sdk));
        return Outcome::ok();
    });
    ScenarioRunner::addCommand("expect-no-ad", 0, 0, "expect-no-ad", [](ScenarioRunner& r, const Line&) {
        ads::AdsSdk* sdk = sdkOf(r);
        if (!sdk) return noSdk();
        if (sdk->isFullScreenShowing()) return Outcome::failed(onScreen(*sdk));
        return Outcome::ok();
    });
}

}  // namespace tp::app
