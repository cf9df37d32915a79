/*
 * Lists, cancels and corrects posted documents stored as lines in Chitante, and lists the ones a
 * cancellation moved to ChitAnul. A document is the set of lines sharing an IDCHIT. The history
 * listing, the line listing and the checks before a cancellation are narrowed by ScopeCondition,
 * whose bound values are appended after those already in the params so they line up with the
 * placeholders in the SQL text. CancelDocument copies a document's lines to ChitAnul and deletes
 * them; when the document has a snapshot it then restores the Datorii, SoldCalc and Debit rows the
 * snapshot names, all inside one store unit. Correction checks permission, then the number, then
 * that the document exists, and rewrites date, series and number on all its lines.
 */
#include "collections/receipt_history.h"

#include "admin/permissions.h"
#include "collections/undo_snapshot.h"
#include "core/dates.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/text.h"

namespace velmora {
namespace {

// The largest number the NR field (ten digits) holds.
constexpr std::int64_t kLargestDocumentNumber = 9'999'999'999;

// Columns ChitAnul takes from Chitante: all but IDANUL (it has none) and
// DENUM (left empty in a cancelled line).
constexpr const char* kCancelledColumns =
    "IDCHIT, SERIA, NR, DATAI, IDGOS, SATUL, ROL, GRUPA, CODCLAS, NUMEP, CNP, ADRESA, TIPF, "
    "PLATNUME, INCANUME, LEGITIMA, RESTANTA, MAJOREST, DEPOZIT, CURENT, MAJOR, REDUCERE, TOTAL, "
    "TIP";

// Shared by HistoryLines and CancelledLines, so both grids get the same column names; the two
// increase columns are renamed PENR and PENA.
constexpr const char* kLineColumns =
    "IDCHIT, GRUPA, RESTANTA, MAJOREST AS PENR, DEPOZIT, CURENT, MAJOR AS PENA, REDUCERE, TOTAL";

// The condition of SCOPE on IDGOS, and the values it binds appended to
// PARAMS.
std::string ScopeCondition(const HistoryScope& scope, store::Params& params) {
    // Without a scope the condition takes lines whose IDGOS is empty or -1 and binds nothing.
    if (!scope) return "(IDGOS IS NULL OR IDGOS = -1)";
    // Appended, so a caller must push any earlier placeholder values, such as IDCHIT, before
    // calling.
    params.emplace_back(*scope);
    return "IDGOS = ?";
}

// The first stored line of document IDCHIT within SCOPE (any scope when
// none is given), as the values the cancellation needs.
struct StoredDocument {
    std::optional<std::int64_t> idanul;  // none when the field is empty
    // The text of the document used in the confirmation question.
    std::string docjus;
};

std::optional<StoredDocument> FindDocument(store::Store& store, std::int64_t idchit,
                                           const HistoryScope& scope) {
    store::Params params{idchit};
    const std::string where = ScopeCondition(scope, params);
    std::optional<StoredDocument> found;
    // ORDER BY rowid LIMIT 1 picks the first stored line, so the callback runs at most once and an
    // empty result leaves found empty.
    store.forEach("SELECT IDANUL, TIP, SERIA, NR, DATAI FROM Chitante WHERE IDCHIT = ? AND " +
                      where + " ORDER BY rowid LIMIT 1",
                  params, [&](const store::Row& row) {
                      StoredDocument doc;
                      if (!row.isNull(0)) doc.idanul = row.integer(0);
                      doc.docjus =
                          HistoryDocjus(row.text(1), row.text(2), row.integer(3), row.text(4));
                      found = std::move(doc);
                  });
    return found;
}

// True when SCOPE holds a document posted after IDCHIT.
bool HasLaterDocument(store::Store& store, std::int64_t idchit, const HistoryScope& scope) {
    store::Params params{idchit};
    const std::string where = ScopeCondition(scope, params);
    // Any line with a larger IDCHIT in the same scope counts, so only the document with the
    // highest IDCHIT can be cancelled when it has a snapshot.
    return store::ToInt(store.scalar("SELECT COUNT(*) FROM Chitante WHERE IDCHIT > ? AND " + where,
                                     params)) > 0;
}

// Puts back the rows of SCOPE that snapshot IDANUL names, then deletes the
// snapshot. Each restore is one UPDATE over the snapshot rows.
void RestoreSnapshots(store::Store& store, std::int64_t idanul, const HistoryScope& scope,
                      Progress& progress) {
    // Each table builds its own params, since ScopeCondition appends to them; three steps per
    // table plus one for the drop give the 10 progress steps of a restore.
    for (const char* table : {"Datorii", "SoldCalc", "Debit"}) {
        store::Params params;
        const std::string where = ScopeCondition(scope, params);
        RestoreSnapshot(store, SnapshotLayoutOf(table), idanul, where, params);
        progress.Step(3);
    }
    // The snapshot is dropped only after all three tables have been restored.
    DropSnapshots(store, idanul);
    progress.Step(1);
}

}  // namespace

// --- texts -----------------------------------------------------------------------------

std::string HistoryKindText(std::string_view tip) {
    // "C" and any unknown kind fall through to "CHIT.".
    if (tip == "N") return "N.C.";
    if (tip == "O") return "O.P.";
    if (tip == "V") return "VIRAM.";
    return "CHIT.";
}

std::string HistoryDocjus(std::string_view tip, std::string_view seria, std::int64_t nr,
                          std::string_view storeDate) {
    // For example kind "O", series "A" and number 12 give "O.P. seria A nr.12 / " followed by the
    // shown date.
    return HistoryKindText(tip) + " seria " + std::string(seria) + " nr." + std::to_string(nr) +
           " / " + ShownStoreDate(storeDate);
}

std::string CancelledKindText(std::string_view tip) {
    // An unknown kind is shown as its own code.
    if (tip == "C") return "Chit.";
    if (tip == "N") return "N.C.";
    if (tip == "O") return "O.P.";
    return std::string(tip);
}

std::string CancelledDocjus(std::string_view tip, std::string_view seria, std::int64_t nr,
                            std::string_view storeDate) {
    // Unlike HistoryDocjus there is no " seria " between kind and series: kind "C", series "AB",
    // number 5 give "Chit.AB nr.5 / " and the date.
    return CancelledKindText(tip) + std::string(seria) + " nr." + std::to_string(nr) + " / " +
           ShownStoreDate(storeDate);
}

// --- the history -------------------------------------------------------------------------

store::ResultSet HistoryDocuments(store::Store& store, const HistoryScope& scope) {
    store::Params params;
    const std::string where = ScopeCondition(scope, params);
    store::ResultSet out;
    out.columns = {"IDCHIT", "IDANUL", "DOCJUS", "PLATNUME", "INCANUME", "SUMA"};
    // One row per document with SUM(TOTAL); ordering by IDCHIT, then MIN(rowid), lists documents
    // in the order of their keys.
    store.forEach(
        "SELECT IDCHIT, IDANUL, TIP, SERIA, NR, DATAI, PLATNUME, INCANUME, SUM(TOTAL) AS SUMA "
        "FROM Chitante WHERE " +
            where +
            " GROUP BY IDCHIT, IDANUL, TIP, SERIA, NR, DATAI, PLATNUME, INCANUME "
            "ORDER BY IDCHIT, MIN(rowid)",
        params, [&](const store::Row& row) {
            // DOCJUS takes the place of TIP, SERIA, NR and DATAI, and SUMA is read as an integer
            // from index 8.
            out.rows.push_back(
                {row.value(0), row.value(1),
                 HistoryDocjus(row.text(2), row.text(3), row.integer(4), row.text(5)), row.value(6),
                 row.value(7), store::Value(row.integer(8))});
        });
    return out;
}

store::ResultSet HistoryLines(store::Store& store, const HistoryScope& scope,
                              std::optional<std::int64_t> idchit) {
    // With no IDCHIT a null is bound, and IDCHIT = NULL is never true in SQL, so no line is
    // returned.
    store::Params params{idchit ? store::Value(*idchit) : store::Value(store::Null{})};
    const std::string where = ScopeCondition(scope, params);
    return store.query(std::string("SELECT ") + kLineColumns +
                           " FROM Chitante WHERE IDCHIT = ? AND " + where + " ORDER BY rowid",
                       params);
}

DeleteOutcome CancelDocument(store::Store& store, const CurrentUser& user,
                             std::optional<std::int64_t> idchit, const HistoryScope& scope,
                             Messages& messages, Progress& progress) {
    DeleteOutcome outcome;
    // Permission is checked before anything is read or asked, and a refusal is returned against
    // the cancel field without a message.
    if (!May(user, Action::CancelDocument)) {
        outcome.refusal = Refusal{kHistoryCancelField, "Nu-i voie aici!"};
        return outcome;
    }
    const std::optional<StoredDocument> doc =
        idchit ? FindDocument(store, *idchit, scope) : std::nullopt;
    if (!doc) {
        messages.Show(kCancelTitle, "Nu aveti ce sterge!", kButtonsOk, MessageKind::Atentie);
        return outcome;
    }
    // Any answer other than Da leaves the document as it is.
    if (messages.Show(kCancelTitle, "Stergem chitanta " + doc->docjus + " ?", kButtonsDaNu,
                      MessageKind::Confirmare) != Answer::Da)
        return outcome;
    const bool hasSnapshot = doc->idanul != kNoSnapshot;
    // Checked before the unit so the refusal comes without a progress window; the check is
    // repeated inside the unit.
    if (hasSnapshot && HasLaterDocument(store, *idchit, scope)) {
        messages.Show(kCancelLastOnlyTitle, "Nu puteti anula decat ultima chitanta!", kButtonsOk,
                      MessageKind::Atentie);
        return outcome;
    }

    bool stillLast = true;
    {
        // 12 steps with a snapshot: 1 for the copy, 1 for the delete, 3 × 3 for the tables and 1
        // for the drop; 2 without one.
        ProgressShown shown(progress, "Anulez chitanta...", hasSnapshot ? 12 : 2);
        store.unit([&] {
            // Asked again under the unit's lock: another workstation may have
            // posted or cancelled since.
            if (!FindDocument(store, *idchit, scope) ||
                (hasSnapshot && HasLaterDocument(store, *idchit, scope))) {
                stillLast = false;
                return;
            }
            // The lines are copied to ChitAnul before the delete, or they would be lost; the copy
            // and the delete take every line of IDCHIT, not only those in the scope.
            store.exec(std::string("INSERT INTO ChitAnul (") + kCancelledColumns + ") SELECT " +
                           kCancelledColumns + " FROM Chitante WHERE IDCHIT = ? ORDER BY rowid",
                       {*idchit});
            progress.Step(1);
            store.exec("DELETE FROM Chitante WHERE IDCHIT = ?", {*idchit});
            progress.Step(1);
            // A document without a snapshot is done once its lines are moved.
            if (!hasSnapshot) return;
            progress.SetCaption("Refac situatia...");
            // A document without IDANUL has no snapshot rows to find.
            if (doc->idanul) RestoreSnapshots(store, *doc->idanul, scope, progress);
        });
    }
    // A document gone since the first look and a document posted later both end here with the same
    // message.
    if (!stillLast) {
        messages.Show(kCancelLastOnlyTitle, "Nu puteti anula decat ultima chitanta!", kButtonsOk,
                      MessageKind::Atentie);
        return outcome;
    }
    messages.Show(kCancelDoneTitle, "Operatiunea a fost anulata!", kButtonsOk,
                  MessageKind::Informatie);
    // deleted is set only when the unit ran to its end.
    outcome.deleted = true;
    return outcome;
}

// --- correction ----------------------------------------------------------------------------

std::optional<Refusal> CorrectionRefusal(const CurrentUser& user) {
    if (!May(user, Action::CorrectDocument))
        return Refusal{kHistoryCorrectField, "Nu aveti voie aici!"};
    return std::nullopt;
}

namespace {

std::optional<DocumentHeading> HeadingOf(store::Store& store, std::int64_t idchit) {
    std::optional<DocumentHeading> found;
    store.forEach("SELECT DATAI, SERIA, NR FROM Chitante WHERE IDCHIT = ? ORDER BY rowid LIMIT 1",
                  {idchit}, [&](const store::Row& row) {
                      DocumentHeading h;
                      h.idchit = idchit;
                      // The stored date text is parsed into a calendar date for the correction
                      // dialog.
                      h.date = ParseStoreDate(row.text(0));
                      h.seria = row.text(1);
                      h.nr = row.integer(2);
                      found = std::move(h);
                  });
    return found;
}

void NothingToCorrect(Messages& messages) {
    messages.Show(kCorrectionTitle, "Nu aveti ce modifica!", kButtonsOk, MessageKind::Atentie);
}

}  // namespace

CorrectionStart StartCorrection(store::Store& store, const CurrentUser& user,
                                std::optional<std::int64_t> idchit, Messages& messages) {
    CorrectionStart start;
    start.refusal = CorrectionRefusal(user);
    if (start.refusal) return start;
    // Without IDCHIT, or when no line carries it, heading stays empty and the person is told there
    // is nothing to correct.
    if (idchit) start.heading = HeadingOf(store, *idchit);
    if (!start.heading) NothingToCorrect(messages);
    return start;
}

CorrectionNumber ParseCorrectionNumber(std::string_view text) {
    CorrectionNumber out;
    const std::string trimmed = Trim(text);
    double value = 0;
    const char* first = trimmed.data();
    const char* last = trimmed.data() + trimmed.size();
    // A leading plus is skipped, since from_chars does not accept one.
    if (first != last && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    // The whole trimmed text must be a finite number: trailing characters, an empty text, "nan" or
    // "inf" are refused.
    const bool number = first != last && ec == std::errc() && end == last && std::isfinite(value);
    // The fraction is dropped: "12.7" gives 12, while "0.5" truncates to 0 and is refused, as is
    // "-3".
    const double whole = number ? std::trunc(value) : 0.0;
    // The accepted range is 1 to 9,999,999,999; for example "1e3" passes as 1000.
    if (!number || whole < 1 || whole > static_cast<double>(kLargestDocumentNumber)) {
        out.refusal = Refusal{kCorrectionNumberField, "Numar incorect!"};
        return out;
    }
    out.number = static_cast<std::int64_t>(whole);
    return out;
}

CorrectionOutcome CorrectDocument(store::Store& store, const CurrentUser& user,
                                  std::optional<std::int64_t> idchit,
                                  std::chrono::year_month_day date, std::string_view series,
                                  std::string_view number, Messages& messages) {
    CorrectionOutcome outcome;
    outcome.refusal = CorrectionRefusal(user);
    if (outcome.refusal) return outcome;
    const CorrectionNumber parsed = ParseCorrectionNumber(number);
    if (parsed.refusal) {
        outcome.refusal = parsed.refusal;
        return outcome;
    }
    if (!idchit || !HeadingOf(store, *idchit)) {
        NothingToCorrect(messages);
        return outcome;
    }
    // Rewrites every line of the document, in any scope; the series is stored uppercased.
    store.exec("UPDATE Chitante SET DATAI = ?, SERIA = ?, NR = ? WHERE IDCHIT = ?",
               {FormatStoreDate(date), ToUpperRo(series), parsed.number, *idchit});
    outcome.corrected = true;
    return outcome;
}

// --- cancelled documents -------------------------------------------------------------------

bool HasCancelledDocuments(store::Store& store) {
    // SELECT 1 ... LIMIT 1 yields a value only when ChitAnul holds at least one row.
    return !store::IsNull(store.scalar("SELECT 1 FROM ChitAnul LIMIT 1"));
}

store::ResultSet CancelledDocuments(store::Store& store, CancelledOrder order) {
    store::ResultSet out;
    out.columns = {"IDCHIT", "ROL", "SATUL", "DOCJUS", "SUMA", "NUMEP", "INCANUME"};
    // TSUMA sits at index 9 and becomes SUMA; the default order is by DATAI as stored, then by
    // IDCHIT.
    store.forEach(
        "SELECT IDCHIT, TIP, SERIA, NR, DATAI, SATUL, ROL, NUMEP, INCANUME, SUM(TOTAL) AS TSUMA "
        "FROM ChitAnul GROUP BY IDCHIT, TIP, SERIA, NR, DATAI, SATUL, ROL, NUMEP, INCANUME "
        "ORDER BY DATAI, IDCHIT, MIN(rowid)",
        {}, [&](const store::Row& row) {
            out.rows.push_back(
                {row.value(0), row.value(6), row.value(5),
                 CancelledDocjus(row.text(1), row.text(2), row.integer(3), row.text(4)),
                 store::Value(row.integer(9)), row.value(7), row.value(8)});
        });
    if (order == CancelledOrder::Default) return out;
    static constexpr const char* kOrderColumns[] = {"",     "DOCJUS", "SATUL",   "ROL",
                                                    "SUMA", "NUMEP",  "INCANUME"};
    // The enum value indexes kOrderColumns; entry 0 is never reached, since Default returned
    // above.
    const int column = out.column(kOrderColumns[static_cast<int>(order)]);
    const auto key = static_cast<std::size_t>(column);
    // stable_sort keeps the default order among equal keys; two integers compare by value and
    // anything else by its text, so "10" sorts before "9" when stored as text.
    std::stable_sort(out.rows.begin(), out.rows.end(), [key](const auto& a, const auto& b) {
        const store::Value& x = a[key];
        const store::Value& y = b[key];
        if (std::holds_alternative<std::int64_t>(x) && std::holds_alternative<std::int64_t>(y))
            return std::get<std::int64_t>(x) < std::get<std::int64_t>(y);
        return store::ToText(x) < store::ToText(y);
    });
    return out;
}

store::ResultSet CancelledLines(store::Store& store, std::optional<std::int64_t> idchit) {
    // As in HistoryLines, a missing IDCHIT binds a null and returns no line.
    return store.query(std::string("SELECT ") + kLineColumns +
                           " FROM ChitAnul WHERE IDCHIT = ? ORDER BY IDCHIT, rowid",
                       {idchit ? store::Value(*idchit) : store::Value(store::Null{})});
}

}  // namespace velmora
