/*
 * Builds and writes the start-of-year list of arrears or of overpayments. Each taxpayer's amounts
 * come from two reads into one map keyed by IDGOS: balance rows from SoldCalc, and fee lines from
 * Datorii for rank-5 groups up to the year start. BuildBalanceList then walks the selected
 * taxpayers and turns each amount into cells under a column for its group. Columns are created in
 * the order their groups are first met. WriteBalanceList adds the locality, saves the sheet and
 * steps the progress three times.
 */
#include "lists/arrears_list.h"

#include <algorithm>
#include <unordered_map>

#include "admin/tax_year.h"
#include "lists/list_taxpayers.h"

namespace velmora {

namespace {

// Groups from the sixth on get a column only for a non-zero amount.
constexpr std::size_t kColumnsForZeroAmounts = 5;
constexpr std::size_t kTwoColumnGroups = 4;

// One start-of-year amount of a taxpayer: a balance row or a fee line.
struct Position {
    std::string group;
    std::int64_t signedAmount = 0;  // h
    std::int64_t increases = 0;
    bool arrears = false;
    bool overpaid = false;
};

using Positions = std::unordered_map<std::int64_t, std::vector<Position>>;

// A balance row's signed amount is DATORI - DEPOZI: positive means arrears, negative means
// overpayment. The row is flagged as arrears when its debts or increases are positive, and as
// overpaid when its deposits are.
void ReadBalanceRows(store::Store& store, const SqlCondition& taxpayers, Positions& positions) {
    store.forEach(
        "SELECT IDGOS, GRUPA, COALESCE(DATORI, 0), COALESCE(DEPOZI, 0), COALESCE(MAJORI, 0) "
        "FROM SoldCalc WHERE IDGOS IN (SELECT IDGOS FROM Gospodar" +
            taxpayers.Where() + ") ORDER BY IDGOS, rowid",
        taxpayers.params, [&](const store::Row& row) {
            const std::int64_t datori = row.integer(2), depozi = row.integer(3);
            const std::int64_t majori = row.integer(4);
            positions[row.integer(0)].push_back(
                {row.text(1), datori - depozi, majori, majori > 0 || datori > 0, depozi > 0});
        });
}

// Only fee lines of rank-5 groups dated on or before the year start count. The date parameter is
// appended after the selection's own parameters, matching the order of the placeholders. RESTINI
// above zero is arrears and below zero is overpayment; these lines carry no increases.
void ReadFeeLines(store::Store& store, const SqlCondition& taxpayers, Positions& positions) {
    store::Params params = taxpayers.params;
    params.push_back(FormatStoreDate(YearStart()));
    store.forEach(
        "SELECT IDGOS, GRUPA, COALESCE(RESTINI, 0) FROM Datorii WHERE IDGOS IN (SELECT IDGOS "
        "FROM Gospodar" +
            taxpayers.Where() + ") AND DINDATA <= ? ORDER BY IDGOS, rowid",
        params, [&](const store::Row& row) {
            std::string group = row.text(1);
            if (TaxGroupRank(group) != 5) return;
            const std::int64_t deplata = row.integer(2);
            positions[row.integer(0)].push_back(
                {std::move(group), deplata, 0, deplata > 0, deplata < 0});
        });
}

std::vector<std::string> SubHeadings(BalanceListKind kind, std::size_t entry) {
    if (kind == BalanceListKind::Overpayments) return {"Plus"};
    if (entry < kTwoColumnGroups) return {"Sold", "Majorare"};
    return {"Sold"};
}

// An arrears list takes the positive part of the signed amount; an overpayments list takes the
// negative part as a positive number. Example: -300 gives 0 and 300 respectively. A group without
// a column gets index list.columns.size(). From index 5 on, a zero amount is dropped without
// creating a column. In arrears lists, increases fill a second column for the first four groups
// and go to uncolumned beyond them.
void AddPosition(AmountsList& list, AmountsRow& row, const Position& p, BalanceListKind kind) {
    const bool arrears = kind == BalanceListKind::Arrears;
    const std::int64_t amount = arrears ? std::max<std::int64_t>(p.signedAmount, 0)
                                        : -std::min<std::int64_t>(p.signedAmount, 0);
    std::optional<std::size_t> entry = list.columns.Find(p.group);
    const std::size_t index = entry ? *entry : list.columns.size();
    if (index >= kColumnsForZeroAmounts && amount == 0) return;
    if (!entry) list.columns.Add(p.group, SubHeadings(kind, index));
    row.Add(index, 0, amount);
    if (!arrears) return;
    if (index < kTwoColumnGroups)
        row.Add(index, 1, p.increases);
    else
        row.uncolumned += p.increases;  // in the row's total, without a column of its own
}

}  // namespace

std::string BalanceListTitle(BalanceListKind kind) {
    return kind == BalanceListKind::Arrears ? "Lista cu Ramasite" : "Lista cu Plusuri";
}

AmountsList BuildBalanceList(store::Store& store, const ListSelection& selection,
                             BalanceListKind kind) {
    const SqlCondition condition = SelectionCondition(selection);
    Positions positions;
    ReadBalanceRows(store, condition, positions);
    ReadFeeLines(store, condition, positions);

    AmountsList list;
    list.title = std::string("LISTA ") +
                 (kind == BalanceListKind::Arrears ? "RAMASITE" : "PLUSURI") + " " +
                 std::to_string(kFiscalYear);
    list.dateText = "la data de " + FormatDisplayDate(YearStart());
    // Rows follow the order of SelectTaxpayers. A taxpayer with no amounts still gets an empty
    // row, unless selection.box keeps only taxpayers flagged for this kind of list.
    for (const Household& t : SelectTaxpayers(store, selection)) {
        const auto found = positions.find(t.idgos);
        static const std::vector<Position> kNone;
        const std::vector<Position>& own = found == positions.end() ? kNone : found->second;
        if (selection.box) {
            const bool has = std::any_of(own.begin(), own.end(), [&](const Position& p) {
                return kind == BalanceListKind::Arrears ? p.arrears : p.overpaid;
            });
            if (!has) continue;
        }
        AmountsRow row{t.idgos, t.rol, t.numep, t.cnp, {}};
        for (const Position& p : own) AddPosition(list, row, p, kind);
        list.rows.push_back(std::move(row));
    }
    return list;
}

ListResult WriteBalanceList(const ListRun& run, const ListSelection& selection,
                            BalanceListKind kind, const std::string& localityText,
                            const std::filesystem::path& out) {
    ProgressShown shown(run.progress,
                        std::string("Calculez Lista cu ") +
                            (kind == BalanceListKind::Arrears ? "ramasite" : "plusuri") + "...",
                        3);
    // When the selection holds no taxpayer, a notice is returned instead of a file and nothing is
    // written.
    if (CountTaxpayers(run.store, selection) == 0)
        return {{}, Notice{BalanceListTitle(kind), kNoRolInRange, MessageKind::Informatie}};
    AmountsList list = BuildBalanceList(run.store, selection, kind);
    run.progress.Step();
    list.locality = localityText;
    xls::WorksheetWriter writer;
    BeginListSheet(writer, ListOutput(run.paths, "Ramas", out));
    WriteAmountsList(writer, run.constants.Text("PrimariaLab"), list);
    run.progress.Step();
    writer.Finish();
    writer.Save();
    run.progress.Step();
    return {writer.FileName(), std::nullopt};
}

}  // namespace velmora
