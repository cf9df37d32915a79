// The lists and registers of the documents menu ("Liste si Formulare"):
// each entry asks for its selection in its dialog, runs its list and shows
// the sheet (or prints the ROL ledgers). Failures go to the menu's guard.
#pragma once

#include "core/interaction.h"
#include "core/startup.h"

namespace velmora {

class MainWindow;

// Attaches the entries to WINDOW; STATE, MESSAGES and PROGRESS outlive it.
void InstallListEntries(MainWindow& window, AppState& state, Messages& messages,
                        Progress& progress);

}  // namespace velmora
