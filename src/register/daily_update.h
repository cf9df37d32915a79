// The daily automatic update from the agricultural register: whether a tick
// of the main window's timer runs it, and the run itself (a copy of the
// register's folder taken over with land and buildings, the data saved to
// "DataOld" first).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "admin/options.h"
#include "core/dates.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "store/store.h"

namespace velmora {

inline constexpr int kDailyUpdateIntervalMs = 60000;
inline constexpr int kAutoAddDelayMs = 3000;

// What a tick of the timer does.
enum class DailyTick {
    Stop,  // the timer stays stopped until the program starts again
    Wait,  // the timer runs on; nothing else
    Run,   // the update runs now
};

// The option AUTORA off or the data folder on a server: Stop. Already run on
// TODAY (LAST_RUN_DAY, the settings' AutoRADate): Stop. Before the hour
// ORAAUTORA: Wait. Otherwise Run. Days are day numbers since 30.12.1899.
DailyTick DecideDailyUpdate(const Options& options, bool serverMode, std::int64_t lastRunDay,
                            std::int64_t today, int secondOfDay);

// The day number of DATE: days since 30 December 1899.
std::int64_t DayNumber(CalendarDate date);

// AutoRADate of section Server in the settings file (0 when missing or not a
// number), and its recording.
std::int64_t LastDailyUpdate(const std::filesystem::path& dataDir);
void RecordDailyUpdate(const std::filesystem::path& dataDir, std::int64_t day);

// The run of a tick that decided Run: copies the register's folder
// (CALEAUTORA) into a private work folder, cleans and checks it, saves the
// data folder's files into ProgramDir/DataOld, calls BEFORE_IMPORT (the main
// window shows its login panel), imports households, land and buildings, and
// records TODAY. A refusal is shown through MESSAGES and recorded as today's
// run too. The locality list when households were imported: the register is
// then opened and every household posted unattended.
std::optional<std::vector<std::string>> RunDailyUpdate(store::Store& store,
                                                       const ProcessPaths& paths,
                                                       const Options& options, std::int64_t today,
                                                       Messages& messages, Progress& progress,
                                                       const std::function<void()>& beforeImport);

}  // namespace velmora
