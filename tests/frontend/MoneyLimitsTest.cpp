// Coin amounts from settings and scene data are checked where they are read,
// and sums of them saturate: an edited file never wipes or wraps a balance.
#include <climits>

#include "FrontendFixture.h"
#include "frontend/VehicleSelection.h"
#include "platform/Services.h"
#include "progress/ProgressKeys.h"

namespace {

using trailpark::VehicleSelection;
namespace keys = trailpark::keys;

// Settings are changed through their text and the garage through its scene, so each test takes the
// path a real start of the game takes.
class MoneyLimitsTest : public FrontendTest {
protected:
    // The real settings with the garage's reward for a watched ad replaced.
    void setGarageReward(const std::string& number) {
        // The number is spliced in as text so that it reaches the parser digit for digit. No
        // single 64-bit type could carry both 18446744073709551615 and -9223372036854775808.
        std::ifstream in(std::string(TRAILPARK_SOURCE_DIR) + "/assets/settings.json");
        auto doc = nlohmann::json::parse(in);
        std::string text = doc.dump();
        const std::string key = "\"garageCoins\":";
        // dump() without an indent puts no blank after the colon, so the key matches whatever the
        // spacing in the file.
        auto at = text.find(key);
        ASSERT_NE(at, std::string::npos);
        // The old value ends at the next comma or brace, which holds only while it is a plain
        // number.
        auto end = text.find_first_of(",}", at);
        text.replace(at + key.size(), end - at - key.size(), number);
        rt().services().settings().loadText(text);
    }
};

TEST_F(MoneyLimitsTest, ARewardOutsideItsRangeInTheSettingsPaysNothingAndSaysSo) {
    // 1000001 is one past the limit, 3000000000 does not fit a 32-bit int, and the last two are
    // the ends of the 64-bit types.
    for (const char* bad : {"3000000000", "-5", "1000001", "18446744073709551615", "-9223372036854775808"}) {
        SCOPED_TRACE(bad);
        tp::Log::clear();
        setGarageReward(bad);
        prefs().setInt(keys::Coins, 500);
        ASSERT_EQ(loadScene("VehicleSelection"), std::nullopt);
        rt().frame();
        VehicleSelection::Instance->Get1000Coins();
        // The balance shows that a bad reward counts as nothing: it is neither clamped to 1000000
        // nor, for -5, taken away.
        EXPECT_EQ(prefs().getInt(keys::Coins), 500);
        EXPECT_TRUE(tp::Log::contains(std::string("'frontend.rewards.garageCoins' holds ") + bad + ", outside 0 to 1000000"));
    }
    // The limit itself is still allowed: 500 + 1000000 = 1000500. The scene is not loaded again,
    // so the open garage has to use the new settings.
    setGarageReward("1000000");
    VehicleSelection::Instance->Get1000Coins();
    EXPECT_EQ(prefs().getInt(keys::Coins), 1000500);
}

TEST_F(MoneyLimitsTest, ABalanceNearTheLimitSaturates) {
    // Ten coins of room are fewer than the reward, so a plain int sum would overflow here.
    prefs().setInt(keys::Coins, INT_MAX - 10);
    ASSERT_EQ(loadScene("VehicleSelection"), std::nullopt);
    rt().frame();
    VehicleSelection::Instance->Get1000Coins();
    EXPECT_EQ(prefs().getInt(keys::Coins), INT_MAX);
}

// Scene data that would overflow a sum later is refused when it is loaded.
TEST_F(MoneyLimitsTest, SceneDataOutsideASaneRangeFailsTheLoadNamingFileAndField) {
    const struct {
        const char* component;
        const char* message;
    } cases[] = {
        {R"({"type": "Manager", "levelreward": 2147483647})", "levelreward 2147483647 is outside 0 to 1000000"},
        {R"({"type": "Manager", "levelreward": -1})", "levelreward -1 is outside 0 to 1000000"},
        {R"({"type": "VehicleSelection", "vehicles": [{"name": "1"}, {"name": "2", "price": 2147483647}]})",
         "vehicles[1].price 2147483647 is outside 0 to 1000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        // The component is the only one of the only object, which gives the path
        // /objects/0/components/0 expected below.
        auto err = loadText(std::string(R"({"objects": [{"name": "A", "components": [)") + c.component + "]}]}");
        ASSERT_TRUE(err);
        EXPECT_NE(err->find("fixture.json: /objects/0/components/0"), std::string::npos) << *err;
        EXPECT_NE(err->find(c.message), std::string::npos) << *err;
    }
}

}  // namespace
