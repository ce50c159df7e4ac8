// A whole level played headless by the autopilot: simulated seconds per wall
// second (target 600+), the process's peak memory (target under 80 MB), and
// the scene load time of the heaviest level (target under 100 ms).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <sstream>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/World.h"

namespace {

tp::app::GameOptions options() {
    tp::app::GameOptions o;
    o.persistentStore = false;
    return o;
}

double peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// Level 16 has the longest road, the most coins and props.
void BM_LoadHeaviestLevel(benchmark::State& state) {
    tp::Log::setEcho(false);
    tp::app::Game game(options());
    game.loadVia0("1");
    for (auto _ : state) {
        auto err = game.runtime().world().loadSceneNow("Level16");
        if (err) state.SkipWithError(err->c_str());
    }
    state.counters["objects"] = double(game.runtime().world().objectCount());
}

void BM_PlayLevel(benchmark::State& state) {
    tp::Log::setEcho(false);
    const int level = int(state.range(0));
    double simulated = 0, wall = 0;
    bool allCompleted = true;
    for (auto _ : state) {
        state.PauseTiming();
        tp::app::Game game(options());
        game.runtime().services().prefs().setInt("Selectlevel", level + 3);
        game.loadVia0(std::to_string(level + 3));
        std::ostringstream out;
        tp::app::Autoplay autoplay(game, out);
        state.ResumeTiming();
        double t0 = game.runtime().time().time;
        auto w0 = std::chrono::steady_clock::now();
        auto r = autoplay.driveLevel(level);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        simulated += game.runtime().time().time - t0;
        allCompleted = allCompleted && r.completed;
    }
    state.counters["sim_seconds_per_wall_second"] = simulated / wall;
    state.counters["completed"] = allCompleted ? 1 : 0;
    state.counters["peak_rss_mb"] = peakRssMb();
}

}  // namespace

BENCHMARK(BM_LoadHeaviestLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayLevel)->Arg(1)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
