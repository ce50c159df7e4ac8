#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/PlatformTypes.h"
#include "platform/Runtime.h"
#include "platform/TypeRegistry.h"
#include "platform/World.h"

// A runtime on the manual clock with the fixture assets; tests build scenes in
// code or from small JSON texts.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        tp::registerPlatformTypes();
        tp::Log::clear();
        tp::Log::setEcho(false);
        tp::Runtime::Config cfg;
        cfg.assetsDir = std::string(TRAILPARK_SOURCE_DIR) + "/tests/fixtures/assets";
        rt = std::make_unique<tp::Runtime>(std::move(cfg));
        ASSERT_FALSE(rt->world().loader().loadBuildList());
    }
    void TearDown() override { tp::Log::setEcho(true); }

    // Builds and commits a scene from JSON text; returns the error, if any.
    std::optional<std::string> loadText(const std::string& json) {
        auto parsed = rt->world().loader().parseText("test.json", json);
        auto built = rt->world().loader().build(*parsed);
        if (auto* e = std::get_if<std::string>(&built)) return *e;
        return rt->world().loadSceneNowStaged(std::move(std::get<tp::SceneLoader::Staged>(built)));
    }

    std::unique_ptr<tp::Runtime> rt;
};
