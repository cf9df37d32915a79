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
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/startup.h"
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

// Another workstation: a child process with its own store over the commune,
// changing one obligation line per request (the line's IDDAT comes down a
// pipe, one byte goes back once the line is written).
class OtherWorkstation {
  public:
    OtherWorkstation() {
        int down[2], up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0) throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            ::close(down[1]);
            ::close(up[0]);
            int status = 0;
            try {
                Store store(Commune::Shared().dataDir());
                std::int64_t iddat = 0;
                while (::read(down[0], &iddat, sizeof iddat) == sizeof iddat && iddat > 0) {
                    const char ok =
                        store.exec("UPDATE Datorii SET SUMA = SUMA + 1 WHERE IDDAT=?", {iddat}) == 1
                            ? 1
                            : 0;
                    if (::write(up[1], &ok, 1) != 1) break;
                }
            } catch (...) {
                status = 1;
            }
            ::_exit(status);  // the commune belongs to the parent
        }
        ::close(down[0]);
        ::close(up[1]);
        toChild_ = down[1];
        fromChild_ = up[0];
    }
    ~OtherWorkstation() {
        const std::int64_t stop = 0;
        if (::write(toChild_, &stop, sizeof stop) != sizeof stop) ::kill(pid_, SIGTERM);
        ::close(toChild_);
        ::close(fromChild_);
        ::waitpid(pid_, nullptr, 0);
    }
    OtherWorkstation(const OtherWorkstation&) = delete;
    OtherWorkstation& operator=(const OtherWorkstation&) = delete;

    // Changes the line IDDAT; false when the other store could not.
    bool ChangeLine(std::int64_t iddat) {
        char ok = 0;
        return ::write(toChild_, &iddat, sizeof iddat) == sizeof iddat &&
               ::read(fromChild_, &ok, 1) == 1 && ok == 1;
    }

  private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
};

// The first query of a taxpayer's lines after another process changed one
// of them: the changed line must be seen, and the rest of Datorii must not be
// loaded again. The other process's write is not timed.
void FirstQueryAfterOtherProcessChangedOneLine(benchmark::State& state) {
    Store& store = LoadedStore();
    OtherWorkstation other;
    const std::int64_t lines = Commune::Shared().obligationLines();
    std::int64_t next = 1;
    double total = 0;
    for (auto _ : state) {
        const std::int64_t iddat = (next++ * 104729) % lines + 1;
        const store::ResultSet before =
            store.query("SELECT IDGOS, SUMA FROM Datorii WHERE IDDAT=?", {iddat});
        if (before.size() != 1 || !other.ChangeLine(iddat)) {
            state.SkipWithError("the other process could not change the line");
            break;
        }
        const Value idgos = before.rows[0][0];
        const auto start = Clock::now();
        const store::ResultSet rs =
            store.query("SELECT IDDAT, SUMA FROM Datorii WHERE IDGOS=? ORDER BY IDDAT", {idgos});
        const double s = SecondsSince(start);
        state.SetIterationTime(s);
        total += s;
        bool seen = false;
        for (const auto& row : rs.rows)
            if (row[0] == Value{iddat})
                seen = store::ToDouble(row[1]) == store::ToDouble(before.rows[0][1]) + 1;
        if (!seen) {
            state.SkipWithError("the changed line was not seen");
            break;
        }
    }
    if (state.error_occurred()) return;
    ReportRatio(state, total);
}
BENCHMARK(FirstQueryAfterOtherProcessChangedOneLine)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

class SilentStartupView final : public StartupView {
  public:
    void SetStatus(const std::string&) override {}
    void Advance(int) override {}
};

// The start-up sequence of a workstation on its local data directory (what
// `velmora-cli init` runs): a fresh store, the missing tables, the packs, the
// orphan lines and the counters.
void StartupSequence(benchmark::State& state) {
    const fs::path dir = Commune::Shared().dataDir();
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto store = std::make_unique<Store>(dir);
        SilentStartupView view;
        const auto localities = PrepareLocalDataDir(*store, view);
        const double s = SecondsSince(start);
        state.SetIterationTime(s);
        total += s;
        if (localities.empty()) {
            state.SkipWithError("the commune has no localities");
            break;
        }
        store.reset();
    }
    if (state.error_occurred()) return;
    state.counters["seconds"] = total / static_cast<double>(state.iterations());
    ReportRatio(state, total);
}
BENCHMARK(StartupSequence)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
