/*
 * Decides on each timer tick whether the daily register update runs, converts dates to day
 * numbers, keeps the last run's day in the settings file, and performs the run. RunDailyUpdate
 * copies the register folder into a private work folder and attaches it to the store. It then
 * prepares and checks the copy, saves the data folder into DataOld and imports. Each refusal shows
 * a message and records today, so the next tick's DecideDailyUpdate returns Stop instead of
 * retrying every minute.
 */
#include "register/daily_update.h"

#include <chrono>

#include "backup/backup.h"
#include "core/files.h"
#include "core/settings_file.h"
#include "register/agricultural_import.h"

namespace velmora {

namespace fs = std::filesystem;

DailyTick DecideDailyUpdate(const Options& options, bool serverMode, std::int64_t lastRunDay,
                            std::int64_t today, int secondOfDay) {
    // The option and server checks come first, so either one stops the timer even on a day the
    // update has not yet run.
    if (!options.autora || serverMode) return DailyTick::Stop;
    if (lastRunDay == today) return DailyTick::Stop;
    // Before the configured second of the day the timer keeps ticking; from that second on, the
    // first tick runs the update.
    if (secondOfDay < options.autoraSecondOfDay()) return DailyTick::Wait;
    return DailyTick::Run;
}

std::int64_t DayNumber(CalendarDate date) {
    using namespace std::chrono;
    // Counting from this epoch gives 31.12.1899 the number 1 and 1.1.1900 the number 2.
    constexpr year_month_day kEpoch{year{1899}, month{12}, day{30}};
    return (sys_days{date} - sys_days{kEpoch}).count();
}

std::int64_t LastDailyUpdate(const fs::path& dataDir) {
    const std::string text = SettingsRead(dataDir, "Server", "AutoRADate");
    try {
        std::size_t used = 0;
        // A fractional day is truncated by the cast: "45000.75" gives 45000. Text with trailing
        // characters such as "45000x" leaves used short of the size and gives 0; empty or
        // non-numeric text makes stod throw, which is also caught as 0.
        const double day = std::stod(text, &used);
        return used == text.size() ? static_cast<std::int64_t>(day) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

void RecordDailyUpdate(const fs::path& dataDir, std::int64_t day) {
    // Written as a whole number, the form LastDailyUpdate reads back.
    SettingsWrite(dataDir, "Server", "AutoRADate", std::to_string(day));
}

namespace {

void Refuse(Messages& messages, const char* title, const std::string& text) {
    ShowNotice(messages, {title, text, MessageKind::Eroare});
}

// ProgramDir/DataOld made anew with the data folder's files.
void SaveDataOld(const ProcessPaths& paths) {
    // Any earlier DataOld is deleted first, so it holds only the current data folder's files;
    // failures throw runtime_error, which RunDailyUpdate lets pass to its caller.
    const fs::path old = paths.programDir / "DataOld";
    if (fs::exists(old) && !DeleteTree(old))
        throw std::runtime_error("Directorul " + old.string() + " nu poate fi sters!");
    fs::create_directories(old);
    if (!CopyDirectoryFiles(paths.dataDir, old))
        throw std::runtime_error("Datele nu pot fi copiate in " + old.string() + ".");
}

}  // namespace

std::optional<std::vector<std::string>> RunDailyUpdate(store::Store& store,
                                                       const ProcessPaths& paths,
                                                       const Options& options, std::int64_t today,
                                                       Messages& messages, Progress& progress,
                                                       const std::function<void()>& beforeImport) {
    std::optional<PrivateWorkFolder> work;
    try {
        // A work folder that cannot be made is refused and recorded like the later checks.
        work.emplace(paths.tempDir(), "ActualizareRA");
    } catch (const std::exception& e) {
        Refuse(messages, "Actualizare Taxe din RA", e.what());
        RecordDailyUpdate(paths.dataDir, today);
        return std::nullopt;
    }
    // The checks and the import work on this copy rather than on the CALEAUTORA folder itself.
    if (!CopyDirectoryFiles(options.caleAutora, work->path())) {
        Refuse(messages, "Actualizare din RA",
               std::string(kImportFailedText) + "\rDirectorul " + options.caleAutora +
                   " nu poate fi copiat.");
        RecordDailyUpdate(paths.dataDir, today);
        return std::nullopt;
    }
    // The work copy stays attached to the store for the rest of the run, through this object's
    // lifetime.
    AttachedRegister attached(store, work->path());
    PrepareRAData(store, progress);
    // An empty register is refused before anything is saved or imported.
    if (CountRAHouseholds(store) == 0) {
        Refuse(messages, "Actualizare din RA", kEmptyRegisterText);
        RecordDailyUpdate(paths.dataDir, today);
        return std::nullopt;
    }
    // Non-empty text from CheckDuplicateRol is itself the message shown.
    if (const std::string duplicates = CheckDuplicateRol(store); !duplicates.empty()) {
        Refuse(messages, "Problema in baza RA 2010", duplicates);
        RecordDailyUpdate(paths.dataDir, today);
        return std::nullopt;
    }
    // Saved before beforeImport and the import, so DataOld holds the data as it was before this
    // run.
    SaveDataOld(paths);
    if (beforeImport) beforeImport();
    auto localities = ImportRAHouseholds(store, ImportChoices{true, true, false}, progress);
    // Today is recorded only once the import has returned.
    RecordDailyUpdate(paths.dataDir, today);
    return localities;
}

}  // namespace velmora
