/*
 * Runs each listed scenario under tests/fixtures/ads as a test of its own, passing when
 * runScenarioText returns 0. SetUp registers the types and the ads commands before the Game is
 * built. Scenes can then hold a PayoutRecorder, which asks through the ads port and keeps in count
 * and last what the returned payouts did.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/RunScenarioText.h"
#include "game/Ports.h"
#include "scenario/AdsCommands.h"
#include "app/Game.h"
#include "scenario/ScenarioRunner.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace adstest {
namespace {

using namespace tp;

// Stands in for a paying screen in the fixture scenes: it asks for rewards
// through the game's ads port as a screen does, and counts what it is paid.
class PayoutRecorder : public Component {
public:
    int count = 0;
    std::string last;
    void Ask(std::string tag) { trailpark::ads().showRewarded(tag, payout(tag)); }
    void AskInterstitial(std::string tag) { trailpark::ads().showRewardedInterstitial(tag, payout(tag)); }
    static void describe(TypeBuilder<PayoutRecorder>& t) {
        t.state("count", &PayoutRecorder::count)
            .state("last", &PayoutRecorder::last)
            .method("Ask", &PayoutRecorder::Ask)
            .method("AskInterstitial", &PayoutRecorder::AskInterstitial);
    }

private:
    trailpark::AdsPort::Payout payout(const std::string& tag) {
        // The payout holds a ref and tests it when it runs, so a reward that arrives after the
        // recorder has gone changes nothing.
        return [self = ref<PayoutRecorder>(), tag] {
            if (auto* r = self.get()) {
                ++r->count;
                r->last = tag;
            }
        };
    }
};

class AdsScenario : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        app::registerAllTypes();
        TypeRegistry::instance().add<PayoutRecorder>("PayoutRecorder");
        app::registerAdsCommands();
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override { Log::setEcho(true); }
};

TEST_P(AdsScenario, Holds) {
    const std::string dir = std::string(TRAILPARK_SOURCE_DIR) + "/tests/fixtures/ads/";
    const std::string file = dir + GetParam();
    std::ifstream in(file);
    // Stops at a fixture that can't be opened, which would otherwise be run as empty text.
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();

    app::GameOptions options;
    options.assetsDir = dir + "assets";
    options.persistentStore = false;
    app::Game game(options);
    std::string out;
    EXPECT_EQ(app::runScenarioText(game, file, text.str(), out), 0) << out;
}

INSTANTIATE_TEST_SUITE_P(Ads, AdsScenario, ::testing::Values("reward_paid.scn", "reward_missing_screen.scn"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // extension is cut: "reward_paid.scn" becomes "reward_paid".
                             std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });

}  // namespace
}  // namespace adstest
