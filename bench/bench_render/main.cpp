// Frame time of a heavy level-sized scene at 1280 x 720 on whatever OpenGL the
// machine has (Mesa llvmpipe in CI, through SDL's offscreen driver): a
// 257 x 257 terrain with its road and water, 700 trees and rocks, 150
// spinning coins, two vehicles, rain and confetti, and a HUD. Each frame is
// split into simulation (Runtime::frame) and render (the whole picture,
// finished on the GPU); median and 95th percentile over 240 frames. The
// quality variants show what soft shadows, the edge filter and multisampling
// cost against the plain picture in the same run. BM_SideBySide draws every
// frame of one scene with each of the settings the ratios compare, in turn, so
// a machine whose speed drifts within the run slows them all alike; each is
// timed once the picture is finished, and again once it is on a window of the
// frame's size, as the game puts it there (*_window_ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "app/Game.h"
#include "app/client/FrameRenderer.h"
#include "app/client/GlApi.h"
#include "app/client/GlWindow.h"
#include "app/client/OffscreenCapture.h"
#include "app/client/PngFile.h"
#include "platform/Object.h"
#include "platform/Log.h"
#include "platform/ParticleEffect.h"
#include "platform/PictureBudget.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/Shape.h"
#include "platform/World.h"
#include "platform/terrain/Terrain.h"

namespace {

using namespace tp;
using Clock = std::chrono::steady_clock;

// TRAILPARK_BENCH_FRAMES sets fewer, for a run under callgrind (with LP_NUM_THREADS=0 the
// rasterizer works on this thread and only the timed frames are counted).
int framesToTime() {
    const char* n = std::getenv("TRAILPARK_BENCH_FRAMES");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 240;
}

void addShape(Runtime& rt, const std::string& name, ShapeKind kind, Vec3 at, Vec3 size, Color color, float spin = 0) {
    auto& o = rt.world().createObject(name);
    o.transform().localPosition = at;
    auto& s = o.attach<Shape>();
    s.kind = kind;
    s.size = size;
    s.color = color;
    s.spin = spin;
}

void buildHeavyScene(Runtime& rt) {
    auto* terrain = Terrain::find(rt);
    uint32_t seed = 12345;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24);
    };
    for (int i = 0; i < 700; ++i) {
        float x = (rnd() - 0.5f) * 240, z = (rnd() - 0.5f) * 240;
        float y = terrain ? terrain->heightAt(x, z) : 0;
        bool tree = i % 4 != 0;
        float k = 0.7f + rnd() * 0.6f;
        addShape(rt, tree ? "Tree" : "Rock", tree ? ShapeKind::Tree : ShapeKind::Rock, {x, y, z},
                 tree ? Vec3(3 * k, 7 * k, 3 * k) : Vec3(2 * k, 1.4f * k, 2 * k),
                 tree ? Color{0.18f, 0.42f, 0.2f, 1} : Color{0.55f, 0.53f, 0.5f, 1});
    }
    for (int i = 0; i < 150 && terrain; ++i) {
        Vec3 p = terrain->roadPoint(float(i) * 2.5f);
        addShape(rt, "Coin", ShapeKind::Coin, p + Vec3(0, 1, 0), {1, 1, 0.15f}, {1, 0.82f, 0.2f, 1}, 180);
    }
    auto& rain = rt.world().createObject("Rain");
    rain.transform().localPosition = {-20, 5, -80};
    auto& fx = rain.attach<ParticleEffect>();
    fx.effect = "rain";
    fx.loop = true;
    fx.rate = 400;
    fx.radius = 30;
    fx.Play();
}

double percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

// The shared capture (its GL context) and the heavy scene at 1280 x 720; no game when the benchmark is skipped.
struct Heavy {
    client::OffscreenCapture* capture = nullptr;
    std::unique_ptr<app::Game> game;
};

