/*
 * Posts a household's declaration pages into its obligation lines (Datorii) and its group balances
 * (SoldCalc), and offers bulk actions over a locality. PostHousehold loads every page, runs each
 * page's assessment and merges the resulting lines into HouseholdLines, which holds the
 * household's rows in memory with their read and new values. Page 11's fee arrears are merged the
 * same way, then only new or changed rows are written. HouseholdBalances then carries page 11's
 * opening amounts for the four property-tax groups and sets each group's totals from the merged
 * lines. The public functions confirm with the user before posting, setting a page 7 quantity on a
 * whole locality, or inserting a fixed tax line for every household of one.
 */
#include "register/posting.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

#include "core/counters.h"
#include "core/settings_file.h"
#include "core/text.h"
#include "register/assessment.h"
#include "register/pages.h"

namespace velmora {
namespace {

// TIP of the lines this posting writes to Datorii; in CarryOpening, a balance group that has a
// SoldCalc row of this TIP keeps its opening amounts untouched.
constexpr const char* kAssessedLine = "A";
// TIP of balance rows created here for a group that has none, and of the tax lines AddTaxToAll
// inserts.
constexpr const char* kManualLine = "M";
// UM given to the arrears lines of the other taxes by CarryArrears.
constexpr const char* kArrearsUnit = " - ";

// Widths of the text fields a line is identified by (Datorii.dbf).
constexpr std::size_t kGroupWidth = 60;
// Find passes GRUPA and DENUM through AsStored at these widths before the lookup, so a longer text
// from an assessment still matches the row the table holds.
constexpr std::size_t kItemWidth = 50;

// The four property-tax groups in the order of page 11's rows.
constexpr std::array<const char*, 4> kBalanceGroups = {kGroupExtravilan, kGroupBuildings,
                                                       kGroupIntravilan, kGroupTransport};

// Lines a household usually has (the assessment writes about 150).
constexpr std::size_t kExpectedLines = 320;

// Rows written in one statement (each row binds at most 19 values).
constexpr std::size_t kRowsPerStatement = 100;

// Message titles of the bulk actions below; kAllTitle is used for the refusal and the question,
// kAllDoneTitle for the final counts.
constexpr const char* kAllTitle = "Adaugare localitate la plata";
constexpr const char* kAllDoneTitle = "Adaugare localitati la plata";
constexpr const char* kFixedQuantityTitle = "Adaugare taxa fixa";
constexpr const char* kTaxToAllTitle = "Adaugare taxa la toti";

// Whole lei of a four-decimal amount: the nearest, exact halves to the even
// neighbour.
std::int64_t WholeLei(Quantity amount) {
    // Example, with K = Quantity::kScale: 2.5 lei gives whole 2 and rest K/2; whole is even, so
    // the result stays 2. 3.5 gives 3 and K/2, so 4. -3.5 gives whole -3 (integer division
    // truncates toward zero) and rest -K/2, so -4. Only one of the two adjustments can apply,
    // since rest has the amount's sign.
    const std::int64_t units = amount.units();
    std::int64_t whole = units / Quantity::kScale;
    const std::int64_t rest = units % Quantity::kScale;
    const std::int64_t half = Quantity::kScale / 2;
    if (rest > half || (rest == half && whole % 2 != 0)) ++whole;
    if (rest < -half || (rest == -half && whole % 2 != 0)) --whole;
    return whole;
}

// Whole lei of a double amount (the built-up area's land), exact halves to
// the even neighbour (the default rounding of the processor).
std::int64_t WholeLei(double amount) {
    // nearbyint rounds in the current rounding mode, so halves go to the even neighbour only while
    // that mode is round-to-nearest.
    return static_cast<std::int64_t>(std::nearbyint(amount));
}

// A line with a floating amount is rounded from its double directly, without first passing through
// the four-decimal Quantity.
std::int64_t WholeLei(const AssessmentLine& line) {
    return line.floatingAmount ? WholeLei(*line.floatingAmount) : WholeLei(line.amount);
}

// Text as a fixed-width field keeps it: cut to WIDTH, blanks at the right end
// dropped.
std::string AsStored(std::string text, std::size_t width) {
    // The cut comes before blanks are dropped, so a text cut inside a run of blanks loses those
    // blanks too: "AB  CD" at width 4 gives "AB".
    if (text.size() > width) text.resize(width);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// --- the household's obligation lines ----------------------------------------

// The values of one Datorii row that the run reads or writes.
struct LineValues {
    // Each field mirrors the Datorii column of its upper-case name; SUMA is what is left to pay of
    // the year's assessment SUMA2, and REST what is left of the arrears RESTINI brought from page
    // 11, as Upsert and CarryArrears use them.
    std::string satul;
    std::string dindata;
    std::int64_t suma = 0;
    std::int64_t suma2 = 0;
    std::int64_t rest = 0;
    std::int64_t restini = 0;
    std::string um;
    Quantity cant;
    std::int64_t reducp = 0;
    std::int64_t reduc = 0;
    std::int64_t scutit = 0;

    bool operator==(const LineValues&) const = default;
};

// BEFORE is the row as read, or as first created; NOW holds the values to write. Write compares
// the two to decide whether a stored row needs an UPDATE.
struct LineRow {
    std::int64_t rowid = 0;  // 0 for a row not yet in the table
    std::string grupa;
    std::string denum;
    LineValues before;
    LineValues now;
    bool unreadable = false;  // a value was blank: the row is written whatever happens
};

// GRUPA and DENUM of a line joined by a separator no text holds.
std::string LineKey(std::string_view grupa, std::string_view denum) {
    std::string key;
    key.reserve(grupa.size() + denum.size() + 1);
    key.append(grupa);
    key.push_back('\x1f');
    key.append(denum);
    return key;
}

// Loads all of one household's Datorii rows once and lets Upsert and CarryArrears change them in
// memory by (GRUPA, DENUM). Write then inserts the new rows and updates only the changed or
// unreadable ones, so rows whose values come out the same are not rewritten.
class HouseholdLines {
  public:
    HouseholdLines(store::Store& store, const Household& household)
        : store_(store), household_(household) {
        // Find returns references into rows_, which stay valid only until the next Add grows the
        // vector; Upsert and CarryArrears are done with their reference before any other Find.
        rows_.reserve(kExpectedLines);
        index_.reserve(kExpectedLines);
        store_.forEach(
            "SELECT rowid, GRUPA, DENUM, SATUL, DINDATA, SUMA, SUMA2, REST, RESTINI, UM, CANT, "
            "REDUCP, REDUC, SCUTIT FROM Datorii WHERE IDGOS = ? ORDER BY rowid",
            {household.idgos}, [&](const store::Row& r) {
                LineRow row;
                row.rowid = r.integer(0);
                row.grupa = r.text(1);
                row.denum = r.text(2);
                LineValues& v = row.before;
                v.satul = r.text(3);
                v.dindata = r.text(4);
                // Every value column except UM (index 9) is checked; a NULL marks the row
                // unreadable, so Write rewrites it even when the values read compare equal.
                for (int i = 5; i <= 13; ++i)
                    if (i != 9 && r.isNull(i)) row.unreadable = true;
                v.suma = r.integer(5);
                v.suma2 = r.integer(6);
                v.rest = r.integer(7);
                v.restini = r.integer(8);
                v.um = r.text(9);
                v.cant = Quantity::FromDouble(r.real(10));
                v.reducp = r.integer(11);
                v.reduc = r.integer(12);
                v.scutit = r.integer(13);
                // NOW starts equal to BEFORE, so a row that no step touches compares unchanged.
                row.now = v;
                Add(std::move(row));
            });
    }

    // The row of (GRUPA, DENUM); a new row with the values of an appended
    // line when the household has none.
    LineRow& Find(const std::string& grupa, const std::string& denum) {
        // Keys are built from the stored forms, so "X " and "X" find the same row.
        std::string storedGrupa = AsStored(grupa, kGroupWidth);
        std::string storedDenum = AsStored(denum, kItemWidth);
        if (auto found = index_.find(LineKey(storedGrupa, storedDenum)); found != index_.end())
            return rows_[found->second];
        // A new row starts with BEFORE equal to NOW; with rowid 0 it is inserted whatever its
        // values.
        LineRow row;
        row.grupa = std::move(storedGrupa);
        row.denum = std::move(storedDenum);
        row.before.satul = household_.satul;
        row.before.dindata = FormatStoreDate(YearStart());
        row.now = row.before;
        Add(std::move(row));
        return rows_.back();
    }

    // Step 5: one assessment line.
    void Upsert(const AssessmentLine& line) {
        LineRow& row = Find(line.grupa, line.denum);
        LineValues& v = row.now;
        // Example: a line assessed last time at SUMA2 = 100 with SUMA = 40 left (60 paid), now
        // assessed at 120, gets SUMA = 120 + (40 - 100) = 60 and SUMA2 = 120. A new row has both
        // at 0, so SUMA becomes the amount.
        const std::int64_t amount = WholeLei(line);
        v.satul = household_.satul;
        v.dindata = FormatStoreDate(YearStart());
        // What was paid of the previous assessment (SUMA2 - SUMA) stays paid.
        v.suma = amount + (v.suma - v.suma2);
        v.suma2 = amount;
        v.um = line.um;
        v.cant = line.cant;
        v.reducp = WholeLei(line.reducp);
        v.reduc = WholeLei(line.reduc);
        // SCUTIT is reset to 0 on every assessed line.
        v.scutit = 0;
    }

    // Step 6: the arrears of one of the other taxes from page 11.
    void CarryArrears(const char* tax, Quantity arrears) {
        // Fee arrears lines use the tax's name as both GRUPA and DENUM, one line per tax.
        LineRow& row = Find(tax, tax);
        LineValues& v = row.now;
        // Example: last time RESTINI = 50 was brought and REST = 20 is left (30 collected); now 80
        // is brought, so REST = 20 + 80 - 50 = 50 and RESTINI = 80.
        const std::int64_t brought = WholeLei(arrears);
        // What was collected of the arrears brought before stays collected.
        v.rest = v.rest + brought - v.restini;
        v.restini = brought;
        v.um = kArrearsUnit;
        // CANT is 1 when a positive amount is brought and 0 otherwise, negative amounts included.
        v.cant = Quantity::Whole(brought > 0 ? 1 : 0);
    }

    // SUM(SUMA), SUM(REDUC), SUM(SCUTIT) of the lines of GRUPA; none when the
    // household has no line of it.
    struct GroupSums {
        std::int64_t suma = 0;
        std::int64_t reduc = 0;
        std::int64_t scutit = 0;
    };
    // Sums the NOW values, so the totals include what this run changed; the result is empty, not
    // zero, when the group has no line, and PostHousehold then skips SetTotals for it.
    std::optional<GroupSums> Sums(const std::string& grupa) const {
        std::optional<GroupSums> sums;
        for (const LineRow& row : rows_) {
            if (row.grupa != grupa) continue;
            if (!sums) sums.emplace();
            sums->suma += row.now.suma;
            sums->reduc += row.now.reduc;
            sums->scutit += row.now.scutit;
        }
        return sums;
    }

    // Writes the new rows and the changed ones.
    void Write() {
        std::vector<const LineRow*> added;
        std::vector<const LineRow*> changed;
        for (const LineRow& row : rows_) {
            if (row.rowid == 0)
                added.push_back(&row);
            else if (row.unreadable || !SameAsStored(row.before, row.now))
                changed.push_back(&row);
        }
        // One block of IDDAT numbers is taken from the counter for all new rows, then handed out
        // in row order across the statements.
        if (!added.empty()) {
            std::int64_t iddat = TakeNextIds(store_.dataDir(), "SERVER", "IDDAT",
                                             static_cast<std::int64_t>(added.size()));
            // Example: 250 new rows go in three INSERTs of 100, 100 and 50 rows.
            for (std::size_t at = 0; at < added.size(); at += kRowsPerStatement)
                Insert(added, at, std::min(added.size(), at + kRowsPerStatement), iddat);
        }
        for (std::size_t at = 0; at < changed.size(); at += kRowsPerStatement)
            Update(changed, at, std::min(changed.size(), at + kRowsPerStatement));
    }

  private:
    // emplace keeps an existing entry, so with duplicate keys in the table only the first row is
    // ever found and changed.
    void Add(LineRow row) {
        index_.emplace(LineKey(row.grupa, row.denum), rows_.size());
        rows_.push_back(std::move(row));
    }

    // SATUL and UM are compared in the form AsStored gives them at widths 32 and 8; a value
    // differing only beyond those widths or in trailing blanks counts as unchanged.
    static bool SameAsStored(const LineValues& before, const LineValues& now) {
        LineValues stored = now;
        stored.satul = AsStored(stored.satul, 32);
        stored.um = AsStored(stored.um, 8);
        return stored == before;
    }

    // Inserts ROWS[FROM, TO) numbered from IDDAT on (IDDAT is advanced).
    void Insert(const std::vector<const LineRow*>& rows, std::size_t from, std::size_t to,
                std::int64_t& iddat) {
        // DOCJUS and NR are written as literals (empty text and 0); the 17 bound values per row
        // follow the column order, with TIP always kAssessedLine.
        std::string sql =
            "INSERT INTO Datorii (IDDAT, IDGOS, DINDATA, SATUL, ROL, GRUPA, DENUM, DOCJUS, NR, "
            "SUMA, REST, REDUC, UM, CANT, REDUCP, SCUTIT, TIP, SUMA2, RESTINI) VALUES ";
        store::Params params;
        params.reserve((to - from) * 19);
        for (std::size_t i = from; i < to; ++i) {
            const LineRow& row = *rows[i];
            const LineValues& v = row.now;
            // Rows after the first are joined by commas into one multi-row VALUES list.
            sql += i == from ? "" : ", ";
            sql += "(?, ?, ?, ?, ?, ?, ?, '', 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
            params.insert(params.end(),
                          {iddat++, household_.idgos, v.dindata, v.satul, household_.rol, row.grupa,
                           row.denum, v.suma, v.rest, v.reduc, v.um, v.cant.ToDouble(), v.reducp,
                           v.scutit, std::string(kAssessedLine), v.suma2, v.restini});
        }
        store_.exec(sql, params);
    }

    void Update(const std::vector<const LineRow*>& rows, std::size_t from, std::size_t to) {
        std::string values;
        store::Params params;
        params.reserve((to - from) * 12);
        for (std::size_t i = from; i < to; ++i) {
            const LineRow& row = *rows[i];
            const LineValues& v = row.now;
            values += i == from ? "" : ", ";
            values += "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
            params.insert(params.end(),
                          {row.rowid, v.satul, v.dindata, v.suma, v.suma2, v.rest, v.restini, v.um,
                           v.cant.ToDouble(), v.reducp, v.reduc, v.scutit});
        }
        // The VALUES columns are named column1..column12 in binding order; column1 is the rowid
        // each update is matched by.
        store_.exec(
            "UPDATE Datorii SET SATUL = v.column2, DINDATA = v.column3, SUMA = v.column4, "
            "SUMA2 = v.column5, REST = v.column6, RESTINI = v.column7, UM = v.column8, "
            "CANT = v.column9, REDUCP = v.column10, REDUC = v.column11, SCUTIT = v.column12 "
            "FROM (VALUES " +
                values + ") AS v WHERE Datorii.rowid = v.column1",
            params);
    }

    store::Store& store_;
    const Household& household_;
    std::vector<LineRow> rows_;
    std::unordered_map<std::string, std::size_t> index_;  // the first row of each key
};

// --- the household's balances ------------------------------------------------

struct BalanceValues {
    // SUMA, REST, REDUC and SCUTIRE are the year's group totals set by SetTotals; DATORI, DEPOZI
    // and MAJORI hold the last arrears, credit and increases brought from page 11, and DATOR,
    // DEPOZ and MAJOR what remains of them.
    std::int64_t suma = 0, rest = 0, reduc = 0, scutire = 0;
    std::int64_t dator = 0, depoz = 0, major = 0;
    std::int64_t datori = 0, depozi = 0, majori = 0;
    bool operator==(const BalanceValues&) const = default;
};

// IDRES is taken from the counter only for a row created here; a loaded row keeps its own.
struct BalanceRow {
    std::int64_t rowid = 0;  // 0 for a row not yet in the table
    std::int64_t idres = 0;  // of a row not yet in the table
    std::string grupa;
    std::string tip;
    BalanceValues before;
    BalanceValues now;
    // As in LineRow: a NULL among the ten values forces an UPDATE.
    bool unreadable = false;
};

// Holds one household's SoldCalc rows in memory; of several rows of a group, only the first by
// rowid receives opening amounts and totals.
class HouseholdBalances {
  public:
    HouseholdBalances(store::Store& store, const Household& household)
        : store_(store), household_(household) {
        store_.forEach(
            "SELECT rowid, GRUPA, TIP, SUMA, REST, REDUC, SCUTIRE, DATOR, DEPOZ, MAJOR, DATORI, "
            "DEPOZI, MAJORI FROM SoldCalc WHERE IDGOS = ? ORDER BY rowid",
            {household.idgos}, [&](const store::Row& r) {
                BalanceRow row;
                row.rowid = r.integer(0);
                row.grupa = r.text(1);
                row.tip = r.text(2);
                for (int i = 3; i <= 12; ++i)
                    if (r.isNull(i)) row.unreadable = true;
                BalanceValues& v = row.before;
                v.suma = r.integer(3);
                v.rest = r.integer(4);
                v.reduc = r.integer(5);
                v.scutire = r.integer(6);
                v.dator = r.integer(7);
                v.depoz = r.integer(8);
                v.major = r.integer(9);
                v.datori = r.integer(10);
                v.depozi = r.integer(11);
                v.majori = r.integer(12);
                row.now = v;
                rows_.push_back(std::move(row));
            });
    }

    // Step 8 for one group with page 11's arrears D, credit P and increases M
    // in whole lei.
    void CarryOpening(const std::string& grupa, std::int64_t d, std::int64_t p, std::int64_t m,
                      bool noIncreases) {
        BalanceRow* first = First(grupa);
        // A group without any row gets a new manual row whose current and brought opening amounts
        // are both page 11's, with zero totals until SetTotals.
        if (first == nullptr) {
            BalanceRow row;
            row.idres = TakeNextId(store_.dataDir(), "SERVER", "IDRES");
            row.grupa = grupa;
            row.tip = kManualLine;
            row.now = {0, 0, 0, 0, d, p, m, d, p, m};
            rows_.push_back(std::move(row));
            return;
        }
        // A group that has an assessed row keeps its opening amounts as they are.
        const bool assessed = std::any_of(rows_.begin(), rows_.end(), [&](const BalanceRow& r) {
            return r.grupa == grupa && r.tip == kAssessedLine;
        });
        if (assessed) return;
        // Example: DATORI = 100 was brought with DATOR = 70 left (30 paid), and page 11 now says
        // 20. Then dn = 20 - 30 = -10, so 10 moves to credit and dn becomes 0.
        BalanceValues& v = first->now;
        // What was consumed of the previous opening amounts stays consumed.
        std::int64_t dn = d - (v.datori - v.dator);
        std::int64_t pn = p - (v.depozi - v.depoz);
        std::int64_t mn = m - (v.majori - v.major);
        if (dn < 0) {  // arrears overpaid become credit
            pn -= dn;
            dn = 0;
        }
        // Overpaid increases likewise move to credit, before a negative credit is turned back into
        // arrears.
        if (mn < 0) {
            pn -= mn;
            mn = 0;
        }
        if (pn < 0) {  // credit used beyond the new credit becomes arrears
            dn -= pn;
            pn = 0;
        }
        // Increases are cleared only after the moves above, so an overpayment of earlier increases
        // still reaches the credit.
        if (noIncreases) mn = 0;
        // The brought amounts are stored as page 11 gives them; the next run measures what was
        // consumed against these.
        v.depozi = p;
        v.datori = d;
        v.majori = m;
        v.dator = dn;
        v.major = mn;
        v.depoz = pn;
    }

    // Step 9: the group's totals of the current year.
    void SetTotals(const std::string& grupa, std::int64_t suma, std::int64_t reduc,
                   std::int64_t scutit) {
        // Only the first row of the group is set; PostHousehold runs CarryOpening for every group
        // first, so for those groups a row exists by then.
        BalanceRow* first = First(grupa);
        if (first == nullptr) return;
        BalanceValues& v = first->now;
        // Example: SUMA 500 with REST 200 means 300 paid; a new SUMA of 600 leaves REST = 600 -
        // 300 = 300.
        const std::int64_t paid = v.suma - v.rest;
        v.suma = suma;
        v.rest = suma - paid;
        v.reduc = reduc;
        v.scutire = scutit;
    }

    // New rows are inserted one statement each with the household's SATUL and ROL; the others are
    // updated only when unreadable or changed.
    void Write() {
        for (const BalanceRow& row : rows_) {
            const BalanceValues& v = row.now;
            if (row.rowid == 0) {
                store_.exec(
                    "INSERT INTO SoldCalc (IDRES, IDGOS, SATUL, ROL, GRUPA, TIP, SUMA, REST, "
                    "REDUC, SCUTIRE, DATOR, DEPOZ, MAJOR, DATORI, DEPOZI, MAJORI) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {row.idres, household_.idgos, household_.satul, household_.rol, row.grupa,
                     row.tip, v.suma, v.rest, v.reduc, v.scutire, v.dator, v.depoz, v.major,
                     v.datori, v.depozi, v.majori});
                continue;
            }
            if (!row.unreadable && row.before == row.now) continue;
            store_.exec(
                "UPDATE SoldCalc SET SUMA = ?, REST = ?, REDUC = ?, SCUTIRE = ?, DATOR = ?, "
                "DEPOZ = ?, MAJOR = ?, DATORI = ?, DEPOZI = ?, MAJORI = ? WHERE rowid = ?",
                {v.suma, v.rest, v.reduc, v.scutire, v.dator, v.depoz, v.major, v.datori, v.depozi,
                 v.majori, row.rowid});
        }
    }

  private:
    BalanceRow* First(const std::string& grupa) {
        for (BalanceRow& row : rows_)
            if (row.grupa == grupa) return &row;
        return nullptr;
    }

    store::Store& store_;
    const Household& household_;
    std::vector<BalanceRow> rows_;
};

// Copies the household's person type and exemption flags, and the option's legal-person reduction,
// into what each assessment reads.
AssessmentContext ContextOf(const Household& household, const Options& options) {
    AssessmentContext context;
    context.legalPerson = household.tip == kPersonTypeLegal;
    context.exemptBuildings = household.scclad;
    context.exemptYard = household.sccc;
    context.exemptIntravilan = household.scti;
    context.exemptTransport = household.scauto;
    context.extravilanExemption = household.scte;
    context.bonifPJ = options.reducereJuridice;
    return context;
}

void PostHousehold(store::Store& store, const Constants& constants, const Options& options,
                   const Household& household, Progress& progress) {
    const PageDefaults defaults = PageDefaultsOf(constants);
    const AssessmentContext context = ContextOf(household, options);
    const std::int64_t id = household.idgos;
    // Each assessment advances progress by one step and the page 11 fee arrears by one more, eight
    // steps in all.
    auto step = [&] { progress.Step(1); };

    HouseholdLines lines(store, household);
    auto upsert = [&](const std::vector<AssessmentLine>& assessed) {
        for (const AssessmentLine& line : assessed) lines.Upsert(line);
        step();
    };
    // Pages are loaded and assessed in page order; LoadPage inserts a default row for a page whose
    // table has none, so posting can also create missing page rows.
    upsert(AssessExtravilanLand(LoadPage<Page1>(store, id, defaults), constants, context));
    upsert(AssessBuildings(LoadPage<Page2>(store, id, defaults), constants, context));
    upsert(AssessAnnexes(LoadPage<Page3>(store, id, defaults), constants, context));
    upsert(AssessIntravilanLand(LoadPage<Page4>(store, id, defaults), constants, context));
    {
        // Pages 5, 8, 9 and 10 share one Pag5 row and are assessed together as transport.
        const Page5 cars = LoadPage<Page5>(store, id, defaults);
        const Page8 trucks = LoadPage<Page8>(store, id, defaults);
        const Page9 combinations = LoadPage<Page9>(store, id, defaults);
        const Page10 water = LoadPage<Page10>(store, id, defaults);
        upsert(AssessTransport(cars, trucks, combinations, water, constants, context));
    }
    upsert(AssessGrazing(LoadPage<Page6>(store, id, defaults), constants, context));
    upsert(AssessOtherTaxes(LoadPage<Page7>(store, id, defaults), constants, context));

    const Page11 arrears = LoadPage<Page11>(store, id, defaults);
    // The order must match kFeeArrearGroups, whose i-th group receives fees[i].
    const std::array<Quantity, 7> fees = {
        arrears.slowVehicles,  arrears.pasture,        arrears.concessions, arrears.lighting,
        arrears.drinkingWater, arrears.fireProtection, arrears.guarding};
    for (std::size_t i = 0; i < fees.size(); ++i) lines.CarryArrears(kFeeArrearGroups[i], fees[i]);
    step();
    // Lines are written before the balances are read; the totals come from lines.Sums, which reads
    // the in-memory rows, not the table.
    lines.Write();

    HouseholdBalances balances(store, household);
    // Increases are dropped only when the option shows none and the household's NOTAX, trimmed, is
    // "DA".
    const bool noIncreases = options.noIncreasesShown() && Trim(household.notax) == "DA";
    for (std::size_t g = 0; g < kBalanceGroups.size(); ++g) {
        // Page 11's tax rows follow the order of kBalanceGroups, so taxes[g] belongs to group g.
        const TaxArrears& row = arrears.taxes[g];
        balances.CarryOpening(kBalanceGroups[g], WholeLei(row.arrears), WholeLei(row.credit),
                              noIncreases ? 0 : WholeLei(row.increases), noIncreases);
    }
    // Runs after every CarryOpening call, so each group with lines has a balance row to receive
    // its totals.
    for (const char* grupa : kBalanceGroups)
        if (const auto sums = lines.Sums(grupa))
            balances.SetTotals(grupa, sums->suma, sums->reduc, sums->scutit);
    balances.Write();
}

}  // namespace

bool AssessHousehold(store::Store& store, const Constants& constants, const Options& options,
                     const Household& household, Messages& messages, Progress& progress) {
    // A household without ROL is refused with a warning and nothing is written.
    if (Trim(household.rol).empty()) {
        messages.Show(kAddToPaymentTitle,
                      household.numep + " nu are trecut ROL-ul si a fost respins.", kButtonsOk,
                      MessageKind::Atentie);
        return false;
    }
    // The progress caption stays shown until return; the whole posting runs in one store.unit.
    const ProgressShown shown(progress, kAddToPaymentProgressCaption, kAddToPaymentProgressSteps);
    store.unit([&] { PostHousehold(store, constants, options, household, progress); });
    return true;
}

AddToPaymentOutcome AddHouseholdToPayment(store::Store& store, const Constants& constants,
                                          const Options& options, const RegisterView& view,
                                          const std::string& locality, Messages& messages,
                                          Progress& progress) {
    AddToPaymentOutcome outcome;
    // Checks run in order: a household chosen, its ROL, the locality; the first one that fails
    // gives the refusal and nothing is posted.
    const Household* current = view.currentHousehold();
    if (current == nullptr) {
        outcome.refusal = Refusal{kRegisterNameField, "Nu ati ales nici o persoana!"};
        return outcome;
    }
    if (Trim(current->rol).empty()) {
        outcome.refusal = Refusal{kRegisterRolField,
                                  current->rol + " nu are Numar de ROL! Apasa Modifica si pune-i!"};
        return outcome;
    }
    if (Trim(locality).empty()) {
        outcome.refusal = Refusal{kRegisterLocalityField, "Nu ati ales Localitatea!"};
        return outcome;
    }
    const Household household = *current;
    outcome.posted = AssessHousehold(store, constants, options, household, messages, progress);
    if (outcome.posted)
        messages.Show(kAddToPaymentTitle, household.rol + " a fost adaugat la plata.", kButtonsOk,
                      MessageKind::Informatie);
    return outcome;
}

PostingCounts AddAllLocalities(store::Store& store, const Constants& constants,
                               const Options& options, const std::vector<std::string>& localities,
                               bool listEmpty, bool unattended, Messages& messages,
                               Progress& progress, const PostingWatcher& watcher) {
    PostingCounts counts;
    // An attended run refuses an empty list and asks for confirmation; an unattended one does
    // neither, and later shows no summary.
    if (!unattended) {
        if (listEmpty) {
            messages.Show(kAllTitle, "Nu aveti ce adauga la plata!", kButtonsOk,
                          MessageKind::Atentie);
            return counts;
        }
        if (messages.Show(kAllTitle, "Doriti sa adaugati toate pozitiile la plata?", kButtonsDaNu,
                          MessageKind::Confirmare) != Answer::Da)
            return counts;
    }
    counts.ran = true;
    // A refusal is told through the register's messages only when someone
    // watches; an unattended run only counts it.
    struct Quiet final : Messages {
        // Answers Ok to everything, so AssessHousehold's warning about a missing ROL reaches
        // nobody.
        Answer Show(const std::string&, const std::string&, unsigned, MessageKind) override {
            return Answer::Ok;
        }
    } quiet;
    Messages& told = unattended ? static_cast<Messages&>(quiet) : messages;
    // Each household is a unit of its own; their commits to disk are grouped.
    store.batch([&] {
        for (const std::string& locality : localities) {
            // Either watcher callback may be empty; an empty one is skipped.
            if (watcher.localityChosen) watcher.localityChosen(locality);
            // Households are listed per locality with no other filter; each posted one counts in
            // posted, each refused for a missing ROL in refused.
            const std::vector<Household> households =
                ListHouseholds(store, RegisterFilter{locality, std::nullopt});
            for (const Household& household : households) {
                if (watcher.householdReached) watcher.householdReached(household);
                if (AssessHousehold(store, constants, options, household, told, progress))
                    ++counts.posted;
                else
                    ++counts.refused;
            }
        }
    });
    if (!unattended)
        messages.Show(kAllDoneTitle,
                      "Au fost adaugate la plata " + std::to_string(counts.posted) +
                          " ROL-uri si respinse " + std::to_string(counts.refused) + " ROL-uri.",
                      kButtonsOk, MessageKind::Informatie);
    return counts;
}

std::optional<Refusal> CheckLocalityChosen(const std::string& locality) {
    // A blank or whitespace-only locality is refused.
    if (Trim(locality).empty())
        return Refusal{kRegisterLocalityField, "Alegeti mai intai o localitate!"};
    return std::nullopt;
}

std::int64_t TruncatedNumber(const std::string& typed) {
    const std::string text = Trim(typed);
    double value = 0;
    // Example: " 12.9 " gives 12 and "-3.7" gives -3; empty text, "12,5", "+5", "abc" or an
    // infinite value give 0, since from_chars takes no leading plus and trailing text is rejected.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value))
        return 0;
    return static_cast<std::int64_t>(std::trunc(value));
}

bool SetFixedQuantity(store::Store& store, const std::string& locality, std::size_t tax,
                      std::int64_t quantity, Messages& messages) {
    // kOtherTaxes.at throws std::out_of_range for an index outside the list, before anything is
    // asked.
    const std::string name = kOtherTaxes.at(tax);
    if (messages.Show(kFixedQuantityTitle,
                      "Punem la toata localitatea " + locality + " la taxa " + name +
                          "\r cantitatea " + std::to_string(quantity) + " ?",
                      kButtonsDaNu, MessageKind::Confirmare) != Answer::Da)
        return false;
    // The column is chosen from page 7's fixed list of lines, never from data.
    const std::string column = "LIN" + std::to_string(tax + 1);
    // Every household of the locality gets the same quantity on page 7's line tax+1 (tax 0 sets
    // LIN1), in one unit; a household without a Pag7 row is left as it is.
    store.unit([&] {
        store.exec("UPDATE Pag7 SET " + column +
                       " = ? WHERE IDGOS IN (SELECT IDGOS FROM Gospodar WHERE SATUL = ?)",
                   {quantity, locality});
    });
    messages.Show(kFixedQuantityTitle, "Taxa a fost stabilita la toata localitatea.", kButtonsOk,
                  MessageKind::Informatie);
    return true;
}

std::vector<std::string> FixedTaxChoices(store::Store& store) {
    std::vector<std::string> taxes;
    // The taxes offered are the distinct non-blank GRUPA values of CodCL rows of TIP 'T', sorted.
    store.forEach(
        "SELECT DISTINCT GRUPA FROM CodCL WHERE TIP = 'T' AND TRIM(GRUPA) <> '' ORDER BY GRUPA", {},
        [&](const store::Row& row) { taxes.push_back(row.text(0)); });
    return taxes;
}

int AddTaxToAll(store::Store& store, const std::string& locality, const std::string& tax,
                const std::string& typedValue, Messages& messages, Progress& progress) {
    if (messages.Show(kTaxToAllTitle,
                      "Adaugam la toata localitatea " + locality + " taxa " + tax +
                          "\r in valoare de " + typedValue + " lei ?",
                      kButtonsDaNu, MessageKind::Confirmare) != Answer::Da)
        return 0;
    // Text that does not parse is charged as 0 and a fraction is truncated, so "12.9" charges 12
    // lei, while the confirmation showed the typed text.
    const std::int64_t value = TruncatedNumber(typedValue);
    std::vector<std::pair<std::int64_t, std::string>> households;
    store.forEach(
        "SELECT IDGOS, ROL FROM Gospodar WHERE SATUL = ?", {locality},
        [&](const store::Row& row) { households.emplace_back(row.integer(0), row.text(1)); });
    {
        const ProgressShown shown(progress, "Adaug taxa...", static_cast<int>(households.size()));
        // All households or none: a repeated run after a failure must not
        // charge a household twice.
        // The households' lines are numbered under one lock of the counter.
        std::int64_t iddat = households.empty()
                                 ? 0
                                 : TakeNextIds(store.dataDir(), "SERVER", "IDDAT",
                                               static_cast<std::int64_t>(households.size()));
        // Each household gets one manual line with SUMA and SUMA2 equal to the value, no arrears,
        // UM 'buc' and CANT 1, dated the year's start.
        store.unit([&] {
            for (const auto& [idgos, rol] : households) {
                store.exec(
                    "INSERT INTO Datorii (IDDAT, IDGOS, DINDATA, SATUL, ROL, GRUPA, DENUM, DOCJUS, "
                    "NR, "
                    "SUMA, REST, REDUC, UM, CANT, REDUCP, SCUTIT, TIP, SUMA2, RESTINI) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, '', 0, ?, 0, 0, 'buc', 1, 0, 0, ?, ?, 0)",
                    {iddat++, idgos, FormatStoreDate(YearStart()), locality, rol, tax, tax, value,
                     std::string(kManualLine), value});
                progress.Step(1);
            }
        });
    }
    messages.Show(kTaxToAllTitle,
                  "Taxa " + tax + ", in valoare de " + typedValue +
                      " lei\ra fost adaugata la toata localitatea " + locality + ".",
                  kButtonsOk, MessageKind::Informatie);
    // The number of households charged; 0 when declined or when the locality has none.
    return static_cast<int>(households.size());
}

}  // namespace velmora
