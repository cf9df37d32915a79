// Posting: turns the amounts typed in the collection workspace into one
// document of the office (receipt, bank transfer, compensation note or
// payment order) and into the taxpayer's new balances.
//
// The sequence is PreparePosting (classify, split every amount over the
// parts of its line, group into document lines: a PostingDraft the "Operare"
// dialog shows), CheckConfirmation (the dialog's checks), then WritePosting.
// The allocation steps, the grouped lines and the new balances are kept in
// memory in the draft; nothing persistent changes before WritePosting.
//
// Invariants:
//  - Each amount is applied only to the line on which it was typed.
//  - Every document line's TOTAL is the amount that produced it.
//  - WritePosting writes the undo snapshot, the new balances and the document
//    lines as one unit of the store: a failure leaves every table as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "admin/options.h"
#include "admin/users.h"
#include "collections/increases.h"
#include "collections/workspace.h"
#include "core/refusal.h"
#include "store/store.h"

namespace velmora {

// Titles of the posting's messages.
inline constexpr const char* kOperareTitle = "Operare";
inline constexpr const char* kMemorareTitle = "Memorare chitanta";
inline constexpr const char* kLineEditorTitle = "Detalii / Modificari";

enum class DocumentKind {
    Receipt,           // "C": positive amounts only
    BankTransfer,      // "V": a receipt for which "VIRAMENT" was chosen
    CompensationNote,  // "N": positive and negative amounts, equal in sum
    PaymentOrder,      // "O": negative amounts only
};

// "C", "V", "N", "O".
std::string KindTip(DocumentKind kind);
// DOCJUS of a grouped line: "CHITANTA", "VIRAMENT", "N.C.", "O.P.".
std::string KindDocjus(DocumentKind kind);
// The choices of the dialog's document type list for a document classified
// as KIND: {"CHITANTA", "VIRAMENT"}, {"Nota contabila"}, {"Ordin de plata"}.
std::vector<std::string> KindChoices(DocumentKind kind);
// The kind a choice of that list stands for.
DocumentKind KindOfChoice(std::string_view choice);

// The kind of document the typed amounts make (P: sum of the positive
// amounts, N: sum of the sizes of the negative ones), or the message that
// stops the posting: "Nu aveti nimic operat!" when nothing is typed, "Nota
// contabila nu se inchide cu 0!" when P > 0, N > 0 and P differs from N
// (both titled "Operare").
struct Classification {
    DocumentKind kind = DocumentKind::Receipt;
    std::optional<Notice> refusal;
    std::int64_t positive = 0;  // P
    std::int64_t negative = 0;  // N
};
Classification ClassifyAmounts(const std::vector<GroupLine>& groups,
                               const std::vector<FeeLine>& fees,
                               const std::vector<DebitLine>& debits);

// One document line (also one allocation step before grouping).
struct DocumentLine {
    std::string grupa;
    std::string docjus;
    std::string seria;
    std::int64_t nr = 0;
    std::string denum;
    std::string codclas;
    std::int64_t restanta = 0;  // arrears paid
    std::int64_t majorest = 0;  // increases paid on arrears
    std::int64_t depozit = 0;   // put on deposit (negative: taken out)
    std::int64_t curent = 0;    // current-year amount paid
    std::int64_t major = 0;     // increases on instalments and new ones on arrears
    std::int64_t reducere = 0;  // reduction granted
    std::string tip;            // "C", "V", "N", "O"
    std::int64_t total = 0;

