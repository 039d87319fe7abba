// Cost of one preference write on the SQLite store (each write is its own committed statement).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/prefs/prefs.h"

namespace {
namespace fs = std::filesystem;

// A store in its own temporary folder for the length of one benchmark.
class TempStore {
public:
    TempStore() {
        static int counter = 0;
        dir_ = fs::temp_directory_path() / ("mart_bench_prefs_" + std::to_string(getpid()) + "_" +
                                            std::to_string(counter++));
        fs::remove_all(dir_);
        ok_ = prefs_.openFile((dir_ / "prefs.db").string());
    }
    ~TempStore() {
        prefs_.openMemory();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    bool ok() const { return ok_; }
    eng::Prefs& prefs() { return prefs_; }

private:
    fs::path dir_;
    eng::Prefs prefs_;
    bool ok_ = false;
};

// The game writes a few dozen keys over and over (money, counters, saved records).
constexpr int kKeys = 64;

std::string keyName(int i) { return "key_" + std::to_string(i); }

void BM_PrefsSetInt(benchmark::State& state) {
    TempStore store;
    if (!store.ok()) {
        state.SkipWithError("cannot open the store");
        return;
    }
    std::string keys[kKeys];
    for (int i = 0; i < kKeys; ++i) keys[i] = keyName(i);
    int n = 0;
    for (auto _ : state) {
        store.prefs().setInt(keys[n % kKeys], n);
        ++n;
    }
}
BENCHMARK(BM_PrefsSetInt)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PrefsSetString2K(benchmark::State& state) {
    TempStore store;
    if (!store.ok()) {
        state.SkipWithError("cannot open the store");
        return;
    }
    std::string keys[kKeys];
    for (int i = 0; i < kKeys; ++i) keys[i] = keyName(i);
    std::string text(2048, 'x');
    int n = 0;
    for (auto _ : state) {
        text[n % text.size()] = static_cast<char>('a' + n % 26);  // not the same bytes every time
        store.prefs().setString(keys[n % kKeys], text);
        ++n;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2048);
}
BENCHMARK(BM_PrefsSetString2K)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PrefsGetString2K(benchmark::State& state) {
    TempStore store;
    if (!store.ok()) {
        state.SkipWithError("cannot open the store");
        return;
    }
    store.prefs().setString("save", std::string(2048, 'x'));
    for (auto _ : state) benchmark::DoNotOptimize(store.prefs().getString("save"));
}
BENCHMARK(BM_PrefsGetString2K)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
