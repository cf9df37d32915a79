// The payment notices of the synthetic commune (5,000 households, 147
// obligation lines each): one run per locality over its whole roll, with the
// shipped notice model, against the statements of the same taxpayers
// computed alone (the run's own share is the merge and the items).
//
// Both cases go over the same taxpayers on loaded tables and report their
// time in seconds; the notices case also reports its ratio to the statements
// measured just before it in the same process ("ratio") and the number of
// documents. VELMORA_BENCH_HOUSEHOLDS overrides the number of households.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "admin/constants.h"
#include "collections/statement.h"
#include "core/file_opener.h"
#include "core/paths.h"
#include "documents/document_models.h"
#include "documents/notice_run.h"
#include "store/store.h"
#include "support/synthetic_commune.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

const CalendarDate kOctober{std::chrono::year{2011}, std::chrono::month{10}, std::chrono::day{10}};

class NoOpener final : public FileOpener {
  public:
    void Open(const fs::path&) override {}
};

// The commune in a private folder, removed at exit, with its tables loaded.
struct NoticesCommune {
    static NoticesCommune& Shared() {
        static NoticesCommune commune;
        return commune;
    }
    ~NoticesCommune() {
        store.reset();
        std::error_code ec;
        fs::remove_all(paths.programDir, ec);
    }

    NoticeRunContext context() { return {*store, paths, constants, progress, opener}; }

    ProcessPaths paths;
    std::unique_ptr<store::Store> store;
    Constants constants;
    SilentProgress progress;
    NoOpener opener;
    std::vector<std::string> localities;
    double statementsSeconds = 0;  // the last statements case

  private:
    NoticesCommune() {
        testing_support::CommuneSize size;
        if (const char* n = ::getenv("VELMORA_BENCH_HOUSEHOLDS")) size.households = std::stoi(n);
        std::string pattern = (fs::temp_directory_path() / "velmora-notices-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        paths.programDir = pattern;
        paths.localDataDir = paths.dataDir = paths.programDir / "Data";
        paths.windowsDir = paths.programDir / "win";
        testing_support::GenerateCommune(paths.dataDir, size);
        if (!InstallDocumentModels(paths.dataDir).empty())
            throw std::runtime_error("the models could not be installed");
        store = std::make_unique<store::Store>(paths.dataDir);
        for (const char* table : {"Gospodar", "Datorii", "SoldCalc", "Debit"})
            store->scalar(std::string("SELECT COUNT(*) FROM ") + table);
        store->forEach("SELECT DISTINCT SATUL FROM Gospodar ORDER BY SATUL", {},
                       [&](const store::Row& row) { localities.push_back(row.text(0)); });
        constants.Set("JudetulLab", "Arges");
        constants.Set("PrimariaLab", "Comunei Valea Mare");
        constants.Set("CUILab", "4122563");
    }
};

template <class Body>
double Timed(Body&& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void NoticesStatementsAlone(benchmark::State& state) {
    NoticesCommune& c = NoticesCommune::Shared();
    std::int64_t taxpayers = 0;
    for (auto _ : state) {
        taxpayers = 0;
        c.statementsSeconds = Timed([&] {
            for (const std::string& locality : c.localities) {
                for (const Household& t : SelectNoticeTaxpayers(*c.store, locality, 0, 1)) {
                    benchmark::DoNotOptimize(ComputeStatement(*c.store, t.idgos, t.naturalPerson(),
                                                              kOctober, t.exemptFromIncreases(),
                                                              true));
                    ++taxpayers;
                }
            }
        });
        state.SetIterationTime(c.statementsSeconds);
        state.counters["seconds"] = c.statementsSeconds;
    }
    state.counters["taxpayers"] = static_cast<double>(taxpayers);
}
BENCHMARK(NoticesStatementsAlone)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

void NoticesEveryHousehold(benchmark::State& state) {
    NoticesCommune& c = NoticesCommune::Shared();
    int documents = 0;
    for (auto _ : state) {
        documents = 0;
        const double seconds = Timed([&] {
            for (const std::string& locality : c.localities) {
                const NoticeRunResult result = RunNotices(c.context(), NoticeKind::Notice,
                                                          {locality, 0, 1, kOctober, 1, kOctober});
                if (!result.document) throw std::runtime_error("no notice written");
                documents += result.documents;
            }
        });
        state.SetIterationTime(seconds);
        state.counters["seconds"] = seconds;
        if (c.statementsSeconds > 0) state.counters["ratio"] = seconds / c.statementsSeconds;
    }
    state.counters["documents"] = documents;
}
BENCHMARK(NoticesEveryHousehold)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace velmora
