#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ads/RewardDispatch.h"
#include "app/RunScenarioText.h"
#include "scenario/AdsCommands.h"
#include "app/Game.h"
#include "scenario/ScenarioRunner.h"
#include "platform/Log.h"

namespace adstest {
namespace {

using namespace tp;

// Stands in for a paying screen in the fixture scenes: payouts dispatched
// while one is in the scene land here instead of on the real screen.
class PayoutRecorder : public Component {
public:
    int count = 0;
    std::string last;
    static void describe(TypeBuilder<PayoutRecorder>& t) {
        t.state("count", &PayoutRecorder::count).state("last", &PayoutRecorder::last);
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
    void TearDown() override {
        RewardDispatch::setPayer({});
        Log::setEcho(true);
    }
};

TEST_P(AdsScenario, Holds) {
    const std::string dir = std::string(TRAILPARK_SOURCE_DIR) + "/tests/fixtures/ads/";
    const std::string file = dir + GetParam();
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();

    app::GameOptions options;
    options.assetsDir = dir + "assets";
    options.persistentStore = false;
    app::Game game(options);
    RewardDispatch::setPayer([&game](Runtime& rt, const RewardPayout& row) {
        auto* recorder = game.runtime().findFirst<PayoutRecorder>(true);
        if (!recorder) return RewardDispatch::pay(rt, row);
        ++recorder->count;
        recorder->last = std::string(row.screen) + "." + row.method;
        return true;
    });
    std::string out;
    EXPECT_EQ(app::runScenarioText(game, file, text.str(), out), 0) << out;
}

INSTANTIATE_TEST_SUITE_P(Ads, AdsScenario, ::testing::Values("reward_paid.scn", "reward_missing_screen.scn"),
                         [](const auto& info) {
                             std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });

}  // namespace
}  // namespace adstest
