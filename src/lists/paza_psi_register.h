// The Paza/PSI register: for every locality and roll number, the current
// amount and the arrears of the guard duty ("Paza") and of the fire-service
// duty ("PSI") as the obligation lines hold them, written into the "PazaPSI"
// template, with the column totals.
#pragma once

#include <filesystem>
#include <optional>

#include "core/file_opener.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "store/store.h"

namespace velmora {

// The rows of the register in their order: SATUL, ROL, PSICURENT, PSIREST,
// PAZACURENT, PAZAREST. Lines count when SUMA2 or RESTINI is not 0; lines of
// 1 January of the fiscal year are current (SUMA2) and arrears (RESTINI),
// earlier lines are arrears whole (SUMA2 + RESTINI). Uses the working table
// "Psi", dropped however the query ends.
store::ResultSet PazaPsiRows(store::Store& store);

// Writes the register to OUT (the template copied into the temporary folder
// of PATHS, filled, saved as OUT; the copy removed). Progress shows
// " Calculez ...". Throws on store, file or template failures.
void WritePazaPsiRegister(store::Store& store, const ProcessPaths& paths, Progress& progress,
                          const std::filesystem::path& out);

// The menu action: the register saved as programDir / "Rap<N>.xls" and shown
// through OPENER. Nothing when no output name is free.
std::optional<std::filesystem::path> ShowPazaPsiRegister(store::Store& store,
                                                         const ProcessPaths& paths,
                                                         Progress& progress, FileOpener& opener);

}  // namespace velmora
