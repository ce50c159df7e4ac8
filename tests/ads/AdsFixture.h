#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/AdsSdkSystem.h"
#include "ads/ShowInterstitialRewardedAd.h"
#include "ads/ShowRewardedAd.h"
#include "app/Game.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/SceneLoader.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "support/RuntimeHarness.h"

namespace adstest {

using namespace tp;
using ads::AdFormat;
using Kind = ads::AdsSdk::Record::Kind;

// Calls a registered AdsManager method by name, as scene events and buttons do.
inline void call(AdsManager& m, const char* method, Value arg = {}) {
    const TypeInfo* t = TypeRegistry::instance().find("AdsManager");
    ASSERT_TRUE(t && t->method(method)) << method;
    t->method(method)->call(m, arg);
}

// A runtime on the manual clock (1/60 s) over the game's own assets, with the
// ads SDK pumped as in the game. Rewards asked for through askRewarded and
// askRewardedInterstitial are recorded in `paid` under their tags when they
// are paid, so the ads flows are tested without the paying screens.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::registerAllTypes();
        capture.start();
        rt = harness::makeRuntime("assets");
        ASSERT_FALSE(rt->world().loader().loadBuildList());
        system = std::make_shared<AdsSdkSystem>(*rt, 1);
        rt->services().addSystem(system);
    }
    void TearDown() override {
        system.reset();
        rt.reset();
    }

    // Loads a scene with the AdsManager prefab first and `extra` objects after
    // it; `configure` runs before the manager's first run. App-open and
    // medium-rectangle ads are off unless a test turns them on, so their
    // background loads stay out of the other tests.
    AdsManager& start(const std::string& extra = "", const std::function<void(AdsManager&)>& configure = {}) {
        std::string json = R"({ "objects": [ { "prefab": "ads/AdsManager", "name": "AdsManager" })";
        if (!extra.empty()) json += ", " + extra;
        json += "] }";
        loadText(json);
        AdsManager* m = AdsManager::Instance.get();
        EXPECT_TRUE(m);
        m->googleAdmob.AdmobAppOpenIds.IsShowAppOpenAds = false;
        m->googleAdmob.AdmobMediumRectangleIds.IsShowMediumRectangleAds = false;
        if (configure) configure(*m);
        frame();
        return *m;
    }
    void loadText(const std::string& json) {
        auto parsed = rt->world().loader().parseText("test.json", json);
        auto built = rt->world().loader().build(*parsed);
        if (auto* e = std::get_if<std::string>(&built)) FAIL() << *e;
        rt->world().loadSceneNowStaged(std::move(std::get<SceneLoader::Staged>(built)));
    }

    AdsManager& mgr() { return *AdsManager::Instance.get(); }
    ads::AdsSdk& sdk() { return system->sdk(); }
    ads::FormatSettings& network(AdFormat f) { return sdk().network().settings[f]; }

    void frame() { rt->frame(); }
    void frames(int n) { rt->runFrames(n); }
    double now() const { return rt->services().clock().now(); }
    // Frames until `seconds` of real time have passed (frames may be held).
    void run(double seconds) {
        const double end = now() + seconds - 1e-9;
        while (now() < end) frame();
    }
    // Frames until pred holds; false after `limit` real seconds.
    bool runUntil(const std::function<bool()>& pred, double limit = 60) {
        const double end = now() + limit;
        while (!pred()) {
            if (now() > end) return false;
            frame();
        }
        return true;
    }

    bool overlayShown() { return mgr().AdsLoading && mgr().AdsLoading->shownInTree(); }
    bool skipShown() { return mgr().SkipButton && mgr().SkipButton->shownInTree(); }
    std::string overlayText() { return mgr().LoadingText ? mgr().LoadingText->text : "(no label)"; }
    float fill() { return mgr().LoadingFillBar ? mgr().LoadingFillBar->fillAmount : -1; }
    std::optional<AdFormat> onScreen() { return sdk().currentFormat(); }
    int requests(AdFormat f) { return sdk().count(Kind::Request, f); }

    // A payout that records its tag.
    trailpark::AdsPort::Payout recorder(const std::string& tag) {
        return [this, tag] {
            paid.push_back(tag);
            if (onPaid) onPaid();
        };
    }
    // Requests as the game's screens make them, through the registered triggers.
    void askRewarded(const std::string& tag, float delay = 0) {
        ASSERT_TRUE(ShowRewardedAd::instance);
        ShowRewardedAd::instance->ask(tag, recorder(tag), delay);
    }
    void askRewardedInterstitial(const std::string& tag) {
        ASSERT_TRUE(ShowInterstitialRewardedAd::instance);
        ShowInterstitialRewardedAd::instance->ask(tag, recorder(tag));
    }

    // A trigger object of each kind, shown.
    static constexpr const char* kTriggers =
        R"({ "name": "Triggers", "components": [ { "type": "ShowRewardedAd" }, { "type": "ShowInterstitialRewardedAd" } ] })";

    harness::LogCapture capture;
    std::unique_ptr<Runtime> rt;
    std::shared_ptr<AdsSdkSystem> system;
    std::vector<std::string> paid;
    std::function<void()> onPaid;
};

}  // namespace adstest
