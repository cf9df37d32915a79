// The actions of the menu "Borderouri Debite": the detailed bordereau of the
// chosen document and the summary of a period, written to the first free
// "Borderou<N>.XLS" of the temporary folder and shown. Failures go to the
// caller's guard.
#pragma once

#include <filesystem>
#include <optional>

#include "core/file_opener.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "documents/bordereaux.h"
#include "store/store.h"
#include "ui/documents/document_actions.h"

namespace velmora {

inline constexpr const char* kNoFreeBordereauName =
    "Nu exista un nume liber pentru borderou in directorul temporar: fisierele Borderou<N>.XLS "
    "sunt deschise sau protejate.\rInchideti-le si incercati din nou.";

// The detailed bordereau of KEY written and shown; the file, or nothing
// (with the message shown) when no output name is free.
std::optional<std::filesystem::path> ShowDetailedBordereau(const DocumentContext& context,
                                                           const BordereauKey& key);

// The summary of FROM..TO written and shown, the same way.
std::optional<std::filesystem::path> ShowBordereauxSummary(const DocumentContext& context,
                                                           CalendarDate from, CalendarDate to,
                                                           Progress& progress);

}  // namespace velmora