Heavy setUpHeavy(benchmark::State& state) {
    Log::setEcho(false);
    Heavy h;
    std::string error;
    h.capture = client::OffscreenCapture::shared(error);
    if (!h.capture) {
        state.SkipWithError(error.c_str());
        return h;
    }
    app::GameOptions o;
    o.assetsDir = std::string(TRAILPARK_SOURCE_DIR) + "/tests/fixtures/client";
    o.persistentStore = false;
    h.game = std::make_unique<app::Game>(o);
    Runtime& rt = h.game->runtime();
    if (auto e = rt.world().loadSceneNow("Trail")) {
        state.SkipWithError(e->c_str());
        h.game.reset();
        return h;
    }
    buildHeavyScene(rt);
    rt.services().system().screenWidth = 1280;
    rt.services().system().screenHeight = 720;
    return h;
}

// A window of the frame's size, made current, as the game has: the edge filter
// draws onto it, a plain picture is copied there after it is finished. None
// (and the benchmark skipped) when the driver gives another size.
std::unique_ptr<client::GlWindow> frameSizedWindow(benchmark::State& state, int w, int h) {
    auto made = client::GlWindow::create(client::GlWindow::Mode::Offscreen, w, h);
    glm::ivec2 drawable(0);
    if (made.window) {
        made.window->makeCurrent();
        made.window->drawableSize(drawable.x, drawable.y);
    }
    if (drawable != glm::ivec2(w, h)) {
        state.SkipWithError(("no " + std::to_string(w) + " x " + std::to_string(h) + " window: " + made.error).c_str());
        return nullptr;
    }
    return std::move(made.window);
}

void BM_HeavyFrame(benchmark::State& state) {
    Heavy heavy = setUpHeavy(state);
    if (!heavy.game) return;
    Runtime& rt = heavy.game->runtime();
    client::OffscreenCapture* capture = heavy.capture;
    auto& q = rt.services().system().quality;
    q.shadows = int(state.range(0));
    q.level = int(state.range(1));
    client::FrameRenderer& renderer = capture->renderer();
    // Without multisampling the levels that would have it get the edge filter, as in the window on software GL.
    renderer.allowMultisampling(state.range(2) != 0);
    // Warm up: terrain mesh, textures, shadow map and render target are made on the first frames.
    for (int i = 0; i < 5; ++i) {
        rt.frame();
        renderer.render(rt, 1280, 720, nullptr);
    }
    client::glFinish();
    const int W = 1280, H = 720;
    std::vector<double> sim, draw, total;
    size_t redraws = 0;
    const int frames = framesToTime();
    CALLGRIND_TOGGLE_COLLECT;
    for (auto _ : state) {
        for (int i = 0; i < frames; ++i) {
            auto t0 = Clock::now();
            rt.frame();
            auto t1 = Clock::now();
            renderer.render(rt, W, H, nullptr);
            client::glFinish();
            auto t2 = Clock::now();
            redraws += renderer.sceneRenderer().stats().shadowRedraws;
            sim.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            draw.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
            total.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
        }
    }
    CALLGRIND_TOGGLE_COLLECT;
    state.counters["sim_median_ms"] = percentile(sim, 0.5);
    state.counters["sim_p95_ms"] = percentile(sim, 0.95);
    state.counters["render_median_ms"] = percentile(draw, 0.5);
    state.counters["render_p95_ms"] = percentile(draw, 0.95);
    state.counters["frame_median_ms"] = percentile(total, 0.5);
    state.counters["frame_p95_ms"] = percentile(total, 0.95);
    state.counters["instances"] = double(renderer.sceneRenderer().stats().instances);
    state.counters["particles"] = double(renderer.sceneRenderer().stats().particles);
    state.counters["draws"] = double(renderer.sceneRenderer().stats().drawCalls);
    state.counters["culled"] = double(renderer.sceneRenderer().stats().culled);
    state.counters["shadow_redraws"] = double(redraws);
    state.counters["edge_filter"] = renderer.edgeFiltered() ? 1 : 0;
    state.SetLabel(capture->rendererName());
}

