// Bordereaux: the documents that carried debts into the register, derived
// each time from the obligation lines added by hand (Datorii.dbf, TIP "M")
// and from the debits (Debit.dbf) that share a document number NR and date
// DINDATA. A debit bordereau ("BD") carries amounts owed, a reduction
// bordereau ("BS") reductions and negative debits, shown as positive
// amounts. Three products: the list to choose one from, the detailed sheet
// of one bordereau ("BORDEROU DE DEBITE" / "DE SCADERI") and the summary of
// all bordereaux of a period, the sheets through the worksheet writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/dates.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "store/store.h"

namespace velmora {

inline constexpr const char* kBordereauTitle = "Alegere Borderou";

// One bordereau: its type "BD" or "BS", its number and date (none when
// blank).
struct BordereauKey {
    std::string tip;
    std::optional<std::int64_t> nr;
    std::optional<CalendarDate> date;
};

// Every bordereau: TIP, NR, DATAB, TSUMA (its value), ordered by TIP, DATAB,
// NR. Built in the working table "BordSel", dropped afterwards.
store::ResultSet ListBordereaux(store::Store& store);

// True when LIST is the single row of lines without a document number:
// "Nu aveti nici un Borderou introdus!".
bool HasNoNumberedBordereau(const store::ResultSet& list);

// The detailed bordereau of KEY written to OUT (saved with the extension
// ".XLS"); TOWN_HALL is the town hall's name. Returns the saved file.
std::filesystem::path WriteDetailedBordereau(store::Store& store, const std::string& townHall,
                                             const BordereauKey& key,
                                             const std::filesystem::path& out);

// The summary of the bordereaux dated FROM to TO written to OUT (saved with
// the extension ".XLS"); progress shows "Prelucrare date ...". Returns the
// saved file.
std::filesystem::path WriteBordereauxSummary(store::Store& store, const std::string& townHall,
                                             CalendarDate from, CalendarDate to,
                                             const std::filesystem::path& out, Progress& progress);

// The output name of a bordereau sheet: TempFileName from "Borderou" and
// ".XLS"; empty when none is free.
std::filesystem::path BordereauOutputName(const ProcessPaths& paths);

}  // namespace velmora
