// The payment notices, summons and enforcement titles: one document per
// taxpayer of a locality and range of roll numbers who owes something on a
// date, all merged into one output file from the kind's model.
//
// A run selects the taxpayers, computes each one's statement without the
// early-payment reduction and, when the total is positive, merges one body of
// the model with the town hall's particulars, a registration number (the
// first chosen, then one more per document), the statement's group blocks and
// its rows of fees and debits. Taxpayers who owe nothing get no document and
// use no number.
//
// The selection: the locality always; a range of roll numbers only when first
// + last is more than 1 (0 to 1 is the whole locality). Within a range a roll
// number is compared as a number; a roll number that is not a number stays in
// when its text is not smaller than the first number's text. Documents come
// out in roll-number text order.
//
// Invariants:
//  - The stored tables are only read.
//  - Nothing is written when the model is missing or nobody is selected; a
//    run that ends normally closes its output with the document's brace, even
//    when nobody owed anything (a failed write leaves what was written).
//  - Every value of the selection is a bound parameter.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "admin/constants.h"
#include "collections/statement.h"
#include "core/dates.h"
#include "core/file_opener.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "core/refusal.h"
#include "documents/merge_fields.h"
#include "register/households.h"
#include "store/store.h"

namespace velmora {

enum class NoticeKind { Notice, Summons, Title };

struct NoticeKindText {
    const char* title;      // of the selection dialog
    const char* modelFile;  // in the data folder
    const char* prefix;     // of the output in the program folder
};

NoticeKindText TextOf(NoticeKind kind);

inline constexpr const char* kNoticeDialogCaption = "Rapoarte";
inline constexpr const char* kNoticeProgressCaption = "Generare Formulare...";
inline constexpr const char* kNoLocalitySelected = "Nu aveti nici o localitate selectata!";
inline constexpr const char* kNoRangeChosen = "Nu ati ales intervalul!";
inline constexpr const char* kNoRolSelected = "Nu exista nici un ROL in conditiile alese!";
inline constexpr const char* kNoRolSelectedTitle = "Listare Formular";
inline constexpr const char* kMissingModelTitle = "Listare";
// The fields of the selection dialog the refusals point at.
inline constexpr const char* kNoticeLocalityField = "SATUL";
inline constexpr const char* kNoticeFirstRolField = "ROL0";
inline constexpr const char* kNoticeLastRolField = "ROL1";

struct NoticeSelection {
    std::string locality;
    std::int64_t rolFrom = 0;  // whole parts of the dialog's numbers
    std::int64_t rolTo = 0;
    CalendarDate date{};              // the statement is computed on it
    std::int64_t firstNumber = 0;     // registration number of the first document
    CalendarDate registrationDate{};  // printed on every document
};

// The dialog's checks, in order: no locality, a last roll number smaller than
// the first, a last roll number of 0.
std::optional<Refusal> NoticeSelectionRefusal(const NoticeSelection& selection);

// The selected taxpayers in document order.
std::vector<Household> SelectNoticeTaxpayers(store::Store& store, const std::string& locality,
                                             std::int64_t rolFrom, std::int64_t rolTo);

// The items of a locality's obligation lines with a quantity, by taxpayer and
// group (upper-cased): "DENUM   : CANTUM;" in record order.
class NoticeItems {
  public:
    NoticeItems(store::Store& store, const std::string& locality);
    // The items of IDGOS in GRUPA; empty when there is none.
    const std::vector<std::string>& Of(std::int64_t idgos, const std::string& grupa) const;

  private:
    std::map<std::pair<std::int64_t, std::string>, std::vector<std::string>> items_;
};

// What one document says about a taxpayer.
struct NoticeDocument {
    const Household* taxpayer = nullptr;
    std::string locality;
    std::int64_t number = 0;
    CalendarDate registrationDate{};
    const Statement* statement = nullptr;
};

// The placeholders of DOCUMENT with their values, in the order the merge takes
// them: the town hall and the taxpayer, then one numbered block per group row
// ("[GRUPA1]", ..., "[Detalii1]" once per item), then "[Taxe]" once per fee
// row and "[DEBITE]" once per debit row with something to pay.
MergeFields NoticeFields(const Constants& constants, const NoticeDocument& document,
                         const NoticeItems& items);

// What a run needs around it.
struct NoticeRunContext {
    store::Store& store;
    const ProcessPaths& paths;
    const Constants& constants;
    Progress& progress;
    FileOpener& opener;
};

struct NoticeRunResult {
    std::optional<Notice> notice;                   // the model missing, nobody selected
    std::optional<std::filesystem::path> document;  // written and shown
    int documents = 0;                              // documents in it
    std::int64_t nextNumber = 0;                    // the registration number after the last
};

// Runs KIND over SELECTION (checked by the caller: NoticeSelectionRefusal):
// the documents are merged into the first free programDir / prefix<N>.rtf and
// shown through the opener, even when nobody owes anything. Neither notice
// nor document when no output name is free. Throws std::runtime_error when
// the model cannot be used or the output written.
NoticeRunResult RunNotices(const NoticeRunContext& context, NoticeKind kind,
                           const NoticeSelection& selection);

}  // namespace velmora
