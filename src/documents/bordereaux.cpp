/*
 * Builds spreadsheet bordereaux from the hand-added obligation lines of Datorii (TIP 'M') and from
 * the debits of Debit. ListBordereaux lists every debit (BD) and reduction (BS) bordereau with its
 * total. WriteDetailedBordereau spreads one bordereau over its taxpayers by group, and
 * WriteBordereauxSummary spreads each bordereau of a period by group. Both writers first fill the
 * working table "Union" with sums per group and read its distinct groups to fix the columns. They
 * then write header rows 6 and 7, one row per taxpayer or bordereau from row 8, and a total row
 * below the last.
 */
#include "documents/bordereaux.h"

#include <cmath>
#include <map>
#include <vector>

#include "core/files.h"
#include "lists/list_sheet.h"
#include "store/working_table.h"
#include "xls/worksheet_writer.h"

namespace velmora {

namespace {

namespace fs = std::filesystem;
using store::FieldDef;
using xls::WorksheetWriter;

constexpr unsigned kAllBorders =
    xls::kBorderLeft | xls::kBorderRight | xls::kBorderTop | xls::kBorderBottom;
// Font indices passed to SetActiveFont for small, medium and large text.
constexpr int kSmall = 0;
constexpr int kMedium = 1;
constexpr int kLarge = 2;

// The amount of a hand-added obligation line and the condition that makes it
// part of a debit or a reduction bordereau.
constexpr const char* kOwedAmount = "COALESCE(d.RESTINI, 0) + COALESCE(d.SUMA2, 0)";
// A line counts when either its RESTINI or its SUMA2 is positive. In kOwedAmount a NULL part adds
// zero instead of making the sum NULL.
constexpr const char* kOwedCondition = "(d.RESTINI > 0 OR d.SUMA2 > 0)";

// NR and DINDATA of KEY as SQL conditions on table alias "d", with their values.
std::string KeyCondition(const BordereauKey& key, store::Params& params) {
    std::string sql;
    // A missing date or number is matched with IS NULL, because "= NULL" would match no row.
    // Values are pushed in the same order as their placeholders.
    if (key.date) {
        sql += "d.DINDATA = ?";
        params.push_back(FormatStoreDate(*key.date));
    } else {
        sql += "d.DINDATA IS NULL";
    }
    if (key.nr) {
        sql += " AND d.NR = ?";
        params.push_back(*key.nr);
    } else {
        sql += " AND d.NR IS NULL";
    }
    return sql;
}

void BeginSheet(WorksheetWriter& w, const fs::path& out, const std::string& townHall) {
    BeginListSheet(w, out);
    w.SetActiveFont(kSmall);
    // Row 1, column 1 holds the town hall name in the small font.
    w.WriteText(1, 1, "Primaria " + townHall);
}

// A cell of the table: bordered, in FONT, aligned.
void TableText(WorksheetWriter& w, int row, int column, const std::string& text, int font,
               xls::Alignment alignment = xls::Alignment::Centre) {
    // Borders, font and alignment are writer state, so every cell sets all three. Otherwise a cell
    // would inherit the format of the one written before it.
    w.SetBorders(kAllBorders);
    w.SetActiveFont(font);
    w.SetAlignment(alignment);
    // Empty text still writes a blank cell so that its borders are drawn.
    if (text.empty())
        w.WriteBlank(row, column);
    else
        w.WriteText(row, column, text);
}

void TableNumber(WorksheetWriter& w, int row, int column, double value, int font) {
    w.SetBorders(kAllBorders);
    w.SetActiveFont(font);
    w.SetAlignment(xls::Alignment::Right);
    w.WriteNumber(row, column, value);
}

// The two header rows: row 6 FIRST, "S U M A" over the groups and "TOTAL";
// row 7 SECOND, THIRD and the group names. Group k (0-based) is in column
// k + 3, the total in column g + 3.
void WriteHeader(WorksheetWriter& w, const std::vector<std::string>& groups,
                 const std::string& first, const std::string& second, const std::string& third) {
    const int g = static_cast<int>(groups.size());
    const int totalColumn = g + 3;
    // "S U M A" goes over column g/2+3. With four groups (columns 3-6, total in 7) it lands in
    // column 5. With no groups that column is the total column, which takes "TOTAL" instead.
    for (int c = 1; c <= totalColumn; ++c) {
        std::string top;
        if (c == 1)
            top = first;
        else if (c == totalColumn)
            top = "TOTAL";
        else if (c == g / 2 + 3)
            top = "S U M A";
        TableText(w, 6, c, top, kMedium);
    }
    TableText(w, 7, 1, second, kMedium);
    TableText(w, 7, 2, third, kMedium);
    for (int k = 0; k < g; ++k)
        TableText(w, 7, k + 3, groups[static_cast<std::size_t>(k)], kMedium);
    // The cell under "TOTAL" on row 7 is an empty bordered cell.
    TableText(w, 7, totalColumn, "", kMedium);
}

// One row of amounts by group column, blank where a group has none, and its
// total in the medium font; adds the amounts to COLUMN_TOTALS.
void WriteAmounts(WorksheetWriter& w, int row, const std::map<int, double>& amounts, int groups,
                  std::vector<double>& columnTotals) {
    double total = 0;
    for (int k = 0; k < groups; ++k) {
        const auto it = amounts.find(k);
        // A group with no amount gets a bordered blank so the grid stays closed. Only amounts that
        // are present reach the column totals.
        if (it == amounts.end()) {
            TableText(w, row, k + 3, "", kSmall);
            continue;
        }
        TableNumber(w, row, k + 3, it->second, kSmall);
        columnTotals[static_cast<std::size_t>(k)] += it->second;
        total += it->second;
    }
    // The row total goes in column groups+3, under the header's TOTAL.
    TableNumber(w, row, groups + 3, total, kMedium);
}

void WriteTotalRow(WorksheetWriter& w, int row, const std::vector<double>& columnTotals) {
    TableText(w, row, 1, "", kMedium);
    TableText(w, row, 2, "TOTAL", kMedium);
    double grand = 0;
    for (std::size_t k = 0; k < columnTotals.size(); ++k) {
        TableNumber(w, row, static_cast<int>(k) + 3, columnTotals[k], kMedium);
        grand += columnTotals[k];
    }
    // The grand total adds up the column totals, so it equals the sum of every row total.
    TableNumber(w, row, static_cast<int>(columnTotals.size()) + 3, grand, kMedium);
}

fs::path FinishSheet(WorksheetWriter& w) {
    // The sheet is finished before it is saved. The path returned is the one the writer reports.
    w.Finish();
    w.Save();
    return w.FileName();
}

// The distinct groups of the working table "Union" in name order, with the
// index of each.
std::vector<std::string> UnionGroups(store::Store& store, std::map<std::string, int>& index) {
    std::vector<std::string> groups;
    // ORDER BY GRUPA sets both the column order and the indices. Every GRUPA in Union gets an
    // index here, so the later groupIndex.at lookups find each group. The empty group made by
    // COALESCE gets a column of its own.
    store.forEach("SELECT DISTINCT GRUPA FROM temp.\"Union\" ORDER BY GRUPA", {},
                  [&](const store::Row& row) {
                      index[row.text(0)] = static_cast<int>(groups.size());
                      groups.push_back(row.text(0));
                  });
    return groups;
}

std::string NumberText(const store::Value& nr) {
    // A NULL number is shown as empty text, not as 0.
    return store::IsNull(nr) ? std::string() : std::to_string(store::ToInt(nr));
}

// --- the detailed bordereau ----------------------------------------------------

void FillDetailUnion(store::Store& store, const BordereauKey& key) {
    // Any tip other than "BS" is treated as a debit bordereau.
    const bool debit = key.tip != "BS";
    const std::string insert =
        "INSERT INTO temp.\"Union\" (IDGOS, ROL, NUMEP, GRUPA, SUMA) "
        "SELECT d.IDGOS, g.ROL, g.NUMEP, COALESCE(d.GRUPA, ''), ";
    const std::string join = " JOIN Gospodar g ON g.IDGOS = d.IDGOS WHERE ";
    {
        store::Params params;
        const std::string where = KeyCondition(key, params);
        // From obligation lines, a debit bordereau takes the owed amount and a reduction bordereau
        // takes REDUC. Each is summed per taxpayer and group.
        store.exec(insert + (debit ? std::string("SUM(") + kOwedAmount + ")" : "SUM(d.REDUC)") +
                       " FROM Datorii d" + join + "d.TIP = 'M' AND " + where + " AND " +
                       (debit ? kOwedCondition : "d.REDUC > 0") + " GROUP BY d.IDGOS, d.GRUPA",
                   params);
    }
    // The second statement needs its own parameter list for its own placeholders.
    store::Params params;
    const std::string where = KeyCondition(key, params);
    // Debits are split by sign: positive SUMAINI goes to a debit bordereau and negative to a
    // reduction bordereau. The negative sums become positive through ABS when WriteDetailRows
    // reads them back.
    store.exec(insert + "SUM(d.SUMAINI) FROM Debit d" + join + where + " AND " +
                   (debit ? "d.SUMAINI > 0" : "d.SUMAINI < 0") + " GROUP BY d.IDGOS, d.GRUPA",
               params);
}

void WriteDetailRows(store::Store& store, WorksheetWriter& w,
                     const std::map<std::string, int>& groupIndex, int groups) {
    std::vector<double> columnTotals(static_cast<std::size_t>(groups), 0.0);
    int row = 7;
    // idgos is the taxpayer of the row being built. A change of taxpayer flushes the collected
    // amounts to the current row before the next row starts.
    std::optional<std::int64_t> idgos;
    std::map<int, double> amounts;
    const auto flush = [&] {
        if (idgos) WriteAmounts(w, row, amounts, groups, columnTotals);
        amounts.clear();
    };
    // A taxpayer's lines and debits of one group make one amount.
    store.forEach(
        "SELECT IDGOS, ROL, NUMEP, GRUPA, SUM(ABS(SUMA)) FROM temp.\"Union\" "
        "GROUP BY IDGOS, GRUPA ORDER BY NUMEP, IDGOS, GRUPA",
        {}, [&](const store::Row& r) {
            // Rows come ordered by name and then IDGOS, so all groups of one taxpayer arrive
            // together and open a single sheet row.
            if (!idgos || *idgos != r.integer(0)) {
                flush();
                idgos = r.integer(0);
                ++row;
                TableText(w, row, 1, r.text(1), kSmall, xls::Alignment::Centre);
                TableText(w, row, 2, r.text(2), kSmall, xls::Alignment::Left);
            }
            // The obligation and debit rows of one taxpayer and group are already summed by the
            // query, so here each group receives a single amount.
            amounts[groupIndex.at(r.text(3))] += r.real(4);
        });
    // The last taxpayer is flushed here because no later change of taxpayer follows it. With no
    // rows nothing is flushed, and the total row lands on row 8.
    flush();
    WriteTotalRow(w, row + 1, columnTotals);
}

// --- the summary -------------------------------------------------------------------

void FillSummaryUnion(store::Store& store, CalendarDate from, CalendarDate to) {
    // The same two bounds serve both statements as inclusive BETWEEN limits.
    const store::Params period{FormatStoreDate(from), FormatStoreDate(to)};
    const std::string insert =
        "INSERT INTO temp.\"Union\" (DINDATA, NR, GRUPA, SUMA) "
        "SELECT d.DINDATA, d.NR, COALESCE(d.GRUPA, ''), ";
    store.exec(insert + "SUM(" + kOwedAmount +
                   ") FROM Datorii d WHERE d.TIP = 'M' AND d.DINDATA BETWEEN ? AND ? AND " +
                   kOwedCondition + " GROUP BY d.DINDATA, d.NR, d.GRUPA",
               period);
    // Debits of both signs go in, and no ABS is applied when they are read back. A negative
    // SUMAINI therefore lowers its bordereau's amounts in the summary.
    store.exec(insert +
                   "SUM(COALESCE(d.SUMAINI, 0)) FROM Debit d WHERE d.DINDATA BETWEEN ? AND ? "
                   "GROUP BY d.DINDATA, d.NR, d.GRUPA",
               period);
}

void WriteSummaryRows(store::Store& store, WorksheetWriter& w,
                      const std::map<std::string, int>& groupIndex, int groups) {
    std::vector<double> columnTotals(static_cast<std::size_t>(groups), 0.0);
    int row = 7;
    bool open = false;
    std::string date;
    store::Value nr;
    std::map<int, double> amounts;
    const auto flush = [&] {
        if (open) WriteAmounts(w, row, amounts, groups, columnTotals);
        amounts.clear();
    };
    store.forEach(
        "SELECT DINDATA, NR, GRUPA, SUM(SUMA) FROM temp.\"Union\" "
        "GROUP BY DINDATA, NR, GRUPA ORDER BY DINDATA, NR, GRUPA",
        {}, [&](const store::Row& r) {
            const store::Value rowNr = r.value(1);
            // A new sheet row starts whenever DINDATA or NR changes. Two bordereaux of the same
            // date with different numbers therefore get separate rows.
            if (!open || date != r.text(0) || rowNr != nr) {
                flush();
                open = true;
                date = r.text(0);
                nr = rowNr;
                ++row;
                // Column 1 is a running count: the first bordereau, on row 8, is numbered 1.
                TableNumber(w, row, 1, row - 7, kSmall);
                // Shown as the number, a slash and the date. A NULL number leaves only " / " and
                // the date.
                TableText(w, row, 2, NumberText(nr) + " / " + ShownStoreDate(date), kSmall,
                          xls::Alignment::Left);
            }
            amounts[groupIndex.at(r.text(2))] += r.real(3);
        });
    flush();
    WriteTotalRow(w, row + 1, columnTotals);
}

}  // namespace

store::ResultSet ListBordereaux(store::Store& store) {
    store::ScopedWorkingTable table(store, "BordSel",
                                    {FieldDef::Char("TIP", 4), FieldDef::Decimal("NR", 10, 0),
                                     FieldDef::Date("DATAB"), FieldDef::Decimal("SUMA", 6, 0)});
    const std::string insert = "INSERT INTO temp.BordSel (TIP, NR, DATAB, SUMA) SELECT ";
    // Obligation lines whose owed amount is positive add to debit (BD) totals.
    store.exec(insert + "'BD', d.NR, d.DINDATA, SUM(" + kOwedAmount +
               ") FROM Datorii d WHERE d.TIP = 'M' AND " + kOwedCondition +
               " GROUP BY d.NR, d.DINDATA");
    // The REDUC of obligation lines adds to reduction (BS) totals.
    store.exec(insert +
               "'BS', d.NR, d.DINDATA, SUM(d.REDUC) FROM Datorii d WHERE d.TIP = 'M' AND "
               "d.REDUC > 0 GROUP BY d.NR, d.DINDATA");
    store.exec(insert +
               "'BD', d.NR, d.DINDATA, SUM(d.SUMAINI) FROM Debit d WHERE d.SUMAINI > 0 "
               "GROUP BY d.NR, d.DINDATA");
    // Negative debits are made positive so that reduction totals read as positive amounts.
    store.exec(insert +
               "'BS', d.NR, d.DINDATA, -SUM(d.SUMAINI) FROM Debit d WHERE d.SUMAINI < 0 "
               "GROUP BY d.NR, d.DINDATA");
    // The final query merges the four sources per TIP, NR and date. Ordering by type first lists
    // every BD bordereau before any BS one, each by date and then by number.
    return store.query(
        "SELECT TIP, NR, DATAB, SUM(SUMA) AS TSUMA FROM temp.BordSel "
        "GROUP BY TIP, NR, DATAB ORDER BY TIP, DATAB, NR");
}

bool HasNoNumberedBordereau(const store::ResultSet& list) {
    // True only for a list of exactly one bordereau whose number is NULL or 0.
    if (list.size() != 1) return false;
    const store::Value& nr = list.at(0, "NR");
    return store::IsNull(nr) || store::ToInt(nr) == 0;
}

fs::path WriteDetailedBordereau(store::Store& store, const std::string& townHall,
                                const BordereauKey& key, const fs::path& out) {
    store::ScopedWorkingTable table(
        store, "Union",
        {FieldDef::Decimal("IDGOS", 10, 0), FieldDef::Char("ROL", 9), FieldDef::Char("NUMEP", 40),
         FieldDef::Char("GRUPA", 60), FieldDef::Decimal("SUMA", 6, 0)});
    // Union is filled before its groups are read, so the columns cover exactly the groups of this
    // bordereau.
    FillDetailUnion(store, key);
    std::map<std::string, int> groupIndex;
    const std::vector<std::string> groups = UnionGroups(store, groupIndex);

    WorksheetWriter w;
    BeginSheet(w, out, townHall);
    w.SetColWidth(1, 7);
    w.SetColWidth(2, 26);
    w.SetColWidth(3, 9);
    w.SetColWidth(4, 9);
    w.SetActiveFont(kLarge);
    w.WriteText(3, 2, key.tip == "BS" ? "BORDEROU DE SCADERI" : "BORDEROU DE DEBITE");
    w.SetActiveFont(kMedium);
    // A missing number or date leaves its part empty, which gives "Nr. din ".
    w.WriteText(4, 2,
                "Nr." + (key.nr ? std::to_string(*key.nr) : std::string()) + " din " +
                    (key.date ? FormatDisplayDate(*key.date) : std::string()));
    WriteHeader(w, groups, "NR", "ROL", "NUMELE SI PRENUMELE");
    WriteDetailRows(store, w, groupIndex, static_cast<int>(groups.size()));
    return FinishSheet(w);
}

fs::path WriteBordereauxSummary(store::Store& store, const std::string& townHall, CalendarDate from,
                                CalendarDate to, const fs::path& out, Progress& progress) {
    // Three progress steps: filling Union, writing the header, writing the rows.
    ProgressShown shown(progress, "Prelucrare date ...", 3);
    store::ScopedWorkingTable table(store, "Union",
                                    {FieldDef::Date("DINDATA"), FieldDef::Decimal("NR", 10, 0),
                                     FieldDef::Char("GRUPA", 60), FieldDef::Decimal("SUMA", 6, 0)});
    FillSummaryUnion(store, from, to);
    progress.Step();
    std::map<std::string, int> groupIndex;
    const std::vector<std::string> groups = UnionGroups(store, groupIndex);
    const int g = static_cast<int>(groups.size());

    WorksheetWriter w;
    BeginSheet(w, out, townHall);
    w.SetColWidth(1, 6);
    w.SetColWidth(2, 18);
    // Every group column is 9 wide. The number of columns follows the groups found in the period.
    for (int k = 0; k < g; ++k) w.SetColWidth(k + 3, 9);
    w.SetActiveFont(kLarge);
    w.WriteText(
        3, 2, "BORDEROU CENTRALIZATOR " + FormatDisplayDate(from) + " - " + FormatDisplayDate(to));
    WriteHeader(w, groups, "Nr.", "crt.", "Borderou");
    progress.Step();
    WriteSummaryRows(store, w, groupIndex, g);
    progress.Step();
    return FinishSheet(w);
}

fs::path BordereauOutputName(const ProcessPaths& paths) {
    // The bordereau goes to a temporary .XLS file named by TempFileName from the process paths.
    return TempFileName(paths, "Borderou", ".XLS");
}

}  // namespace velmora
