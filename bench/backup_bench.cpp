// The archive of the synthetic commune's data folder (5,000 households,
// about 735,000 obligation lines) written and restored, against gzip -9 of
// the same files and its decompression in the same run; and the take-over of
// an agricultural register of 5,000 positions, a first run that adds every
// household and a repeat run that finds them all.
//
// Counters: MB of table files per second, and "x_gzip9" (our time divided by
// gzip's) for the archive; seconds and positions per second of each take-over
// run. VELMORA_BENCH_HOUSEHOLDS overrides the number of households and of
// register positions.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "backup/archive.h"
#include "backup/backup.h"
#include "core/startup.h"
#include "register/agricultural_import.h"
#include "store/store.h"
#include "support/synthetic_commune.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using store::FieldDef;

// Uses the steady clock, so a change of the wall clock during a run does not distort the measured
// seconds.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The same value sets both the commune's household count and the register's position count.
// std::stoi throws on text without leading digits, and "12abc" gives 12.
int Households() {
    if (const char* n = ::getenv("VELMORA_BENCH_HOUSEHOLDS")) return std::stoi(n);
    return 5000;
}

// Seconds of running COMMAND in the shell; throws when it fails.
double TimedCommand(const std::string& command) {
    const auto start = Clock::now();
    // A nonzero shell status aborts the benchmark with an exception rather than letting it report
    // a baseline that never ran.
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
    return SecondsSince(start);
}

