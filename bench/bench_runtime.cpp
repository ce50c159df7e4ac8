// Frame cost of the engine runtime against a plain loop making the same
// virtual calls: 2,000 objects, 5,000 components with a trivial per-frame
// call, 500 running timed sequences. Target: the runtime at most 3x.
#include <benchmark/benchmark.h>

#include "platform/Object.h"
#include "platform/PlatformTypes.h"
#include "platform/Runtime.h"
#include "platform/TypeRegistry.h"
#include "platform/World.h"

namespace {

constexpr int kObjects = 2000;
constexpr int kComponents = 5000;
constexpr int kSequences = 500;

class Ticker : public tp::Component {
public:
    int ticks = 0;
    void onFrame() override { ++ticks; }
    tp::Routine loop() {
        for (;;) {
            ++ticks;
            co_await tp::NextFrame{};
        }
    }
    static void describe(tp::TypeBuilder<Ticker>& t) { t.state("ticks", &Ticker::ticks); }
};

// The plain loop: the same number of virtual calls, nothing else.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void onFrame() = 0;
};
struct PlainTicker : PlainBase {
    int ticks = 0;
    void onFrame() override { ++ticks; }
};

std::unique_ptr<tp::Runtime> makeScene(std::vector<Ticker*>& tickers) {
    tp::TypeRegistry::instance().add<Ticker>("BenchTicker");
    auto rt = std::make_unique<tp::Runtime>(tp::Runtime::Config{});
    for (int i = 0; i < kObjects; ++i) {
        auto& o = rt->world().createObject("o" + std::to_string(i));
        int n = kComponents / kObjects + (i < kComponents % kObjects ? 1 : 0);
        for (int k = 0; k < n; ++k) tickers.push_back(&o.attach<Ticker>());
    }
    for (int i = 0; i < kSequences; ++i) tickers[size_t(i) * 10]->startSequence(tickers[size_t(i) * 10]->loop());
    rt->frame();
    return rt;
}

void BM_RuntimeFrame(benchmark::State& state) {
    std::vector<Ticker*> tickers;
    auto rt = makeScene(tickers);
    for (auto _ : state) rt->frame();
    state.counters["objects"] = double(rt->world().objectCount());
}

void BM_PlainLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> items;
    for (int i = 0; i < kComponents + kSequences; ++i) items.push_back(std::make_unique<PlainTicker>());
    for (auto _ : state) {
        for (auto& p : items) p->onFrame();
        benchmark::ClobberMemory();
    }
}

// Both in one run, so the ratio compares like with like on this machine. The
// plain loop calls onFrame on the very same components (same objects, same
// memory) plus one more virtual call per running sequence: what is left is
// the runtime's own cost.
void BM_RuntimeOverheadRatio(benchmark::State& state) {
    std::vector<Ticker*> tickers;
    auto rt = makeScene(tickers);
    std::vector<tp::Component*> items(tickers.begin(), tickers.end());
    for (int i = 0; i < kSequences; ++i) items.push_back(tickers[size_t(i)]);
    double runtimeNs = 0, plainNs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        rt->frame();
        auto t1 = std::chrono::steady_clock::now();
        for (auto& p : items) p->onFrame();
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        runtimeNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    state.counters["ratio"] = runtimeNs / plainNs;
    state.counters["runtime_us_per_frame"] = runtimeNs / double(state.iterations()) / 1000.0;
    state.counters["plain_us_per_frame"] = plainNs / double(state.iterations()) / 1000.0;
}

}  // namespace

BENCHMARK(BM_RuntimeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RuntimeOverheadRatio)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
