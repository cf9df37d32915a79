// Definitions of the persistent tables. Repetitive field runs (zone columns,
// numbered lines) are generated so their order follows one rule.
#include "store/catalogue.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace velmora::store {

namespace {

using Fields = std::vector<FieldDef>;

// The zone letters in the order AppendZoneAreas walks them, so every zone run in Pag1 and Pag4
// goes A, B, C, D, E; changing this string renames or reorders all of those columns at once.
constexpr std::string_view kLandZones = "ABCDE";

// Numeric width 10 with no decimals, used for every ID... column of the catalogue (IDGOS, IDDAT,
// IDANUL and the rest).
FieldDef Id(std::string name) {
    return FieldDef::Decimal(std::move(name), 10, 0);
}
// Numeric width 6 with no decimals; the sign takes one of the six places, so the written range is
// -99999 to 999999.
FieldDef Amount(std::string name) {
    return FieldDef::Decimal(std::move(name), 6, 0);
}
// Numeric width 8 with 4 decimals, so the full form holds three whole digits: 8 = 3 digits + point
// + 4 decimals, as in 123.4567.
FieldDef Area(std::string name) {
    return FieldDef::Decimal(std::move(name), 8, 4);
}
// A two-character text field, not a dBase logical one, so the flag is stored and compared as text.
FieldDef YesNo(std::string name) {
    return FieldDef::Char(std::move(name), 2);
}

// Adds MORE at the end of TO, keeping the order of the braced list.
void Append(Fields& to, std::initializer_list<FieldDef> more) {
    to.insert(to.end(), more.begin(), more.end());
}

// PREFIX + i + SUFFIX for i = FIRST..LAST, each made by MAKE.
template <typename Make>
void AppendNumbered(Fields& to, const std::string& prefix, int first, int last,
                    const std::string& suffix, Make make) {
    // The range is inclusive and empty when FIRST > LAST; for example prefix "G", 1..15 and suffix
    // "A" give G1A, G2A, ... G15A.
    for (int i = first; i <= last; ++i) to.push_back(make(prefix + std::to_string(i) + suffix));
}

// Overload without a suffix, so callers can pass a helper such as Amount directly as MAKE.
template <typename Make>
void AppendNumbered(Fields& to, const std::string& prefix, int first, int last, Make make) {
    AppendNumbered(to, prefix, first, last, "", make);
}

// PREFIX + zone letter for the zones A..E, as areas.
void AppendZoneAreas(Fields& to, const std::string& prefix) {
    // For example prefix "L3" gives L3A, L3B, L3C, L3D and L3E, all as Area fields.
    for (char zone : kLandZones) to.push_back(Area(prefix + zone));
}

// A flat list with no generated runs: the ID, six text fields, the OBS remark, five YesNo flags
// and one Amount.
TableDef Gospodar() {
    return {"Gospodar.dbf",
            {Id("IDGOS"), FieldDef::Char("SATUL", 32), FieldDef::Char("ROL", 9),
             FieldDef::Char("NUMEP", 40), FieldDef::Char("CNP", 13), FieldDef::Char("ADRESA", 40),
             FieldDef::Char("TIP", 8), FieldDef::Char("OBS", 100), YesNo("NOTAX"), YesNo("SCCLAD"),
             YesNo("SCCC"), YesNo("SCTI"), YesNo("SCAUTO"), Amount("SCTE")}};
}

// Land by use line 1..11 and zone: L1A..L1E, L2A, ... L11E.
TableDef Pag1() {
    // IDGOS first, then 11 lines of 5 zones: 1 + 55 = 56 fields, with all zones of a line before
    // the next line.
    Fields f{Id("IDGOS")};
    for (int line = 1; line <= 11; ++line) AppendZoneAreas(f, "L" + std::to_string(line));
    return {"Pag1.dbf", std::move(f)};
}

// One building line: surface, areas, zone, rank, value, and its flags.
void AppendBuilding(Fields& f, int k) {
    // For k = 2 the run is C2S, C2A, C2C, C2Z, C2R, V2, AM2, INV2, NR2: nine fields per building,
    // with every building's run kept together.
    const std::string n = std::to_string(k);
    Append(f,
           {FieldDef::Decimal("C" + n + "S", 8, 2), Amount("C" + n + "A"), Amount("C" + n + "C"),
            FieldDef::Char("C" + n + "Z", 1), FieldDef::Char("C" + n + "R", 3),
            FieldDef::Decimal("V" + n, 8, 0), YesNo("AM" + n), YesNo("INV" + n), Amount("NR" + n)});
}

// One annex line (SUFFIX "" or "2").
void AppendAnnex(Fields& f, const std::string& suffix) {
    // SUFFIX "" gives CAS, CAA, CAC, CAZ, CAR; "2" gives CAS2 ... CAR2.
    Append(f,
           {FieldDef::Decimal("CAS" + suffix, 8, 2), Amount("CAA" + suffix), Amount("CAC" + suffix),
            FieldDef::Char("CAZ" + suffix, 1), FieldDef::Char("CAR" + suffix, 3)});
}

// For k = 1 the run is VA1, AMA1, INVA1.
void AppendAnnexValue(Fields& f, int k) {
    const std::string n = std::to_string(k);
    Append(f, {FieldDef::Decimal("VA" + n, 8, 0), YesNo("AMA" + n), YesNo("INVA" + n)});
}

// After IDGOS come four building runs (36 fields), then the two annex runs (10), then the two
// annex value runs (6): 53 fields, in this call order.
TableDef Pag2() {
    Fields f{Id("IDGOS")};
    for (int k = 1; k <= 4; ++k) AppendBuilding(f, k);
    AppendAnnex(f, "");
    AppendAnnex(f, "2");
    AppendAnnexValue(f, 1);
    AppendAnnexValue(f, 2);
    return {"Pag2.dbf", std::move(f)};
}

// Yard land CCA..CCE, then other land AL1A..AL8E.
TableDef Pag4() {
    // 1 + 5 + 8 × 5 = 46 fields, the yard zones before any AL line.
    Fields f{Id("IDGOS")};
    AppendZoneAreas(f, "CC");
    for (int line = 1; line <= 8; ++line) AppendZoneAreas(f, "AL" + std::to_string(line));
    return {"Pag4.dbf", std::move(f)};
}

// The G and GC runs are not interleaved: G1A..G15A all come before G1B..G15B, and likewise for GC.
// In all, 1 + 16 + 5 + 4 + 4 + 4 + 15 + 15 + 24 + 24 + 13 = 125 fields.
TableDef Pag5() {
    Fields f{Id("IDGOS")};
    AppendNumbered(f, "AUTO", 1, 16, Amount);
    Append(f, {Amount("ALTE"), Amount("ATB1"), Amount("ATB2"), Amount("ATBNR1"), Amount("ATBNR2")});
    AppendNumbered(f, "TRAC", 1, 4, Amount);
    AppendNumbered(f, "TBUC", 1, 4, Amount);
    AppendNumbered(f, "REM", 1, 4, Amount);
    AppendNumbered(f, "G", 1, 15, "A", Amount);
    AppendNumbered(f, "G", 1, 15, "B", Amount);
    AppendNumbered(f, "GC", 1, 24, "A", Amount);
    AppendNumbered(f, "GC", 1, 24, "B", Amount);
    AppendNumbered(f, "APA", 1, 13, Amount);
    return {"Pag5.dbf", std::move(f)};
}

// IDGOS followed by LIN1..LINlines; BuildCatalogue uses it for Pag6 (4 lines) and Pag7 (6 lines),
// and Pag8 extends it.
TableDef LinesPage(std::string file, int lines) {
    Fields f{Id("IDGOS")};
    AppendNumbered(f, "LIN", 1, lines, Amount);
    return {std::move(file), std::move(f)};
}

TableDef Pag8() {
    // Starts from the eleven-line page and appends PEN1..PEN4, then SOLD1..SOLD4: 1 + 11 + 4 + 4 =
    // 20 fields.
    TableDef t = LinesPage("Pag8.dbf", 11);
    AppendNumbered(t.fields, "PEN", 1, 4, Amount);
    AppendNumbered(t.fields, "SOLD", 1, 4, Amount);
    return t;
}

TableDef AutoDet() {
    return {"AutoDet.dbf",
            {Id("IDGOS"), Id("IDDETA"), FieldDef::Char("TIPAUTO", 18), FieldDef::Char("MARCA", 18),
             Amount("CAPACIT"), FieldDef::Char("SERIE", 24), FieldDef::Char("SERIEM", 24),
             FieldDef::Char("OBS", 100)}};
}

TableDef Datorii() {
    return {"Datorii.dbf",
            {Id("IDDAT"), Id("IDGOS"), FieldDef::Date("DINDATA"), FieldDef::Char("SATUL", 32),
             FieldDef::Char("ROL", 9), FieldDef::Char("GRUPA", 60), FieldDef::Char("DENUM", 50),
             FieldDef::Char("DOCJUS", 50), FieldDef::Decimal("NR", 10, 0), Amount("SUMA"),
             Amount("REST"), Amount("REDUC"), FieldDef::Char("UM", 8),
             FieldDef::Decimal("CANT", 9, 4), Amount("REDUCP"), Amount("SCUTIT"),
             FieldDef::Char("TIP", 1), Amount("SUMA2"), Amount("RESTINI")}};
}

// The amounts of a balance row, shared by SoldCalc and its undo snapshot.
void AppendBalanceAmounts(Fields& f) {
    // Ten amounts; SoldCalc and UndelSold both take them from here, so adding or reordering a name
    // changes both tables the same way.
    for (const char* name : {"SUMA", "REST", "REDUC", "SCUTIRE", "DATOR", "DEPOZ", "MAJOR",
                             "DATORI", "DEPOZI", "MAJORI"})
        f.push_back(Amount(name));
}

// Five leading fields, the ten balance amounts, then TIP: 16 fields.
TableDef SoldCalc() {
    Fields f{Id("IDRES"), Id("IDGOS"), FieldDef::Char("SATUL", 32), FieldDef::Char("ROL", 9),
             FieldDef::Char("GRUPA", 60)};
    AppendBalanceAmounts(f);
    f.push_back(FieldDef::Char("TIP", 1));
    return {"SoldCalc.dbf", std::move(f)};
}

// Eight pairs CAMPi (a field name) and VALi (its value).
TableDef Debit() {
    Fields f{Id("IDDEB"),
             Id("IDGOS"),
             FieldDef::Char("GRUPA", 60),
             FieldDef::Char("DOCJUS", 50),
             FieldDef::Decimal("NR", 10, 0),
             FieldDef::Char("CATEG", 9),
             FieldDef::Char("DENUM", 50),
             FieldDef::Date("DINDATA"),
             FieldDef::Date("PENDATA"),
             FieldDef::Char("FISIER", 8)};
    // The pairs are interleaved, CAMP1, VAL1, CAMP2, VAL2 ... CAMP8, VAL8, and sit between FISIER
    // and the two closing amounts.
    for (int i = 1; i <= 8; ++i) {
        f.push_back(FieldDef::Char("CAMP" + std::to_string(i), 6));
        f.push_back(FieldDef::Char("VAL" + std::to_string(i), 10));
    }
    Append(f, {Amount("SUMAINI"), Amount("SUMAC")});
    return {"Debit.dbf", std::move(f)};
}

// 26 fields; ChitAnul is built by copying this list, so any change here also changes ChitAnul.
TableDef Chitante() {
    return {"Chitante.dbf",
            {Id("IDCHIT"),
             Id("IDGOS"),
             Id("IDANUL"),
             FieldDef::Char("SERIA", 10),
             FieldDef::Decimal("NR", 10, 0),
             FieldDef::Date("DATAI"),
             FieldDef::Char("SATUL", 32),
             FieldDef::Char("ROL", 9),
             FieldDef::Char("GRUPA", 60),
             FieldDef::Char("DENUM", 50),
             FieldDef::Char("CODCLAS", 24),
             FieldDef::Char("NUMEP", 40),
             FieldDef::Char("CNP", 13),
             FieldDef::Char("ADRESA", 40),
             FieldDef::Char("TIPF", 1),
             FieldDef::Char("PLATNUME", 40),
             FieldDef::Char("INCANUME", 32),
             FieldDef::Char("LEGITIMA", 32),
             Amount("RESTANTA"),
             Amount("MAJOREST"),
             Amount("DEPOZIT"),
             Amount("CURENT"),
             Amount("MAJOR"),
             Amount("REDUCERE"),
             Amount("TOTAL"),
             FieldDef::Char("TIP", 1)}};
}

// Lines of cancelled receipts: the receipt lines without their snapshot.
TableDef ChitAnul() {
    // Copying Chitante keeps both tables in step; only the file name changes and IDANUL is
    // dropped, leaving 25 fields in the same order.
    TableDef t = Chitante();
    t.file = "ChitAnul.dbf";
    // The name match is exact and case-sensitive, which holds because Chitante spells it "IDANUL".
    std::erase_if(t.fields, [](const FieldDef& f) { return f.name == "IDANUL"; });
    return t;
}

// The five amounts repeat names of Datorii, keyed by IDANUL and IDDAT.
TableDef UndelDat() {
    return {"UndelDat.dbf",
            {Id("IDANUL"), Id("IDDAT"), Amount("SUMA"), Amount("REST"), Amount("REDUC"),
             Amount("SUMA2"), Amount("RESTINI")}};
}

// IDANUL and IDRES, then the same ten amounts as SoldCalc, from the same helper.
TableDef UndelSold() {
    Fields f{Id("IDANUL"), Id("IDRES")};
    AppendBalanceAmounts(f);
    return {"UndelSold.dbf", std::move(f)};
}

// Keeps the two amounts of Debit under IDANUL and IDDEB.
TableDef UndelDebit() {
    return {"UndelDebit.dbf", {Id("IDANUL"), Id("IDDEB"), Amount("SUMAINI"), Amount("SUMAC")}};
}

TableDef RegCasa() {
    return {"RegCasa.dbf",
            {Id("IDRC"), FieldDef::Date("DATAI"), FieldDef::Char("DOCJUS", 50),
             FieldDef::Char("INCANUME", 32), Amount("PLATIT"), Amount("INCASAT")}};
}

TableDef Confirm() {
    return {
        "CONFIRM.dbf",
        {Id("IDCONF"), Id("IDGOS"), FieldDef::Decimal("NRCONF", 10, 0), FieldDef::Date("DATACONF"),
         FieldDef::Decimal("BORDNR", 10, 0), FieldDef::Date("BORDATA"), FieldDef::Char("ROL", 9),
         FieldDef::Char("CODCL", 24), FieldDef::Char("NUMEDEST", 40), FieldDef::Char("ADRDEST", 40),
         FieldDef::Char("LOCDEST", 32), FieldDef::Decimal("ADRNR", 10, 0),
         FieldDef::Date("ADRDATA"), Amount("SUMA"), FieldDef::Char("NATCL", 60),
         FieldDef::Char("NUMEP", 40), FieldDef::Char("ADRESA", 40), FieldDef::Char("SATUL", 32)}};
}

TableDef DefZone() {
    return {"DefZone.dbf",
            {Id("ID"), FieldDef::Char("LOCALIT", 32), FieldDef::Char("ZONA", 1),
             FieldDef::Char("RANG", 3)}};
}

TableDef CodCL() {
    return {"CodCL.dbf",
            {Id("IDCOD"), FieldDef::Char("GRUPA", 60), FieldDef::Char("CODCLF", 24),
             FieldDef::Char("CODCLJ", 24), FieldDef::Char("TIP", 1)}};
}

// The only table with no ID field: three text fields.
TableDef Ini() {
    return {
        "Ini.dbf",
        {FieldDef::Char("FORMA", 12), FieldDef::Char("NUME", 32), FieldDef::Char("VALOARE", 40)}};
}

// 22 tables; this order is the one Catalogue() returns and CatalogueTable searches. It is not the
// creation order, which CreationOrder lists separately, so a new table has to be added in both
// places.
std::vector<TableDef> BuildCatalogue() {
    return {Gospodar(),
            Pag1(),
            Pag2(),
            Pag4(),
            Pag5(),
            LinesPage("Pag6.dbf", 4),
            LinesPage("Pag7.dbf", 6),
            Pag8(),
            AutoDet(),
            Datorii(),
            SoldCalc(),
            Debit(),
            Chitante(),
            ChitAnul(),
            UndelDat(),
            UndelSold(),
            UndelDebit(),
            RegCasa(),
            Confirm(),
            DefZone(),
            CodCL(),
            Ini()};
}

// Equal only when both views have the same length; bytes go through unsigned char before
// std::toupper, so "gospodar.DBF" matches "Gospodar.dbf".
bool SameNameNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::toupper(x) == std::toupper(y); });
}

