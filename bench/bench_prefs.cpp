// Committed writes and reads of the SQLite preferences store, median of five runs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/Log.h"
#include "platform/prefs/SqlitePreferences.h"

namespace {

namespace fs = std::filesystem;

class TempStore {
public:
    // mkdtemp replaces the X's in place, so it needs a writable string. If it fails, dir_ stays
    // empty and store null, which the benchmarks check before use.
    TempStore() {
        std::string pattern = (fs::temp_directory_path() / "tp-bench-prefs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        dir_ = pattern;
        store = tp::SqlitePreferences::open(dir_ / "prefs.db");
    }
    ~TempStore() {
        // Closes the database before its directory is deleted; as a member it would otherwise
        // outlive this body.
        store.reset();
        // An empty path means no directory was made, so there is nothing to remove.
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    std::unique_ptr<tp::SqlitePreferences> store;

private:
    fs::path dir_;
};

// A store with the game's usual handful of keys besides the one measured.
void fill(tp::PreferencesStore& store) {
    for (int i = 1; i <= 10; ++i) store.setInt(std::to_string(i), i % 2);
    store.setInt("Selectlevel", 7);
    store.setInt("Unlock_Level", 3);
    store.setString("GameStarter", "true");
}

void BM_SetIntCommitted(benchmark::State& state) {
    TempStore temp;
    if (!temp.store) return state.SkipWithError("store did not open");
    fill(*temp.store);
    int32_t coins = 0;
    // The value changes on each pass, so no write repeats the stored one.
    for (auto _ : state) temp.store->setInt("Coins", ++coins);
    // Confirms that the timed writes took effect.
    if (temp.store->getInt("Coins") != coins) state.SkipWithError("last write not read back");
}
BENCHMARK(BM_SetIntCommitted)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    TempStore temp;
    if (!temp.store) return state.SkipWithError("store did not open");
    fill(*temp.store);
    temp.store->setInt("Coins", 1234);
    // The key exists, so this times a hit, not a missing-key default.
    for (auto _ : state) benchmark::DoNotOptimize(temp.store->getInt("Coins"));
}
BENCHMARK(BM_GetInt)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
