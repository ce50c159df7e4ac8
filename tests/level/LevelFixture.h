#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/Ports.h"
#include "level/LevelTypes.h"
#include "level/Manager.h"
#include "level/Player.h"
#include "level/Timer.h"
#include "platform/Object.h"
#include "platform/Log.h"
#include "platform/PlatformTypes.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/TypeRegistry.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Body.h"
#include "progress/AudioManager.h"
#include "progress/GameClips.h"
#include "progress/ProgressTypes.h"
#include "support/RuntimeHarness.h"

// Stand-ins for the ads and analytics modules, recording what the level asked
// of them through the game's ports. Each is reached while it is in the scene.
struct FakeAdsManager : tp::Component {
    std::string interstitialUnit;
    int interstitials = 0;
    bool lastWithOverlay = false;
    static inline tp::Ref<FakeAdsManager> Instance;
    void onCreate() override { Instance = ref<FakeAdsManager>(); }
    static void describe(tp::TypeBuilder<FakeAdsManager>&) {}
};

// A reward trigger: the tags asked for and their payouts, in order.
template <int Kind>
struct FakeTrigger : tp::Component {
    std::vector<std::string> asked;
    std::vector<trailpark::AdsPort::Payout> payouts;
    std::vector<float> delays;
    static inline tp::Ref<FakeTrigger> instance;
    void onShown() override { instance = ref<FakeTrigger>(); }
    void onHidden() override { instance = nullptr; }
    void ask(const std::string& tag, trailpark::AdsPort::Payout payout, float delay) {
        asked.push_back(tag);
        payouts.push_back(std::move(payout));
        delays.push_back(delay);
    }
    // Pays the latest request, as the trigger does when the reward arrives.
    void reward() {
        ASSERT_FALSE(payouts.empty());
        if (payouts.back()) payouts.back()();
    }
    static void describe(tp::TypeBuilder<FakeTrigger>&) {}
};
using FakeRewardedAd = FakeTrigger<0>;
using FakeRewardTrigger = FakeTrigger<1>;  // the rewarded interstitial

struct FakeAnalytics : tp::Component {
    std::vector<std::string> events;
    static inline tp::Ref<FakeAnalytics> instance;
    void onCreate() override { instance = ref<FakeAnalytics>(); }
    void onHidden() override { instance = nullptr; }
    void onShown() override { instance = ref<FakeAnalytics>(); }
    static void describe(tp::TypeBuilder<FakeAnalytics>&) {}
};

struct FakePorts : trailpark::AdsPort, trailpark::AnalyticsPort {
    void showInterstitial() override {
        if (auto* m = FakeAdsManager::Instance.get()) {
            ++m->interstitials;
            m->lastWithOverlay = true;
        }
    }
    void useInterstitialUnit(const std::string& unit) override {
        if (auto* m = FakeAdsManager::Instance.get()) m->interstitialUnit = unit;
    }
    void showRewarded(const std::string& tag, Payout payout, float delay) override {
        if (auto* t = FakeRewardedAd::instance.get()) t->ask(tag, std::move(payout), delay);
    }
    void showRewardedInterstitial(const std::string& tag, Payout payout) override {
        if (auto* t = FakeRewardTrigger::instance.get()) t->ask(tag, std::move(payout), 0);
    }
    void logEvent(const std::string& name) override {
        if (auto* a = FakeAnalytics::instance.get()) a->events.push_back(name);
    }
};

// A runtime on the manual clock (1/60 s frames) over the level fixture
// assets: a splash scene with the audio manager, stub scenes for every name
// of the build list, and "Arena", a level in miniature.
class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        tp::registerPlatformTypes();
        tp::registerPhysicsTypes();
        trailpark::registerProgressTypes();
        trailpark::registerLevelTypes();
        auto& r = tp::TypeRegistry::instance();
        r.add<FakeAdsManager>("LevelTestAds");
        r.add<FakeRewardedAd>("LevelTestRewarded");
        r.add<FakeRewardTrigger>("LevelTestRewardedInterstitial");
        r.add<FakeAnalytics>("LevelTestAnalytics");
        trailpark::installAds(&ports);
        trailpark::installAnalytics(&ports);
        capture.start();
        rt = tp::harness::makeRuntime("tests/fixtures/level");
        trailpark::registerGameClips(*rt);
        ASSERT_FALSE(rt->world().loader().loadBuildList());
        ASSERT_FALSE(rt->world().loadSceneNow("Splash"));
        rt->frame();
    }
    void TearDown() override {
        rt.reset();
        trailpark::installAds(nullptr);
        trailpark::installAnalytics(nullptr);
    }

    // Loads the arena; its components are created, nothing has run a frame.
    void loadArena() { ASSERT_EQ(rt->world().loadSceneNow("Arena"), std::nullopt); }
    // Loads the arena and runs its first frame: the level has started.
    void startArena() {
        loadArena();
        rt->frame();
    }

    // Rounds to the nearest frame: 2.1 s is 126 frames. Plain truncation would lose a frame
    // whenever the product lands just under a whole number.
    void runSeconds(double s) { rt->runFrames(int(s * 60 + 0.5)); }

    tp::PreferencesStore& prefs() { return rt->services().prefs(); }
    trailpark::AudioManager& audio() { return *trailpark::AudioManager::Instance.get(); }
    trailpark::Manager& manager() { return *trailpark::Manager::Instance.get(); }
    trailpark::Timer& timer() { return *manager().findComponent<trailpark::Timer>(); }
    tp::Object* vehicle() { return manager().Player.get(); }

    tp::Object& obj(const std::string& path) {
        auto* o = rt->world().findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    bool shown(const std::string& path) { return obj(path).shownInTree(); }
    std::string text(const std::string& path) { return obj(path).findComponent<tp::Text>()->text; }

    // A tagged object with a trigger collider, as the vehicle would touch it.
    tp::Collider& volume(const std::string& name, const std::string& tag, tp::Object* parent = nullptr) {
        auto& o = rt->world().createObject(name, parent);
        o.tag = tag;
        auto& c = o.attach<tp::BoxCollider>();
        c.isTrigger = true;
        return c;
    }

    template <class Fake>
    Fake& addFake(const std::string& name) {
        auto& o = rt->world().createObject(name);
        rt->world().keepAcrossLoads(o);
        return o.attach<Fake>();
    }

    FakePorts ports;
    tp::harness::LogCapture capture;
    std::unique_ptr<tp::Runtime> rt;
};

// The arena with some of its text replaced, for variants of the level
// (another level number, a panel hidden at the start).
inline std::optional<std::string> loadArenaVariant(tp::Runtime& rt,
                                                   const std::vector<std::pair<std::string, std::string>>& edits) {
    auto parsed = rt.world().loader().parseScene("Arena");
    if (!parsed->error.empty()) return parsed->error;
    std::string text = parsed->doc->dump();
    for (auto& [from, to] : edits) {
        auto at = text.find(from);
        if (at == std::string::npos) return "no '" + from + "' in the arena";
        text.replace(at, from.size(), to);
    }
    auto variant = rt.world().loader().parseText("Arena", text);
    auto built = rt.world().loader().build(*variant);
    if (auto* e = std::get_if<std::string>(&built)) return *e;
    return rt.world().loadSceneNowStaged(std::move(std::get<tp::SceneLoader::Staged>(built)));
}
