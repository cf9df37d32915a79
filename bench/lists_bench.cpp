// The lists and registers over the synthetic commune (5,000 households, 147
// obligation lines each): the list to collect of every locality, the
// cumulated matricol register, the ROL register exported into one sheet,
// and the ROL ledgers of every taxpayer.
//
// Each case writes (or builds) the whole list once per iteration, on loaded
// tables, and reports its time in seconds. The ROL register export goes over
// the roll numbers 1..K of every locality, K as large as one sheet allows (a
// sheet holds 65,535 rows; the commune's ledgers may need more); "taxpayers"
// says how many, and the ledgers case shows the cost for the whole commune.
// VELMORA_BENCH_HOUSEHOLDS overrides the number of households.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "admin/constants.h"
#include "core/paths.h"
#include "lists/list_taxpayers.h"
#include "lists/matricol_register.h"
#include "lists/rol_register.h"
#include "lists/to_collect_list.h"
#include "store/store.h"
#include "support/synthetic_commune.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

const CalendarDate kOctober{std::chrono::year{2011}, std::chrono::month{10}, std::chrono::day{1}};

// The commune in a private folder, removed at exit, with its tables loaded.
struct ListsCommune {
    static ListsCommune& Shared() {
        static ListsCommune commune;
        return commune;
    }
    ~ListsCommune() {
        store.reset();
        std::error_code ec;
        fs::remove_all(paths.programDir, ec);
    }

    ListRun run() { return {*store, paths, constants, progress}; }

    ProcessPaths paths;
    std::unique_ptr<store::Store> store;
    Constants constants;
    SilentProgress progress;
    int households = testing_support::CommuneSize{}.households;

  private:
    ListsCommune() {
        testing_support::CommuneSize size;
        if (const char* n = ::getenv("VELMORA_BENCH_HOUSEHOLDS")) size.households = std::stoi(n);
        households = size.households;
        std::string pattern = (fs::temp_directory_path() / "velmora-lists-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        paths.programDir = pattern;
        paths.localDataDir = paths.dataDir = paths.programDir / "Data";
        paths.windowsDir = paths.programDir / "win";
        testing_support::GenerateCommune(paths.dataDir, size);
        store = std::make_unique<store::Store>(paths.dataDir);
        for (const char* table : {"Gospodar", "Datorii", "SoldCalc", "Chitante", "Pag2", "Debit"})
            store->scalar(std::string("SELECT COUNT(*) FROM ") + table);
    }
};

void Seconds(benchmark::State& state, double seconds) {
    state.SetIterationTime(seconds);
    state.counters["seconds"] = seconds;
}

template <class Body>
double Timed(Body&& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ListsToCollectEveryLocality(benchmark::State& state) {
    ListsCommune& c = ListsCommune::Shared();
    const fs::path out = c.paths.programDir / "incasat.xls";
    ToCollectChoice choice{" * indiferent *", "", kOctober, true, false};
    for (auto _ : state)
        Seconds(state,
                Timed([&] { benchmark::DoNotOptimize(WriteToCollectList(c.run(), choice, out)); }));
}
BENCHMARK(ListsToCollectEveryLocality)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

void ListsCumulatedRegister(benchmark::State& state) {
    ListsCommune& c = ListsCommune::Shared();
    const fs::path out = c.paths.programDir / "cumulat.xls";
    ListSelection everyone;
    everyone.box = true;  // households without property too: every Pag2 row
    for (auto _ : state)
        Seconds(state, Timed([&] {
                    benchmark::DoNotOptimize(
                        WriteMatricolRegister(c.run(), everyone, MatricolKind::Cumulated, out));
                }));
}
BENCHMARK(ListsCumulatedRegister)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

// How many of the first taxpayers' ledgers, one under another, fill a sheet.
std::int64_t TaxpayersFillingASheet(ListsCommune& c) {
    int row = 1;
    std::int64_t count = 0;
    for (const Household& t : SelectTaxpayers(*c.store, {})) {
        const RolLedger ledger = BuildRolLedger(*c.store, t.idgos, t.rol, t.satul, kOctober);
        row += 8 + static_cast<int>(ledger.printed.size()) +
               static_cast<int>(ledger.items.size() / 100);
        if (row > 60000) break;
        ++count;
    }
    return count;
}

void ListsRolRegisterExport(benchmark::State& state) {
    ListsCommune& c = ListsCommune::Shared();
    const fs::path out = c.paths.programDir / "rol.xls";
    // Roll numbers 1..K of every locality, K as large as the sheet allows.
    const std::int64_t localities =
        store::ToInt(c.store->scalar("SELECT COUNT(DISTINCT SATUL) FROM Gospodar"));
    const ListSelection first{
        "", 1, std::max<std::int64_t>(1, TaxpayersFillingASheet(c) / localities), false};
    const std::int64_t taxpayers =
        static_cast<std::int64_t>(SelectTaxpayers(*c.store, first).size());
    for (auto _ : state)
        Seconds(state, Timed([&] {
                    benchmark::DoNotOptimize(ExportRolRegister(c.run(), first, kOctober, out));
                }));
    state.counters["taxpayers"] = static_cast<double>(taxpayers);
}
BENCHMARK(ListsRolRegisterExport)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

void ListsRolLedgersEveryTaxpayer(benchmark::State& state) {
    ListsCommune& c = ListsCommune::Shared();
    const std::vector<Household> taxpayers = SelectTaxpayers(*c.store, {});
    for (auto _ : state)
        Seconds(state, Timed([&] {
                    for (const Household& t : taxpayers)
                        benchmark::DoNotOptimize(
                            BuildRolLedger(*c.store, t.idgos, t.rol, t.satul, kOctober));
                }));
    state.counters["taxpayers"] = static_cast<double>(taxpayers.size());
}
BENCHMARK(ListsRolLedgersEveryTaxpayer)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace velmora
