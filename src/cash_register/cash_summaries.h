// The summaries ("centralizatoare") of the collection documents of a period,
// written as one-sheet spreadsheets through the worksheet writer:
//
//   kind               lines (TIP)             cashiers   file      layout
//   ByAccountName      C, O                    scoped     Bord      a row per document,
//                                                                   columns per tax group
//   Compensations      N                       scoped     Bord      the same, "Nr.O.P.",
//                                                                   no "general" column
//   ByAccountCode      C, O (+V on request)    scoped     CentrZ    a row per document,
//                                                                   columns per code
//   ByCashier          C, O                    scoped     ListaC    a row per document
//   AccountsByCashier  C, O                    all        BordCen   blocks per account,
//                                                                   a row per cashier
//   AccountTotals      C, O (+V on request)    all        Bord      a row per code
//
// "Scoped": a user whose role is neither ADMIN nor OPERATOR DE ROL sees only
// the documents they issued, whatever cashier was chosen (ReportCashier).
//
// Invariants of every sheet: row 1 holds "PRIMARIA " + the municipality; each
// total row holds the sums of the rows above it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "admin/constants.h"
#include "admin/users.h"
#include "core/dates.h"
#include "core/file_opener.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "core/refusal.h"
#include "store/store.h"

namespace velmora {

enum class SummaryKind {
    ByAccountName,      // "Chitante - Denumire Cont"
    ByAccountCode,      // "Chitante - Numar Cont"
    ByCashier,          // "Chitante - Incasator"
    AccountsByCashier,  // "Conturi - Incasatori total"
    AccountTotals,      // "Conturi - Totaluri"
    Compensations,      // "Centralizator compensari"
};

// The command-line names: "by-account-name", "by-account-code",
// "by-cashier", "accounts-by-cashier", "account-totals", "compensations".
std::optional<SummaryKind> SummaryKindFromName(std::string_view name);
// The base of the file name: "Bord", "CentrZ", "ListaC", "BordCen".
const char* SummaryFileBase(SummaryKind kind);
// The sheet's title.
const char* SummaryTitle(SummaryKind kind);
// True for the kinds that cover one cashier (or all, by choice).
bool SummaryPerCashier(SummaryKind kind);
// True for the kinds that offer "Inclusiv platile prin virament".
bool SummaryOffersTransfers(SummaryKind kind);

inline constexpr const char* kInvertedPeriod = "Perioada incorecta!";
inline constexpr const char* kSummaryProgress = "Centralizez chitantele...";

// "Perioada incorecta!" at "Data0" when TO precedes FROM.
std::optional<Refusal> CheckPeriod(CalendarDate from, CalendarDate to);

// The cashier a per-cashier summary covers for USER: the user's own name for
// a role other than ADMIN and OPERATOR DE ROL; else the choice ("" for
// " * indiferent *", every cashier).
std::string ReportCashier(const CurrentUser& user, std::string_view cashierChoice);

struct SummaryRequest {
    SummaryKind kind = SummaryKind::ByAccountName;
    CalendarDate from{};
    CalendarDate to{};
    std::string cashier;     // "" for every cashier (per-cashier kinds only)
    bool transfers = false;  // bank transfers too (kinds that offer it)
};

// Writes the summary of REQUEST into FILE (its extension becomes ".XLS") and
// returns the file written. Throws Refused<Refusal> for an inverted period.
std::filesystem::path WriteSummary(store::Store& store, const Constants& constants,
                                   const SummaryRequest& request, const std::filesystem::path& file,
                                   Progress& progress);

// The screen's run: the file is TempFileName(BASE, ".xls"), written and then
// shown through OPENER. Returns the file.
std::filesystem::path RunSummary(store::Store& store, const ProcessPaths& paths,
                                 const Constants& constants, const SummaryRequest& request,
                                 Progress& progress, FileOpener& opener);

}  // namespace velmora
