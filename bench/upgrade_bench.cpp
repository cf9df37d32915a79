// The schema upgrade of the synthetic commune's data folder (5,000
// households, about 735,000 obligation lines) written in the oldest layout
// the upgrade knows, against one plain rewrite of each of those tables in
// the same run.
//
// Counters: seconds of the upgrade, seconds of the baseline (each table the
// upgrade changes rewritten once into its own layout) and "x_rewrite", their
// ratio. VELMORA_BENCH_HOUSEHOLDS overrides the number of households.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "store/store.h"
#include "support/old_layouts.h"
#include "support/synthetic_commune.h"
#include "support/temp_dir.h"
#include "upgrade/schema_upgrade.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class QuietView final : public StartupView {
  public:
    void SetStatus(const std::string&) override {}
    void Advance(int) override {}
};

void UpgradeOldCommune(benchmark::State& state) {
    testing_support::TempDir root;
    testing_support::CommuneSize size;
    if (const char* n = ::getenv("VELMORA_BENCH_HOUSEHOLDS")) size.households = std::stoi(n);
    const fs::path old = root.path() / "Old";
    const fs::path work = root.path() / "Data";
    testing_support::GenerateCommune(old, size);
    const auto layouts = testing_support::OldestLayouts();
    {
        store::Store s(old);
        for (const auto& [table, layout] : layouts)
            s.reshape(table, testing_support::OldTableDef(table, layout).fields);
        s.exec("DELETE FROM Ini WHERE NUME LIKE 'EC%ZE'");
    }
    QuietView view;
    double upgradeSeconds = 0;
    for (auto _ : state) {
        fs::remove_all(work);
        fs::copy(old, work, fs::copy_options::recursive);
        ::sync();
        const auto start = Clock::now();
        store::Store s(work);
        const SchemaUpgradeResult result = RunSchemaUpgrade(s, view);
        upgradeSeconds = SecondsSince(start);
        if (!result.ran) state.SkipWithError("the upgrade did not run");
        state.SetIterationTime(upgradeSeconds);
    }
    ::sync();
    const auto start = Clock::now();
    {
        store::Store s(work);
        for (const auto& [table, layout] : layouts) s.reshape(table, s.fields(table));
    }
    const double rewriteSeconds = SecondsSince(start);
    state.counters["upgrade_s"] = upgradeSeconds;
    state.counters["rewrite_s"] = rewriteSeconds;
    state.counters["x_rewrite"] = upgradeSeconds / rewriteSeconds;
}
BENCHMARK(UpgradeOldCommune)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace velmora