void BM_SideBySide(benchmark::State& state) {
    Heavy heavy = setUpHeavy(state);
    if (!heavy.game) return;
    Runtime& rt = heavy.game->runtime();
    const int W = 1280, H = 720;
    auto window = frameSizedWindow(state, W, H);
    if (!window) return;
    const glm::ivec2 drawable(W, H);
    struct Variant {
        const char* name;
        int shadows, level;
        std::unique_ptr<client::FrameRenderer> renderer;
        std::vector<double> picture, window;
        size_t ahead = 0;
        bool feel = true;  // false: without the clouds, tracks, marks and vehicle shadow patches
    };
    // Each with a renderer of its own, so none gives up its shadow maps or targets to the next.
    // The *_plain ones draw as before the driving feedback came: its cost is default / default_plain.
    Variant variants[] = {{"none", 0, 1, nullptr, {}, {}},          {"soft", 2, 1, nullptr, {}, {}},
                          {"edge", 0, 3, nullptr, {}, {}},          {"default", 2, 3, nullptr, {}, {}},
                          {"none_plain", 0, 1, nullptr, {}, {}, 0, false}, {"default_plain", 2, 3, nullptr, {}, {}, 0, false}};
    constexpr int kVariants = int(std::size(variants));
    auto& q = rt.services().system().quality;
    for (Variant& v : variants) {
        v.renderer = std::make_unique<client::FrameRenderer>();
        if (auto e = v.renderer->init(client::FrameRenderer::defaultFontsDir())) {
            state.SkipWithError(e->c_str());
            return;
        }
        v.renderer->allowMultisampling(false);
        v.renderer->showFeel(v.feel);
        q.shadows = v.shadows;
        q.level = v.level;
        for (int i = 0; i < 5; ++i) {
            rt.frame();
            v.renderer->render(rt, W, H, nullptr, drawable);
            v.renderer->presentToWindow(W, H);
        }
    }
    client::glFinish();
    const int frames = framesToTime();
    for (auto _ : state) {
        for (int i = 0; i < frames; ++i) {
            rt.frame();
            // A different one goes first each frame: none gains from following another.
            for (int k = 0; k < kVariants; ++k) {
                Variant& v = variants[(i + k) % kVariants];
                q.shadows = v.shadows;
                q.level = v.level;
                auto t0 = Clock::now();
                v.renderer->render(rt, W, H, nullptr, drawable);
                client::glFinish();
                auto t1 = Clock::now();
                v.renderer->presentToWindow(W, H);
                client::glFinish();
                auto t2 = Clock::now();
                v.ahead += v.renderer->sceneRenderer().stats().shadowsAhead;
                v.picture.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                v.window.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
            }
        }
    }
    double none = percentile(variants[0].picture, 0.5), noneWindow = percentile(variants[0].window, 0.5);
    for (const Variant& v : variants) {
        double picture = percentile(v.picture, 0.5), window = percentile(v.window, 0.5);
        state.counters[std::string(v.name) + "_ms"] = picture;
        state.counters[std::string(v.name) + "_window_ms"] = window;
        if (v.shadows) state.counters[std::string(v.name) + "_shadows_ahead"] = double(v.ahead) / double(v.picture.size());
        if (&v == &variants[0]) continue;
        state.counters[std::string(v.name) + "_vs_none"] = picture / none;
        state.counters[std::string(v.name) + "_window_vs_none"] = window / noneWindow;
    }
    // What the feedback costs, at the default picture and at LOW (no shadows, level 1).
    state.counters["default_vs_plain"] = percentile(variants[3].window, 0.5) / percentile(variants[5].window, 0.5);
    state.counters["none_vs_plain"] = percentile(variants[0].window, 0.5) / percentile(variants[4].window, 0.5);
    state.SetLabel(heavy.capture->rendererName());
}

