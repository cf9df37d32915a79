// The synthetic commune generator. Every table is staged in a working table
// with one cached insert per row, then copied into its file with a single
// INSERT ... SELECT, so the store writes each file in one run. Values come
// from std::mt19937 engines with fixed seeds (one per table, so changing one
// table's rules leaves the others' rows unchanged), mapped to ranges without
// the library's distributions, whose results differ between implementations.
#include "support/synthetic_commune.h"

#include <array>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string_view>

#include "store/catalogue.h"
#include "store/store.h"

namespace velmora::testing_support {
namespace {

namespace st = velmora::store;
using st::Params;
using st::Value;

// Every obligation line gets this date as DINDATA; the tests compare DINDATA against the same
// literal, so both must change together.
constexpr std::string_view kObligationDate = "2011-01-01";
// The first this many entries of kGroupRules and SyntheticTaxGroups() are the property-tax groups.
// Only these get totals, balance rows and receipt lines.
constexpr std::size_t kPropertyGroups = 4;

// A seeded engine with its own range mapping. The same seed and the same sequence of calls give
// the same values on every standard library.
class Random {
  public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    // A whole number in [0, n).
    int below(int n) {
        // Multiply-shift: the 32-bit draw times n, shifted right by 32, falls in [0, n) for n of
        // at least 1. For example, a draw of 2^31 with n = 10 gives 5.
        return static_cast<int>(
            (static_cast<std::uint64_t>(engine_()) * static_cast<unsigned>(n)) >> 32);
    }
    // Both ends are included: between(1, 3) is 1 + below(3), which is 1, 2 or 3.
    int between(int low, int high) { return low + below(high - low + 1); }
    // True for percent of the 100 equally likely outcomes: chance(3) succeeds on draws 0, 1 and 2.
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items) {
        // Every entry is equally likely. Each call uses one engine draw, like below().
        return items[static_cast<std::size_t>(below(static_cast<int>(N)))];
    }

  private:
    std::mt19937 engine_;
};

// Seeds of the tables' engines.
enum Seed : std::uint32_t {
    // Each table has its own engine. Adding or removing a draw for one table shifts only that
    // table's later values.
    kSeedHouseholds = 20110001,
    kSeedPages = 20110002,
    kSeedObligations = 20110003,
    kSeedReceipts = 20110004,
};

// Rows of one catalogue table, gathered in a working table of the same fields
// and copied into the table file by one statement. COLUMNS are the fields
// each row gives, in that order; the others stay blank.
class StagedTable {
  public:
    // An empty COLUMNS means every catalogue field, in catalogue order. Each listed name must
    // exist in the table, or std::logic_error is thrown before the working table is created.
    StagedTable(st::Store& store, std::string_view tableName, std::vector<std::string> columns)
        : store_(store), def_(st::CatalogueTable(tableName)), stage_("gen_" + def_.sqlName()) {
        // The vector is taken by value, so filling in the default list does not touch the caller's
        // data.
        if (columns.empty())
            for (const auto& f : def_.fields) columns.push_back(f.name);
        std::string marks;
        for (const auto& c : columns) {
            if (!def_.field(c))
                throw std::logic_error(def_.file + " has no field " + c + " to generate");
            // Joins the names and the placeholders with ", ", for example "ID, LOCALIT" and "?,
            // ?".
            columns_ += (columns_.empty() ? "" : ", ") + c;
            marks += marks.empty() ? "?" : ", ?";
        }
        // The working table gets all of the table's fields. Columns missing from COLUMNS stay
        // blank there and are left out of the final copy.
        store_.createWorkingTable(stage_, def_.fields);
        insert_ = "INSERT INTO temp." + stage_ + " (" + columns_ + ") VALUES (" + marks + ")";
    }
    // Drops the working table even after a failed fill or without a commit.
    ~StagedTable() {
        try {
            // A destructor must not let an exception out, so any failure to drop is swallowed.
            store_.dropWorkingTable(stage_);
        } catch (...) {
            // The connection is going away with the generator's store anyway.
        }
    }
    // Copying is disabled because two copies would drop the same working table.
    StagedTable(const StagedTable&) = delete;
    StagedTable& operator=(const StagedTable&) = delete;