// Returns the first match as a pointer into FIELDS, valid only while that vector is unchanged;
// nullptr when no field has the name.
const FieldDef* FindField(const std::vector<FieldDef>& fields, std::string_view name) {
    const auto it = std::ranges::find_if(
        fields, [&](const FieldDef& f) { return SameNameNoCase(f.name, name); });
    return it == fields.end() ? nullptr : &*it;
}

// "C(32)", "N(6,0)", "D": the layout of a field as the clerk reads it.
std::string Layout(const FieldDef& f) {
    // The type's value is used as its dBase letter.
    const std::string letter(1, static_cast<char>(f.type));
    switch (f.type) {
        case FieldType::Char:
            return letter + "(" + std::to_string(f.width) + ")";
        case FieldType::Numeric:
        case FieldType::Float:
            return letter + "(" + std::to_string(f.width) + "," + std::to_string(f.decimals) + ")";
        default:
            return letter;
    }
}

// Date, logical and memo fields have a width fixed by their type.
bool SameLayout(const FieldDef& a, const FieldDef& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case FieldType::Char:
            return a.width == b.width;
        case FieldType::Numeric:
        case FieldType::Float:
            // Decimals are compared only for numeric and float fields; a character field's width
            // alone decides.
            return a.width == b.width && a.decimals == b.decimals;
        default:
            return true;
    }
}

