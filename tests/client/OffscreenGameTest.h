#pragma once
#include <memory>
#include <optional>
#include <string>

#include "ClientTestSupport.h"
#include "app/client/OffscreenCapture.h"
#include "app/client/PngFile.h"

namespace tp::client::test {

// A whole game drawn offscreen, as the screenshot command draws it; skipped
// where no offscreen OpenGL can be had.
class OffscreenGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        std::string error;
        capture = OffscreenCapture::shared(error);
        if (!capture) GTEST_SKIP() << "no offscreen OpenGL: " << error;
        game = std::make_unique<app::Game>(options());
    }
    void TearDown() override { Log::setEcho(true); }

    virtual app::GameOptions options() { return fixtureGame(); }

    // The frame the player would see now; empty (and a failure) when it could not be drawn.
    std::optional<PngFile::Image> frame() {
        std::filesystem::path file = dir.path() / "frame.png";
        EXPECT_EQ(capture->capture(game->runtime(), file), std::nullopt);
        return PngFile::read(file);
    }

    OffscreenCapture* capture = nullptr;
    std::unique_ptr<app::Game> game;
    TempDir dir;
};

}  // namespace tp::client::test
