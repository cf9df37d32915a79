// Program start: the loading sequence that finds the data directory, creates
// the missing tables, tidies and packs them, recounts the identifier
// counters and builds the list of localities.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "admin/constants.h"
#include "admin/options.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "store/store.h"

namespace velmora {

inline constexpr const char* kApplicationTitle = "Velmora 2011";
inline constexpr const char* kVersionString = "Velmora 2011 ver.1.23";
inline constexpr const char* kSplashLine = "Evidenta taxelor si impozitelor locale.";

// What the loading sequence leaves for the rest of the program.
struct AppState {
    ProcessPaths paths;
    std::unique_ptr<store::Store> store;  // over paths.dataDir
    std::vector<std::string> localities;  // the list every locality chooser starts from
    Constants constants;                  // the rate constants of Ini.dbf
    Options options;                      // the options of the settings file
    // The schema upgrade ran at this start and found Gospodar.dbf empty
    // (false when no upgrade was due, and in server mode): what the new
    // year's takeover is offered on.
    bool registerWasEmpty = false;
};

// The splash's status caption and progress bar (maximum 100).
class StartupView {
  public:
    virtual ~StartupView() = default;
    virtual void SetStatus(const std::string& caption) = 0;
    virtual void Advance(int by) = 0;
    // Sets the bar to POSITION of MAXIMUM (a long step counting its rows).
    virtual void SetProgress(int /*position*/, int /*maximum*/) {}
    // Lets pending window messages run so the splash stays painted.
    virtual void KeepAlive() {}
};

// Runs the loading sequence on STATE.paths (programDir/localDataDir set by
// ResolveProcessPaths). Sets dataDir and opens the store. A store error ends
// the sequence: it is shown through MESSAGES and the function returns false;
// STATE then holds whatever was reached.
bool RunLoadingSequence(AppState& state, Messages& messages, StartupView& view);

// The local-mode part of the sequence on one data directory without any
// registry or display: create the missing tables, upgrade an older layout,
// rewrite Sate.lst, delete
// the orphan lines, pack and recount. Returns the list of localities.
// Used by the command-line tool and tests.
std::vector<std::string> PrepareLocalDataDir(store::Store& store, StartupView& view);

// Creates, from the catalogue, every table of the data directory that is
// missing; Ini.dbf and CodCL.dbf with their first rows.
void CreateMissingTables(store::Store& store);

// Deletes the obligation and balance lines whose locality is not in
// LOCALITIES (lines without a locality or a roll number stay).
void DeleteOrphanLines(store::Store& store, const std::vector<std::string>& localities);

// Sets every identifier counter past the highest identifier in use (and never
// below its stored value).
void RecountCounters(store::Store& store);

}  // namespace velmora