// The picture budget's ladder at the default quality, every rung drawn in
// turn each frame onto a window of the frame's size as BM_SideBySide does:
// what each rung costs against the whole picture, in the same run.
void BM_PictureLadder(benchmark::State& state) {
    Heavy heavy = setUpHeavy(state);
    if (!heavy.game) return;
    Runtime& rt = heavy.game->runtime();
    const int W = 1280, H = 720;
    auto window = frameSizedWindow(state, W, H);
    if (!window) return;
    const glm::ivec2 drawable(W, H);
    PictureBudget::Rules rules;
    rules.maxStep = client::FrameRenderer::kPictureSteps;
    PictureBudget budget(rules);
    struct Rung {
        PictureBudget::Choice choice;
        std::unique_ptr<client::FrameRenderer> renderer;
        std::vector<double> window;
    };
    std::vector<Rung> rungs;
    auto& q = rt.services().system().quality;
    q.shadows = 2;
    q.level = 3;
    for (size_t i = 0; i < budget.rungs(); ++i) {
        // Walk the ladder down one rung at a time: frames a third over budget.
        while (budget.rung() < i) budget.frame(rules.frameMs * 1.3);
        Rung r{budget.choice(), std::make_unique<client::FrameRenderer>(), {}};
        if (auto e = r.renderer->init(client::FrameRenderer::defaultFontsDir())) {
            state.SkipWithError(e->c_str());
            return;
        }
        r.renderer->allowMultisampling(false);
        r.renderer->choosePicture(r.choice.renderScale, r.choice.step);
        for (int k = 0; k < 5; ++k) {
            rt.frame();
            r.renderer->render(rt, W, H, nullptr, drawable);
            r.renderer->presentToWindow(W, H);
        }
        rungs.push_back(std::move(r));
    }
    client::glFinish();
    const int frames = framesToTime() / 2;
    for (auto _ : state) {
        for (int i = 0; i < frames; ++i) {
            rt.frame();
            for (size_t k = 0; k < rungs.size(); ++k) {
                Rung& r = rungs[(size_t(i) + k) % rungs.size()];
                auto t0 = Clock::now();
                r.renderer->render(rt, W, H, nullptr, drawable);
                r.renderer->presentToWindow(W, H);
                client::glFinish();
                r.window.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
        }
    }
    // TRAILPARK_BENCH_PICTURES=DIR: each rung's last picture as DIR/ladder-SCALE-stepN.png.
    const char* pictures = std::getenv("TRAILPARK_BENCH_PICTURES");
    double whole = percentile(rungs[0].window, 0.5);
    for (const Rung& r : rungs) {
        char name[48];
        std::snprintf(name, sizeof name, "%d%%_step%d", int(std::lround(r.choice.renderScale * 100)), r.choice.step);
        if (pictures) {
            char file[64];
            std::snprintf(file, sizeof file, "ladder-%03d-step%d.png", int(std::lround(r.choice.renderScale * 100)),
                          r.choice.step);
            r.renderer->render(rt, W, H, nullptr);
            if (auto e = client::PngFile::write(std::filesystem::path(pictures) / file, W, H, r.renderer->readPixels()))
                state.SkipWithError(e->c_str());
        }
        double ms = percentile(r.window, 0.5);
        state.counters[std::string(name) + "_ms"] = ms;
        if (&r != &rungs[0]) state.counters[std::string(name) + "_vs_whole"] = ms / whole;
    }
    state.SetLabel(heavy.capture->rendererName());
}

// shadows (0 off, 1 hard, 2 soft), quality level (smooth edges at 2 and up; below, none),
// msaa (1: multisampling, two samples at 3, four at 5; 0: the edge filter in its place).
// The first is the window's default on this machine; the ratios compare the
// rows that differ in one setting.
BENCHMARK(BM_HeavyFrame)->ArgNames({"shadows", "level", "msaa"})
    ->Args({2, 3, 0})->Args({0, 1, 0})->Args({2, 1, 0})->Args({0, 3, 0})->Args({1, 3, 0})->Args({2, 3, 1})->Args({2, 5, 1})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SideBySide)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureLadder)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // No display needed: SDL's offscreen driver unless one is named.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    client::OffscreenCapture::releaseShared();
    return 0;
}