// The commune is generated and measured outside the timed loop. Only WriteArchive and
// RestoreBackup are timed; the gzip baseline runs once, after the loop.
void BackupAndRestoreCommune(benchmark::State& state) {
    testing_support::TempDir root;
    testing_support::CommuneSize size;
    size.households = Households();
    const fs::path data = root.path() / "Data";
    testing_support::GenerateCommune(data, size);
    ::sync();
    // bytes sums only the files ArchivedFiles returns, so every MB rate below is over that set of
    // table files, not over the whole folder.
    double bytes = 0;
    for (const fs::path& f : ArchivedFiles(data)) bytes += static_cast<double>(fs::file_size(f));

    const fs::path archive = root.path() / "commune.v11";
    const fs::path gz = root.path() / "commune.gz";
    CurrentUser admin;
    admin.role = Role::Admin;
    SilentProgress progress;
    double backupSeconds = 0, restoreSeconds = 0;
    // With Iterations(1) the loop runs once, so backupSeconds and restoreSeconds hold that single
    // run's times, which the counters use.
    for (auto _ : state) {
        auto start = Clock::now();
        WriteArchive(ArchivedFiles(data), archive, progress);
        backupSeconds = SecondsSince(start);
        start = Clock::now();
        // The restore targets the same data folder it was archived from, so the gzip baseline
        // afterwards reads the restored files.
        const RestoreOutcome out = RestoreBackup(admin, archive, data, progress, "bench");
        restoreSeconds = SecondsSince(start);
        // SkipWithError only marks the run; the rest of this iteration still executes, including
        // the removal below.
        if (out.refusal) state.SkipWithError(out.refusal->text.c_str());
        // The folder reported as previousData is removed on each iteration so copies of the
        // commune do not pile up under the temporary root.
        fs::remove_all(out.previousData);
        // The manual time is the sum of both phases. For example, 3 s of backup plus 2 s of
        // restore reports 5 s.
        state.SetIterationTime(backupSeconds + restoreSeconds);
    }
    // The shell glob takes every entry in the data folder, while mb counts only the archived
    // files, so the two byte totals can differ.
    const double gzipSeconds =
        TimedCommand("cat '" + data.string() + "'/* | gzip -9 > '" + gz.string() + "'");
    // Decompressed output goes to /dev/null, so the baseline measures decoding alone, without
    // writing files.
    const double gunzipSeconds = TimedCommand("gzip -dc '" + gz.string() + "' > /dev/null");
    const double mb = bytes / 1e6;
    state.counters["data_MB"] = mb;
    state.counters["archive_MB"] = static_cast<double>(fs::file_size(archive)) / 1e6;
    state.counters["gzip9_MB"] = static_cast<double>(fs::file_size(gz)) / 1e6;
    state.counters["backup_MB_per_s"] = mb / backupSeconds;
    state.counters["gzip9_MB_per_s"] = mb / gzipSeconds;
    // Values below 1 mean the archive is faster than gzip. For example, 2 s of backup against 4 s
    // of gzip gives 0.5.
    state.counters["backup_x_gzip9"] = backupSeconds / gzipSeconds;
    state.counters["restore_MB_per_s"] = mb / restoreSeconds;
    state.counters["gunzip_MB_per_s"] = mb / gunzipSeconds;
    state.counters["restore_x_gunzip"] = restoreSeconds / gunzipSeconds;
}
// UseManualTime makes the reported time the one passed to SetIterationTime, not the wall time of
// the whole loop body.
BENCHMARK(BackupAndRestoreCommune)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Builds Decimal fields named prefix plus i for i from first to last inclusive. ("S", 1, 19, 10,
// 0) yields S1..S19, nineteen fields; first > last yields none.
std::vector<FieldDef> Numbered(const std::string& prefix, int first, int last, int width,
                               int decimals) {
    std::vector<FieldDef> out;
    for (int i = first; i <= last; ++i)
        out.push_back(FieldDef::Decimal(prefix + std::to_string(i), width, decimals));
    return out;
}

store::TableDef Table(std::string file, std::vector<FieldDef> fields) {
    return {std::move(file), std::move(fields)};
}

// A 2010-2014 register of POSITIONS positions in six localities, each with
// land, two buildings with annexes and animals, packed as its backups are.
void WriteRegisterBackup(const fs::path& dir, const fs::path& backup, int positions) {
    fs::create_directories(dir);
    {
        // The store lives only in this block, so it is destroyed before WriteArchive reads the
        // folder at the end.
        store::Store reg(dir);
        reg.createTable(
            Table("Volume.dbf", {FieldDef::Decimal("IDVOL", 10, 0), FieldDef::Char("LOCALIT", 40),
                                 FieldDef::Decimal("TIPRA", 2, 0)}));
        auto ident = std::vector<FieldDef>{
            FieldDef::Decimal("IDID", 10, 0), FieldDef::Decimal("IDVOL", 10, 0),
            FieldDef::Char("ROL", 10),        FieldDef::Char("ANULAT", 2),
            FieldDef::Char("NUME1", 60),      FieldDef::Char("CNP1", 13),
            FieldDef::Char("STRADA1", 40),    FieldDef::Char("STRADA2", 40),
            FieldDef::Char("NUME3", 60),      FieldDef::Char("NUIR", 13),
            FieldDef::Char("STRADA3", 40),    FieldDef::Char("NUME4", 60),
            FieldDef::Char("STRADA4", 40),    FieldDef::Char("NR1", 10),
            FieldDef::Char("NR2", 10),        FieldDef::Char("NR3", 10),
            FieldDef::Char("NR4", 10)};
        reg.createTable(Table("Identificare.dbf", ident));
        auto land = std::vector<FieldDef>{FieldDef::Decimal("IDID", 10, 0),
                                          FieldDef::Decimal("ANUL", 4, 0)};
        // Adds EXTRA1..EXTRA16 and INTRA1..INTRA16, 32 fields of width 12 with 2 decimals, after
        // IDID and ANUL.
        for (const char* p : {"EXTRA", "INTRA"})
            for (const auto& f : Numbered(p, 1, 16, 12, 2)) land.push_back(f);
        reg.createTable(Table("Cap2A.dbf", land));
        auto buildings = std::vector<FieldDef>{FieldDef::Decimal("IDID", 10, 0),
                                               FieldDef::Decimal("ANUL", 4, 0)};
        for (const auto& f : Numbered("S", 1, 19, 10, 0)) buildings.push_back(f);
        reg.createTable(Table("Cap11.dbf", buildings));
        auto animals = std::vector<FieldDef>{FieldDef::Decimal("IDID", 10, 0),
                                             FieldDef::Decimal("ANUL", 4, 0)};
        // Thirteen animal columns with these exact suffixes; the Cap7 insert below fills only
        // SEMI2, SEMI11 and SEMI26.
        for (int i : {2, 8, 11, 22, 26, 29, 32, 35, 36, 51, 52, 53, 54})
            animals.push_back(FieldDef::Decimal("SEMI" + std::to_string(i), 6, 0));
        reg.createTable(Table("Cap7.dbf", animals));
        reg.batch([&] {
            // Six Volume rows, ids 1..6, one per locality; every position below points into one of
            // them.
            for (int v = 1; v <= 6; ++v)
                reg.exec("INSERT INTO Volume (IDVOL, LOCALIT, TIPRA) VALUES (?, ?, 1)",
                         {std::int64_t{v}, "SAT " + std::to_string(v)});
            // IDVOL is id % 6 + 1, so id 6 goes to volume 1 and id 7 to volume 2. NR1 repeats
            // every 300 positions.
            for (std::int64_t id = 1; id <= positions; ++id) {
                reg.exec(
                    "INSERT INTO Identificare (IDID, IDVOL, ROL, ANULAT, NUME1, CNP1, STRADA1, "
                    "NR1) "
                    "VALUES (?, ?, ?, 'NU', ?, '1800101123456', 'Principala', ?)",
                    {id, id % 6 + 1, std::to_string(id), "GOSPODAR " + std::to_string(id),
                     std::to_string(id % 300)});
                reg.exec(
                    "INSERT INTO Cap2A (IDID, ANUL, EXTRA1, EXTRA4, EXTRA5, INTRA1, INTRA14) "
                    "VALUES (?, 2011, ?, 8000, 5000, 1500, 900)",
                    {id, static_cast<double>(id % 50000)});
                reg.exec(
                    "INSERT INTO Cap11 (IDID, ANUL, S1, S2, S3, S4, S5, S6, S13) "
                    "VALUES (?, 2011, 8000, 3, 1990, 4000, 1, 2005, 1200)",
                    {id});
                reg.exec(
                    "INSERT INTO Cap7 (IDID, ANUL, SEMI11, SEMI2, SEMI26) "
                    "VALUES (?, 2011, 2, 3, 4)",
                    {id});
            }
        });
    }
    SilentProgress progress;
    WriteArchive(ArchivedFiles(dir), backup, progress, EntryPrefix::None);
}

void ImportRegisterOfFiveThousandPositions(benchmark::State& state) {
    testing_support::TempDir root;
    const int positions = Households();
    const fs::path backup = root.path() / "ra.rg1";
    // Building and archiving the register happens before the loop, so it is never part of the
    // measured time.
    WriteRegisterBackup(root.path() / "reg", backup, positions);
    ProcessPaths paths;
    paths.programDir = root.path();
    // Local and shared data folders are the same directory here.
    paths.localDataDir = paths.dataDir = root.path() / "Data";
    paths.windowsDir = root.path() / "win";
    fs::create_directories(paths.dataDir);
    double firstSeconds = 0, repeatSeconds = 0;
    for (auto _ : state) {
        // A fresh store is opened on each iteration, and PrepareLocalDataDir runs before the first
        // take-over.
        store::Store db(paths.dataDir);
        // The startup view discards status text and progress steps.
        struct : StartupView {
            void SetStatus(const std::string&) override {}
            void Advance(int) override {}
        } view;
        PrepareLocalDataDir(db, view);
        struct : Messages {
            Answer Show(const std::string& title, const std::string& text, unsigned,
                        MessageKind kind) override {
                // Only error messages are printed, and every question is answered Da.
                if (kind == MessageKind::Eroare) std::cerr << title << ": " << text << "\n";
                return Answer::Da;
            }
        } messages;
        SilentProgress progress;
        CurrentUser admin;
        admin.role = Role::Admin;
        // The choice callback returns default ImportChoices for every position and never an empty
        // optional, so no position is left out.
        const auto all = [](std::int64_t) { return std::optional<ImportChoices>(ImportChoices{}); };
        auto start = Clock::now();
        if (!ImportRA2010(db, admin, paths, backup, all, messages, progress))
            state.SkipWithError("the first take-over failed");
        firstSeconds = SecondsSince(start);
        start = Clock::now();
        // The repeat run imports the same backup into the same store, after the first run has
        // already added every household.
        if (!ImportRA2010(db, admin, paths, backup, all, messages, progress))
            state.SkipWithError("the repeat take-over failed");
        repeatSeconds = SecondsSince(start);
        state.SetIterationTime(firstSeconds + repeatSeconds);
    }
    state.counters["positions"] = positions;
    state.counters["first_run_s"] = firstSeconds;
    state.counters["repeat_run_s"] = repeatSeconds;
    // Divides the configured position count by the run time. For example, 5,000 positions in 2.5 s
    // gives 2,000 per second.
    state.counters["first_positions_per_s"] = positions / firstSeconds;
    state.counters["repeat_positions_per_s"] = positions / repeatSeconds;
}
// One iteration timed manually and shown in seconds, like the archive case.
BENCHMARK(ImportRegisterOfFiveThousandPositions)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace velmora
