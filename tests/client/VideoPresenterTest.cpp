/*
 * Checks when a video clip is presented, how far along it is, and what its picture looks like once
 * drawn. Both tests start from loadSplash() and step the runtime; one reads
 * VideoPresenter::collect directly, the other renders to a PNG and counts coloured pixels. The
 * rendering test needs offscreen OpenGL and is skipped where there is none.
 */
#include "ClientTestSupport.h"

#include "app/client/OffscreenCapture.h"
#include "app/client/PngFile.h"
#include "app/client/VideoPresenter.h"
#include "platform/Object.h"
#include "platform/VideoPlayer.h"
#include "platform/World.h"

namespace tp::client {
namespace {

using test::ClientRuntimeTest;
using test::TempDir;

// The splash as the game builds it: a full-screen backdrop on a canvas and a
// title clip that waits for its Play.
class VideoPresenterTest : public ClientRuntimeTest {
protected:
    // Uses EXPECT because gtest's ASSERT macros return void and can't be used in a function with a
    // result. The reference belongs to the loaded world, so it must not be used past another load.
    VideoPlayer& loadSplash() {
        EXPECT_EQ(loadText(R"({ "objects": [
          { "name": "SplashVideo", "components": [ { "type": "VideoPlayer", "clipName": "splash", "length": 4, "playWhenShown": false } ] },
          { "name": "Canvas", "components": [ { "type": "Canvas" }, { "type": "CanvasFit" } ], "children": [
            { "name": "Background", "components": [ { "type": "Image", "color": "#0b132bff", "rounded": false, "size": [1920, 1080] } ] } ] }
        ] })"),
                  std::nullopt);
        return *rt->world().findPath("SplashVideo")->findComponent<VideoPlayer>();
    }
};

TEST_F(VideoPresenterTest, AClipShowsFromItsFirstPlayHoldsItsLastFrameAndGoesWithItsObject) {
    VideoPlayer& video = loadSplash();
    rt->runFrames(10);
    EXPECT_TRUE(VideoPresenter::collect(*rt).empty()) << "not played yet";
    video.Play();
    rt->runFrames(60);
    auto shown = VideoPresenter::collect(*rt);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_GT(shown[0].progress, 0.0f);
    // The clip's length is 4, so progress is the play time over 4.
    EXPECT_FLOAT_EQ(shown[0].progress, video.time / 4);
    // Enough frames to run past the clip's end. The clip stops playing but is still collected, at
    // progress 1.
    rt->runFrames(600);
    EXPECT_FALSE(video.isPlaying);
    shown = VideoPresenter::collect(*rt);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FLOAT_EQ(shown[0].progress, 1.0f);
    rt->world().findPath("SplashVideo")->setShown(false);
    EXPECT_TRUE(VideoPresenter::collect(*rt).empty());
}

TEST_F(VideoPresenterTest, TheSplashPictureShowsTheCarCrossingTheClipsFrame) {
    Log::setEcho(false);
    std::string error;
    OffscreenCapture* capture = OffscreenCapture::shared(error);
    if (!capture) GTEST_SKIP() << "no offscreen OpenGL: " << error;
    TempDir dir;
    // The car's yellow in the left and the right half of the frame, above the progress line.
    auto carPixels = [&] {
        // Every capture writes to the same file, so each count reads the newest picture.
        std::filesystem::path file = dir.path() / "splash.png";
        EXPECT_EQ(capture->capture(*rt, file), std::nullopt);
        auto img = PngFile::read(file);
        std::pair<int, int> halves{0, 0};
        // An unreadable PNG counts as no yellow at all, so the later checks for more than 200
        // pixels fail on it.
        if (!img) return halves;
        ScreenRect f = VideoPresenter::frameRect(img->width, img->height);
        // The lowest 5% of the frame is left out, since the progress line there would be counted
        // as car.
        for (int y = int(f.min.y); y < int(f.max.y - 0.05f * f.size().y); ++y)
            for (int x = int(f.min.x); x < int(f.max.x); ++x) {
                const uint8_t* p = &img->rgba[(size_t(y) * size_t(img->width) + size_t(x)) * 4];
                // The conditional picks which counter to increment, by the side of the frame's
                // centre the pixel is on.
                if (p[0] > 200 && p[1] > 170 && p[2] < 80) ++(x < int(f.centre().x) ? halves.first : halves.second);
            }
        return halves;
    };
    VideoPlayer& video = loadSplash();
    rt->runFrames(2);
    EXPECT_EQ(carPixels(), std::make_pair(0, 0)) << "only the backdrop before the clip plays";
    // Play comes first because a clip that hasn't been played isn't shown, whatever its time.
    video.Play();
    // Setting the time by hand fixes the car's place without running frames: progress 0.25 must
    // put it wholly in the left half, 0.75 wholly in the right.
    video.time = 1;  // a quarter in
    auto early = carPixels();
    video.time = 3;
    auto late = carPixels();
    EXPECT_GT(early.first, 200);
    EXPECT_EQ(early.second, 0);
    EXPECT_EQ(late.first, 0);
    EXPECT_GT(late.second, 200);
}

}  // namespace
}  // namespace tp::client
