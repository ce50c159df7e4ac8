#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/PlatformTypes.h"
#include "platform/Runtime.h"
#include "platform/World.h"

// A scene named by a number too large for any index (from a scenario line or
// a button's event argument) names no scene; it used to throw out of the loader.
TEST(SceneNames, ANumberPastAnyIndexNamesNoScene) {
    tp::registerPlatformTypes();
    tp::Log::setEcho(false);
    tp::Runtime::Config cfg;
    cfg.assetsDir = std::string(TRAILPARK_SOURCE_DIR) + "/tests/fixtures/assets";
    tp::Runtime rt(std::move(cfg));
    ASSERT_FALSE(rt.world().loader().loadBuildList());
    for (const char* name : {"99999999999999999999999", "18446744073709551616", "4294967296"})
        EXPECT_EQ(rt.world().loader().resolveSceneName(name), std::nullopt) << name;
    EXPECT_TRUE(rt.world().loader().resolveSceneName("0"));
    EXPECT_TRUE(rt.world().loadSceneNow("99999999999999999999999").has_value());
    tp::Log::setEcho(true);
}