    // RESTANTA + MAJOREST + DEPOZIT + CURENT + MAJOR - REDUCERE.
    std::int64_t ComponentSum() const;
};

// New values of a SoldCalc row (one per group row of the taxpayer).
struct GroupBalance {
    std::int64_t idres = 0;
    std::int64_t suma = 0, rest = 0, reduc = 0, dator = 0, depoz = 0, major = 0;
};
// New values of a Datorii line that received an amount.
struct FeeBalance {
    std::int64_t iddat = 0;
    std::int64_t suma = 0, rest = 0;
};
// New open amount of a Debit row that received an amount.
struct DebitBalance {
    std::int64_t iddeb = 0;
    std::int64_t sumac = 0;
};

// The allocation of every typed amount (pure: no table is read).
// KIND gives each step's TIP; EXEMPT is the posting's exemption flag; LA_DATA
// the workspace's calculation date.
struct Allocation {
    std::vector<DocumentLine> steps;  // one per allocation step, in order
    std::vector<GroupBalance> groups;
    std::vector<FeeBalance> fees;
    std::vector<DebitBalance> debits;
    // Set when a negative amount on a group line asks for more than the
    // group's deposit holds: nothing else is allocated then.
    std::optional<Notice> refusal;
};
Allocation AllocateAmounts(const std::vector<GroupLine>& groups, const std::vector<FeeLine>& fees,
                           const std::vector<DebitLine>& debits, DocumentKind kind, bool exempt,
                           CalendarDate laData);

// Everything the "Operare" dialog shows and WritePosting writes.
struct PostingDraft {
    DocumentKind kind = DocumentKind::Receipt;  // as classified
    // The grouped document lines, ordered by DENUM, GRUPA, TIP (the order
    // the dialog lists and the document stores them).
    std::vector<DocumentLine> lines;
    std::vector<GroupBalance> groups;
    std::vector<FeeBalance> fees;
    std::vector<DebitBalance> debits;
    std::string seria;              // the cashier's receipt series (receipts)
    std::int64_t peekedNumber = 0;  // the cashier's next receipt number (receipts)
    std::int64_t total = 0;         // the total being paid ("TOTAL:")
    Household taxpayer;
    std::vector<std::string> taxpayerGroups;  // GRUPA of every group row
    CalendarDate laData{};
    bool exempt = false;  // the posting counts the taxpayer as exempt from increases
    // The stored amounts the allocation started from (the workspace's rows):
    // the write refuses when another posting changed them meanwhile.
    std::vector<GroupLine> loadedGroups;
    std::vector<FeeLine> loadedFees;
    std::vector<DebitLine> loadedDebits;
};

// "&OPEREAZA" of the workspace up to the dialog: classifies, allocates and
// groups the amounts typed in WORKSPACE for TAXPAYER (the workspace's
// taxpayer), with USER's series and next receipt number. The exemption flag
// is the taxpayer's NOTAX only when FARAMAJORARI is "DA". Returns the draft,
// or the message that stops the posting (the classification's, or "Nu ati
// facut nici o operatiune!\rNu aveti ce opera..." when no line results).
struct DraftOutcome {
    std::optional<PostingDraft> draft;
    std::optional<Notice> refusal;
};
DraftOutcome PreparePosting(const Workspace& workspace, const Household& taxpayer,
                            const CurrentUser& user, const Options& options);

// What the dialog gives on "&OPEREAZA".
struct PostingConfirmation {
    CalendarDate date{};  // "din data"
    DocumentKind kind = DocumentKind::Receipt;
    std::int64_t number = 0;  // the receipt number shown or the number typed
    std::string payer;        // "Cine plateste"
};

// The dialog's number field rewritten as a plain integer; 0 when TEXT is not
// a whole number.
std::int64_t ParseDocumentNumber(std::string_view text);

// A refused confirmation: FIELD names the dialog's control ("DinData",
// "NumarC", "PlatitorE", "Grid"), TITLE and TEXT the message.
// Why a posting was refused, for a caller that reacts to it.
enum class PostingReason {
    Checks,            // the confirmation does not pass the dialog's checks
    ChangedMeanwhile,  // the stored amounts are no longer those of the draft
};

struct PostingRefusal {
    std::string field;
    std::string title;
    std::string text;
    PostingReason reason = PostingReason::Checks;
    bool operator==(const PostingRefusal&) const = default;
};

// The dialog's checks in order: the closed year (ANINCHIS of section
// VARIABILE not below the year of the document date), "Numar incorect!",
// "Nu ati scris Platitorul!" (the payer's spaces compacted first, in
// CONFIRMATION), and a classification code on every line ("Nu aveti Contul
// la <GRUPA>!\rApasati pe butonul Coduri clasificare si adaugati-l!").
std::optional<PostingRefusal> CheckConfirmation(const std::filesystem::path& dataDir,
                                                const PostingDraft& draft,
                                                PostingConfirmation& confirmation);

// After the classification-code editor: CODCLAS of every line again from
// CodCL by GRUPA (CODCLF or CODCLJ by person type; "" when missing).
void RefillClassificationCodes(store::Store& store, PostingDraft& draft);

// "Detalii / &Modificari" on LINE: nothing when the line editor may open
// (a group with a natural-person code in CodCL that is one of the taxpayer's
// groups), else its message; "Nu aveti ce modifica!" when LINE is out of
// range.
std::optional<Notice> CheckLineEditorOpen(store::Store& store, const PostingDraft& draft,
                                          std::size_t line);
// The indexes of the draft's lines of GROUP (what the line editor shows).
std::vector<std::size_t> LinesOfGroup(const PostingDraft& draft, std::string_view group);
// "&Memoreaza" of the line editor: nothing when the components of EDITED
// add up to its TOTAL, else "Suma totala incasata trebuie sa fie <TOTAL>!\r
// Acum aveti suma <sum>. Mai studiati problema..." (title "Detalii /
// Modificari").
std::optional<Notice> CheckLineEdit(const DocumentLine& edited);

// Thrown by WritePosting when the confirmation does not pass the checks.
using PostingRefused = Refused<PostingRefusal>;

// The refusal when the rows a posting changes no longer hold the amounts it
// was computed from (another workstation posted for the same taxpayer).
inline constexpr const char* kChangedMeanwhile =
    "Situatia contribuabilului s-a modificat intre timp!\rRecalculati si operati din nou.";

// Writes the confirmed posting and returns its IDCHIT. Checks again as
// CheckConfirmation, and that the stored amounts are still those the draft
// was computed from (PostingRefused, kChangedMeanwhile, nothing written). Takes IDANUL, then in one
// unit of the store: the undo snapshot (UndelSold, UndelDat, UndelDebit) of every row it changes,
// the new balances, IDCHIT, and one Chitante line per document line with the cashier's SERIA and
// one number from the cashier's CHIT counter for a receipt (the number typed for the other kinds).
// MAJOREST and MAJOR are stored 0 when the posting counts the taxpayer as exempt. A failure leaves
// every table as it was (the identifiers taken are skipped; the receipt number is given back when
// no other receipt took a later one). The caller recomputes the workspace and prints a receipt.
std::int64_t WritePosting(store::Store& store, const PostingDraft& draft,
                          const PostingConfirmation& confirmation, const CurrentUser& user);

}  // namespace velmora
