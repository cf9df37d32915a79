// The register of confirmations of received debts (CONFIRM.dbf): its rows in
// date and number order, the search, the two counters (identifier "IDCONF"
// and confirmation number "CONFNR" of the settings file's section
// "SERVER"), adding a confirmation from a taxpayer choice, deleting the last
// one, and the placeholders of its document.
//
// Invariants:
//  - Only the confirmation last in (DATACONF, NRCONF) order can be deleted,
//    so the numbers handed out stay in sequence; a deleted number is not
//    given back.
//  - The counters only grow, except when the next number is set by hand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "admin/constants.h"
#include "core/file_opener.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "core/refusal.h"
#include "documents/merge_fields.h"
#include "documents/single_document.h"
#include "documents/taxpayer_choice.h"
#include "store/store.h"

namespace velmora {

inline constexpr const char* kConfirmationsTitle = "Lista Confirmarilor de primire a debitelor";
inline constexpr const char* kDeleteConfirmationTitle = "Stergere Confirmare";
inline constexpr const char* kPrintConfirmationTitle = "Listare Confirmare de primire a debitelor";
inline constexpr const char* kConfirmationNumberField = "Numar";

// The search of the screen: ROL equal to the text, NUMEP starting with it;
// a text empty or of blanks only adds no condition.
struct ConfirmationFilter {
    std::string rol;
    std::string numep;
};

// The rows of CONFIRM.dbf (every column) that FILTER lets through, ordered by
// DATACONF, NRCONF.
store::ResultSet ConfirmationRows(store::Store& store, const ConfirmationFilter& filter = {});

// The number the next confirmation will get.
std::int64_t PeekConfirmationNumber(store::Store& store);
// Sets the next confirmation number; a value not above 0 is refused ("Numar
// de Confirmare Debit incorect!").
std::optional<Refusal> SetConfirmationNumber(store::Store& store, std::int64_t next);

// Adds the confirmation CHOICE describes (a choice made with the panel):
// takes the next "IDCONF" and "CONFNR", stores the whole lei of the amount
// and the texts cut to their fields. Returns the new IDCONF.
std::int64_t AddConfirmation(store::Store& store, const Choice& choice);

// "&Sterge Confirmare" on the row IDCONF (none on an empty grid): refuses an
// empty grid and any row but the last, asks, and deletes on "DA". True when
// the row was deleted.
bool DeleteConfirmation(store::Store& store, Messages& messages,
                        std::optional<std::int64_t> idconf);

// The placeholders of the confirmation IDCONF with the town hall's
// particulars from CONSTANTS; nothing when the row does not exist.
std::optional<MergeFields> ConfirmationFields(store::Store& store, const Constants& constants,
                                              std::int64_t idconf);

// "&Listeaza Confirmare": the confirmation IDCONF merged with the model
// "ConfirmareD.rtf" of the data folder into the first free
// programDir / "Confirm<N>.rtf" and shown through OPENER; the notice
// "Fisierul \DATA\ConfirmareD.rtf nu exista!" when the model is missing.
ProducedDocument ProduceConfirmation(store::Store& store, const ProcessPaths& paths,
                                     const Constants& constants, std::int64_t idconf,
                                     FileOpener& opener);

}  // namespace velmora
