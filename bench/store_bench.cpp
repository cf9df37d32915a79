// Benchmarks of the table store over a synthetic commune (5,000 households,
// 147 obligation lines each, so about 735,000 Datorii.dbf records).
//
// Every case reports, besides its own time, "x_baseline": its mean time per
// iteration divided by the time of reading Datorii.dbf from disk into memory,
// measured in the same run, so figures compare across machines.
//
// The commune is generated once per process into a private temporary folder
// and removed at exit. VELMORA_BENCH_HOUSEHOLDS overrides the number of
// households (a small commune for profiling).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "store/file_io.h"
#include "store/journal_file.h"
#include "store/store.h"
#include "support/synthetic_commune.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using store::Params;
using store::Store;
using store::Value;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

testing_support::CommuneSize BenchSize() {
    testing_support::CommuneSize size;
    if (const char* n = ::getenv("VELMORA_BENCH_HOUSEHOLDS")) size.households = std::stoi(n);
    return size;
}

// The commune every case reads, generated on first use.
class Commune {
  public:
    static Commune& Shared() {
        static Commune commune;
        return commune;
    }
    ~Commune() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    Commune(const Commune&) = delete;
    Commune& operator=(const Commune&) = delete;

    const fs::path& dataDir() const { return dataDir_; }
    fs::path datorii() const { return dataDir_ / "Datorii.dbf"; }
    std::int64_t households() const { return size_.households; }
    std::int64_t obligationLines() const {
        return std::int64_t{size_.households} * size_.linesPerHousehold;
    }

  private:
    Commune() : size_(BenchSize()) {
        std::string pattern = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        dataDir_ = root_ / "Data";
        const auto start = Clock::now();
        testing_support::GenerateCommune(dataDir_, size_);
        std::cerr << "Synthetic commune: " << size_.households << " households, "
                  << obligationLines() << " obligation lines, generated in " << SecondsSince(start)
                  << " s\n";
    }

    testing_support::CommuneSize size_;
    fs::path root_;
    fs::path dataDir_;
};

std::size_t ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::size_t>(in.tellg());
    in.seekg(0);
    std::string bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    if (!in) throw std::runtime_error("cannot read " + path.string());
    benchmark::DoNotOptimize(bytes.data());
    return size;
}

// Seconds to read Datorii.dbf into memory: the figure of the baseline case
// when it ran, else the best of three reads.
double g_baselineSeconds = 0;

double BaselineSeconds() {
    if (g_baselineSeconds > 0) return g_baselineSeconds;
    double best = 0;
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        ReadWholeFile(Commune::Shared().datorii());
        const double s = SecondsSince(start);
        if (i == 0 || s < best) best = s;
    }
    return g_baselineSeconds = best;
}

// Mean seconds per iteration of a case timed by hand, and its ratio to the
// baseline.
void ReportRatio(benchmark::State& state, double totalSeconds) {
    const double mean = totalSeconds / static_cast<double>(state.iterations());
    state.counters["x_baseline"] = mean / BaselineSeconds();
}

// One loaded store shared by the cases that measure work on loaded tables.
Store& LoadedStore() {
    static std::unique_ptr<Store> store = [] {
        auto s = std::make_unique<Store>(Commune::Shared().dataDir());
        s->scalar("SELECT COUNT(*) FROM Datorii");
        return s;
    }();
    return *store;
}