    // ROW must hold one value per entry of COLUMNS, in the same order.
    void add(const Params& row) { store_.exec(insert_, row); }

    // Copies the staged rows, in the order they were added, into the table.
    void commit() {
        // ORDER BY rowid makes the record order equal the order of add() calls. The tests rely on
        // this when they expect IDDAT to equal rowid.
        store_.exec("INSERT INTO " + def_.sqlName() + " (" + columns_ + ") SELECT " + columns_ +
                    " FROM temp." + stage_ + " ORDER BY rowid");
    }

  private:
    st::Store& store_;
    const st::TableDef& def_;
    std::string stage_;
    std::string columns_;
    std::string insert_;
};

// --- localities and households ----------------------------------------------

struct Locality {
    std::int64_t id;
    std::string name;
    std::string zone;
    std::string rank;
};

struct Household {
    std::int64_t idgos;
    // Points into the vector that MakeLocalities returned. That vector must outlive the households
    // and must not grow while they are used.
    const Locality* locality;
    std::string rol;
    std::string name;
    std::string code;
    std::string address;
    bool legal;
};

const std::array<std::string_view, 8> kLocalityNames = {
    "Velmora", "Dealu Mare", "Valea Lunga", "Poiana", "Izvoru Rece", "Lunca", "Campeni", "Fagetel"};
const std::array<std::string_view, 20> kSurnames = {
    "POPESCU", "IONESCU", "POPA",   "RADU",     "DUMITRU", "STAN",    "STOICA",
    "MATEI",   "CIOBANU", "RUSU",   "MUNTEANU", "LUPU",    "OPREA",   "DINU",
    "BARBU",   "TOMA",    "NISTOR", "FLOREA",   "VASILE",  "GHEORGHE"};
const std::array<std::string_view, 16> kGivenNames = {
    "ION", "GHEORGHE", "VASILE", "MARIA",   "ELENA",   "IOANA",   "CONSTANTIN", "NICOLAE",
    "ANA", "MIHAI",    "ANDREI", "FLORICA", "DUMITRU", "VIORICA", "PETRU",      "GEORGETA"};
const std::array<std::string_view, 6> kStreets = {"Str. Principala", "Str. Bisericii",
                                                  "Str. Scolii",     "Str. Morii",
                                                  "Str. Livezii",    "Str. Viilor"};

// Names cycle through kLocalityNames. From the ninth locality on, the 1-based index is appended,
// so i = 8 gives "Velmora 9". The base names hold no digits, so all names stay distinct. Zones
// cycle A to D.
std::vector<Locality> MakeLocalities(int count) {
    static constexpr std::array<std::string_view, 4> kZones = {"A", "B", "C", "D"};
    std::vector<Locality> out;
    for (int i = 0; i < count; ++i) {
        const auto slot = static_cast<std::size_t>(i) % kLocalityNames.size();
        std::string name(kLocalityNames[slot]);
        // Only names past the end of the list get a suffix, so the first eight keep their plain
        // names.
        if (static_cast<std::size_t>(i) >= kLocalityNames.size())
            name += " " + std::to_string(i + 1);
        // The first locality is the commune's seat.
        out.push_back({i + 1, std::move(name), std::string(kZones[static_cast<std::size_t>(i) % 4]),
                       i == 0 ? "IV" : "V"});
    }
    return out;
}

// Makes COUNT random decimal digits, using one draw each.
std::string Digits(Random& rnd, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>('0' + rnd.below(10));
    return out;
}

// Keeps the last two digits and pads with zero: 7 gives "07" and 123 gives "23".
std::string TwoDigits(int n) {
    const int d = n % 100;
    return {static_cast<char>('0' + d / 10), static_cast<char>('0' + d % 10)};
}

// A personal numeric code with its control digit.
std::string PersonalCode(Random& rnd) {
    // Twelve digits: one, four pairs and a three-digit tail.
    std::string code = std::to_string(rnd.between(1, 2)) + TwoDigits(rnd.between(30, 99)) +
                       TwoDigits(rnd.between(1, 12)) + TwoDigits(rnd.between(1, 28)) +
                       TwoDigits(rnd.between(1, 40)) + std::to_string(rnd.between(100, 999));
    constexpr std::string_view kWeights = "279146358279";
    int sum = 0;
    // Multiplies each of the twelve digits by the weight digit at the same position and adds the
    // products.
    for (std::size_t i = 0; i < kWeights.size(); ++i) sum += (code[i] - '0') * (kWeights[i] - '0');
    // A remainder of 10 becomes 1. For example, a sum of 98 leaves 10 and gives 1, while 95 leaves
    // 7 and gives 7. The result is always one digit.
    const int control = sum % 11 == 10 ? 1 : sum % 11;
    return code + static_cast<char>('0' + control);
}

// An eight-digit fiscal code of a legal person with its control digit.
std::string FiscalCode(Random& rnd) {
    // Seven digits, the first never zero.
    std::string body = std::to_string(rnd.between(1, 9)) + Digits(rnd, 6);
    // Zero-padding to nine digits lines the body up with the nine weight digits.
    const std::string padded = "00" + body;
    constexpr std::string_view kWeights = "753217532";
    int sum = 0;
    for (std::size_t i = 0; i < kWeights.size(); ++i)
        sum += (padded[i] - '0') * (kWeights[i] - '0');
    // For a sum of 45, 450 % 11 is 10 and % 10 gives 0. The body plus this digit makes eight
    // digits.
    return body + static_cast<char>('0' + (sum * 10 % 11) % 10);
}

// Households in consecutive blocks per locality, ROL counting from 1 in each.
std::vector<Household> MakeHouseholds(const CommuneSize& size,
                                      const std::vector<Locality>& localities) {
    // The same draw order is used for every household: legal flag, surname, given name (only for
    // natural persons), code, street and house number.
    Random rnd(kSeedHouseholds);
    std::vector<Household> out;
    out.reserve(static_cast<std::size_t>(size.households));
    std::vector<int> nextRol(localities.size(), 1);
    // With no households the loop does not run, so nothing is divided by zero.
    for (int h = 0; h < size.households; ++h) {
        // Splits the households into consecutive blocks, one per locality. The 64-bit product
        // avoids overflow. For 20 households and 3 localities, h = 0..6 gives locality 0, h =
        // 7..13 gives 1 and h = 14..19 gives 2. A locality is left empty only when there are fewer
        // households than localities.
        const auto where = static_cast<std::size_t>(static_cast<std::int64_t>(h) * size.localities /
                                                    size.households);
        Household hh;
        hh.idgos = h + 1;
        hh.locality = &localities[where];
        // Each locality counts its own roll numbers from "1". Because blocks are consecutive, the
        // numbers also follow IDGOS order within a locality.
        hh.rol = std::to_string(nextRol[where]++);
        hh.legal = rnd.chance(3);
        const std::string surname(rnd.pick(kSurnames));
        hh.name = hh.legal ? "SC " + surname + " AGRO SRL"
                           : surname + " " + std::string(rnd.pick(kGivenNames));
        hh.code = hh.legal ? FiscalCode(rnd) : PersonalCode(rnd);
        hh.address =
            std::string(rnd.pick(kStreets)) + " nr. " + std::to_string(rnd.between(1, 250));
        out.push_back(std::move(hh));
    }
    return out;
}

void FillLocalities(st::Store& store, const std::vector<Locality>& localities) {
    StagedTable t(store, "DefZone", {"ID", "LOCALIT", "ZONA", "RANG"});
    for (const auto& l : localities) t.add({l.id, l.name, l.zone, l.rank});
    t.commit();
}

void FillHouseholds(st::Store& store, const std::vector<Household>& households) {
    StagedTable t(store, "Gospodar",
                  {"IDGOS", "SATUL", "ROL", "NUMEP", "CNP", "ADRESA", "TIP", "OBS", "NOTAX",
                   "SCCLAD", "SCCC", "SCTI", "SCAUTO", "SCTE"});
    // NOTAX and the four SC flags get "NU". OBS is an empty string and SCTE is 0.
    const std::string no = "NU";
    for (const auto& h : households)
        t.add({h.idgos, h.locality->name, h.rol, h.name, h.code, h.address,
               std::string(h.legal ? "JURIDICA" : "FIZICA"), std::string(), no, no, no, no, no,
               std::int64_t{0}});
    t.commit();
}

// --- declaration pages ------------------------------------------------------

// A plausible value for one page field, chosen by the field's shape: areas in
// hectares (4 decimals), built surfaces in square metres (2 decimals),
// building values (8 digits), small counts (6 digits), the zone letter, the
// rank and the yes/no flags.
Value PageValue(const st::FieldDef& f, Random& rnd, const Locality& locality) {
    // The value is chosen by the field's type, width and decimals alone, not by its name. A new
    // page field therefore gets whichever case its shape matches.
    if (f.type == st::FieldType::Char) {
        if (f.width == 1) return locality.zone;
        if (f.width == 3) return locality.rank;
        return std::string("NU");
    }
    // A 20% chance of 0.0001 to 2.0000 hectares, otherwise zero. chance() is drawn first, so a
    // zero uses one draw and a filled value uses two.
    if (f.decimals == 4) return rnd.chance(20) ? rnd.between(1, 20000) / 10000.0 : 0.0;
    // A 25% chance of 10.00 to 200.00 square metres.
    if (f.decimals == 2) return rnd.chance(25) ? rnd.between(1000, 20000) / 100.0 : 0.0;
    if (f.width == 8) return std::int64_t{rnd.chance(25) ? rnd.between(5000, 90000) : 0};
    return std::int64_t{rnd.chance(10) ? rnd.between(1, 20) : 0};
}

void FillPage(st::Store& store, std::string_view table, const std::vector<Household>& households,
              Random& rnd) {
    // No column list is given, so the row fills every field in catalogue order. The first field
    // gets IDGOS and the rest come from PageValue.
    StagedTable t(store, table, {});
    const auto& fields = st::CatalogueTable(table).fields;
    // The row is reused across households and cleared on each pass, so it keeps its capacity.
    Params row;
    for (const auto& h : households) {
        row.clear();
        row.push_back(h.idgos);
        for (std::size_t i = 1; i < fields.size(); ++i)
            row.push_back(PageValue(fields[i], rnd, *h.locality));
        t.add(row);
    }
    t.commit();
}

void FillPages(st::Store& store, const std::vector<Household>& households) {
    // One engine serves all seven pages in the listed order. Changing a page's fields or the order
    // of the list changes the values of every later page. Pag3 is not filled and stays empty.
    Random rnd(kSeedPages);
    for (std::string_view page : {"Pag1", "Pag2", "Pag4", "Pag5", "Pag6", "Pag7", "Pag8"})
        FillPage(store, page, households, rnd);
}

// --- obligations and balances -----------------------------------------------

struct GroupRule {
    std::string_view item;  // DENUM prefix; a running number follows
    std::string_view unit;
    // The weights add up to 100, so each weight is a percentage of a household's lines. For
    // example, 45% of lines fall in the extravilan group.
    int weight;  // share of a household's lines
    int minLei;
    int maxLei;
};

// Parallel to SyntheticTaxGroups().
constexpr std::array<GroupRule, 11> kGroupRules = {{
    {"Cladire", "mp", 10, 5, 300},
    {"Teren intravilan", "ha", 15, 1, 60},
    {"Teren extravilan, parcela", "ha", 45, 1, 40},
    {"Autovehicul", "cmc", 5, 20, 500},
    {"Animale pe pasune", "cap", 6, 5, 80},
    {"Concesiune", "mp", 3, 10, 200},
    {"Iluminat public", "luna", 4, 2, 10},
    {"Apa potabila", "mc", 4, 5, 50},
    {"Taxa PSI", "an", 3, 5, 20},
    {"Paza comunala", "an", 3, 5, 30},
    {"Vehicul lent", "buc", 2, 20, 100},
}};

// Weighted choice: a ticket below the weight total is walked through the cumulative weights.
// Ticket 30 is reduced by 10 and then by 15, leaving 5, which is below 45, so group 2 is chosen.
std::size_t PickGroup(Random& rnd) {
    // Computed once, on the first call.
    static const int total = [] {
        int sum = 0;
        for (const auto& r : kGroupRules) sum += r.weight;
        return sum;
    }();
    int ticket = rnd.below(total);
    for (std::size_t g = 0; g < kGroupRules.size(); ++g) {
        if (ticket < kGroupRules[g].weight) return g;
        ticket -= kGroupRules[g].weight;
    }
    return kGroupRules.size() - 1;
}

// Sums of one household's lines of one property-tax group.
struct GroupTotals {
    // Names in comments are the Datorii fields summed. FillBalances writes them as SUMA, REST,
    // DATOR and DATORI.
    std::int64_t assessed = 0;  // SUMA2
    std::int64_t unpaid = 0;    // SUMA
    std::int64_t arrears = 0;   // REST
    std::int64_t brought = 0;   // RESTINI
};
using HouseholdTotals = std::array<GroupTotals, kPropertyGroups>;

struct Line {
    std::int64_t assessed;
    std::int64_t unpaid;
    std::int64_t arrears;
    std::int64_t brought;
    double quantity;
};

// Amounts of one line: most are unpaid, some paid in part or whole; a few
// carry arrears from earlier years, partly paid.
Line MakeLine(Random& rnd, const GroupRule& rule) {
    // The order of draws is fixed: amount, payment state, brought-in amount, partial-payment flag
    // (only if something was brought in) and quantity.
    Line l{};
    l.assessed = rnd.between(rule.minLei, rule.maxLei);
    const int paid = rnd.below(100);
    // Draws 0..24 (25%) mean fully paid, so unpaid is 0. Draws 25..34 (10%) mean half paid, where
    // an assessed 7 leaves 3 unpaid. The other 65% stay wholly unpaid. Unpaid never exceeds
    // assessed.
    l.unpaid = paid < 25 ? 0 : paid < 35 ? l.assessed / 2 : l.assessed;
    l.brought = rnd.chance(15) ? rnd.between(1, 150) : 0;
    // Half of the lines with brought-in arrears keep a third of them, for example 150 becomes 50
    // and 2 becomes 0. Arrears never exceed the brought-in amount.
    l.arrears = l.brought > 0 && rnd.chance(50) ? l.brought / 3 : l.brought;
    // A quantity from 0.0001 to 9.9999 in steps of 0.0001.
    l.quantity = rnd.between(1, 99999) / 10000.0;
    return l;
}

std::vector<HouseholdTotals> FillObligations(st::Store& store,
                                             const std::vector<Household>& households,
                                             int linesPerHousehold) {
    StagedTable t(
        store, "Datorii",
        {"IDDAT", "IDGOS", "DINDATA", "SATUL", "ROL", "GRUPA", "DENUM", "DOCJUS", "NR", "SUMA",
         "REST", "REDUC", "UM", "CANT", "REDUCP", "SCUTIT", "TIP", "SUMA2", "RESTINI"});
    const auto& groups = SyntheticTaxGroups();
    const std::string date(kObligationDate);
    const std::string document = "Declaratie fiscala";
    const std::string assessed = "A";
    Random rnd(kSeedObligations);
    std::vector<HouseholdTotals> totals(households.size());
    // Runs across all households without resetting, so IDDAT goes from 1 to households *
    // linesPerHousehold in insert order.
    std::int64_t iddat = 0;
    Params row;
    for (std::size_t h = 0; h < households.size(); ++h) {
        const Household& hh = households[h];
        // Per-household counters for each group. They number DENUM as "Cladire 1", "Cladire 2",
        // and so on, so DENUM never repeats within one (IDGOS, GRUPA).
        std::array<int, kGroupRules.size()> itemNumber{};
        for (int i = 0; i < linesPerHousehold; ++i) {
            const std::size_t g = PickGroup(rnd);
            const GroupRule& rule = kGroupRules[g];
            const Line l = MakeLine(rnd, rule);
            const std::string denum =
                std::string(rule.item) + " " + std::to_string(++itemNumber[g]);
            // One value per column in the constructor's list. NR repeats IDGOS, and the reduction
            // and exemption fields are 0.
            row = {++iddat,
                   hh.idgos,
                   date,
                   hh.locality->name,
                   hh.rol,
                   groups[g],
                   denum,
                   document,
                   hh.idgos,
                   l.unpaid,
                   l.arrears,
                   std::int64_t{0},
                   std::string(rule.unit),
                   l.quantity,
                   std::int64_t{0},
                   std::int64_t{0},
                   assessed,
                   l.assessed,
                   l.brought};
            t.add(row);
            // Only property-tax lines are summed for the balance rows. Other groups appear only in
            // Datorii.
            if (g < kPropertyGroups) {
                GroupTotals& sum = totals[h][g];
                sum.assessed += l.assessed;
                sum.unpaid += l.unpaid;
                sum.arrears += l.arrears;
                sum.brought += l.brought;
            }
        }
    }
    t.commit();
    // Indexed like HOUSEHOLDS. FillBalances reads it with the same index.
    return totals;
}

void FillBalances(st::Store& store, const std::vector<Household>& households,
                  const std::vector<HouseholdTotals>& totals) {
    StagedTable t(store, "SoldCalc",
                  {"IDRES", "IDGOS", "SATUL", "ROL", "GRUPA", "SUMA", "REST", "REDUC", "SCUTIRE",
                   "DATOR", "DEPOZ", "MAJOR", "DATORI", "DEPOZI", "MAJORI", "TIP"});
    const auto& groups = SyntheticTaxGroups();
    const std::int64_t zero = 0;
    const std::string assessed = "A";
    std::int64_t idres = 0;
    for (std::size_t h = 0; h < households.size(); ++h) {
        const Household& hh = households[h];
        // All four groups get a row even when the household drew no lines for them, so each
        // household has exactly four balance rows and empty groups sum to zero.
        for (std::size_t g = 0; g < kPropertyGroups; ++g) {
            const GroupTotals& sum = totals[h][g];
            // Sixteen values in column order: SUMA is the assessed total, REST the unpaid total,
            // DATOR the arrears and DATORI the brought-in amount. The other amount fields are
            // zero.
            t.add({++idres, hh.idgos, hh.locality->name, hh.rol, groups[g], sum.assessed,
                   sum.unpaid, zero, zero, sum.arrears, zero, zero, sum.brought, zero, zero,
                   assessed});
        }
    }
    t.commit();
}

// --- receipts ----------------------------------------------------------------

std::string ReceiptDate(Random& rnd) {
    // Months 1 to 6 and days 1 to 28 in 2011, so every generated date is a valid calendar date.
    return "2011-" + TwoDigits(rnd.between(1, 6)) + "-" + TwoDigits(rnd.between(1, 28));
}

// One receipt per household (IDCHIT, IDANUL and NR are the IDGOS) paying one
// to three of its property-tax groups.
void FillReceipts(st::Store& store, const std::vector<Household>& households) {
    // No column list is given, so the 26 values below must follow the catalogue's field order for
    // Chitante.
    StagedTable t(store, "Chitante", {});
    const auto& groups = SyntheticTaxGroups();
    const std::int64_t zero = 0;
    Random rnd(kSeedReceipts);
    Params row;
    for (const Household& hh : households) {
        const std::string date = ReceiptDate(rnd);
        const int lines = rnd.between(1, 3);
        // Groups are taken consecutively from a random start, wrapping around. With first = 3 and
        // two lines, the groups are 3 and then 0. At most three of the four groups are used, so no
        // group repeats within a receipt.
        const auto first = static_cast<std::size_t>(rnd.below(static_cast<int>(kPropertyGroups)));
        for (int i = 0; i < lines; ++i) {
            const std::size_t g = (first + static_cast<std::size_t>(i)) % kPropertyGroups;
            // A 20% chance of arrears from 1 to 100 lei. The increase is a tenth of the arrears,
            // rounded down, so 45 gives 4.
            const std::int64_t arrears = rnd.chance(20) ? rnd.between(1, 100) : 0;
            const std::int64_t increases = arrears > 0 ? arrears / 10 : 0;
            // Always at least 5, so every line's total is positive.
            const std::int64_t current = rnd.between(5, 300);
            row = {hh.idgos,
                   hh.idgos,
                   hh.idgos,
                   std::string("VLM"),
                   hh.idgos,
                   date,
                   hh.locality->name,
                   hh.rol,
                   groups[g],
                   std::string(kGroupRules[g].item),
                   std::string(),
                   hh.name,
                   hh.code,
                   hh.address,
                   std::string(hh.legal ? "J" : "F"),
                   hh.name,
                   std::string("CASIER"),
                   std::string("CI VM 123456"),
                   arrears,
                   increases,
                   zero,
                   current,
                   zero,
                   zero,
                   arrears + increases + current,
                   std::string("C")};
            t.add(row);
        }
    }
    t.commit();
}

}  // namespace

