// The balances at 1 January: every taxpayer's statement of the previous year
// at 31 December, carried into Pag8 (the four property taxes, and the fees
// kept there) and into new obligation lines (the other unpaid fees).
//
// The statements are computed first and the results kept in memory; the new
// folder is then written in one unit: the Pag8 values through a working
// table and one UPDATE, the new lines through one INSERT ... SELECT.
#include <chrono>
#include <unordered_set>

#include "collections/statement.h"
#include "core/counters.h"
#include "core/text.h"
#include "new_year/new_year_steps.h"
#include "new_year/new_year_takeover.h"
#include "register/in_year_entries.h"
#include "register/posting.h"
#include "store/catalogue.h"

namespace velmora {

namespace {

// The Pag8 column k (1..4) of a property-tax group: 1 extravilan,
// 2 buildings, 3 intravilan, 4 vehicles; 0 for any other group.
int PropertyColumn(std::string_view group) {
    const std::string g = Trim(group);
    if (EqualsNoCase(g, kGroupExtravilan)) return 1;
    if (EqualsNoCase(g, kGroupBuildings)) return 2;
    if (EqualsNoCase(g, kGroupIntravilan)) return 3;
    if (EqualsNoCase(g, kGroupTransport)) return 4;
    return 0;
}

// The Pag8 column LIN5..LIN11 that keeps the arrears of a fee group; 0 for a
// group carried as an obligation line.
int FeeColumn(std::string_view group) {
    const std::string g = Trim(group);
    for (std::size_t i = 0; i < kFeeArrearGroups.size(); ++i)
        if (EqualsNoCase(g, kFeeArrearGroups[i])) return static_cast<int>(i) + 5;
    return 0;
}

struct Taxpayer {
    std::int64_t idgos = 0;
    std::string satul, rol;
    bool natural = false;
    bool noIncreases = false;
};

struct CarriedFee {
    std::int64_t idgos = 0;
    std::string satul, rol, grupa, denum, docjus, dindata;
    std::int64_t amount = 0;
};

std::vector<std::string> Pag8Columns() {
    std::vector<std::string> columns;
    for (int i = 1; i <= 11; ++i) columns.push_back("LIN" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) columns.push_back("PEN" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) columns.push_back("SOLD" + std::to_string(i));
    return columns;
}

std::vector<std::int64_t> Values(const CarriedBalances& b) {
    std::vector<std::int64_t> v(b.lin.begin(), b.lin.end());
    v.insert(v.end(), b.pen.begin(), b.pen.end());
    v.insert(v.end(), b.sold.begin(), b.sold.end());
    return v;
}

// The statement of T at the end of the previous year carried into
// BALANCES; the fees kept as obligation lines go to FEES.
void Carry(const Taxpayer& t, const Statement& s, bool withFees, CarriedBalances& balances,
           std::vector<CarriedFee>& fees) {
    for (const GroupLine& g : s.groups) {
        const int k = PropertyColumn(g.grupa);
        if (k == 0) continue;
        const std::int64_t n = g.ram1 + g.cur1 - g.red1 - g.scut1;
        const std::int64_t p = (t.noIncreases || n < 0) ? 0 : g.major1;
        const auto i = static_cast<std::size_t>(k - 1);
        if (n < 0)
            balances.sold[i] += -n;
        else
            balances.lin[i] += n;
        balances.pen[i] += p;
    }
    if (withFees) {
        for (const FeeLine& f : s.fees) {
            if (const int column = FeeColumn(f.grupa); column != 0) {
                balances.lin[static_cast<std::size_t>(column - 1)] += f.deplata;
                continue;
            }
            fees.push_back(
                {t.idgos, t.satul, t.rol, f.grupa, f.denum, f.docjus, f.dindata, f.deplata});
        }
    }
    for (const DebitLine& d : s.debits) {
        const int k = PropertyColumn(d.grupa);
        if (k == 0) continue;
        balances.lin[static_cast<std::size_t>(k - 1)] += d.sumac;
        balances.pen[static_cast<std::size_t>(k - 1)] += d.major;
    }
}

}  // namespace

void NetBalances(CarriedBalances& b) {
    for (std::size_t k = 0; k < 4; ++k) {
        b.lin[k] -= b.sold[k];
        b.sold[k] = 0;
        if (b.lin[k] < 0) {
            b.sold[k] = -b.lin[k];
            b.lin[k] = 0;
        }
        if (b.pen[k] < 0) b.pen[k] = 0;
    }
}

namespace new_year {

void TransferBalances(store::Store& store, const NewYearChoice& choice, Progress& progress,
                      NewYearReport& report) {
    using Clock = std::chrono::steady_clock;
    const std::vector<std::string> columns = Pag8Columns();
    if (!store.tableExists("Pag8")) store.createTable(store::CatalogueTable("Pag8"));
    if (!store.tableExists("Datorii")) store.createTable(store::CatalogueTable("Datorii"));

    std::vector<Taxpayer> taxpayers;
    store.forEach(
        std::string("SELECT IDGOS, ROL, CNP, NUMEP, TIP, CAST(ROL AS FLOAT) AS ROLN, SATUL, NOTAX "
                    "FROM ") +
            kOldAlias + ".Gospodar ORDER BY SATUL, ROLN",
        {}, [&](const store::Row& row) {
            Taxpayer t;
            t.idgos = row.isNull(0) ? 0 : row.integer(0);
            t.rol = row.isNull(1) ? "" : row.text(1);
            t.natural = !row.isNull(4) && Trim(row.text(4)) == "FIZICA";
            t.satul = row.isNull(6) ? "" : row.text(6);
            t.noIncreases = !row.isNull(7) && Trim(row.text(7)) == "DA";
            taxpayers.push_back(std::move(t));
        });

    // Computed first, written afterwards.
    const CalendarDate yearEnd{std::chrono::year{kPreviousYear}, std::chrono::December,
                               std::chrono::day{31}};
    const StatementSource source{kOldAlias, CalendarOfYear(kPreviousYear)};
    std::vector<std::pair<std::int64_t, CarriedBalances>> carried;
    std::vector<CarriedFee> fees;
    std::unordered_set<std::int64_t> seen;
    {
        ProgressShown shown(progress, "Calculez ramasitele...", static_cast<int>(taxpayers.size()));
        for (const Taxpayer& t : taxpayers) {
            progress.Step();
            // A taxpayer listed twice is carried once.
            if (!seen.insert(t.idgos).second) continue;
            const auto start = Clock::now();
            const Statement s = ComputeStatement(store, t.idgos, t.natural, yearEnd, t.noIncreases,
                                                 /*withoutReduction=*/false, source);
            report.statementSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            CarriedBalances b;
            Carry(t, s, choice.fees, b, fees);
            NetBalances(b);
            if (b != CarriedBalances{}) carried.emplace_back(t.idgos, b);
        }
    }
    report.taxpayers = static_cast<int>(seen.size());
    report.feeLines = static_cast<int>(fees.size());

    std::int64_t iddat = 0;
    if (!fees.empty())
        iddat =
            TakeNextIds(store.dataDir(), "SERVER", "IDDAT", static_cast<std::int64_t>(fees.size()));

    // The values go through working tables, so each table is written by one
    // statement.
    std::vector<store::FieldDef> balanceFields{store::FieldDef::Decimal("IDGOS", 10, 0)};
    for (const std::string& c : columns) balanceFields.push_back(store::FieldDef::Decimal(c, 6, 0));
    store.createWorkingTable("AnNouSold", balanceFields);
    std::string insertBalance = "INSERT INTO temp.AnNouSold VALUES (?";
    for (std::size_t i = 0; i < columns.size(); ++i) insertBalance += ", ?";
    insertBalance += ")";
    for (const auto& [idgos, b] : carried) {
        store::Params params{idgos};
        for (std::int64_t v : Values(b)) params.emplace_back(v);
        store.exec(insertBalance, params);
    }
    const std::vector<store::FieldDef>& lineFields = store::CatalogueTable("Datorii").fields;
    store.createWorkingTable("AnNouDatorii", lineFields);
    for (const CarriedFee& f : fees) {
        store.exec(
            "INSERT INTO temp.AnNouDatorii (IDDAT, DINDATA, SATUL, ROL, IDGOS, GRUPA, DENUM, "
            "DOCJUS, SUMA, REST, REDUC, UM, CANT, REDUCP, SCUTIT, TIP, SUMA2, RESTINI, NR) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, ?, 1, 0, 0, ?, 0, ?, 0)",
            {iddat++, f.dindata.empty() ? store::Value{} : store::Value{f.dindata}, f.satul, f.rol,
             f.idgos, f.grupa, f.denum, f.docjus, f.amount, std::string("buc"),
             std::string(kFeeLineType), f.amount});
    }

    // The new folder's tables are named with their schema: the previous
    // year's tables of the same names are loaded under "old", and an
    // unqualified name could reach them.
    std::string reset = "UPDATE main.Pag8 SET ";
    std::string assign = "UPDATE main.Pag8 AS p SET ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        reset += (i ? ", " : "") + columns[i] + " = 0";
        assign += (i ? ", " : "") + columns[i] + " = s." + columns[i];
    }
    assign += " FROM temp.AnNouSold AS s WHERE p.IDGOS = s.IDGOS";
    std::string lineColumns;
    for (std::size_t i = 0; i < lineFields.size(); ++i)
        lineColumns += (i ? ", " : "") + lineFields[i].name;

    store.unit([&] {
        store.exec(reset);
        // A taxpayer without a Pag8 row gets one rather than lose its balances.
        store.exec(
            "INSERT INTO main.Pag8 (IDGOS) SELECT s.IDGOS FROM temp.AnNouSold AS s WHERE NOT "
            "EXISTS (SELECT 1 FROM main.Pag8 AS p WHERE p.IDGOS = s.IDGOS) ORDER BY s.rowid");
        store.exec(assign);
        store.exec("INSERT INTO main.Datorii (" + lineColumns + ") SELECT " + lineColumns +
                   " FROM temp.AnNouDatorii ORDER BY rowid");
    });
    store.dropWorkingTable("AnNouSold");
    store.dropWorkingTable("AnNouDatorii");
}

}  // namespace new_year

}  // namespace velmora
