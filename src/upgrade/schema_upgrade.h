// The schema upgrade run at start-up in local mode, after the missing tables
// are created and Datorii is packed: it brings the tables of a data directory
// written by an earlier version of the program to the layouts of the
// catalogue, keeping their data.
//
// Invariants:
//  - Nothing runs when Ini.dbf holds the constant EC11ZE (the marker); the
//    marker is the last thing written, so a sequence that stopped part-way
//    runs again at the next start.
//  - Every change tests its table first and is made only while the table
//    still shows the old layout, so the sequence can run any number of times
//    and a run after a failure repeats only what is still old.
//  - Each table change is one atomic rewrite of its file (fields added with
//    their values, fields dropped, the fields put in catalogue order), and
//    the renaming of the vehicle lines is one store unit: a failure never
//    leaves a table half converted.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/startup.h"
#include "store/store.h"

namespace velmora {

// The constant whose row in Ini.dbf marks a data directory as current.
inline constexpr const char* kUpgradeMarker = "EC11ZE";

struct SchemaUpgradeResult {
    bool ran = false;  // the marker was missing
    // Gospodar.dbf held no live row when the sequence ran (false when it did
    // not run).
    bool registerWasEmpty = false;
    // What changed, one line per change, in order.
    std::vector<std::string> changes;
};

// Called with the step's number and the table just before each change is
// made final; an exception it throws stops the sequence as a store error
// would. Tests use it to stop the sequence part-way.
using UpgradeCheckpoint = std::function<void(int step, std::string_view table)>;

// Runs the sequence on STORE's data directory (every catalogue table must
// exist). The splash's caption and bar show the long steps. A store error
// stops the sequence and propagates; what was already done stays.
SchemaUpgradeResult RunSchemaUpgrade(store::Store& store, StartupView& view,
                                     const UpgradeCheckpoint& checkpoint = {});

}  // namespace velmora
