/*
 * Writes the cash summaries as XLS worksheets over the Chitante lines of a period. LinesFilter
 * builds the WHERE clause all the writers share from the period, the document types Tips picks
 * and, for per-cashier kinds, the cashier. WriteSummary checks the period, starts the sheet and
 * dispatches on the kind. The by-name, compensations and by-code sheets build one row per document
 * with a column group per account through WriteDocumentSheet. The cashier, accounts-by-cashier and
 * account-totals sheets write one row per grouped query result, and RunSummary writes to a free
 * temporary name and opens the file.
 */
#include "cash_register/cash_summaries.h"

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "admin/tax_year.h"
#include "core/files.h"
#include "core/text.h"
#include "lists/list_sheet.h"
#include "xls/worksheet_writer.h"

namespace velmora {

namespace fs = std::filesystem;
using xls::WorksheetWriter;

namespace {

// Rows 7 to 10 hold the headings, so the first document goes on row 11.
constexpr int kFirstDocumentRow = 11;

struct KindInfo {
    SummaryKind kind;
    const char* name;
    const char* base;
    const char* title;
};

// One entry per kind: the name SummaryKindFromName accepts, the file base RunSummary names the
// file after, and the sheet title; three kinds share the base "Bord".
constexpr KindInfo kKinds[] = {
    {SummaryKind::ByAccountName, "by-account-name", "Bord", "CENTRALIZATOR DE INCASARI SI PLATI"},
    {SummaryKind::ByAccountCode, "by-account-code", "CentrZ",
     "CENTRALIZATOR DE INCASARI SI PLATI PE NUMAR DE CONT"},
    {SummaryKind::ByCashier, "by-cashier", "ListaC", "LISTA CHITANTELOR ELIBERATE"},
    {SummaryKind::AccountsByCashier, "accounts-by-cashier", "BordCen", "BORDEROU CENTRALIZATOR"},
    {SummaryKind::AccountTotals, "account-totals", "Bord", "CENTRALIZATOR TOTAL CONTURI"},
    {SummaryKind::Compensations, "compensations", "Bord", "CENTRALIZATOR COMPENSARI"},
};

// A kind missing from kKinds is a logic error.
const KindInfo& Info(SummaryKind kind) {
    for (const KindInfo& k : kKinds)
        if (k.kind == kind) return k;
    throw std::logic_error("unknown summary kind");
}

// One stored document line with what the summaries read of it.
struct Line {
    std::int64_t idchit = 0;
    std::string rol, numep, seria, datai, grupa, codclas, tipf, tip, incanume;
    std::int64_t nr = 0;
    // penalit holds MAJOREST plus MAJOR, as ReadLines sums them.
    std::int64_t restanta = 0, penalit = 0, depozit = 0, curent = 0, reducere = 0, total = 0;
};

std::string PeriodText(const SummaryRequest& r) {
    return FormatDisplayDate(r.from) + " - " + FormatDisplayDate(r.to);
}

// Compensations read only notes. The other kinds read receipts and payment orders, and add
// transfers only when the request asks for them and the kind offers them.
std::vector<std::string> Tips(const SummaryRequest& r) {
    if (r.kind == SummaryKind::Compensations) return {"N"};
    if (r.transfers && SummaryOffersTransfers(r.kind)) return {"C", "O", "V"};
    return {"C", "O"};
}

// "TIP IN (?, ?)" with the kind's document types bound, the period and the
// cashier: the WHERE clause every summary reads its lines with.
std::string LinesFilter(const SummaryRequest& r, store::Params& params) {
    // Parameters are appended in placeholder order: from, to, each document type, then the
    // cashier. Example: a by-cashier request without transfers for cashier C1 gives "... TIP IN
    // (?, ?) AND INCANUME = ?" with five parameters.
    params.push_back(FormatStoreDate(r.from));
    params.push_back(FormatStoreDate(r.to));
    std::string sql = " WHERE DATAI >= ? AND DATAI <= ? AND TIP IN (";
    const std::vector<std::string> tips = Tips(r);
    for (std::size_t i = 0; i < tips.size(); ++i) {
        sql += i ? ", ?" : "?";
        params.push_back(tips[i]);
    }
    sql += ")";
    // The accounts-by-cashier and account-totals kinds never filter on the cashier, and an empty
    // cashier means every cashier.
    if (SummaryPerCashier(r.kind) && !r.cashier.empty()) {
        sql += " AND INCANUME = ?";
        params.push_back(r.cashier);
    }
    return sql;
}

std::vector<Line> ReadLines(store::Store& store, const SummaryRequest& r,
                            const std::string& order) {
    store::Params params;
    const std::string where = LinesFilter(r, params);
    std::vector<Line> out;
    // Each nullable column comes back as '' or 0. ORDER is the caller's, and WriteDocumentSheet
    // needs the lines of one IDCHIT next to each other.
    store.forEach(
        "SELECT IDCHIT, COALESCE(ROL, ''), COALESCE(NUMEP, ''), COALESCE(SERIA, ''), "
        "COALESCE(NR, 0), COALESCE(DATAI, ''), COALESCE(GRUPA, ''), COALESCE(CODCLAS, ''), "
        "COALESCE(TIPF, ''), COALESCE(TIP, ''), COALESCE(INCANUME, ''), COALESCE(RESTANTA, 0), "
        "COALESCE(MAJOREST, 0) + COALESCE(MAJOR, 0), COALESCE(DEPOZIT, 0), COALESCE(CURENT, 0), "
        "COALESCE(REDUCERE, 0), COALESCE(TOTAL, 0) FROM Chitante" +
            where + " ORDER BY " + order,
        params, [&](const store::Row& row) {
            Line l;
            l.idchit = row.integer(0);
            l.rol = row.text(1);
            l.numep = row.text(2);
            l.seria = row.text(3);
            l.nr = row.integer(4);
            l.datai = row.text(5);
            l.grupa = row.text(6);
            l.codclas = row.text(7);
            l.tipf = row.text(8);
            l.tip = row.text(9);
            l.incanume = row.text(10);
            l.restanta = row.integer(11);
            l.penalit = row.integer(12);
            l.depozit = row.integer(13);
            l.curent = row.integer(14);
            l.reducere = row.integer(15);
            l.total = row.integer(16);
            out.push_back(std::move(l));
        });
    return out;
}

void Title(WorksheetWriter& w, int row, int column, std::string_view text) {
    Cell(w, row, column, text, kLargeFont);
}

// Rows 1-3 of the per-cashier sheets: the town hall, the cashier and the
// period.
void CashierHead(WorksheetWriter& w, const Constants& constants, const SummaryRequest& r) {
    Cell(w, 1, 1, "PRIMARIA " + constants.Text("PrimariaLab"), kMediumFont);
    Cell(w, 2, 1, "Casier", kMediumFont);
    Cell(w, 2, 2, r.cashier, kMediumFont);
    Cell(w, 3, 1, "Perioada", kMediumFont);
    Cell(w, 3, 2, PeriodText(r), kMediumFont);
}

// Rows 1-4 of the account sheets: the town hall, the title and the period.
void AccountsHead(WorksheetWriter& w, const Constants& constants, const SummaryRequest& r) {
    Cell(w, 1, 1, "PRIMARIA " + constants.Text("PrimariaLab"), kMediumFont);
    Title(w, 3, 2, SummaryTitle(r.kind));
    Cell(w, 4, 2, "perioada " + PeriodText(r), kMediumFont);
}

void Accountant(WorksheetWriter& w, const Constants& constants, int row) {
    Cell(w, row, 2, "Contabil,", kMediumFont);
    Cell(w, row + 1, 2, constants.Text("ContabilLab"), kMediumFont);
}

std::string DocumentLabel(const Line& l) {
    // The label is the series, the number and the shown date, as in "A 12 /<date>"; a series
    // beginning with '-' gets "O.P. " in front.
    std::string label = Trim(l.seria) + " " + std::to_string(l.nr) + " /" + ShownStoreDate(l.datai);
    if (!label.empty() && label.front() == '-') label = "O.P. " + label;
    return label;
}

// --- a row per document, columns per account ------------------------------------

// A group of columns: five for a property tax or its code ("Curent",
// "Bonif.", "Ram.", "Major.", "Total"), one ("F.Debit") for anything else.
struct AmountColumns {
    std::string heading;  // group name or code
    std::string second;   // "persoane fizice" / "persoane juridice" / document kind
    std::string code;
    bool mainTax = false;
    int firstColumn = 0;
    int width() const { return mainTax ? 5 : 1; }
};

// The amounts a line adds into its column group, in column order. Anything
// outside the property taxes adds the line's TOTAL into "F.Debit", so the
// increases paid on debits are counted like every other amount collected.
std::vector<std::int64_t> Amounts(const Line& l, bool mainTax) {
    // The last amount is always the line's TOTAL, which the caller also adds to the document's
    // general total. Example: CURENT 100, DEPOZIT 20, REDUCERE 5, RESTANTA 30, increases 4 and
    // TOTAL 150 give 120, 5, 30, 4, 150 for a property tax, and just 150 in F.Debit otherwise.
    if (!mainTax) return {l.total};
    return {l.curent + l.depozit, l.reducere, l.restanta, l.penalit, l.total};
}

struct DocumentRow {
    std::int64_t idchit = 0;
    std::string rol, numep, label;
    // A column with no amount is absent from the map and is written as 0.
    std::map<int, std::int64_t> cells;  // sheet column -> amount
    // The sum of TOTAL over the document's lines.
    std::int64_t general = 0;
};

// Writes the document sheet: headings in rows 7-10, one row per document
// from row 11, "Totaluri :" below. GROUP_OF gives a line's column group.
void WriteDocumentSheet(WorksheetWriter& w, const std::vector<AmountColumns>& groups,
                        const std::vector<Line>& lines,
                        const std::function<std::size_t(const Line&)>& groupOf,
                        const std::vector<std::string>& fixed, const std::string& docHeading2,
                        bool generalColumn, bool fromTotals) {
    const unsigned box =
        xls::kBorderLeft | xls::kBorderRight | xls::kBorderTop | xls::kBorderBottom;
    Cell(w, 7, 1, fixed[0], kMediumFont, xls::Alignment::Centre, box);
    Cell(w, 7, 2, fixed[1], kMediumFont, xls::Alignment::Centre, box);
    Cell(w, 7, 3, fixed[2], kMediumFont, xls::Alignment::Centre, box);
    Cell(w, 8, 3, docHeading2, kMediumFont, xls::Alignment::Centre, box);
    // Starts at the last fixed column; with no groups the general column lands in column 4 and the
    // amount loops write nothing.
    int lastColumn = 3;
    for (const AmountColumns& g : groups) {
        Cell(w, 7, g.firstColumn, g.heading, kMediumFont);
        if (!g.second.empty()) Cell(w, 8, g.firstColumn, g.second, kSmallFont);
        Cell(w, 9, g.firstColumn, g.code, kSmallFont);
        static const char* const kMain[] = {"Curent", "Bonif.", "Ram.", "Major.", "Total"};
        if (g.mainTax) {
            for (int i = 0; i < 5; ++i) {
                // On sheets built from totals, the fifth heading reads "Total." in place of
                // "Total".
                const std::string head = fromTotals && i == 4 ? "Total." : kMain[i];
                Cell(w, 10, g.firstColumn + i, head, kSmallFont, xls::Alignment::Centre, box);
            }
        } else {
            Cell(w, 10, g.firstColumn, "F.Debit", kSmallFont, xls::Alignment::Centre, box);
        }
        // Groups are laid out from left to right, so the last group's end is the last amount
        // column.
        lastColumn = g.firstColumn + g.width() - 1;
    }
    const int generalCol = lastColumn + 1;
    if (generalColumn) {
        Cell(w, 7, generalCol, "TOTAL", kMediumFont, xls::Alignment::Centre, box);
        Cell(w, 8, generalCol, "general", kMediumFont, xls::Alignment::Centre, box);
    }

    std::vector<DocumentRow> docs;
    for (const Line& l : lines) {
        // Consecutive lines with the same IDCHIT make one document row, which takes ROL, name and
        // label from its first line.
        if (docs.empty() || docs.back().idchit != l.idchit) {
            DocumentRow d;
            d.idchit = l.idchit;
            d.rol = l.rol;
            d.numep = l.numep;
            d.label = DocumentLabel(l);
            docs.push_back(std::move(d));
        }
        DocumentRow& d = docs.back();
        const AmountColumns& g = groups[groupOf(l)];
        const std::vector<std::int64_t> amounts = Amounts(l, g.mainTax);
        for (std::size_t i = 0; i < amounts.size(); ++i)
            d.cells[g.firstColumn + static_cast<int>(i)] += amounts[i];
        d.general += amounts.back();
    }

    std::map<int, std::int64_t> sums;
    std::int64_t generalSum = 0;
    int row = kFirstDocumentRow;
    for (const DocumentRow& d : docs) {
        Cell(w, row, 1, d.rol, kSmallFont, xls::Alignment::None, box);
        Cell(w, row, 2, d.numep, kSmallFont, xls::Alignment::None, box);
        Cell(w, row, 3, d.label, kSmallFont, xls::Alignment::None, box);
        // Every amount column of every row gets a number, 0 where the document has nothing, and
        // feeds that column's sum for the totals row.
        for (int c = 4; c <= lastColumn; ++c) {
            const auto found = d.cells.find(c);
            const std::int64_t v = found == d.cells.end() ? 0 : found->second;
            NumberCell(w, row, c, static_cast<double>(v), kSmallFont, box);
            sums[c] += v;
        }
        if (generalColumn)
            NumberCell(w, row, generalCol, static_cast<double>(d.general), kSmallFont, box);
        // The general sum is kept even when the column is not shown.
        generalSum += d.general;
        ++row;
    }
    // The totals row comes right after the last document, with no gap.
    Cell(w, row, 2, "Totaluri :", kMediumFont, xls::Alignment::None, box);
    for (int c = 4; c <= lastColumn; ++c)
        NumberCell(w, row, c, static_cast<double>(sums[c]), kMediumFont, box);
    if (generalColumn)
        NumberCell(w, row, generalCol, static_cast<double>(generalSum), kMediumFont, box);
}

void WriteByAccountName(WorksheetWriter& w, store::Store& store, const Constants& constants,
                        const SummaryRequest& r) {
    // IDCHIT comes before GRUPA, so the lines of one document stay together within their series
    // and number.
    const std::vector<Line> lines = ReadLines(store, r, "SERIA, NR, IDCHIT, GRUPA");
    // The column groups: distinct (rank, group, code, person type) by rank,
    // group and person type.
    using Key = std::tuple<int, std::string, std::string, std::string>;
    std::vector<Key> keys;
    for (const Line& l : lines) {
        // The rank comes first, so the tuple sort orders groups by rank, then by name, person type
        // and code.
        Key k{TaxGroupRank(l.grupa), l.grupa, l.tipf, l.codclas};
        if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<AmountColumns> groups;
    int column = 4;
    for (const auto& [rank, grupa, tipf, code] : keys) {
        AmountColumns g;
        g.heading = grupa;
        g.code = code;
        // Ranks up to 4 are the property taxes; they get the five-column layout, with the person
        // type under the name.
        g.mainTax = rank <= 4;
        if (g.mainTax) g.second = tipf == "F" ? "persoane fizice" : "persoane juridice";
        g.firstColumn = column;
        column += g.width();
        groups.push_back(std::move(g));
    }
    // Maps a line to its key index. For property-tax ranks the code is not compared, so the first
    // key with that group and person type takes the line.
    const auto groupOf = [&](const Line& l) -> std::size_t {
        const int rank = TaxGroupRank(l.grupa);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto& [kr, kg, kt, kc] = keys[i];
            // A property-tax line goes to its group and person type.
            if (kr == rank && kg == l.grupa && kt == l.tipf && (rank <= 4 || kc == l.codclas))
                return i;
        }
        throw std::logic_error("line without a column group");
    };
    // Compensation sheets head the document column "Nr.O.P." and leave out the general column.
    const bool compensations = r.kind == SummaryKind::Compensations;
    CashierHead(w, constants, r);
    Title(w, 5, 3, SummaryTitle(r.kind));
    WriteDocumentSheet(w, groups, lines, groupOf,
                       {"ROL", "Titular", compensations ? "Nr.O.P." : "Nr.chit."}, "Borderou",
                       !compensations, false);
}

// The account codes in the order of the code sheet: the natural- and the
// legal-person code of each property tax, then both codes of every other
// account (TIP not "I") by natural-person code.
std::vector<std::string> CodeOrder(store::Store& store, std::vector<std::string>& mainCodes) {
    std::vector<std::string> codes;
    for (const char* group : kPropertyTaxGroups) {
        const store::ResultSet rs = store.query(
            "SELECT COALESCE(CODCLF, ''), COALESCE(CODCLJ, '') FROM CodCL "
            "WHERE UPPER(TRIM(GRUPA)) = UPPER(?) LIMIT 1",
            {std::string(group)});
        // A property-tax group with no CodCL row adds no codes.
        if (rs.empty()) continue;
        // Both codes of the first matching row, the natural-person code then the legal-person
        // code, go to the order and to MAINCODES.
        for (const auto& v : rs.rows[0]) {
            codes.push_back(Trim(store::ToText(v)));
            mainCodes.push_back(codes.back());
        }
    }
    // Rows with TIP 'I' are left out of the rest. A code already placed by a property tax may
    // appear again, and position uses its first place.
    const store::ResultSet rest = store.query(
        "SELECT COALESCE(CODCLF, ''), COALESCE(CODCLJ, '') FROM CodCL "
        "WHERE COALESCE(TIP, '') <> ? ORDER BY CODCLF",
        {std::string("I")});
    for (const auto& row : rest.rows)
        for (const auto& v : row) codes.push_back(Trim(store::ToText(v)));
    return codes;
}

std::string DocumentKindName(const std::string& tip) {
    if (tip == "O") return "ordine de plata";
    if (tip == "V") return "virament";
    if (tip == "N") return "note contabile";
    // Receipts, and any other type, read as "chitante".
    return "chitante";
}

void WriteByAccountCode(WorksheetWriter& w, store::Store& store, const Constants& constants,
                        const SummaryRequest& r) {
    const std::vector<Line> lines = ReadLines(store, r, "SERIA, NR, IDCHIT, CODCLAS");
    std::vector<std::string> mainCodes;
    const std::vector<std::string> order = CodeOrder(store, mainCodes);
    // Gives the 1-based place of the trimmed code in ORDER. An empty or unlisted code gives 0, so
    // its columns sort before every listed code. Example: with ORDER "A", "B", code "B" gives 2
    // and code "Z" gives 0.
    const auto position = [&](const std::string& code) {
        const std::string c = Trim(code);
        for (std::size_t i = 0; i < order.size(); ++i)
            if (!c.empty() && order[i] == c) return static_cast<int>(i + 1);
        return 0;
    };
    using Key = std::tuple<int, std::string, std::string>;  // position, TIP, code
    std::vector<Key> keys;
    for (const Line& l : lines) {
        // The document type is part of the key, so one code paid both by receipts and by payment
        // orders gets two column groups.
        Key k{position(l.codclas), l.tip, Trim(l.codclas)};
        if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<AmountColumns> groups;
    int column = 4;
    for (const auto& [pos, tip, code] : keys) {
        AmountColumns g;
        g.heading = code;
        g.second = DocumentKindName(tip);
        // Only the property-tax codes CodeOrder reported get the five-column layout.
        g.mainTax =
            !code.empty() && std::find(mainCodes.begin(), mainCodes.end(), code) != mainCodes.end();
        g.firstColumn = column;
        column += g.width();
        groups.push_back(std::move(g));
    }
    const auto groupOf = [&](const Line& l) -> std::size_t {
        const Key k{position(l.codclas), l.tip, Trim(l.codclas)};
        // Every line's key was collected above, so the search always finds it.
        return static_cast<std::size_t>(std::find(keys.begin(), keys.end(), k) - keys.begin());
    };
    CashierHead(w, constants, r);
    Title(w, 5, 3, SummaryTitle(r.kind));
    // There is no general column, and the fifth column of each property-tax group is headed
    // "Total.".
    WriteDocumentSheet(w, groups, lines, groupOf, {"R.O.L.", "Titular", "Nr.chit."},
                       "Borderou, O.P", false, true);
}

void WriteByCashier(WorksheetWriter& w, store::Store& store, const Constants& constants,
                    const SummaryRequest& r) {
    store::Params params;
    const std::string where = LinesFilter(r, params);
    // Sums TOTAL per trimmed, upper-case series, number, date and cashier, so the lines of one
    // receipt become one row. Documents whose lines net to 0 are dropped.
    const store::ResultSet rs = store.query(
        "SELECT S, NR, DATAI, INCANUME, TOT FROM (SELECT UPPER(TRIM(COALESCE(SERIA, ''))) AS S, "
        "COALESCE(NR, 0) AS NR, DATAI, COALESCE(INCANUME, '') AS INCANUME, "
        "SUM(COALESCE(TOTAL, 0)) AS TOT FROM Chitante" +
            where +
            " GROUP BY S, NR, DATAI, INCANUME) WHERE TOT <> 0 ORDER BY S, NR, DATAI, INCANUME",
        params);
    CashierHead(w, constants, r);
    Title(w, 5, 2, SummaryTitle(r.kind));
    const unsigned box =
        xls::kBorderLeft | xls::kBorderRight | xls::kBorderTop | xls::kBorderBottom;
    const char* const headings[] = {"Nr.Crt.", "Seria", "Numar", "Data", "Incasator", "Total"};
    for (int c = 0; c < 6; ++c)
        Cell(w, 7, c + 1, headings[c], kMediumFont, xls::Alignment::Centre, box);
    int row = 8;
    std::int64_t sum = 0;
    // Rows start at 8, under the headings on row 7; the running number is the 1-based result
    // index.
    for (std::size_t i = 0; i < rs.size(); ++i, ++row) {
        std::string seria = store::ToText(rs.rows[i][0]);
        // An empty series shows as " - ".
        if (seria.empty()) seria = " - ";
        const std::int64_t total = store::ToInt(rs.rows[i][4]);
        NumberCell(w, row, 1, static_cast<double>(i + 1), kSmallFont, box);
        Cell(w, row, 2, seria, kSmallFont, xls::Alignment::None, box);
        NumberCell(w, row, 3, static_cast<double>(store::ToInt(rs.rows[i][1])), kSmallFont, box);
        Cell(w, row, 4, ShownStoreDate(store::ToText(rs.rows[i][2])), kSmallFont,
             xls::Alignment::None, box);
        Cell(w, row, 5, store::ToText(rs.rows[i][3]), kSmallFont, xls::Alignment::None, box);
        NumberCell(w, row, 6, static_cast<double>(total), kSmallFont, box);
        sum += total;
    }
    // The total leaves one empty row after the last document.
    Cell(w, row + 1, 5, "TOTAL", kMediumFont);
    NumberCell(w, row + 1, 6, static_cast<double>(sum), kMediumFont);
}

void WriteAccountsByCashier(WorksheetWriter& w, store::Store& store, const Constants& constants,
                            const SummaryRequest& r) {
    store::Params params;
    const std::string where = LinesFilter(r, params);
    // No cashier filter applies to this kind, so each account lists every cashier of the period
    // with that cashier's sum.
    const store::ResultSet rs = store.query(
        "SELECT COALESCE(GRUPA, '') AS GRUPA, COALESCE(CODCLAS, '') AS CODCLAS, "
        "COALESCE(TIPF, '') AS TIPF, COALESCE(INCANUME, '') AS INCANUME, "
        "SUM(COALESCE(TOTAL, 0)) AS TOTAL FROM Chitante" +
            where +
            " GROUP BY GRUPA, CODCLAS, TIPF, INCANUME ORDER BY GRUPA, TIPF, CODCLAS, INCANUME, "
            "TOTAL",
        params);
    AccountsHead(w, constants, r);
    const char* const headings[] = {"Denumire creanta", "Cod clasificare", "Tip persoana",
                                    "Incasator", "Suma"};
    // Headings go on row 6 and data starts on row 7, below the rows AccountsHead fills.
    for (int c = 0; c < 5; ++c) Cell(w, 6, c + 1, headings[c], kMediumFont);
    int row = 7;
    std::int64_t blockSum = 0, generalSum = 0;
    std::string block;
    // Writes the account's TOTAL row and starts the next account's sum from 0.
    const auto closeBlock = [&] {
        Cell(w, row, 4, "TOTAL", kMediumFont);
        NumberCell(w, row, 5, static_cast<double>(blockSum), kMediumFont);
        ++row;
        blockSum = 0;
    };
    for (const auto& v : rs.rows) {
        const std::string grupa = store::ToText(v[0]), code = store::ToText(v[1]),
                          tipf = store::ToText(v[2]);
        // A block per account: its group, code and person type.
        const std::string key = grupa + '\x1f' + tipf + '\x1f' + code;
        // The fields are joined with '\x1f', so two accounts cannot run together into one key. A
        // key is never empty, so an empty BLOCK can only mean no block has started yet. Rows
        // arrive ordered by group, person type and code, so each account's cashiers are
        // consecutive.
        if (key != block) {
            if (!block.empty()) closeBlock();
            block = key;
            // Group, code and person type are written only on the account's first row.
            Cell(w, row, 1, grupa);
            Cell(w, row, 2, code);
            Cell(w, row, 3, tipf == "F" ? "Fizica" : "Juridica");
        }
        const std::int64_t amount = store::ToInt(v[4]);
        Cell(w, row, 4, store::ToText(v[3]));
        NumberCell(w, row, 5, static_cast<double>(amount));
        blockSum += amount;
        generalSum += amount;
        ++row;
    }
    // Closes the last account; with no rows there is nothing to close and only the general total
    // is written.
    if (!block.empty()) closeBlock();
    Cell(w, row + 1, 4, "TOTAL GENERAL", kMediumFont);
    NumberCell(w, row + 1, 5, static_cast<double>(generalSum), kMediumFont);
    // The accountant goes two rows under the general total.
    Accountant(w, constants, row + 3);
}

void WriteAccountTotals(WorksheetWriter& w, store::Store& store, const Constants& constants,
                        const SummaryRequest& r) {
    store::Params params;
    const std::string where = LinesFilter(r, params);
    // Sums per classification code in the sheet's column order: current plus deposit, reduction,
    // arrears, both increases, then total.
    const store::ResultSet rs = store.query(
        "SELECT COALESCE(CODCLAS, '') AS CODCLAS, "
        "SUM(COALESCE(CURENT, 0)) + SUM(COALESCE(DEPOZIT, 0)), SUM(COALESCE(REDUCERE, 0)), "
        "SUM(COALESCE(RESTANTA, 0)), SUM(COALESCE(MAJOREST, 0)) + SUM(COALESCE(MAJOR, 0)), "
        "SUM(COALESCE(TOTAL, 0)) FROM Chitante" +
            where + " GROUP BY CODCLAS ORDER BY CODCLAS",
        params);
    AccountsHead(w, constants, r);
    const char* const headings[] = {"Cod clasificare", "Curent",   "Bonificatie",
                                    "Restanta",        "Majorari", "TOTAL"};
    for (int c = 0; c < 6; ++c) Cell(w, 6, c + 1, headings[c], kMediumFont);
    std::int64_t sums[5] = {};
    int row = 7;
    for (const auto& v : rs.rows) {
        Cell(w, row, 1, store::ToText(v[0]));
        for (int c = 0; c < 5; ++c) {
            // Column c+2 shows query column c+1, and sums[c] keeps that column's total.
            const std::int64_t amount = store::ToInt(v[static_cast<std::size_t>(c) + 1]);
            NumberCell(w, row, c + 2, static_cast<double>(amount));
            sums[c] += amount;
        }
        ++row;
    }
    // The total row follows the last code directly, and the accountant comes two rows lower.
    Cell(w, row, 1, "TOTAL", kMediumFont);
    for (int c = 0; c < 5; ++c)
        NumberCell(w, row, c + 2, static_cast<double>(sums[c]), kMediumFont);
    Accountant(w, constants, row + 2);
}

}  // namespace

std::optional<SummaryKind> SummaryKindFromName(std::string_view name) {
    // Names are matched exactly; an unknown name gives nothing.
    for (const KindInfo& k : kKinds)
        if (name == k.name) return k.kind;
    return std::nullopt;
}

const char* SummaryFileBase(SummaryKind kind) {
    return Info(kind).base;
}

const char* SummaryTitle(SummaryKind kind) {
    return Info(kind).title;
}

bool SummaryPerCashier(SummaryKind kind) {
    // Only the two account-wide kinds ignore the cashier.
    return kind != SummaryKind::AccountsByCashier && kind != SummaryKind::AccountTotals;
}

bool SummaryOffersTransfers(SummaryKind kind) {
    return kind == SummaryKind::ByAccountCode || kind == SummaryKind::AccountTotals;
}

std::optional<Refusal> CheckPeriod(CalendarDate from, CalendarDate to) {
    // Equal dates, a one-day period, pass.
    if (to < from) return Refusal{"Data0", kInvertedPeriod};
    return std::nullopt;
}

std::string ReportCashier(const CurrentUser& user, std::string_view cashierChoice) {
    // Users without the ADMIN or OPERATOR DE ROL role always get their own name, whatever they
    // chose. For the others, " * indiferent *" means every cashier ("").
    if (user.role != Role::Admin && user.role != Role::OperatorDeRol) return user.name;
    return cashierChoice == " * indiferent *" ? std::string() : std::string(cashierChoice);
}

fs::path WriteSummary(store::Store& store, const Constants& constants,
                      const SummaryRequest& request, const fs::path& file, Progress& progress) {
    // Checked here as well as in RunSummary, so callers that write to their own file get the same
    // refusal.
    if (auto refusal = CheckPeriod(request.from, request.to)) throw Refused<Refusal>(*refusal);
    ProgressShown shown(progress, kSummaryProgress, 0);
    WorksheetWriter w;
    BeginListSheet(w, file);
    switch (request.kind) {
        // Compensations use the by-name sheet; Tips has already narrowed them to notes.
        case SummaryKind::ByAccountName:
        case SummaryKind::Compensations:
            WriteByAccountName(w, store, constants, request);
            break;
        case SummaryKind::ByAccountCode:
            WriteByAccountCode(w, store, constants, request);
            break;
        case SummaryKind::ByCashier:
            WriteByCashier(w, store, constants, request);
            break;
        case SummaryKind::AccountsByCashier:
            WriteAccountsByCashier(w, store, constants, request);
            break;
        case SummaryKind::AccountTotals:
            WriteAccountTotals(w, store, constants, request);
            break;
    }
    w.Finish();
    w.Save();
    return w.FileName();
}

fs::path RunSummary(store::Store& store, const ProcessPaths& paths, const Constants& constants,
                    const SummaryRequest& request, Progress& progress, FileOpener& opener) {
    // An inverted period is refused before any file name is taken.
    if (auto refusal = CheckPeriod(request.from, request.to)) throw Refused<Refusal>(*refusal);
    const fs::path name = TempFileName(paths, SummaryFileBase(request.kind), ".xls");
    // An empty name means no free name was found.
    if (name.empty())
        throw std::runtime_error(std::string("Nu gasesc un nume liber pentru ") +
                                 SummaryFileBase(request.kind) + ".xls!");
    const fs::path file = WriteSummary(store, constants, request, name, progress);
    // The file is opened only after it has been written and saved.
    opener.Open(file);
    return file;
}

}  // namespace velmora
