// Adding every household of the synthetic commune (5,000 households, 147
// obligation lines each) to payment, unattended, as the nightly run does: a
// first run, which finds none of the assessed lines and adds them all, then a
// repeat run over the same data, which finds every line and changes nothing.
//
// Counters: seconds of each run and households per second of each, and the
// seconds of reading the tables into the store's memory before them. The
// commune is generated into a private temporary folder (not timed) and
// removed afterwards. VELMORA_BENCH_HOUSEHOLDS overrides the number of
// households.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "admin/constants.h"
#include "admin/localities.h"
#include "admin/options.h"
#include "register/posting.h"
#include "store/file_io.h"
#include "store/store.h"
#include "support/synthetic_commune.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class QuietMessages final : public Messages {
  public:
    Answer Show(const std::string&, const std::string&, unsigned, MessageKind) override {
        return Answer::Da;
    }
};

// Rates that give most lines a non-zero amount.
Constants BenchRates(store::Store& store) {
    Constants rates = LoadConstants(store);
    for (const char* zone : {"A", "B", "C", "D", "E"})
        for (int n = 1; n <= 11; ++n) rates.Set("EC" + std::to_string(n) + "Z" + zone, "35");
    for (int n = 1; n <= 23; ++n) rates.Set("AUTO" + std::to_string(n), std::to_string(10 * n));
    for (int n = 1; n <= 6; ++n) rates.Set("Alte" + std::to_string(n), "12.5");
    for (int n = 1; n <= 4; ++n) rates.Set("PAS" + std::to_string(n), "7.25");
    rates.Set("ERED", "10");
    rates.Set("NumericEdit3", "10");
    return rates;
}

// range(0) = 1: synced to disk; 0: the syncs skipped, to show what
// durability costs.
void PostEveryHousehold(benchmark::State& state) {
    store::SkipSyncs(state.range(0) == 0);
    testing_support::CommuneSize size;
    if (const char* n = ::getenv("VELMORA_BENCH_HOUSEHOLDS")) size.households = std::stoi(n);
    std::string pattern = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    const fs::path root = pattern;
    const fs::path dataDir = root / "Data";
    testing_support::GenerateCommune(dataDir, size);
    // The generated files go to disk before timing starts, so the runs do not
    // pay for the generator's writes.
    ::sync();

    double loadSeconds = 0;
    double firstSeconds = 0;
    double repeatSeconds = 0;
    PostingCounts first;
    PostingCounts repeat;
    for (auto _ : state) {
        store::Store db(dataDir);
        const Constants rates = BenchRates(db);
        const Options options = LoadOptions(dataDir);
        const std::vector<std::string> localities = BuildLocalityList(db);
        QuietMessages messages;
        SilentProgress progress;

        // The tables are read into the store's memory once per process; that
        // load is timed on its own so the runs measure the posting.
        auto start = Clock::now();
        for (const char* table : {"Gospodar", "Datorii", "SoldCalc", "Pag1", "Pag2", "Pag4", "Pag5",
                                  "Pag6", "Pag7", "Pag8"})
            db.scalar(std::string("SELECT COUNT(*) FROM ") + table);
        loadSeconds = SecondsSince(start);

        start = Clock::now();
        first = AddAllLocalities(db, rates, options, localities, false, true, messages, progress);
        firstSeconds = SecondsSince(start);
        start = Clock::now();
        repeat = AddAllLocalities(db, rates, options, localities, false, true, messages, progress);
        repeatSeconds = SecondsSince(start);
        state.SetIterationTime(firstSeconds + repeatSeconds);
    }
    store::SkipSyncs(false);
    std::error_code ec;
    fs::remove_all(root, ec);

    if (first.posted != size.households || repeat.posted != size.households)
        state.SkipWithError("not every household was posted");
    state.counters["table_load_s"] = loadSeconds;
    state.counters["first_run_s"] = firstSeconds;
    state.counters["repeat_run_s"] = repeatSeconds;
    state.counters["first_households_per_s"] = first.posted / firstSeconds;
    state.counters["repeat_households_per_s"] = repeat.posted / repeatSeconds;
}
BENCHMARK(PostEveryHousehold)
    ->ArgName("synced")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace velmora
