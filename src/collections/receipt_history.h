// The documents the cash desk posted (Chitante), seen afterwards: the history
// of one taxpayer (or of the documents without taxpayer), the lines of one
// document, the correction of a document's date, series and number, the
// cancellation of a document with the restore of every balance its posting
// changed, and the list of cancelled documents (ChitAnul).
//
// Invariants:
//  - Only the ADMIN cancels; a CASIER never corrects.
//  - A document with a snapshot (IDANUL other than -1) is cancelled only when
//    it is the taxpayer's last one, so documents are undone strictly in
//    reverse order and every snapshot still describes the rows as they were
//    before its posting.
//  - A cancellation runs as one unit of the store: the move of the lines to
//    ChitAnul, their deletion from Chitante, the restore of Datorii,
//    SoldCalc and Debit from the snapshot and the deletion of the snapshot
//    either all happen or none does. A failure part-way leaves every file as
//    it was, so the cancellation can simply be asked for again.
//  - Identifier and receipt counters are never wound back.
//  - The lists are read with queries; no work table is written.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "admin/users.h"
#include "core/interaction.h"
#include "core/refusal.h"
#include "store/store.h"

namespace velmora {

// Titles of the messages.
inline constexpr const char* kCancelTitle = "Anulare chitanta";
inline constexpr const char* kCancelLastOnlyTitle = "Anulare";
inline constexpr const char* kCancelDoneTitle = "Anulare operatiune";
inline constexpr const char* kCorrectionTitle = "Modificare";
inline constexpr const char* kCancelledTitle = "Chitante anulate";

// The controls the balloons point at.
inline constexpr const char* kHistoryCancelField = "Anuleaza";
inline constexpr const char* kHistoryCorrectField = "Modifica";
inline constexpr const char* kCorrectionNumberField = "Numarul";

// IDANUL of the documents of payments without debit: no snapshot.
inline constexpr std::int64_t kNoSnapshot = -1;

// Whose documents the history shows: a taxpayer's IDGOS, or none for the
// documents that belong to no taxpayer (IDGOS empty or -1).
using HistoryScope = std::optional<std::int64_t>;

// --- texts of the lists ----------------------------------------------------------

// The kind text of the history: "CHIT." for TIP "C" or empty, "N.C." for
// "N", "O.P." for "O", "VIRAM." for "V" (any other letter: "CHIT.").
std::string HistoryKindText(std::string_view tip);
// "<kind> seria <SERIA> nr.<NR> / <DATAI as dd.MM.yyyy>".
std::string HistoryDocjus(std::string_view tip, std::string_view seria, std::int64_t nr,
                          std::string_view storeDate);

// The kind text of the cancelled list: "Chit." for "C", "N.C." for "N",
// "O.P." for "O", any other TIP unchanged.
std::string CancelledKindText(std::string_view tip);
// "<kind><SERIA> nr.<NR> / <DATAI as dd.MM.yyyy>".
std::string CancelledDocjus(std::string_view tip, std::string_view seria, std::int64_t nr,
                            std::string_view storeDate);

// --- the history -----------------------------------------------------------------

// One row per document of SCOPE in IDCHIT order, with the columns IDCHIT,
// IDANUL, DOCJUS, PLATNUME, INCANUME and SUMA (the sum of the lines' TOTAL).
store::ResultSet HistoryDocuments(store::Store& store, const HistoryScope& scope);

// The lines of document IDCHIT of SCOPE in stored order (none when IDCHIT is
// empty), with the columns IDCHIT, GRUPA, RESTANTA, PENR (MAJOREST),
// DEPOZIT, CURENT, PENA (MAJOR), REDUCERE and TOTAL.
store::ResultSet HistoryLines(store::Store& store, const HistoryScope& scope,
                              std::optional<std::int64_t> idchit);

// "Anuleaza" on document IDCHIT (none: nothing selected) of SCOPE by USER:
//  - a role other than ADMIN: the refusal "Nu-i voie aici!" at the button;
//  - no such document in SCOPE: "Nu aveti ce sterge!";
//  - the question "Stergem chitanta <DOCJUS> ?"; any answer but Da ends it;
//  - a document with a snapshot that is not the last of SCOPE: "Nu puteti
//    anula decat ultima chitanta!";
//  - in one unit of the store: its lines copied to ChitAnul (DENUM left
//    empty) and deleted from Chitante; for a document with a snapshot, the
//    rows of Datorii, SoldCalc and Debit of SCOPE named in UndelDat,
//    UndelSold and UndelDebit given back their snapshot values, then the
//    snapshot rows deleted;
//  - "Operatiunea a fost anulata!".
// DELETED is true when the document was cancelled. Store errors propagate
// after every table has been put back.
DeleteOutcome CancelDocument(store::Store& store, const CurrentUser& user,
                             std::optional<std::int64_t> idchit, const HistoryScope& scope,
                             Messages& messages, Progress& progress);

// --- correction ----------------------------------------------------------------------

// What the correction dialog starts from: the first stored line of the
// document.
struct DocumentHeading {
    std::int64_t idchit = 0;
    std::optional<std::chrono::year_month_day> date;  // DATAI; none when empty
    std::string seria;
    std::int64_t nr = 0;
};

// The refusal "Nu aveti voie aici!" (at the "Modifica" button) for a USER
// who may not correct documents (a CASIER, or nobody logged in).
std::optional<Refusal> CorrectionRefusal(const CurrentUser& user);

// "Modifica" before the dialog opens: the refusal of the role, or the
// heading of document IDCHIT; with no such document "Nu aveti ce modifica!"
// is shown and neither is returned.
struct CorrectionStart {
    std::optional<Refusal> refusal;
    std::optional<DocumentHeading> heading;
};
CorrectionStart StartCorrection(store::Store& store, const CurrentUser& user,
                                std::optional<std::int64_t> idchit, Messages& messages);

// The number typed in "Numarul" as the whole number to store (the text read
// as a number and truncated), or the refusal "Numar incorect!" when that is
// not above 0 or does not fit the NR field.
struct CorrectionNumber {
    std::int64_t number = 0;
    std::optional<Refusal> refusal;
};
CorrectionNumber ParseCorrectionNumber(std::string_view text);

// "Modifica" of the correction dialog: gives every line of document IDCHIT
// the new DATAI, SERIA (in upper case) and NR in one UPDATE. Refused as
// CorrectionRefusal and as ParseCorrectionNumber; with no such document
// "Nu aveti ce modifica!" is shown. Amounts and balances are not touched.
struct CorrectionOutcome {
    std::optional<Refusal> refusal;
    bool corrected = false;
};
CorrectionOutcome CorrectDocument(store::Store& store, const CurrentUser& user,
                                  std::optional<std::int64_t> idchit,
                                  std::chrono::year_month_day date, std::string_view series,
                                  std::string_view number, Messages& messages);

// --- cancelled documents -----------------------------------------------------------

// True when ChitAnul holds at least one line.
bool HasCancelledDocuments(store::Store& store);

// The columns by which the cancelled list can be ordered.
enum class CancelledOrder { Default, Docjus, Satul, Rol, Suma, Numep, Incanume };

// One row per cancelled document, with the columns IDCHIT, ROL, SATUL,
// DOCJUS, SUMA, NUMEP and INCANUME; ordered by DATAI, IDCHIT (Default) or by
// the chosen column (ties in the default order).
store::ResultSet CancelledDocuments(store::Store& store,
                                    CancelledOrder order = CancelledOrder::Default);

// The lines of cancelled document IDCHIT (none when empty), with the columns
// of HistoryLines.
store::ResultSet CancelledLines(store::Store& store, std::optional<std::int64_t> idchit);

}  // namespace velmora