// Function-local static, built once. Its order must match kGroupRules index for index, because
// entries are looked up by the same group number.
const std::vector<std::string>& SyntheticTaxGroups() {
    static const std::vector<std::string> groups = {
        "Impozit pe cladiri",
        "Impozit pe teren intravilan",
        "Impozit pe teren extravilan",
        "Impozit pe mijloace de transport",
        "Taxa pe pasune",
        "Concesionari",
        "Iluminat",
        "Apa potabila",
        "PSI",
        "Paza",
        "Vehicule lente",
    };
    return groups;
}

void GenerateCommune(const std::filesystem::path& dataDir, const CommuneSize& size) {
    // At least one locality is needed, because every household is assigned to an entry of the
    // locality vector.
    if (size.households < 0 || size.linesPerHousehold < 0 || size.localities < 1)
        throw std::invalid_argument("GenerateCommune: invalid commune size");
    std::filesystem::create_directories(dataDir);
    st::Store store(dataDir);
    // Every catalogue table is created before any fill, so tables that no fill writes still exist,
    // empty.
    for (const auto& def : st::Catalogue()) store.createTable(def);

    const std::vector<Locality> localities = MakeLocalities(size.localities);
    // Households point into LOCALITIES, which stays alive until the end of this function.
    const std::vector<Household> households = MakeHouseholds(size, localities);
    FillLocalities(store, localities);
    FillHouseholds(store, households);
    FillPages(store, households);
    // Must run before FillBalances, which takes these totals.
    const auto totals = FillObligations(store, households, size.linesPerHousehold);
    FillBalances(store, households, totals);
    FillReceipts(store, households);
}

}  // namespace velmora::testing_support
