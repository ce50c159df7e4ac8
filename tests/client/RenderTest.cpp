#include "OffscreenGameTest.h"

#include <sys/stat.h>

#include <set>
#include <sstream>

#include "app/RunScenarioText.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "scenario/ScenarioRunner.h"
#include "app/client/BroadDetail.h"
#include "app/client/FrameRenderer.h"
#include "app/client/GlApi.h"
#include "app/client/OffscreenCapture.h"
#include "app/client/PngFile.h"
#include "app/client/ScreenshotCommand.h"
#include "app/client/TextureSynth.h"
#include "platform/Camera.h"
#include "platform/Shape.h"

namespace tp::client {
namespace {

using test::fixtureGame;
using test::TempDir;

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    glm::vec3 at(int x, int y) const {
        const uint8_t* p = &px[(size_t(y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
    size_t distinctColours() const {
        std::set<uint32_t> seen;
        for (size_t i = 0; i < px.size(); i += 4) seen.insert(uint32_t(px[i]) << 16 | uint32_t(px[i + 1]) << 8 | px[i + 2]);
        return seen.size();
    }
    double meanDifference(const Picture& o) const {
        double sum = 0;
        for (size_t i = 0; i < px.size() && i < o.px.size(); ++i) sum += std::abs(int(px[i]) - int(o.px[i]));
        return sum / double(px.size());
    }
};

// Draws the game's current frame offscreen, as the screenshot command does.
class RenderTest : public test::OffscreenGameTest {
protected:
    Picture show(const std::string& scene, int frames = 30) {
        EXPECT_EQ(game->runtime().world().loadSceneNow(scene), std::nullopt);
        game->runtime().runFrames(frames);
        return draw();
    }
    Picture draw() {
        auto img = frame();
        EXPECT_TRUE(img);
        return img ? Picture{img->width, img->height, img->rgba} : Picture{};
    }
};

TEST_F(RenderTest, AShownSceneFillsTheFrameWithSkyGroundAndUi) {
    Picture p = show("Showroom");
    ASSERT_EQ(p.w, 1280);
    ASSERT_EQ(p.h, 720);
    EXPECT_GT(p.distinctColours(), 2000u);
    glm::vec3 sky = p.at(640, 150), ground = p.at(100, 450);
    EXPECT_GT(sky.b, sky.r) << "sky at the top";
    EXPECT_GT(ground.g, ground.b) << "grass below the horizon";
    glm::vec3 burst = p.at(520, 670);  // the blue Burst button at the bottom, beside its label
    EXPECT_GT(burst.b, 180);
    EXPECT_LT(burst.r, 120);
}

// A screen far beyond what the driver and memory allow is drawn at the
// drawing limit, in the same shape, instead of failing inside the driver.
TEST_F(RenderTest, AHugeScreenIsDrawnAtTheLimit) {
    ASSERT_EQ(game->runtime().world().loadSceneNow("Menu"), std::nullopt);
    game->runtime().runFrames(2);
    FrameRenderer& renderer = capture->renderer();
    renderer.render(game->runtime(), 32767, 16000, nullptr);
    const glm::ivec2 limit = renderer.drawingSize(32767, 16000);
    EXPECT_EQ(glm::ivec2(renderer.width(), renderer.height()), limit);
    EXPECT_LE(uint64_t(limit.x) * uint64_t(limit.y), DrawingLimit{}.maxPixels);
    EXPECT_NEAR(float(limit.x) / float(limit.y), 32767.0f / 16000.0f, 0.01f);
}

TEST_F(RenderTest, DifferentScenesGiveDifferentPictures) {
    Picture a = show("Showroom"), b = show("Menu"), c = show("Trail");
    EXPECT_GT(a.meanDifference(b), 25);
    EXPECT_GT(a.meanDifference(c), 15);
    Picture again = show("Showroom", 0);
    EXPECT_LT(a.meanDifference(again), 6) << "the same scene looks the same, give or take spinning coins and confetti";
}

TEST_F(RenderTest, WhatIsOutOfViewIsNotDrawn) {
    // Without shadows, so only the view culls (the still shadow layer is not drawn every frame).
    game->runtime().services().system().quality.shadows = 0;
    show("Trail", 2);
    const auto& stats = capture->renderer().sceneRenderer().stats();
    EXPECT_GT(stats.culled, 0u) << "terrain chunks behind the camera";
    EXPECT_GT(stats.drawCalls, 10u);
}

TEST_F(RenderTest, AFarCoinLeavesOutItsSmallPartsANearOneKeepsThem) {
    game->runtime().services().system().quality.shadows = 0;
    show("Showroom", 2);
    auto cameras = game->runtime().world().findAll<Camera>(false);
    ASSERT_FALSE(cameras.empty());
    const Transform& eye = cameras.front()->object().transform();
    const auto& stats = capture->renderer().sceneRenderer().stats();
    draw();
    size_t before = stats.instances;
    auto& coin = game->runtime().world().createObject("Coin");
    auto& shape = coin.attach<Shape>();
    shape.kind = ShapeKind::Coin;
    shape.size = {1, 1, 0.15f};
    size_t drawn[2];
    for (int far = 0; far < 2; ++far) {
        coin.transform().localPosition = eye.position() + eye.forward() * (far ? 150.0f : 6.0f);
        draw();
        drawn[far] = stats.instances - before;
    }
    EXPECT_EQ(drawn[0], 3u) << "disc, face and rim";
    EXPECT_EQ(drawn[1], 1u) << "the disc";
}

TEST_F(RenderTest, TheStillShadowLayerIsRedrawnOnlyWhenSomethingInItChanges) {
    auto& q = game->runtime().services().system().quality;
    q.shadows = 2;
    show("Showroom", 10);
    const auto& stats = capture->renderer().sceneRenderer().stats();
    // The first frame draws the ground; the next takes in what it has seen standing still.
    draw();
    auto redrawsOver = [&](int frames) {
        int n = 0;
        for (int i = 0; i < frames; ++i) {
            draw();
            n += int(stats.shadowRedraws);
        }
        return n;
    };
    EXPECT_EQ(redrawsOver(5), 0) << "nothing moved";
    // The props move: their shadows go with them, at once, and the layer is then current again.
    int moved = 0;
    for (Shape* shape : game->runtime().world().findAll<Shape>(false))
        if (shape->castShadows) {
            shape->object().transform().localPosition += Vec3(0, 0, 3);
            ++moved;
        }
    ASSERT_GT(moved, 0);
    draw();
    EXPECT_EQ(stats.shadowRedraws, 1u);
    EXPECT_LE(redrawsOver(2), 1) << "once more at most, to take the props back in where they stand";
    EXPECT_EQ(redrawsOver(5), 0);
}

TEST_F(RenderTest, AShadowDrawnAheadForSteadyMotionLandsWhereItIsAndAJumpIsDrawnAfresh) {
    game->runtime().services().system().quality.shadows = 2;
    show("Showroom", 10);
    Runtime& rt = game->runtime();
    const Transform& eye = game->runtime().world().findAll<Camera>(false).front()->object().transform();
    auto& crate = rt.world().createObject("Crate");
    auto& shape = crate.attach<Shape>();
    shape.kind = ShapeKind::Box;
    shape.size = {2, 2, 2};
    Vec3 at = eye.position() + eye.forward() * 12.0f + Vec3(-3, 0, 0);
    at.y = 1;
    FrameRenderer& ahead = capture->renderer();
    const auto& stats = ahead.sceneRenderer().stats();
    auto picture = [&](FrameRenderer& r) {
        r.render(rt, 640, 360, nullptr);
        auto px = r.readPixels();
        return Picture{r.width(), r.height(), px};
    };
    // A new renderer draws the map of its first frame for that frame.
    auto fresh = [&] {
        FrameRenderer r;
        EXPECT_EQ(r.init(FrameRenderer::defaultFontsDir()), std::nullopt);
        r.allowMultisampling(false);
        return picture(r);
    };
    auto apart = [](const Picture& a, const Picture& b) {
        int n = 0;
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x) n += glm::length(a.at(x, y) - b.at(x, y)) > 24;
        return n;
    };
    Picture drawn;
    for (int i = 0; i < 4; ++i) {
        // Sliding and turning about itself, as a rolling wheel does.
        crate.transform().localPosition = at + Vec3(0.15f * float(i), 0, 0);
        crate.transform().localRotation = glm::angleAxis(glm::radians(25.0f * float(i)), Vec3(0, 1, 0));
        drawn = picture(ahead);
    }
    EXPECT_EQ(stats.shadowsAhead, 1u) << "the motion was foreseen";
    EXPECT_LT(apart(drawn, fresh()), 40) << "and the shadow is where the crate is";
    crate.transform().localPosition = at + Vec3(-4, 0, 3);
    drawn = picture(ahead);
    EXPECT_EQ(stats.shadowsAhead, 0u) << "a jump is not";
    EXPECT_LT(apart(drawn, fresh()), 40);
}

TEST_F(RenderTest, EdgesAreSmoothedFromQualityTwoAndNothingElseChanges) {
    auto& q = game->runtime().services().system().quality;
    q.level = 1;
    Picture plain = show("Showroom");
    q.level = 3;
    Picture smooth = draw();
    // Multisampling on a hardware driver, the edge filter on a software one:
    // either blends colours along edges that the plain picture has in steps.
    EXPECT_GT(smooth.distinctColours(), plain.distinctColours() + 200);
    int changed = 0;
    for (int y = 0; y < plain.h; ++y)
        for (int x = 0; x < plain.w; ++x) changed += glm::length(smooth.at(x, y) - plain.at(x, y)) > 8;
    EXPECT_GT(changed, 500) << "the edges";
    EXPECT_LT(changed, plain.w * plain.h / 10) << "only the edges";
}

// The picture budget's choices: the scene drawn smaller and scaled up to the
// whole frame, and the quality steps; the UI is drawn at the frame's size.
TEST_F(RenderTest, ASmallerOrPlainerPictureStillFillsTheFrameAndLooksTheSame) {
    game->runtime().services().system().quality.level = 3;
    Picture whole = show("Showroom");
    FrameRenderer& renderer = capture->renderer();
    for (auto [scale, step] : {std::pair{0.5f, 0}, std::pair{0.75f, 1}, std::pair{1.0f, FrameRenderer::kPictureSteps}}) {
        renderer.choosePicture(scale, step);
        Picture p = draw();
        ASSERT_EQ(p.w, whole.w);
        ASSERT_EQ(p.h, whole.h);
        EXPECT_EQ(renderer.pictureWidth(), int(std::lround(float(whole.w) * scale))) << scale;
        // Softer or plainer, but the same scene in the same place.
        EXPECT_LT(p.meanDifference(whole), 12.0) << "scale " << scale << " step " << step;
        EXPECT_GT(p.distinctColours(), 1000u) << "scaled up with filtering, not in blocks";
    }
    renderer.choosePicture(1.0f, 0);
    EXPECT_LT(draw().meanDifference(whole), 0.01) << "back to the whole picture";
}

TEST_F(RenderTest, APlainFrameGoesWholeOntoAWindowOfItsSizeAndReadsBackAsDrawnOffIt) {
    auto& q = game->runtime().services().system().quality;
    q.level = 1;  // no smoothing of edges: nothing to put together after the scene
    q.shadows = 2;
    show("Showroom", 10);
    Runtime& rt = game->runtime();
    FrameRenderer& renderer = capture->renderer();
    const int n = 64;  // the capture's own window
    auto rgb = [](std::vector<uint8_t> px) {
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
        return px;
    };
    renderer.render(rt, n, n, nullptr, glm::ivec2(n, n));
    renderer.presentToWindow(n, n);
    std::vector<uint8_t> window(size_t(n) * n * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, n, n, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<uint8_t> topDown(window.size());
    for (int y = 0; y < n; ++y) std::copy_n(&window[size_t(n - 1 - y) * n * 4], n * 4, &topDown[size_t(y) * n * 4]);
    auto screenshot = rgb(renderer.readPixels());
    renderer.render(rt, n, n, nullptr);
    auto offWindow = rgb(renderer.readPixels());
    // The window's own pixel format may round a blend a step or so apart.
    int apart = 0;
    for (size_t i = 0; i < topDown.size(); ++i) apart = std::max(apart, std::abs(int(topDown[i] | (i % 4 == 3 ? 255 : 0)) - int(offWindow[i])));
    EXPECT_LE(apart, 6) << "the window shows the frame";
    EXPECT_EQ(screenshot, offWindow) << "a screenshot of it";
}

TEST_F(RenderTest, ShadowsFollowTheQualitySetting) {
    auto& q = game->runtime().services().system().quality;
    q.shadows = 2;
    Picture soft = show("Showroom");
    q.shadows = 0;
    Picture none = draw();
    q.shadows = 1;
    Picture hard = draw();
    // Shadows darken the ground behind the trees and props across the middle.
    auto brightness = [](const Picture& p) {
        double sum = 0;
        for (int y = 250; y < 360; ++y)
            for (int x = 300; x < 1000; ++x) sum += p.at(x, y).r + p.at(x, y).g + p.at(x, y).b;
        return sum / (110.0 * 700.0);
    };
    EXPECT_GT(brightness(none), brightness(soft) + 3);
    EXPECT_GT(brightness(none), brightness(hard) + 3);
    // Soft shadows blur their edges: the two kinds differ there.
    int edges = 0;
    for (int y = 250; y < 360; ++y)
        for (int x = 300; x < 1000; ++x) edges += glm::length(soft.at(x, y) - hard.at(x, y)) > 6;
    EXPECT_GT(edges, 100);
}

// An overlay button that asks for yellow text, as the frame counter does.
class YellowCounter : public Component {
public:
    void onOverlay() override { runtime().services().gui().Button({40, 40, 420, 120}, "FPS 88", {40, Color{1, 0.92f, 0.016f, 1}}); }
};

TEST_F(RenderTest, OverlayTextTakesTheColourItsItemAsksFor) {
    auto countYellow = [](const Picture& p) {
        int n = 0;
        for (int y = 40; y < 160; ++y)
            for (int x = 40; x < 460; ++x) n += p.at(x, y).r > 200 && p.at(x, y).g > 180 && p.at(x, y).b < 90;
        return n;
    };
    Picture plain = show("Menu", 2);
    game->runtime().world().createObject("Counter").attach<YellowCounter>();
    game->runtime().runFrames(2);
    Picture counted = draw();
    EXPECT_GT(countYellow(counted), countYellow(plain) + 150);
}

TEST_F(RenderTest, TheScreenSizeIsThePictureSize) {
    game->runtime().services().system().screenWidth = 640;
    game->runtime().services().system().screenHeight = 960;
    Picture p = show("Menu", 2);
    EXPECT_EQ(p.w, 640);
    EXPECT_EQ(p.h, 960);
    // The menu's backdrop is centred and the button stays in the middle.
    glm::vec3 play = p.at(200, 475);
    EXPECT_GT(play.g, play.r);
}

TEST(TextureSynth, SizesFollowTheTextureLimitAndTheNoiseTiles) {
    EXPECT_EQ(TextureSynth::sizeFor(256, 0), 256);
    EXPECT_EQ(TextureSynth::sizeFor(256, 1), 128);
    EXPECT_EQ(TextureSynth::sizeFor(256, 2), 64);
    EXPECT_EQ(TextureSynth::sizeFor(256, 9), 16);
    int n = 64;
    auto t = TextureSynth::detailNoise(n);
    // Across the wrap the noise steps no more than it does between neighbours inside.
    int across = 0, inside = 0;
    for (int y = 0; y < n; ++y) {
        across = std::max(across, std::abs(int(t[size_t(y) * n]) - int(t[size_t(y) * n + n - 1])));
        inside = std::max(inside, std::abs(int(t[size_t(y) * n + 10]) - int(t[size_t(y) * n + 11])));
    }
    EXPECT_LE(across, inside + 8);
    EXPECT_EQ(TextureSynth::detailNoise(n), t);
}

// The broad detail moved from a texture read in the vertex shader to the CPU:
// its texels must be the ones the driver's mip chain holds, at the same place.
TEST_F(RenderTest, TheBroadDetailIsTheDetailTexturesMipLevelAtTheSamePlace) {
    for (int n : {256, 64}) {
        SCOPED_TRACE(n);
        auto noise = TextureSynth::detailNoise(n);
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, n, n, 0, GL_RED, GL_UNSIGNED_BYTE, noise.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        int m = n >> BroadDetail::kLevel;
        std::vector<uint8_t> level(size_t(m) * size_t(m));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, BroadDetail::kLevel, GL_RED, GL_UNSIGNED_BYTE, level.data());
        glDeleteTextures(1, &tex);

        BroadDetail broad(noise, n);
        // The world point whose texture coordinate is the centre of texel (i, j).
        auto centre = [&](int i, int j) {
            glm::vec2 uv((float(i) + 0.5f) / float(m), (float(j) + 0.5f) / float(m));
            return (uv - BroadDetail::kOffset) / BroadDetail::kRepeats;
        };
        int off = 0;
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < m; ++i) {
                glm::vec2 p = centre(i, j);
                // Drivers round their halvings differently (llvmpipe upwards, up to
                // three quarters of a level each time).
                off += std::abs(broad.at(p.x, p.y) * 255.0f - float(level[size_t(j) * size_t(m) + size_t(i)])) > 3.5f;
            }
        EXPECT_EQ(off, 0);
        // Halfway between two texels it is their mean; a whole repeat away, the same.
        glm::vec2 a = centre(1, 2), b = centre(2, 2);
        EXPECT_NEAR(broad.at((a.x + b.x) / 2, a.y), (broad.at(a.x, a.y) + broad.at(b.x, b.y)) / 2, 1e-3f);
        EXPECT_NEAR(broad.at(a.x + 1 / BroadDetail::kRepeats, a.y - 3 / BroadDetail::kRepeats), broad.at(a.x, a.y), 1e-3f);
    }
    EXPECT_EQ(BroadDetail().at(3, 4), 0.5f);
}

TEST_F(RenderTest, PlainFillsWithoutTheTextureGiveTheSamePixels) {
    game->runtime().services().system().quality.shadows = 0;
    Picture plain = show("Menu", 5);
    capture->renderer().plainFills(false);
    Picture textured = draw();
    capture->renderer().plainFills(true);
    ASSERT_EQ(plain.px.size(), textured.px.size());
    size_t differ = 0;
    for (size_t i = 0; i < plain.px.size(); ++i) differ += plain.px[i] != textured.px[i];
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(plain.distinctColours(), 100u);
}

class ScreenshotCommandTest : public RenderTest {
protected:
    int runScenario(const std::string& text, std::string& out) {
        registerScreenshotCommand();
        return app::runScenarioText(*game, "shot.scn", text, out);
    }
};

TEST_F(ScreenshotCommandTest, WritesWhatThePlayerSeesAsAPng) {
    std::string out;
    std::filesystem::path file = dir.path() / "menu.png";
    EXPECT_EQ(runScenario("load Menu\nframes 3\nscreenshot \"" + file.string() + "\"\n", out), 0) << out;
    auto img = PngFile::read(file);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, game->runtime().services().system().screenWidth);
    EXPECT_EQ(img->height, game->runtime().services().system().screenHeight);
}

TEST_F(ScreenshotCommandTest, ANameThatIsNoPngOrCannotBeWrittenIsReported) {
    std::string out;
    EXPECT_EQ(runScenario("screenshot shot.jpg\n", out), 2);
    EXPECT_NE(out.find("must end in .png"), std::string::npos) << out;
    EXPECT_EQ(runScenario("screenshot \"" + (dir.path() / "missing/dir/x.png").string() + "\"\n", out), 1);
    EXPECT_NE(out.find("cannot write"), std::string::npos) << out;
    // A FIFO in the file's place is left alone at once, not waited on.
    const std::filesystem::path fifo = dir.path() / "fifo.png";
    if (::mkfifo(fifo.c_str(), 0644) == 0) {
        EXPECT_EQ(runScenario("screenshot \"" + fifo.string() + "\"\n", out), 1);
        EXPECT_NE(out.find(fifo.string() + ": is not a regular file"), std::string::npos) << out;
        EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    }
}

}  // namespace
}  // namespace tp::client
