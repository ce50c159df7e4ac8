// Frame time of a heavy level-sized scene at 1280 x 720 on whatever OpenGL the
// machine has (Mesa llvmpipe in CI, through SDL's offscreen driver): a
// 257 x 257 terrain with its road and water, 700 trees and rocks, 150
// spinning coins, two vehicles, rain and confetti, and a HUD. Each frame is
// split into simulation (Runtime::frame) and render (the whole picture,
// finished on the GPU); median and 95th percentile over 240 frames. The
// quality variants show what soft shadows and multisampling cost against the
// plain picture in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "app/Game.h"
#include "app/client/FrameRenderer.h"
#include "app/client/GlApi.h"
#include "app/client/OffscreenCapture.h"
#include "platform/Object.h"
#include "platform/Log.h"
#include "platform/ParticleEffect.h"
#include "platform/Runtime.h"
#include "platform/Shape.h"
#include "platform/terrain/Terrain.h"

namespace {

using namespace tp;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 240;

void addShape(Runtime& rt, const std::string& name, ShapeKind kind, Vec3 at, Vec3 size, Color color, float spin = 0) {
    auto& o = rt.createObject(name);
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
    auto& rain = rt.createObject("Rain");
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

void BM_HeavyFrame(benchmark::State& state) {
    Log::setEcho(false);
    std::string error;
    auto* capture = client::OffscreenCapture::shared(error);
    if (!capture) {
        state.SkipWithError(error.c_str());
        return;
    }
    app::GameOptions o;
    o.assetsDir = std::string(TRAILPARK_SOURCE_DIR) + "/tests/fixtures/client";
    o.persistentStore = false;
    app::Game game(o);
    Runtime& rt = game.runtime();
    if (auto e = rt.loadSceneNow("Trail")) {
        state.SkipWithError(e->c_str());
        return;
    }
    buildHeavyScene(rt);
    auto& q = rt.system().quality;
    q.shadows = int(state.range(0));
    q.level = int(state.range(1));
    rt.system().screenWidth = 1280;
    rt.system().screenHeight = 720;
    client::FrameRenderer& renderer = capture->renderer();
    // Warm up: terrain mesh, textures, shadow map and render target are made on the first frames.
    for (int i = 0; i < 5; ++i) {
        rt.frame();
        renderer.render(rt, 1280, 720, nullptr);
    }
    client::glFinish();
    const int W = 1280, H = 720;
    std::vector<double> sim, draw, total;
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            auto t0 = Clock::now();
            rt.frame();
            auto t1 = Clock::now();
            renderer.render(rt, W, H, nullptr);
            client::glFinish();
            auto t2 = Clock::now();
            sim.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            draw.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
            total.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
        }
    }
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
    state.SetLabel(capture->rendererName());
}

// shadows (0 off, 1 hard, 2 soft), quality level (multisampling: 1 none, 3 two, 5 four)
BENCHMARK(BM_HeavyFrame)->ArgNames({"shadows", "level"})->Args({2, 3})->Args({0, 1})->Args({2, 1})->Args({0, 3})->Args({1, 3})->Args({2, 5})
    ->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // No display needed: SDL's offscreen driver unless one is named.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    client::OffscreenCapture::releaseShared();
    return 0;
}