void BaselineReadDatoriiBytes(benchmark::State& state) {
    const fs::path file = Commune::Shared().datorii();
    double total = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        bytes = ReadWholeFile(file);
        const double s = SecondsSince(start);
        state.SetIterationTime(s);
        total += s;
    }
    g_baselineSeconds = total / static_cast<double>(state.iterations());
    state.counters["MB_per_s"] = static_cast<double>(bytes) / 1e6 / g_baselineSeconds;
    state.counters["x_baseline"] = 1.0;
}
BENCHMARK(BaselineReadDatoriiBytes)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// A fresh store and the first query on Datorii: the whole file into the
// mirror, with its indexes. Dropping the store is not timed.
void LoadDatorii(benchmark::State& state) {
    const fs::path dir = Commune::Shared().dataDir();
    const std::int64_t expected = Commune::Shared().obligationLines();
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto store = std::make_unique<Store>(dir);
        const Value count = store->scalar("SELECT COUNT(*) FROM Datorii");
        const double s = SecondsSince(start);
        state.SetIterationTime(s);
        total += s;
        if (store::ToInt(count) != expected) {
            state.SkipWithError("Datorii does not hold the generated lines");
            break;
        }
        store.reset();
    }
    if (state.error_occurred()) return;
    state.counters["rows_per_s"] =
        static_cast<double>(expected) * static_cast<double>(state.iterations()) / total;
    ReportRatio(state, total);
}
BENCHMARK(LoadDatorii)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// One taxpayer's obligation lines on a loaded store, a different taxpayer
// each time, spread over the whole table.
void PointQueryByIdgos(benchmark::State& state) {
    Store& store = LoadedStore();
    const std::int64_t households = Commune::Shared().households();
    std::int64_t next = 0;
    std::size_t rows = 0;
    double total = 0;
    for (auto _ : state) {
        const std::int64_t idgos = (next++ * 7919) % households + 1;
        const auto start = Clock::now();
        const store::ResultSet rs = store.query("SELECT * FROM Datorii WHERE IDGOS=?", {idgos});
        const double s = SecondsSince(start);
        state.SetIterationTime(s);
        total += s;
        rows += rs.size();
    }
    state.counters["rows_per_query"] =
        static_cast<double>(rows) / static_cast<double>(state.iterations());
    state.counters["rows_per_s"] = static_cast<double>(rows) / total;
    ReportRatio(state, total);
}
BENCHMARK(PointQueryByIdgos)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 10,000 single-row updates by IDDAT on lines spread over the whole file:
// each its own durable unit (range(0) = 0), or all in one unit (1); synced to
// disk (range(1) = 1) or with the syncs skipped (0), which shows what
// durability costs per statement and per unit.
void UpdateByIddat10k(benchmark::State& state) {
    constexpr int kUpdates = 10000;
    const bool oneUnit = state.range(0) != 0;
    store::SkipSyncs(state.range(1) == 0);
    Store& store = LoadedStore();
    const std::int64_t lines = Commune::Shared().obligationLines();
    std::int64_t next = 0;
    double total = 0;
    auto run = [&] {
        for (int i = 0; i < kUpdates; ++i, ++next) {
            const std::int64_t iddat = (next * 7919) % lines + 1;
            const Params params{std::int64_t{next % 1000}, iddat};
            if (store.exec("UPDATE Datorii SET SUMA=? WHERE IDDAT=?", params) != 1) {
                state.SkipWithError("an update did not change exactly one line");
                break;
            }
        }
    };
    for (auto _ : state) {
        const auto start = Clock::now();
        if (oneUnit)
            store.unit(run);
        else
            run();
        const double s = SecondsSince(start);
        state.SetIterationTime(s);
        total += s;
        if (state.error_occurred()) break;
    }
    store::SkipSyncs(false);
    if (state.error_occurred()) return;
    state.counters["updates_per_s"] =
        static_cast<double>(kUpdates) * static_cast<double>(state.iterations()) / total;
    ReportRatio(state, total);
}
BENCHMARK(UpdateByIddat10k)
    ->ArgNames({"one_unit", "synced"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Taking and giving back the data directory's write lock, as every unit does
// before it reads: the cost of keeping units serial across processes.
void WriteLockTakeAndCommit(benchmark::State& state) {
    const fs::path dir = Commune::Shared().dataDir();
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        store::JournalFile lock(dir);
        lock.commit();
        const double s = SecondsSince(start);
        state.SetIterationTime(s);
        total += s;
    }
    ReportRatio(state, total);
}
BENCHMARK(WriteLockTakeAndCommit)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
