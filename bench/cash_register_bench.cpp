// A bank statement of 1,000 transfers posted in one run over the synthetic
// commune (5,000 households), one document per line as the cashier would
// post each, then the same statement again, which finds every line already
// posted and posts nothing.
//
// Counters: seconds of the first run and of the repeat, documents per second
// of the first, and the seconds of reading the tables into the store's
// memory before them. The commune is generated into a private temporary
// folder (not timed) and removed afterwards. VELMORA_BENCH_HOUSEHOLDS
// overrides the number of households.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>

#include "admin/options.h"
#include "admin/tax_year.h"
#include "admin/users.h"
#include "cash_register/bank_statement.h"
#include "store/store.h"
#include "support/synthetic_commune.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTransfers = 1000;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One transfer per household, spread over the whole commune.
std::string Statement(int households) {
    std::ostringstream out;
    const int step = std::max(1, households / kTransfers);
    for (int i = 0; i < kTransfers; ++i) {
        const int idgos = 1 + (i * step) % households;
        out << idgos << ";15.03.2011;V;" << 9000 + i << ";" << kGroupBuildings << "=" << 10 + i % 90
            << "\n";
    }
    return out.str();
}

void PostBankStatementRun(benchmark::State& state) {
    testing_support::CommuneSize size;
    if (const char* n = ::getenv("VELMORA_BENCH_HOUSEHOLDS")) size.households = std::stoi(n);
    std::string pattern = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    const fs::path root = pattern;
    const fs::path dataDir = root / "Data";
    testing_support::GenerateCommune(dataDir, size);
    {
        store::Store store(dataDir);
        int id = 1;
        for (const char* group : kPropertyTaxGroups)
            store.exec(
                "INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES (?, ?, ?, ?, 'I')",
                {std::int64_t{id++}, std::string(group), "F" + std::to_string(id),
                 "J" + std::to_string(id)});
    }
    ::sync();
    const std::string statement = Statement(size.households);
    CurrentUser user;
    user.name = "CASIER";
    user.role = Role::Casier;

    double loadSeconds = 0, firstSeconds = 0, repeatSeconds = 0;
    std::size_t posted = 0, already = 0;
    for (auto _ : state) {
        store::Store store(dataDir);
        const Options options = LoadOptions(dataDir);
        auto start = Clock::now();
        for (const char* table : {"Gospodar", "SoldCalc", "Datorii", "Debit", "Chitante"})
            store.scalar(std::string("SELECT COUNT(*) FROM ") + table);
        loadSeconds = SecondsSince(start);

        std::istringstream first(statement);
        start = Clock::now();
        for (const StatementResult& r : PostBankStatement(store, user, options, first))
            posted += r.status == StatementStatus::Posted;
        firstSeconds = SecondsSince(start);

        std::istringstream repeat(statement);
        start = Clock::now();
        for (const StatementResult& r : PostBankStatement(store, user, options, repeat))
            already += r.status == StatementStatus::AlreadyPosted;
        repeatSeconds = SecondsSince(start);
    }
    fs::remove_all(root);
    if (posted != static_cast<std::size_t>(kTransfers) ||
        already != static_cast<std::size_t>(kTransfers))
        state.SkipWithError("not every transfer was posted exactly once");
    state.counters["load_s"] = loadSeconds;
    state.counters["first_s"] = firstSeconds;
    state.counters["repeat_s"] = repeatSeconds;
    state.counters["documents_per_s"] = kTransfers / firstSeconds;
}
BENCHMARK(PostBankStatementRun)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace velmora
