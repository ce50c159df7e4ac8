/*
 * Loads levels 1 to 16 one after another in a single game and checks what each scene holds. Road
 * length is also compared with the level before, while water and weather are added up and judged
 * after the loop. A failed ASSERT ends the whole test, so the levels after it go unchecked.
 */
#include <gtest/gtest.h>

#include "app/Game.h"
#include "level/Manager.h"
#include "level/Timer.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/terrain/RoadTrail.h"
#include "platform/terrain/Terrain.h"

// Every level scene loads from the build list and holds what a course needs.
TEST(LevelScenes, EachLevelIsACompleteCourse) {
    tp::Log::setEcho(false);
    tp::app::GameOptions o;
    o.persistentStore = false;
    o.assetsDir = std::string(TRAILPARK_SOURCE_DIR) + "/assets";
    tp::app::Game game(o);
    auto& rt = game.runtime();
    int withWater = 0, withWeather = 0;
    float previousLength = 0;
    for (int n = 1; n <= 16; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        // Level n is scene n + 3: level 1 loads scene 4 and level 16 loads scene 19.
        ASSERT_EQ(game.loadVia0(std::to_string(n + 3)), std::nullopt);
        auto* m = trailpark::Manager::Instance.get();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->levelnumber, n);
        auto* terrain = tp::Terrain::find(rt);
        ASSERT_NE(terrain, nullptr);
        float length = terrain->roadLength();
        EXPECT_GE(length, 300);
        EXPECT_LE(length, 900);
        // A level may be a little shorter than the one before: after a road of 500, anything above
        // 460 passes.
        EXPECT_GT(length, previousLength - 40) << "levels get longer";
        previousLength = length;
        int coins = 0;
        for (auto* trail : rt.world().findAll<tp::RoadTrail>(true)) coins += trail->spawned;
        EXPECT_GE(coins, 15);
        int checkpoints = 0, presents = 0;
        rt.world().forEachObject([&](tp::Object& g) {
            checkpoints += g.tag == "Checkpoint";
            presents += g.tag == "Present";
        });
        EXPECT_GE(checkpoints, 2);
        EXPECT_EQ(presents, (n % 2 == 1 && n <= 15) ? 1 : 0);
        EXPECT_NE(rt.world().findPath("ParkingPoint"), nullptr);
        withWater += terrain->hasWater;
        withWeather += (m->rain || m->snow);
    }
    EXPECT_GE(withWater, 6);
    EXPECT_GE(withWeather, 4);
}
