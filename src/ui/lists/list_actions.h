// The actions of the documents menu that write a list or a register and show
// it: they gather what the service needs, run it, and tell the person what
// became of the file. Failures (store, files, templates) go to the caller's
// guard.
#pragma once

#include <filesystem>
#include <optional>

#include "core/file_opener.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "lists/list_sheet.h"
#include "store/store.h"

namespace velmora {

inline constexpr const char* kNoFreeReportName =
    "Nu exista un nume liber pentru raport in directorul programului: rapoartele Rap<N>.xls "
    "sunt deschise sau protejate.\rInchideti-le si incercati din nou.";

// "Registrul Matricol" > "Paza/PSI": the register written and shown through
// OPENER; when no output name is free the person is told so through
// MESSAGES. The file shown, if any.
std::optional<std::filesystem::path> RunPazaPsiRegister(store::Store& store,
                                                        const ProcessPaths& paths,
                                                        Progress& progress, FileOpener& opener,
                                                        Messages& messages);

// Shows what a list run left: its file through OPENER, or its notice
// through MESSAGES.
void ShowListResult(const ListResult& result, FileOpener& opener, Messages& messages);

}  // namespace velmora
