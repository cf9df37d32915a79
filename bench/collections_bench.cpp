// The cash desk over the synthetic commune (5,000 households, 147 obligation
// lines each): computing one taxpayer's collection workspace, and posting one
// receipt with all its writes (undo snapshot, new balances, document lines).
//
// Both cases work on loaded tables (the first use of Datorii loads it and is
// not timed) and move through the households, so no case measures one
// taxpayer's rows again and again. The posting case pays 1 leu on the
// buildings tax of a different household each time; its workspace is
// computed outside the timed part. The commune is generated once into a
// private temporary folder and removed at exit. VELMORA_BENCH_HOUSEHOLDS
// overrides the number of households.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "admin/users.h"
#include "collections/receipt_posting.h"
#include "collections/workspace.h"
#include "core/settings_file.h"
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

// The commune and one store over it, with classification codes for every
// group and a cashier with a receipt series.
class CashDesk {
  public:
    static CashDesk& Shared() {
        static CashDesk desk;
        return desk;
    }
    ~CashDesk() {
        store_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    CashDesk(const CashDesk&) = delete;
    CashDesk& operator=(const CashDesk&) = delete;

    store::Store& store() { return *store_; }
    std::int64_t households() const { return size_.households; }
    const CurrentUser& cashier() const { return cashier_; }

  private:
    CashDesk() {
        if (const char* n = ::getenv("VELMORA_BENCH_HOUSEHOLDS")) size_.households = std::stoi(n);
        std::string pattern = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        const fs::path data = root_ / "Data";
        const auto start = Clock::now();
        testing_support::GenerateCommune(data, size_);
        std::cerr << "Synthetic commune: " << size_.households << " households generated in "
                  << SecondsSince(start) << " s\n";
        store_ = std::make_unique<store::Store>(data);
        std::int64_t id = 0;
        for (const std::string& g : testing_support::SyntheticTaxGroups())
            store_->exec(
                "INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES (?, ?, ?, ?, 'I')",
                {++id, g, "F" + std::to_string(id), "J" + std::to_string(id)});
        SettingsWrite(data, "CASIER1", "SERIA", "BN");
        SettingsWrite(data, "CASIER1", "CHIT", "1");
        cashier_.name = "CASIER1";
        cashier_.role = Role::Casier;
        cashier_.identity = "CI 1";
        const auto load = Clock::now();
        store_->scalar("SELECT COUNT(*) FROM Datorii");
        store_->scalar("SELECT COUNT(*) FROM SoldCalc");
        store_->scalar("SELECT COUNT(*) FROM Chitante");
        std::cerr << "Tables loaded in " << SecondsSince(load) << " s\n";
    }

    testing_support::CommuneSize size_;
    fs::path root_;
    std::unique_ptr<store::Store> store_;
    CurrentUser cashier_;
};

const CalendarDate kOctober{std::chrono::year{2011}, std::chrono::month{10}, std::chrono::day{1}};

void CollectionsWorkspaceOneTaxpayer(benchmark::State& state) {
    CashDesk& desk = CashDesk::Shared();
    Workspace workspace(desk.store());
    const Options options;
    std::int64_t idgos = 0;
    for (auto _ : state) {
        idgos = idgos % desk.households() + 1;
        const auto start = Clock::now();
        workspace.Compute(idgos, kOctober, false, true, options);
        benchmark::DoNotOptimize(workspace.TotalDue());
        state.SetIterationTime(SecondsSince(start));
    }
}
BENCHMARK(CollectionsWorkspaceOneTaxpayer)
    ->Iterations(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One receipt with all its writes: synced to disk (range(0) = 1), or with
// the syncs skipped (0) to show what durability costs.
void CollectionsPostOneReceipt(benchmark::State& state) {
    store::SkipSyncs(state.range(0) == 0);
    CashDesk& desk = CashDesk::Shared();
    store::Store& store = desk.store();
    Workspace workspace(store);
    const Options options;
    std::int64_t idgos = 0;
    for (auto _ : state) {
        idgos = idgos % desk.households() + 1;
        const Household taxpayer = *FindTaxpayer(store, idgos);
        workspace.Compute(idgos, kOctober, false, true, options);
        const auto groups = workspace.Groups();
        if (groups.empty()) throw std::runtime_error("household without balance rows");
        workspace.SetPaid(WorkTable::Impozite, groups.front().idres, 1);

        const auto start = Clock::now();
        DraftOutcome outcome = PreparePosting(workspace, taxpayer, desk.cashier(), options);
        if (!outcome.draft) throw std::runtime_error(outcome.refusal->text);
        PostingConfirmation confirmation{kOctober, DocumentKind::Receipt,
                                         outcome.draft->peekedNumber, taxpayer.numep};
        benchmark::DoNotOptimize(WritePosting(store, *outcome.draft, confirmation, desk.cashier()));
        state.SetIterationTime(SecondsSince(start));
    }
    store::SkipSyncs(false);
}
BENCHMARK(CollectionsPostOneReceipt)
    ->ArgName("synced")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
