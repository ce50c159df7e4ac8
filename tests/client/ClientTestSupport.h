#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/Game.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/TempDir.h"
#include "platform/TypeRegistry.h"
#include "platform/World.h"

namespace tp::client::test {

inline std::filesystem::path fixtureAssets() { return std::filesystem::path(TRAILPARK_SOURCE_DIR) / "tests/fixtures/client"; }

using tp::TempDir;

// A runtime with every game type registered and the client fixture assets;
// scenes are built from JSON text or loaded by name.
class ClientRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::registerAllTypes();
        Log::clear();
        Log::setEcho(false);
        Runtime::Config cfg;
        cfg.assetsDir = fixtureAssets();
        rt = std::make_unique<Runtime>(std::move(cfg));
        ASSERT_FALSE(rt->world().loader().loadBuildList());
    }
    void TearDown() override { Log::setEcho(true); }

    std::optional<std::string> loadText(const std::string& json) {
        auto parsed = rt->world().loader().parseText("test.json", json);
        auto built = rt->world().loader().build(*parsed);
        if (auto* e = std::get_if<std::string>(&built)) return *e;
        return rt->world().loadSceneNowStaged(std::move(std::get<SceneLoader::Staged>(built)));
    }

    std::unique_ptr<Runtime> rt;
};

// The whole game (store in memory) over the client fixture assets.
inline app::GameOptions fixtureGame(bool headless = true) {
    app::GameOptions o;
    o.assetsDir = fixtureAssets();
    o.persistentStore = false;
    o.headless = headless;
    return o;
}

}  // namespace tp::client::test