// Upper-case names of the fields of FIELDS that OTHER also holds, in FIELDS'
// order.
std::vector<std::string> SharedNames(const Fields& fields, const Fields& other) {
    // For FIELDS [A, b, C] and OTHER [c, A] the result is ["A", "C"].
    std::vector<std::string> names;
    for (const FieldDef& f : fields) {
        if (FindField(other, f.name) == nullptr) continue;
        std::string upper = f.name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        names.push_back(std::move(upper));
    }
    return names;
}

// True when the fields both lists hold do not follow each other in the same
// order (a missing or extra field alone does not count).
bool OrderDiffers(const Fields& expected, const Fields& actual) {
    // Each side keeps only the names the other also has. Expected IDGOS, A, B against actual
    // IDGOS, B, A gives [IDGOS, A, B] vs [IDGOS, B, A]: reported. Expected IDGOS, A, B against
    // actual IDGOS, B gives [IDGOS, B] on both sides: not reported, the missing A is left to the
    // other checks.
    return SharedNames(expected, actual) != SharedNames(actual, expected);
}

}  // namespace

const std::vector<TableDef>& Catalogue() {
    // Built on the first call with thread-safe static initialisation and kept until exit, so the
    // references handed out by CatalogueTable stay valid.
    static const std::vector<TableDef> catalogue = BuildCatalogue();
    return catalogue;
}

