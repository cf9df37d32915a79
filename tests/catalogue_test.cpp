// The table catalogue, the administrator constants and the seeded
// classification codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "admin/constants_catalogue.h"
#include "store/catalogue.h"

namespace velmora {
namespace {

using store::Catalogue;
using store::CatalogueTable;
using store::CheckTable;
using store::FieldDef;
using store::FieldType;
using store::TableDef;

// Collects a table's field names in catalogue order, so tests can compare whole sequences or index
// into them by position.
std::vector<std::string> Names(const TableDef& t) {
    std::vector<std::string> names;
    for (const FieldDef& f : t.fields) names.push_back(f.name);
    return names;
}

// Upper-cases byte by byte. The cast to unsigned char keeps std::toupper defined for bytes above
// 127, which a plain char would pass as negative values.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The expected names form a set, but the actual files go into a multiset and the set is converted
// to one before comparing. A table listed twice in the catalogue therefore fails the test instead
// of collapsing into one entry. All 22 files must match by exact spelling and case.
TEST(Catalogue, HoldsEveryTableOnceUnderItsFileName) {
    const std::set<std::string> expected{
        "Gospodar.dbf",  "Pag1.dbf",       "Pag2.dbf",     "Pag4.dbf",     "Pag5.dbf",
        "Pag6.dbf",      "Pag7.dbf",       "Pag8.dbf",     "AutoDet.dbf",  "Datorii.dbf",
        "SoldCalc.dbf",  "Debit.dbf",      "Chitante.dbf", "ChitAnul.dbf", "UndelDat.dbf",
        "UndelSold.dbf", "UndelDebit.dbf", "RegCasa.dbf",  "CONFIRM.dbf",  "DefZone.dbf",
        "CodCL.dbf",     "Ini.dbf"};
    std::multiset<std::string> files;
    for (const TableDef& t : Catalogue()) files.insert(t.file);
    EXPECT_EQ(files, std::multiset<std::string>(expected.begin(), expected.end()));
}

// CreationOrder must begin with the three seeded tables Ini, CodCL and DefZone, in that order.
// Comparing it as a multiset with the catalogue's files then checks that every table is created
// exactly once, whatever the order of the rest.
TEST(Catalogue, CreationOrderCreatesEveryTableOnceStartingWithSeededOnes) {
    const std::vector<std::string> order = store::CreationOrder();
    // ASSERT rather than EXPECT stops the test before order[0..2] is read out of range when fewer
    // than three names come back.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "Ini.dbf");
    EXPECT_EQ(order[1], "CodCL.dbf");
    EXPECT_EQ(order[2], "DefZone.dbf");
    std::multiset<std::string> created(order.begin(), order.end());
    std::multiset<std::string> files;
    for (const TableDef& t : Catalogue()) files.insert(t.file);
    EXPECT_EQ(created, files);
}

// Per-table field counts, keyed by the bare table name without ".dbf", which CatalogueTable also
// accepts. The streamed table name tells which entry failed.
TEST(Catalogue, FieldCounts) {
    const std::map<std::string, std::size_t> counts{
        {"Gospodar", 14},  {"Pag1", 56},      {"Pag2", 53},     {"Pag4", 46},     {"Pag5", 125},
        {"Pag6", 5},       {"Pag7", 7},       {"Pag8", 20},     {"AutoDet", 8},   {"Datorii", 19},
        {"SoldCalc", 16},  {"Debit", 28},     {"Chitante", 26}, {"ChitAnul", 25}, {"UndelDat", 7},
        {"UndelSold", 12}, {"UndelDebit", 4}, {"RegCasa", 6},   {"CONFIRM", 18},  {"DefZone", 4},
        {"CodCL", 5},      {"Ini", 3}};
    for (const auto& [table, count] : counts)
        EXPECT_EQ(CatalogueTable(table).fields.size(), count) << table;
}

// Every field name must be non-empty, at most 10 characters, already upper case and present only
// once in its table. The checks run over every table in the catalogue.
TEST(Catalogue, FieldNamesAreShortUpperCaseAndUniqueWithinTheirTable) {
    for (const TableDef& t : Catalogue()) {
        std::set<std::string> seen;
        for (const FieldDef& f : t.fields) {
            EXPECT_FALSE(f.name.empty()) << t.file;
            EXPECT_LE(f.name.size(), 10u) << t.file << " " << f.name;
            EXPECT_EQ(f.name, Upper(f.name)) << t.file;
            // set::insert returns false in .second when the name was already present, which is how
            // a repeat is found.
            EXPECT_TRUE(seen.insert(f.name).second) << t.file << " repeats " << f.name;
        }
    }
}

// Every field whose name starts with "ID" must be Numeric 10.0, wherever it appears, including the
// IDGOS links in child tables. rfind with position 0 matches only at the start of the name.
TEST(Catalogue, IdentifiersAreDecimalTenZero) {
    std::size_t identifiers = 0;
    for (const TableDef& t : Catalogue()) {
        for (const FieldDef& f : t.fields) {
            if (f.name.rfind("ID", 0) != 0) continue;
            ++identifiers;
            EXPECT_EQ(f.type, FieldType::Numeric) << t.file << " " << f.name;
            EXPECT_EQ(f.width, 10) << t.file << " " << f.name;
            EXPECT_EQ(f.decimals, 0) << t.file << " " << f.name;
        }
    }
    // The own identifier of every table that has one is there under its name.
    for (const auto& [table, field] :
         std::vector<std::pair<std::string, std::string>>{{"Gospodar", "IDGOS"},
                                                          {"AutoDet", "IDDETA"},
                                                          {"Datorii", "IDDAT"},
                                                          {"SoldCalc", "IDRES"},
                                                          {"Debit", "IDDEB"},
                                                          {"Chitante", "IDCHIT"},
                                                          {"Chitante", "IDANUL"},
                                                          {"RegCasa", "IDRC"},
                                                          {"CONFIRM", "IDCONF"},
                                                          {"DefZone", "ID"},
                                                          {"CodCL", "IDCOD"},
                                                          {"UndelSold", "IDANUL"}}) {
        // field() returns nullptr for an absent name, and ASSERT stops the test at the first
        // missing identifier.
        ASSERT_NE(CatalogueTable(table).field(field), nullptr) << table << " " << field;
    }
    // The lower bound guards against the prefix filter matching nothing, which would let the type
    // checks above pass vacuously.
    EXPECT_GT(identifiers, 30u);
}

// Pag1 is IDGOS followed by 11 lines of five zones A to E, so 1 + 11 × 5 = 56 fields. Zone A of
// line k sits at 1 + (k - 1) × 5, which puts L2A at 6 and L10A at 46; L11E is at 1 + 10 × 5 + 4 =
// 55.
TEST(Catalogue, Pag1RunsLinesThenZones) {
    const TableDef& t = CatalogueTable("Pag1");
    const std::vector<std::string> names = Names(t);
    ASSERT_EQ(names.size(), 56u);
    EXPECT_EQ(names[0], "IDGOS");
    EXPECT_EQ(names[1], "L1A");
    EXPECT_EQ(names[5], "L1E");
    EXPECT_EQ(names[6], "L2A");
    EXPECT_EQ(names[46], "L10A");
    EXPECT_EQ(names[55], "L11E");
    // Index 0 (IDGOS) is skipped because identifiers are N10.0; every other field must be exactly
    // N8.4.
    for (std::size_t i = 1; i < t.fields.size(); ++i)
        EXPECT_EQ(t.fields[i], FieldDef::Decimal(names[i], 8, 4));
}

// The expected order is IDGOS, then for each group k from 1 to 4 the nine fields CkS, CkA, CkC,
// CkZ, CkR, Vk, AMk, INVk and NRk, then the 16 fixed names. That gives 1 + 4 × 9 + 16 = 53 fields.
TEST(Catalogue, Pag2OrderAndTypes) {
    std::vector<std::string> expected{"IDGOS"};
    for (const char* k : {"1", "2", "3", "4"}) {
        for (const std::string& f :
             {std::string("C") + k + "S", std::string("C") + k + "A", std::string("C") + k + "C",
              std::string("C") + k + "Z", std::string("C") + k + "R", std::string("V") + k,
              std::string("AM") + k, std::string("INV") + k, std::string("NR") + k})
            expected.push_back(f);
    }
    for (const char* f : {"CAS", "CAA", "CAC", "CAZ", "CAR", "CAS2", "CAA2", "CAC2", "CAZ2", "CAR2",
                          "VA1", "AMA1", "INVA1", "VA2", "AMA2", "INVA2"})
        expected.push_back(f);
    // Looked up here by file name, while most tests use the bare table name.
    const TableDef& t = CatalogueTable("Pag2.dbf");
    EXPECT_EQ(Names(t), expected);

    // Spot checks of types and widths across groups. Dereferencing field() relies on the names
    // being present, which the full name comparison above has just checked.
    EXPECT_EQ(*t.field("C3S"), FieldDef::Decimal("C3S", 8, 2));
    EXPECT_EQ(*t.field("C3A"), FieldDef::Decimal("C3A", 6, 0));
    EXPECT_EQ(*t.field("C3Z"), FieldDef::Char("C3Z", 1));
    EXPECT_EQ(*t.field("C3R"), FieldDef::Char("C3R", 3));
    EXPECT_EQ(*t.field("V3"), FieldDef::Decimal("V3", 8, 0));
    EXPECT_EQ(*t.field("INV3"), FieldDef::Char("INV3", 2));
    EXPECT_EQ(*t.field("NR4"), FieldDef::Decimal("NR4", 6, 0));
    EXPECT_EQ(*t.field("CAS2"), FieldDef::Decimal("CAS2", 8, 2));
    EXPECT_EQ(*t.field("CAR2"), FieldDef::Char("CAR2", 3));
    EXPECT_EQ(*t.field("VA2"), FieldDef::Decimal("VA2", 8, 0));
    EXPECT_EQ(*t.field("AMA2"), FieldDef::Char("AMA2", 2));
}

// Looked up by the lower-case "pag5". The map pins the start or end of each run: AUTO1–AUTO16 at
// 1–16, ALTE at 17, G1A–G15A at 34–48, G1B–G15B at 49–63, GC1A–GC24A at 64–87, GC1B–GC24B at
// 88–111 and APA1–APA13 at 112–124, which makes 125 fields.
TEST(Catalogue, Pag5OrderAndTypes) {
    const TableDef& t = CatalogueTable("pag5");
    const std::vector<std::string> names = Names(t);
    ASSERT_EQ(names.size(), 125u);
    const std::map<std::size_t, std::string> at{
        {0, "IDGOS"},   {1, "AUTO1"},   {16, "AUTO16"}, {17, "ALTE"},  {18, "ATB1"}, {19, "ATB2"},
        {20, "ATBNR1"}, {21, "ATBNR2"}, {22, "TRAC1"},  {26, "TBUC1"}, {30, "REM1"}, {33, "REM4"},
        {34, "G1A"},    {48, "G15A"},   {49, "G1B"},    {63, "G15B"},  {64, "GC1A"}, {87, "GC24A"},
        {88, "GC1B"},   {111, "GC24B"}, {112, "APA1"},  {124, "APA13"}};
    for (const auto& [index, name] : at) EXPECT_EQ(names[index], name) << index;
    // Every field after IDGOS is N6.0.
    for (std::size_t i = 1; i < t.fields.size(); ++i)
        EXPECT_EQ(t.fields[i], FieldDef::Decimal(names[i], 6, 0));
}

// ChitAnul holds the 25 fields of Chitante except IDANUL, which in Chitante is the third field, at
// index 2. Each ChitAnul field must equal the Chitante field of the same name in type, width and
// decimals.
TEST(Catalogue, ChitAnulIsChitanteWithoutIdAnul) {
    const TableDef& anul = CatalogueTable("ChitAnul");
    const std::vector<std::string> expected{
        "IDCHIT",   "IDGOS",    "SERIA",    "NR",       "DATAI",    "SATUL",   "ROL",
        "GRUPA",    "DENUM",    "CODCLAS",  "NUMEP",    "CNP",      "ADRESA",  "TIPF",
        "PLATNUME", "INCANUME", "LEGITIMA", "RESTANTA", "MAJOREST", "DEPOZIT", "CURENT",
        "MAJOR",    "REDUCERE", "TOTAL",    "TIP"};
    EXPECT_EQ(Names(anul), expected);

    const TableDef& chitante = CatalogueTable("Chitante");
    EXPECT_EQ(chitante.fields[2].name, "IDANUL");
    // The dereference relies on every ChitAnul name also existing in Chitante.
    for (const FieldDef& f : anul.fields) EXPECT_EQ(f, *chitante.field(f.name));
}

// The five exemption flags are C2 and SCTE is N6.0. SCUTIT must be absent from Gospodar, even
// though Datorii has a field of that name.
TEST(Catalogue, GospodarHasTheExemptionFieldsAndNoScutit) {
    const TableDef& t = CatalogueTable("Gospodar");
    for (const char* flag : {"NOTAX", "SCCLAD", "SCCC", "SCTI", "SCAUTO"}) {
        ASSERT_NE(t.field(flag), nullptr) << flag;
        EXPECT_EQ(*t.field(flag), FieldDef::Char(flag, 2));
    }
    ASSERT_NE(t.field("SCTE"), nullptr);
    EXPECT_EQ(*t.field("SCTE"), FieldDef::Decimal("SCTE", 6, 0));
    EXPECT_EQ(t.field("SCUTIT"), nullptr);
    EXPECT_EQ(*t.field("SATUL"), FieldDef::Char("SATUL", 32));
    EXPECT_EQ(*t.field("ROL"), FieldDef::Char("ROL", 9));
}

// Pag4 is IDGOS, the five CC fields A to E, then AL1 to AL8 with five zones each: 1 + 5 + 8 × 5 =
// 46 fields. This puts AL2A at 6 + 5 = 11 and AL8E at 6 + 7 × 5 + 4 = 45.
TEST(Catalogue, Pag4YardLandThenOtherLandByZone) {
    const TableDef& t = CatalogueTable("Pag4");
    const std::vector<std::string> names = Names(t);
    ASSERT_EQ(names.size(), 46u);
    EXPECT_EQ(names[1], "CCA");
    EXPECT_EQ(names[5], "CCE");
    EXPECT_EQ(names[6], "AL1A");
    EXPECT_EQ(names[11], "AL2A");
    EXPECT_EQ(names[45], "AL8E");
    for (std::size_t i = 1; i < t.fields.size(); ++i)
        EXPECT_EQ(t.fields[i], FieldDef::Decimal(names[i], 8, 4));
}

// "NAME C32", "NAME N6.0", "NAME D" for each field, separated by blanks.
std::string Layout(const TableDef& t) {
    std::string out;
    for (const FieldDef& f : t.fields) {
        // A blank goes before every field but the first.
        if (!out.empty()) out += ' ';
        // The type letter comes from casting the FieldType value to char, and the expected strings
        // below rely on those values being C, N and D. Dates get no size suffix. For example,
        // Decimal("SCTE", 6, 0) renders as "SCTE N6.0".
        out += f.name + ' ' + static_cast<char>(f.type);
        if (f.type == FieldType::Char) out += std::to_string(f.width);
        if (f.type == FieldType::Numeric)
            out += std::to_string(f.width) + '.' + std::to_string(f.decimals);
    }
    return out;
}

// Whole layouts of the listed tables, one string each. Any change of name, order, type, width or
// decimals in these tables fails here with both strings shown.
TEST(Catalogue, ExactLayoutsOfTheListedTables) {
    const std::map<std::string, std::string> layouts{
        {"Gospodar",
         "IDGOS N10.0 SATUL C32 ROL C9 NUMEP C40 CNP C13 ADRESA C40 TIP C8 OBS C100 NOTAX C2 "
         "SCCLAD C2 SCCC C2 SCTI C2 SCAUTO C2 SCTE N6.0"},
        {"AutoDet",
         "IDGOS N10.0 IDDETA N10.0 TIPAUTO C18 MARCA C18 CAPACIT N6.0 SERIE C24 SERIEM C24 "
         "OBS C100"},
        {"Datorii",
         "IDDAT N10.0 IDGOS N10.0 DINDATA D SATUL C32 ROL C9 GRUPA C60 DENUM C50 DOCJUS C50 "
         "NR N10.0 SUMA N6.0 REST N6.0 REDUC N6.0 UM C8 CANT N9.4 REDUCP N6.0 SCUTIT N6.0 "
         "TIP C1 SUMA2 N6.0 RESTINI N6.0"},
        {"SoldCalc",
         "IDRES N10.0 IDGOS N10.0 SATUL C32 ROL C9 GRUPA C60 SUMA N6.0 REST N6.0 REDUC N6.0 "
         "SCUTIRE N6.0 DATOR N6.0 DEPOZ N6.0 MAJOR N6.0 DATORI N6.0 DEPOZI N6.0 MAJORI N6.0 "
         "TIP C1"},
        {"Chitante",
         "IDCHIT N10.0 IDGOS N10.0 IDANUL N10.0 SERIA C10 NR N10.0 DATAI D SATUL C32 ROL C9 "
         "GRUPA C60 DENUM C50 CODCLAS C24 NUMEP C40 CNP C13 ADRESA C40 TIPF C1 PLATNUME C40 "
         "INCANUME C32 LEGITIMA C32 RESTANTA N6.0 MAJOREST N6.0 DEPOZIT N6.0 CURENT N6.0 "
         "MAJOR N6.0 REDUCERE N6.0 TOTAL N6.0 TIP C1"},
        {"UndelDat",
         "IDANUL N10.0 IDDAT N10.0 SUMA N6.0 REST N6.0 REDUC N6.0 SUMA2 N6.0 RESTINI N6.0"},
        {"UndelSold",
         "IDANUL N10.0 IDRES N10.0 SUMA N6.0 REST N6.0 REDUC N6.0 SCUTIRE N6.0 DATOR N6.0 "
         "DEPOZ N6.0 MAJOR N6.0 DATORI N6.0 DEPOZI N6.0 MAJORI N6.0"},
        {"UndelDebit", "IDANUL N10.0 IDDEB N10.0 SUMAINI N6.0 SUMAC N6.0"},
        {"RegCasa", "IDRC N10.0 DATAI D DOCJUS C50 INCANUME C32 PLATIT N6.0 INCASAT N6.0"},
        {"CONFIRM",
         "IDCONF N10.0 IDGOS N10.0 NRCONF N10.0 DATACONF D BORDNR N10.0 BORDATA D ROL C9 "
         "CODCL C24 NUMEDEST C40 ADRDEST C40 LOCDEST C32 ADRNR N10.0 ADRDATA D SUMA N6.0 "
         "NATCL C60 NUMEP C40 ADRESA C40 SATUL C32"},
        {"Debit",
         "IDDEB N10.0 IDGOS N10.0 GRUPA C60 DOCJUS C50 NR N10.0 CATEG C9 DENUM C50 DINDATA D "
         "PENDATA D FISIER C8 CAMP1 C6 VAL1 C10 CAMP2 C6 VAL2 C10 CAMP3 C6 VAL3 C10 CAMP4 C6 "
         "VAL4 C10 CAMP5 C6 VAL5 C10 CAMP6 C6 VAL6 C10 CAMP7 C6 VAL7 C10 CAMP8 C6 VAL8 C10 "
         "SUMAINI N6.0 SUMAC N6.0"},
        {"Pag6", "IDGOS N10.0 LIN1 N6.0 LIN2 N6.0 LIN3 N6.0 LIN4 N6.0"},
        {"Pag8",
         "IDGOS N10.0 LIN1 N6.0 LIN2 N6.0 LIN3 N6.0 LIN4 N6.0 LIN5 N6.0 LIN6 N6.0 LIN7 N6.0 "
         "LIN8 N6.0 LIN9 N6.0 LIN10 N6.0 LIN11 N6.0 PEN1 N6.0 PEN2 N6.0 PEN3 N6.0 PEN4 N6.0 "
         "SOLD1 N6.0 SOLD2 N6.0 SOLD3 N6.0 SOLD4 N6.0"},
        {"DefZone", "ID N10.0 LOCALIT C32 ZONA C1 RANG C3"},
        {"CodCL", "IDCOD N10.0 GRUPA C60 CODCLF C24 CODCLJ C24 TIP C1"},
        {"Ini", "FORMA C12 NUME C32 VALOARE C40"},
    };
    for (const auto& [table, layout] : layouts) EXPECT_EQ(Layout(CatalogueTable(table)), layout);
}

// Table lookups accept the SQL name or the file name in any case, and sqlName keeps the
// catalogue's own spelling ("CONFIRM", "UndelDebit") whatever was asked. Field lookup also ignores
// case but needs the whole name, so the prefix "IDDA" finds nothing.
TEST(Catalogue, LooksTablesUpBySqlOrFileNameIgnoringCase) {
    EXPECT_EQ(CatalogueTable("gospodar").file, "Gospodar.dbf");
    EXPECT_EQ(CatalogueTable("GOSPODAR.DBF").file, "Gospodar.dbf");
    EXPECT_EQ(CatalogueTable("Confirm").sqlName(), "CONFIRM");
    EXPECT_EQ(CatalogueTable("undeldebit.dbf").sqlName(), "UndelDebit");
    EXPECT_NE(CatalogueTable("Datorii").field("iddat"), nullptr);
    EXPECT_EQ(CatalogueTable("Datorii").field("IDDA"), nullptr);
}

// An unknown name must throw std::out_of_range with the name in its message. "Pag3" is absent from
// the catalogue, and "Gospodar.db" misses the file extension. If nothing is thrown, ADD_FAILURE
// records it and the loop goes on to the next name.
TEST(Catalogue, UnknownTableThrowsNamingIt) {
    for (const char* name : {"Pag3", "Gospodar.db", "", "u.dbf"}) {
        try {
            CatalogueTable(name);
            ADD_FAILURE() << name;
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

TEST(CheckTable, MatchingTableHasNoDifferences) {
    // CheckTable returns the list of differences as messages, empty when the actual fields match
    // the catalogue.
    for (const TableDef& t : Catalogue()) EXPECT_TRUE(CheckTable(t, t.fields).empty()) << t.file;
    // Names read from another program's file may be in lower case.
    std::vector<FieldDef> lower = CatalogueTable("DefZone").fields;
    // Lower-cases each name in place. The unsigned char parameter keeps std::tolower defined for
    // any byte.
    for (FieldDef& f : lower)
        std::ranges::transform(f.name, f.name.begin(),
                               [](unsigned char c) { return std::tolower(c); });
    EXPECT_TRUE(CheckTable(CatalogueTable("DefZone"), lower).empty());
}

// Each case changes one thing in DefZone's four fields and gives the exact messages CheckTable
// must return. The formats are C(width), N(width,decimals) and D, with the actual field first and
// the catalogue's after "in loc de". Swapping two fields gives a single order message rather than
// one per field. A renamed field is reported as a missing catalogue field followed by an extra
// one.
TEST(CheckTable, ListsEachDifference) {
    const TableDef& zones = CatalogueTable("DefZone");  // ID, LOCALIT, ZONA, RANG
    struct Case {
        const char* what;
        std::vector<FieldDef> actual;
        std::vector<std::string> expected;
    };
    const FieldDef id = FieldDef::Decimal("ID", 10, 0);
    const FieldDef localit = FieldDef::Char("LOCALIT", 32);
    const FieldDef zona = FieldDef::Char("ZONA", 1);
    const FieldDef rang = FieldDef::Char("RANG", 3);
    const std::vector<Case> cases{
        {"narrower text",
         {id, FieldDef::Char("LOCALIT", 30), zona, rang},
         {"campul LOCALIT: C(30) in loc de C(32)"}},
        {"missing field", {id, localit, zona}, {"lipseste campul RANG"}},
        {"extra field",
         {id, localit, zona, rang, FieldDef::Char("OBS", 10)},
         {"campul OBS nu este in catalog"}},
        {"other decimals",
         {FieldDef::Decimal("ID", 10, 2), localit, zona, rang},
         {"campul ID: N(10,2) in loc de N(10,0)"}},
        {"other type",
         {FieldDef::Char("ID", 10), localit, zona, rang},
         {"campul ID: C(10) in loc de N(10,0)"}},
        {"date instead of text",
         {id, localit, zona, FieldDef::Date("RANG")},
         {"campul RANG: D in loc de C(3)"}},
        {"other order", {id, zona, localit, rang}, {"campurile nu sunt in ordinea din catalog"}},
        {"missing and extra",
         {id, localit, FieldDef::Char("ZONE", 1), rang},
         {"lipseste campul ZONA", "campul ZONE nu este in catalog"}},
    };
    // The vectors compare element by element, so both the wording and the order of the messages
    // matter.
    for (const Case& c : cases) EXPECT_EQ(CheckTable(zones, c.actual), c.expected) << c.what;
}

// --- administrator constants -------------------------------------------------

const ConstantDef* FindConstant(const std::string& group, const std::string& name) {
    // Linear search matching both group and name; returns nullptr when no definition matches.
    for (const ConstantDef& c : ConstantDefinitions())
        if (c.group == group && c.name == name) return &c;
    return nullptr;
}

// Index of the first definition with that name in any group, or -1 when there is none. It is used
// both to test absence and to compare order.
std::ptrdiff_t Position(const std::string& name) {
    const auto& all = ConstantDefinitions();
    const auto it = std::ranges::find_if(all, [&](const ConstantDef& c) { return c.name == name; });
    return it == all.end() ? -1 : it - all.begin();
}

// The three groups hold 258 + 30 + 48 = 336 definitions.
TEST(Constants, CountsPerGroup) {
    std::map<std::string, int> perGroup;
    for (const ConstantDef& c : ConstantDefinitions()) ++perGroup[c.group];
    EXPECT_EQ(ConstantDefinitions().size(), 336u);
    EXPECT_EQ(perGroup, (std::map<std::string, int>{{"FORM4", 258}, {"FR12", 30}, {"FRCOMB", 48}}));
}

// The (group, name) pair must be unique. Group, name and default must each fit the width of Ini's
// FORMA, NUME and VALOARE fields respectively.
TEST(Constants, NamesAreUniqueWithinGroupAndFitIniDbf) {
    const TableDef& ini = CatalogueTable("Ini");
    std::set<std::pair<std::string, std::string>> seen;
    for (const ConstantDef& c : ConstantDefinitions()) {
        EXPECT_TRUE(seen.insert({c.group, c.name}).second) << c.group << " " << c.name;
        EXPECT_LE(c.group.size(), static_cast<std::size_t>(ini.field("FORMA")->width));
        EXPECT_LE(c.name.size(), static_cast<std::size_t>(ini.field("NUME")->width));
        EXPECT_LE(c.defaultValue.size(), static_cast<std::size_t>(ini.field("VALOARE")->width));
    }
}

// Defaults are compared as text, so an empty default and "0" are different values.
TEST(Constants, SampleDefaults) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases{
        {"FORM4", "PrimariaLab", ""},   {"FORM4", "CUILab", ""},   {"FORM4", "ComboBox2", "A"},
        {"FORM4", "ComboBox3", "IV"},   {"FORM4", "ERED", "7"},    {"FORM4", "EC1ZA", "40"},
        {"FORM4", "EC1ZE", "30"},       {"FORM4", "EC2ZC", "18"},  {"FORM4", "EC3ZB", "42"},
        {"FORM4", "EC4ZA", "0"},        {"FORM4", "EC7ZD", "6"},   {"FORM4", "EC8ZE", "16"},
        {"FORM4", "EC11ZE", "0"},       {"FORM4", "ICZAR0", "0"},  {"FORM4", "ICZDR5", "0"},
        {"FORM4", "IC2ZBR3", "0"},      {"FORM4", "ICRED", "7"},   {"FORM4", "NumericEdit1", "1"},
        {"FORM4", "CoefPJ3", "5"},      {"FORM4", "IA2ZDR5", "0"}, {"FORM4", "IARED", "7"},
        {"FORM4", "NumericEdit2", "1"}, {"FORM4", "IIRED", "7"},   {"FORM4", "ICCE", "0"},
        {"FORM4", "IA85", "0"},         {"FORM4", "AUTO23", "0"},  {"FORM4", "NumericEdit3", "7"},
        {"FORM4", "PAS4", "0"},         {"FORM4", "Alte6", "0"},   {"FORM4", "APA13", "0"},
        {"FR12", "G15B", "0"},          {"FRCOMB", "GC24B", "0"},
    };
    for (const auto& [group, name, value] : cases) {
        const ConstantDef* c = FindConstant(group, name);
        ASSERT_NE(c, nullptr) << group << " " << name;
        EXPECT_EQ(c->defaultValue, value) << name;
    }
    // Names just past the end of a run, such as AUTO24 after AUTO23 or G16A after G15A, and the
    // other listed names must not exist in any group.
    for (const char* absent : {"ICZER0", "ICZAR6", "IA86", "IA91", "EC12ZA", "AUTO24", "G16A"})
        EXPECT_EQ(Position(absent), -1) << absent;
}

// The pairwise Position comparisons check only the relative order of the listed names, leaving the
// rest free. FORM4's 258 entries fill positions 0–257 and end with APA13. FR12 starts at 258 with
// G1A and ends at 287, so FRCOMB starts at 288 with GC1A and ends with GC24B at 335.
TEST(Constants, FollowTheScreensPagesThenTheTwoTables) {
    const auto& all = ConstantDefinitions();
    EXPECT_EQ(all.front().name, "PrimariaLab");
    const std::vector<std::string> pageOrder{
        "PrimariaLab",  "CUILab",  "ComboBox2", "ComboBox3", "ERED",         "EC1ZA",   "EC1ZE",
        "EC2ZA",        "EC11ZE",  "ICZAR0",    "ICZAR5",    "ICZBR0",       "IC2ZAR0", "ICRED",
        "CoefPJ3",      "IA1ZAR0", "IA2ZDR5",   "IARED",     "NumericEdit2", "IIRED",   "ICCA",
        "ICCE",         "IA11",    "IA15",      "IA21",      "IA85",         "AUTO1",   "AUTO23",
        "NumericEdit3", "PAS1",    "Alte1",     "APA1",      "APA13",        "G1A",     "G15A",
        "G1B",          "G15B",    "GC1A",      "GC24A",     "GC1B",         "GC24B"};
    for (std::size_t i = 1; i < pageOrder.size(); ++i)
        EXPECT_LT(Position(pageOrder[i - 1]), Position(pageOrder[i])) << pageOrder[i];
    EXPECT_EQ(Position("APA13"), 257);
    EXPECT_EQ(Position("G1A"), 258);
    EXPECT_EQ(Position("GC1A"), 288);
    EXPECT_EQ(all.back().name, "GC24B");
}

// The seeds are compared as an ordered vector of group and TIP letter, so both their order and the
// repeated "Concesionari" entry count.
TEST(ClassificationCodes, TwelveSeedsInOrder) {
    const std::vector<std::pair<std::string, char>> expected{
        {"Impozit pe cladiri", 'I'},
        {"Impozit pe teren intravilan", 'I'},
        {"Impozit pe mijloace de transport", 'I'},
        {"Impozit pe teren extravilan", 'I'},
        {"Apa potabila", 'T'},
        {"Concesionari", 'T'},
        {"Iluminat", 'T'},
        {"PSI", 'T'},
        {"Paza", 'T'},
        {"Concesionari", 'T'},
        {"Taxa pe pasune", 'T'},
        {"Vehicule lente", 'T'}};
    std::vector<std::pair<std::string, char>> actual;
    for (const ClassificationSeed& s : InitialClassificationCodes())
        actual.push_back({s.group, s.tip});
    EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace velmora
