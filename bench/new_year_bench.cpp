// The new year's takeover of the synthetic commune (5,000 households, 147
// obligation lines each, and 500 purchases of land recorded during the year)
// into an empty new folder, every box ticked.
//
// The baseline, measured in the same run, is a plain copy of the previous
// year's folder: the takeover reads that folder whole and writes about as
// much. The counters give the takeover against that copy and the share of
// its time spent computing the statements at 31 December (which includes
// loading the previous year's tables on the first statement; load_share is
// that load measured alone). The commune is
// generated once into a private temporary folder and removed at exit.
// VELMORA_BENCH_HOUSEHOLDS overrides the number of households.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "core/interaction.h"
#include "new_year/new_year_takeover.h"
#include "store/catalogue.h"
#include "store/store.h"
#include "support/synthetic_commune.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class PreviousYear {
  public:
    static PreviousYear& Shared() {
        static PreviousYear year;
        return year;
    }
    ~PreviousYear() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    PreviousYear(const PreviousYear&) = delete;
    PreviousYear& operator=(const PreviousYear&) = delete;

    fs::path oldDir() const { return root_ / "2010" / "Data"; }
    fs::path newDir() const { return root_ / "Data"; }
    fs::path copyDir() const { return root_ / "copy"; }
    int households() const { return size_.households; }

    // The new folder as a new installation starts with it: every table, empty.
    void ResetNewFolder() const {
        fs::remove_all(newDir());
        fs::copy(root_ / "empty", newDir(), fs::copy_options::recursive);
    }

  private:
    PreviousYear() {
        if (const char* n = ::getenv("VELMORA_BENCH_HOUSEHOLDS")) size_.households = std::stoi(n);
        std::string pattern = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        const auto start = Clock::now();
        testing_support::GenerateCommune(oldDir(), size_);
        {
            store::Store old(oldDir());
            old.unit([&] {
                for (int i = 1; i <= 500; ++i)
                    old.exec(
                        "INSERT INTO Debit (IDDEB, IDGOS, GRUPA, CATEG, DINDATA, PENDATA, FISIER, "
                        "CAMP1, VAL1, SUMAINI, SUMAC) VALUES (?, ?, 'Impozit pe teren "
                        "extravilan', 'Cumparare', '2010-05-03', '2010-05-15', 'PAG1', 'L1A', "
                        "'0,5', 3, 3)",
                        {std::int64_t{i}, std::int64_t{i * 7 % size_.households + 1}});
            });
        }
        fs::create_directories(root_ / "empty");
        store::Store empty(root_ / "empty");
        for (const store::TableDef& def : store::Catalogue()) empty.createTable(def);
        std::cerr << "Synthetic commune: " << size_.households << " households generated in "
                  << SecondsSince(start) << " s\n";
    }

    testing_support::CommuneSize size_;
    fs::path root_;
};

void NewYearTakeoverOfTheCommune(benchmark::State& state) {
    PreviousYear& year = PreviousYear::Shared();
    SilentProgress progress;
    double baseline = 0, takeover = 0, statements = 0, load = 0;
    for (auto _ : state) {
        fs::remove_all(year.copyDir());
        const auto copyStart = Clock::now();
        fs::copy(year.oldDir(), year.copyDir(), fs::copy_options::recursive);
        baseline += SecondsSince(copyStart);
        year.ResetNewFolder();
        // What the statements' first reads cost on their own: the previous
        // year's tables loaded into a store.
        {
            const auto loadStart = Clock::now();
            store::Store old(year.oldDir());
            for (const char* table : {"Datorii", "SoldCalc", "Debit"})
                old.scalar(std::string("SELECT COUNT(*) FROM ") + table);
            load += SecondsSince(loadStart);
        }

        const auto start = Clock::now();
        const NewYearReport report =
            RunNewYearTakeover(year.oldDir(), year.newDir(), NewYearChoice{}, progress);
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        takeover += seconds;
        statements += report.statementSeconds;
        if (report.taxpayers != year.households())
            throw std::runtime_error("not every household was carried");
    }
    state.counters["households"] = year.households();
    state.counters["copy_s"] = baseline / static_cast<double>(state.iterations());
    state.counters["vs_copy"] = takeover / baseline;
    state.counters["statement_share"] = statements / takeover;
    state.counters["load_share"] = load / takeover;
}
BENCHMARK(NewYearTakeoverOfTheCommune)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace velmora
