#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/PlatformTypes.h"
#include "platform/Runtime.h"
#include "platform/TypeRegistry.h"
#include "platform/World.h"
#include "support/RuntimeHarness.h"

// A runtime on the manual clock with the fixture assets; tests build scenes in
// code or from small JSON texts.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        tp::registerPlatformTypes();
        capture.start();
        rt = tp::harness::makeRuntime("tests/fixtures/assets");
        ASSERT_FALSE(rt->world().loader().loadBuildList());
    }
    // Builds and commits a scene from JSON text; returns the error, if any.
    std::optional<std::string> loadText(const std::string& json) {
        auto parsed = rt->world().loader().parseText("test.json", json);
        auto built = rt->world().loader().build(*parsed);
        if (auto* e = std::get_if<std::string>(&built)) return *e;
        return rt->world().loadSceneNowStaged(std::move(std::get<tp::SceneLoader::Staged>(built)));
    }

    tp::harness::LogCapture capture;
    std::unique_ptr<tp::Runtime> rt;
};