// A linear search in catalogue order; the first table whose file name or SQL name matches wins.
const TableDef& CatalogueTable(std::string_view name) {
    for (const TableDef& t : Catalogue()) {
        if (SameNameNoCase(t.file, name) || SameNameNoCase(t.sqlName(), name)) return t;
    }
    throw std::out_of_range("Tabela " + std::string(name) + " nu exista in catalog");
}

// Three passes: the catalogue's fields in its order (each missing or differently laid out field
// adds one text, for example "campul ROL: C(10) in loc de C(9)"), then the found fields the
// catalogue lacks, then one order check. Only the fields of EXPECTED are used, not its file name.
std::vector<std::string> CheckTable(const TableDef& expected, const std::vector<FieldDef>& actual) {
    std::vector<std::string> differences;
    for (const FieldDef& want : expected.fields) {
        const FieldDef* have = FindField(actual, want.name);
        if (have == nullptr) {
            differences.push_back("lipseste campul " + want.name);
        } else if (!SameLayout(*have, want)) {
            differences.push_back("campul " + want.name + ": " + Layout(*have) + " in loc de " +
                                  Layout(want));
        }
    }
    for (const FieldDef& have : actual) {
        if (FindField(expected.fields, have.name) == nullptr)
            differences.push_back("campul " + have.name + " nu este in catalog");
    }
    // Compares only the fields both sides have, so one missing or extra field does not also count
    // as a change of order.
    if (OrderDiffers(expected.fields, actual))
        differences.push_back("campurile nu sunt in ordinea din catalog");
    return differences;
}

// A separate literal, not taken from Catalogue(): it has to name the same 22 files, spelled as in
// their TableDef.
std::vector<std::string> CreationOrder() {
    return {"Ini.dbf",      "CodCL.dbf",    "DefZone.dbf",   "Gospodar.dbf",   "Pag1.dbf",
            "Pag2.dbf",     "Pag4.dbf",     "Pag5.dbf",      "AutoDet.dbf",    "Pag6.dbf",
            "Pag7.dbf",     "Pag8.dbf",     "Datorii.dbf",   "SoldCalc.dbf",   "Debit.dbf",
            "Chitante.dbf", "UndelDat.dbf", "UndelSold.dbf", "UndelDebit.dbf", "ChitAnul.dbf",
            "RegCasa.dbf",  "CONFIRM.dbf"};
}

}  // namespace velmora::store
