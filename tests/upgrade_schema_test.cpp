// The schema upgrade on data directories written in the layouts of earlier
// versions: the tables end as the catalogue defines them with their data
// kept, the vehicle lines are renamed, the taxpayer identifiers filled, and a
// sequence stopped part-way ends, at the next start, as one clean run.
#include "upgrade/schema_upgrade.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "support/cli_run.h"
#include "support/fakes.h"
#include "support/old_layouts.h"
#include "support/store_fixture.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using store::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::OldestLayouts;
using testing_support::OldLayout;
using testing_support::RunCli;
using testing_support::RunPython;
using testing_support::ScratchDir;
using testing_support::SilentStartupView;
using testing_support::Snapshot;
using testing_support::WriteOldDataDir;

// Every table of DIR but SKIP as the store reads it: its fields, then its
// rows.
std::string DirState(const fs::path& dir, std::string_view skip = "") {
    store::Store s(dir);
    std::string out;
    // Walks the catalogue, not the directory. Each table gives a "== file" header, one field
    // signature per field, then its rows from Snapshot.
    for (const auto& def : store::Catalogue()) {
        if (def.file == skip) continue;
        out += "== " + def.file + "\n";
        for (const auto& f : s.fields(def.sqlName()))
            out += f.name + ":" + static_cast<char>(f.type) + std::to_string(f.width) + "." +
                   std::to_string(f.decimals) + " ";
        out += "\n" + Snapshot(s, def.sqlName());
    }
    return out;
}

// The differences of every table of DIR from the catalogue, by table.
std::vector<std::string> Differences(const fs::path& dir) {
    store::Store s(dir);
    std::vector<std::string> out;
    // CheckTable yields one text per way the table's fields depart from its definition. Each text
    // is tagged with the file, so an empty vector means every table matches.
    for (const auto& def : store::Catalogue())
        for (const auto& d : store::CheckTable(def, s.fields(def.sqlName())))
            out.push_back(def.file + ": " + d);
    return out;
}

// The rows of an old directory: three households (two villages share roll
// number 1) and lines of every table, some naming a taxpayer who is not in
// the register.
void WriteOldRows(const fs::path& dir) {
    store::Store s(dir);
    // Households 1 and 3 share roll '1' in villages Deal and Vale, so a taxpayer is found only by
    // village and roll together. SCUTIT is DA, NU and NULL, one for each outcome.
    s.exec(
        "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, VOLUM, SCUTIT) VALUES "
        "(1, 'Deal', '1', 'POP ION', 5, 'DA'), (2, 'Deal', '2', 'POP ANA', NULL, 'NU'), "
        "(3, 'Vale', '1', 'LUCA VASILE', NULL, NULL)");
    // Row 12 (Munte/9) has no household. Rows 10 and 11 differ in SUMA, 0 against 50, for the
    // RESTINI rule. Among the vehicle lines, 20 and 31 are at 0 cmc, and IDDAT 24 appears twice.
    s.exec(
        "INSERT INTO Datorii (IDDAT, SATUL, ROL, GRUPA, DENUM, DELA, SUMA, REST, UM, CANT, TIP, "
        "SUMA2) VALUES "
        "(10, 'Deal', '1', 'Impozit pe cladiri', 'Cladiri', '2009-01-01', 0, 40, '', 0, 'A', 0), "
        "(11, 'Deal', '1', 'Impozit pe teren intravilan', 'Teren', NULL, 50, 7, '', 0, 'A', 50), "
        "(12, 'Munte', '9', 'Impozit pe cladiri', 'Cladiri', NULL, 20, 3, '', 0, 'A', 20), "
        "(20, 'Deal', '1', 'Impozit pe mijloace de transport', "
        "  'Tractoare inmatr.cap.cil.0cmc', NULL, 0, 0, 'buc', 1, 'A', 0), "
        "(21, 'Deal', '1', 'Impozit pe mijloace de transport', "
        "  'Tractoare inmatr.cap.cil.1600cmc', NULL, 30, 0, 'buc', 2, 'A', 30), "
        "(22, 'Deal', '1', 'Impozit pe mijloace de transport', "
        "  'Tractoare inmatr.cap.cil.2000cmc', NULL, 20, 0, 'buc', 1, 'A', 20), "
        "(23, 'Vale', '1', 'Impozit pe mijloace de transport', "
        "  'Tractoare inmatr.cap.cil.1800cmc', NULL, 18, 0, 'buc', 1, 'A', 18), "
        "(24, 'Deal', '2', 'Impozit pe mijloace de transport', "
        "  'Tractoare inmatr.cap.cil.1000cmc', NULL, 10, 0, 'buc', 1, 'A', 10), "
        "(24, 'Deal', '2', 'Impozit pe mijloace de transport', "
        "  'Tractoare inmatr.cap.cil.1200cmc', NULL, 12, 0, 'buc', 1, 'A', 12), "
        "(30, 'Deal', '2', 'Impozit pe mijloace de transport', "
        "  'Autobuze,autocare,microbuze,cap.cil.3000cmc', NULL, 90, 0, 'buc', 1, 'A', 90), "
        "(31, 'Deal', '2', 'Impozit pe mijloace de transport', "
        "  'Autobuze,autocare,microbuze,cap.cil.0cmc', NULL, 0, 0, 'buc', 1, 'A', 0)");
    // Row 2 mixes NULL with 5 and row 3 is all NULL, to show how the sums treat missing parts.
    s.exec(
        "INSERT INTO SoldCalc (IDRES, SATUL, ROL, GRUPA, PENAL, DOBANDA, PENALI, DOBANDAI) VALUES "
        "(1, 'Deal', '1', 'Impozit pe cladiri', 3, 4, 1, 2), "
        "(2, 'Vale', '1', 'Impozit pe cladiri', NULL, 5, NULL, NULL), "
        "(3, 'Munte', '9', 'Impozit pe cladiri', NULL, NULL, NULL, NULL)");
    // The same receipt goes into both receipt tables, so both must end with the same sums.
    for (const char* table : {"Chitante", "ChitAnul"})
        s.exec(std::string("INSERT INTO ") + table +
               " (IDCHIT, SATUL, ROL, GRUPA, RESTANTA, PENREST, DOBREST, CURENT, PENAL, DOBANDA, "
               "TOTAL) VALUES (5, 'Vale', '1', 'Impozit pe cladiri', 10, 1, 2, 20, 3, 4, 40)");
    s.exec(
        "INSERT INTO UndelDat (IDANUL, IDDAT, SATUL, ROL, DINDATA, SUMA, REST, REDUC, SUMA2) "
        "VALUES (7, 10, 'Deal', '1', '2010-02-01', 0, 9, 0, 0), "
        "(7, 11, 'Deal', '1', '2010-02-01', 50, 7, 0, 50)");
    s.exec(
        "INSERT INTO UndelSold (IDANUL, IDRES, SATUL, ROL, GRUPA, SUMA, PENAL, DOBANDA, PENALI, "
        "DOBANDAI) VALUES (7, 1, 'Deal', '1', 'Impozit pe cladiri', 60, 1, 1, 0, 2)");
    s.exec(
        "INSERT INTO UndelDebit (IDANUL, IDDEB, IDGOS, GRUPA, CAMP1, VAL1, SUMAINI, SUMAC) VALUES "
        "(7, 4, 1, 'Amenzi', 'AUTO1', '1', 100, 60)");
    s.exec(
        "INSERT INTO Debit (IDDEB, IDGOS, GRUPA, SUMAINI, SUMAC) VALUES (4, 1, 'Amenzi', 100, "
        "60)");
    // Only a few fields are set, so the rest of each row shows the defaults the upgrade gives.
    s.exec("INSERT INTO Pag1 (IDGOS, L1A, L11D) VALUES (1, 0.25, 1.5)");
    s.exec(
        "INSERT INTO Pag2 (IDGOS, C1S, C1Z, C1R, CAS, CAZ) VALUES (1, 80.5, 'B', 'III', 12, 'C')");
    s.exec("INSERT INTO Pag4 (IDGOS, CCA, AL8D) VALUES (1, 0.1, 0.2)");
    s.exec("INSERT INTO AutoDet (IDGOS, IDDETA, MARCA, SERIE) VALUES (1, 1, 'DACIA', 'UU1')");
}

// dir is the directory most tests upgrade, and view collects the statuses and progress reported.
// Each helper opens its own Store and drops it before returning, so no store stays open across
// steps.
class UpgradeTest : public ::testing::Test {
  protected:
    // The oldest layouts with their rows in DIR.
    void WriteOldest(const fs::path& at) {
        WriteOldDataDir(at, OldestLayouts());
        WriteOldRows(at);
    }
    // Tests pass a callable as the checkpoint, which records or throws at a given (step, table)
    // point.
    SchemaUpgradeResult Upgrade(const fs::path& at, const UpgradeCheckpoint& checkpoint = {}) {
        store::Store s(at);
        return RunSchemaUpgrade(s, view, checkpoint);
    }
    std::string Rows(const std::string& sql) {
        store::Store s(dir.path());
        std::string out;
        // Columns are joined by '|', one line per row. A NULL shows as nothing between bars, as in
        // "2|3|5|".
        s.forEach(sql, {}, [&](const store::Row& row) {
            for (int i = 0; i < row.columnCount(); ++i)
                out += (i ? "|" : "") + store::ToText(row.value(i));
            out += "\n";
        });
        return out;
    }

    ScratchDir dir;
    SilentStartupView view;
};

TEST_F(UpgradeTest, OldestLayoutsEndAsTheCatalogueWithTheirDataKept) {
    WriteOldest(dir.path());
    const SchemaUpgradeResult result = Upgrade(dir.path());
    // registerWasEmpty is false because the old register held three households.
    EXPECT_TRUE(result.ran);
    EXPECT_FALSE(result.registerWasEmpty);
    EXPECT_THAT(Differences(dir.path()), IsEmpty());

    // SCUTIT DA on household 1 becomes SCCLAD and SCCC DA, SCTI and SCAUTO NU, SCTE 0, while NU
    // and NULL give all NU and NOTAX is added as NU. RESTINI takes REST when SUMA is 0 (row 10:
    // 40) and 0 otherwise (row 11). Row 12 gets IDGOS -1.
    struct Case {
        const char* what;
        const char* sql;
        const char* rows;
    };
    const Case cases[] = {
        {"exemptions split, NOTAX added",
         "SELECT IDGOS, NUMEP, NOTAX, SCCLAD, SCCC, SCTI, SCAUTO, SCTE FROM Gospodar ORDER BY "
         "IDGOS",
         "1|POP ION|NU|DA|DA|NU|NU|0\n2|POP ANA|NU|NU|NU|NU|NU|0\n"
         "3|LUCA VASILE|NU|NU|NU|NU|NU|0\n"},
        {"arrears brought in, identifiers, numbers",
         "SELECT IDDAT, IDGOS, NR, SUMA, REST, RESTINI FROM Datorii WHERE IDDAT < 20 ORDER BY "
         "IDDAT",
         "10|1|0|0|40|40\n11|1|0|50|7|0\n12|-1|0|20|3|0\n"},
        {"vehicle lines numbered per taxpayer, quantity in cmc, the 0 cmc lines gone",
         "SELECT IDDAT, IDGOS, DENUM, UM, CANT, SUMA FROM Datorii WHERE IDDAT >= 20 ORDER BY "
         "IDGOS, DENUM",
         "21|1|Tractoare inmatriculate 1|cmc|3200|30\n22|1|Tractoare inmatriculate 2|cmc|2000|20\n"
         "30|2|Autobuze,autocare,microbuze 1|cmc|3000|90\n"
         "24|2|Tractoare inmatriculate 1|cmc|1200|12\n24|2|Tractoare inmatriculate 2|cmc|1000|10\n"
         "23|3|Tractoare inmatriculate 1|cmc|1800|18\n"},
        {"penalties and interest summed",
         "SELECT IDRES, IDGOS, MAJOR, MAJORI FROM SoldCalc ORDER BY IDRES",
         "1|1|7|3\n2|3|5|\n3|-1||\n"},
        {"receipt increases summed", "SELECT IDCHIT, IDGOS, MAJOREST, MAJOR, TOTAL FROM Chitante",
         "5|3|3|7|40\n"},
        {"cancelled receipt increases summed",
         "SELECT IDCHIT, IDGOS, MAJOREST, MAJOR, TOTAL FROM ChitAnul", "5|3|3|7|40\n"},
        {"undo lines keep amounts", "SELECT * FROM UndelDat ORDER BY IDDAT",
         "7|10|0|9|0|0|9\n7|11|50|7|0|50|0\n"},
        {"undo balances keep amounts", "SELECT IDANUL, IDRES, SUMA, MAJOR, MAJORI FROM UndelSold",
         "7|1|60|2|2\n"},
        {"undo debits keep amounts", "SELECT * FROM UndelDebit", "7|4|100|60\n"},
        {"debit number", "SELECT IDDEB, NR, SUMAC FROM Debit", "4|0|60\n"},
        {"land of zone E", "SELECT IDGOS, L1A, L1E, L11D, L11E FROM Pag1", "1|0.25|0|1.5|0\n"},
        {"buildings: flags, numbers, second annex at the default zone and rank",
         "SELECT C1S, C1Z, C1R, INV1, INV4, NR1, NR4, CAS, CAZ, CAS2, CAA2, CAC2, CAZ2, CAR2, "
         "INVA2 FROM Pag2",
         "80.5|B|III|NU|NU|1|4|12|C|0|0|1|A|IV|NU\n"},
        {"yard land of zone E", "SELECT CCA, CCE, AL8D, AL8E FROM Pag4", "0.1|0|0.2|0\n"},
        {"engine number", "SELECT MARCA, SERIE, SERIEM FROM AutoDet", "DACIA|UU1|\n"},
        {"constants with the marker",
         "SELECT FORMA, NUME, VALOARE FROM Ini WHERE NUME LIKE 'EC%ZE' ORDER BY rowid",
         "FORM4|EC1ZE|0\nFORM4|EC2ZE|0\nFORM4|EC3ZE|0\nFORM4|EC4ZE|0\nFORM4|EC5ZE|0\n"
         "FORM4|EC6ZE|0\nFORM4|EC7ZE|0\nFORM4|EC8ZE|0\nFORM4|EC9ZE|0\nFORM4|EC10ZE|0\n"
         "FORM4|EC11ZE|0\n"},
    };
    // c.what labels each failure. The undo balance gives MAJOR 1+1=2 and MAJORI 0+2=2. The eleven
    // EC..ZE constants are added under FORM4 with value 0.
    for (const Case& c : cases) EXPECT_EQ(Rows(c.sql), c.rows) << c.what;

    // One status per stage, in the order the stages run.
    EXPECT_THAT(view.statuses,
                ElementsAre("UpGrade 1.39 Tractoare...", "UpGrade 1.39 Autobuze...",
                            "Schimbare format baza de date...", "Asteptati cateva minute..."));

    // A reader we did not write sees the rewritten files the same way.
    const auto r = RunPython(R"(import dbf
t = dbf.Table('Datorii.dbf'); t.open()
print([f.upper() for f in t.field_names][:3])
for r in sorted((r for r in t if not dbf.is_deleted(r)), key=lambda r: (r.idgos, r.denum)):
    if r.iddat >= 20: print(int(r.idgos), r.denum.strip(), r.um.strip(), float(r.cant))
g = dbf.Table('Gospodar.dbf'); g.open()
print([(r.scclad, r.scte) for r in g])
)",
                             dir.path());
    // r.output carries the script's output, shown if the reader fails.
    ASSERT_EQ(r.status, 0) << r.output;
    // The outside reader sees the same vehicle lines in the same order, and the numeric SCTE as 0.
    EXPECT_EQ(r.output,
              "['IDDAT', 'IDGOS', 'DINDATA']\n"
              "1 Tractoare inmatriculate 1 cmc 3200.0\n1 Tractoare inmatriculate 2 cmc 2000.0\n"
              "2 Autobuze,autocare,microbuze 1 cmc 3000.0\n"
              "2 Tractoare inmatriculate 1 cmc 1200.0\n2 Tractoare inmatriculate 2 cmc 1000.0\n"
              "3 Tractoare inmatriculate 1 cmc 1800.0\n"
              "[('DA', 0), ('NU', 0), ('NU', 0)]\n");

    // The marker is there now: a second start changes nothing.
    const std::string before = DirState(dir.path());
    // The first run left its marker, so this run reports nothing done and the files compare equal
    // field by field and row by row.
    const SchemaUpgradeResult again = Upgrade(dir.path());
    EXPECT_FALSE(again.ran);
    EXPECT_THAT(again.changes, IsEmpty());
    EXPECT_EQ(DirState(dir.path()), before);
}

// Each older layout alone, on a directory otherwise current: the table ends
// as the catalogue defines it and the row written in the old layout keeps
// its data.
TEST_F(UpgradeTest, EachOlderLayoutAloneEndsAsTheCatalogue) {
    using store::FieldDef;
    using testing_support::CatalogueField;
    using testing_support::NumberedNames;
    struct Case {
        const char* what;
        // As these cases use it, each OldLayout lists the current fields the old file lacks, then
        // pairs a current field with the old field standing in its place, such as SCUTIT where
        // NOTAX is.
        std::vector<std::pair<std::string, OldLayout>> layouts;
        std::vector<std::string> rows;  // statements run on the old tables
        const char* sql;
        const char* expected;
    };
    // Old fields put in place of DEPOZ and PENAL in the "penalties and interest apart" case.
    const FieldDef penal = FieldDef::Decimal("PENAL", 6, 0);
    const FieldDef dobanda = FieldDef::Decimal("DOBANDA", 6, 0);
    // Missing fields take fixed defaults: NR1..NR4 become 1..4, the INV flags NU, CCE and ALkE 0,
    // and the second annex CAS2 0, CAA2 0, CAC2 1, CAZ2 A, CAR2 IV.
    const Case cases[] = {
        {"without NOTAX",
         {{"Gospodar", {{"NOTAX"}, {}}}},
         {"INSERT INTO Gospodar (IDGOS, SATUL, ROL, SCCLAD) VALUES (1, 'Deal', '1', 'DA')"},
         "SELECT IDGOS, NOTAX, SCCLAD FROM Gospodar",
         "1|NU|DA\n"},
        {"with VOLUM",
         {{"Gospodar", {{}, {{"OBS", FieldDef::Decimal("VOLUM", 6, 0)}}}}},
         {"INSERT INTO Gospodar (IDGOS, NUMEP, VOLUM, NOTAX) VALUES (1, 'POP', 4, 'DA')"},
         "SELECT IDGOS, NUMEP, NOTAX FROM Gospodar",
         "1|POP|DA\n"},
        {"with SCUTIT",
         {{"Gospodar",
           {{"SCCLAD", "SCCC", "SCTI", "SCAUTO", "SCTE"},
            {{"NOTAX", FieldDef::Char("SCUTIT", 2)}}}},
          {"AutoDet", {{"SERIEM"}, {}}}},
         {"INSERT INTO Gospodar (IDGOS, NOTAX, SCUTIT) VALUES (1, 'DA', 'DA'), (2, 'NU', 'NU')",
          "INSERT INTO AutoDet (IDDETA, SERIE) VALUES (3, 'X1')"},
         "SELECT G.IDGOS, NOTAX, SCCLAD, SCCC, SCTI, SCAUTO, SCTE, SERIE, SERIEM FROM Gospodar G, "
         "AutoDet ORDER BY G.IDGOS",
         "1|DA|DA|DA|NU|NU|0|X1|\n2|NU|NU|NU|NU|NU|0|X1|\n"},
        {"without the building numbers",
         {{"Pag2", {NumberedNames("NR", 1, 4), {}}}},
         {"INSERT INTO Pag2 (IDGOS, INV1, CAS2) VALUES (1, 'DA', 7)"},
         "SELECT NR1, NR2, NR3, NR4, INV1, CAS2 FROM Pag2",
         "1|2|3|4|DA|7\n"},
        {"without the invalid flags",
         {{"Pag2", {{"INV1", "INV2", "INV3", "INV4", "INVA1", "INVA2"}, {}}}},
         {"INSERT INTO Pag2 (IDGOS, NR1) VALUES (1, 9)"},
         "SELECT INV1, INV2, INV3, INV4, INVA1, INVA2, NR1 FROM Pag2",
         "NU|NU|NU|NU|NU|NU|9\n"},
        {"without zone E and the second annex",
         {{"Pag4", {testing_support::Concat({{"CCE"}, NumberedNames("AL", 1, 8, "E")}), {}}},
          {"Pag2", {{"CAS2", "CAA2", "CAC2", "CAZ2", "CAR2"}, {}}}},
         {"INSERT INTO Pag4 (IDGOS, CCD) VALUES (1, 2.5)",
          "INSERT INTO Pag2 (IDGOS, CAS) VALUES (1, 3)"},
         "SELECT CCD, CCE, AL1E, AL8E, CAS, CAS2, CAA2, CAC2, CAZ2, CAR2 FROM Pag4, Pag2",
         "2.5|0|0|0|3|0|0|1|A|IV\n"},
        {"debits without a number",
         {{"Debit", {{"NR"}, {}}}},
         {"INSERT INTO Debit (IDDEB, SUMAC) VALUES (1, 5)"},
         "SELECT IDDEB, NR, SUMAC FROM Debit",
         "1|0|5\n"},
        {"undo tables with the line's details",
         {{"UndelDat",
           {{},
            {{"IDDAT", CatalogueField("Datorii", "IDGOS")}, {"IDGOS", FieldDef::Date("DINDATA")}}}},
          {"UndelSold", {{}, {{"IDRES", CatalogueField("SoldCalc", "SATUL")}}}},
          {"UndelDebit", {{}, {{"IDDEB", CatalogueField("Debit", "FISIER")}}}}},
         {"INSERT INTO UndelDat (IDANUL, IDDAT, IDGOS, DINDATA, SUMA) VALUES (1, 2, 3, "
          "'2010-01-01', 4)",
          "INSERT INTO UndelSold (IDANUL, IDRES, SATUL, DATOR) VALUES (1, 5, 'Deal', 6)",
          "INSERT INTO UndelDebit (IDANUL, IDDEB, FISIER, SUMAC) VALUES (1, 7, 'Pag5', 8)"},
         "SELECT D.IDDAT, D.SUMA, S.IDRES, S.DATOR, B.IDDEB, B.SUMAC FROM UndelDat D, UndelSold S, "
         "UndelDebit B",
         "2|4|5|6|7|8\n"},
        {"obligation lines without a number",
         {{"Datorii", {{"NR"}, {}}}},
         {"INSERT INTO Datorii (IDDAT, IDGOS, DOCJUS) VALUES (1, 2, 'HCL 3')"},
         "SELECT IDDAT, IDGOS, DOCJUS, NR FROM Datorii",
         "1|2|HCL 3|0\n"},
        {"penalties and interest apart",
         {{"SoldCalc", {{"MAJOR", "MAJORI"}, {{"DEPOZ", penal}, {"PENAL", dobanda}}}},
          {"Chitante", {{"MAJOREST", "MAJOR"}, {{"CURENT", penal}}}}},
         {"INSERT INTO SoldCalc (IDRES, PENAL, DOBANDA, DEPOZ) VALUES (1, 2, 3, 4)",
          "INSERT INTO Chitante (IDCHIT, PENAL, CURENT) VALUES (5, 6, 7)"},
         "SELECT S.MAJOR, S.MAJORI, S.DEPOZ, C.MAJOR, C.MAJOREST, C.CURENT FROM SoldCalc S, "
         "Chitante C",
         "5||4|6||7\n"},
        {"without the arrears brought in",
         {{"Datorii", {{"RESTINI"}, {{"DOCJUS", FieldDef::Date("DELA")}}}},
          {"UndelDat", {{"RESTINI"}, {}}}},
         {"INSERT INTO Datorii (IDDAT, SUMA, REST, DELA) VALUES (1, 0, 8, '2009-05-05'), "
          "(2, 3, 8, NULL), (3, NULL, 8, NULL)",
          "INSERT INTO UndelDat (IDANUL, IDDAT, SUMA, REST) VALUES (1, 1, 0, 9)"},
         "SELECT 'D', IDDAT, RESTINI FROM Datorii UNION ALL SELECT 'U', IDDAT, RESTINI FROM "
         "UndelDat ORDER BY 1, 2",
         "D|1|8\nD|2|0\nD|3|\nU|1|9\n"},
        {"without the taxpayer identifier",
         {{"Datorii", {{"IDGOS"}, {}}},
          {"SoldCalc", {{"IDGOS"}, {}}},
          {"Chitante", {{"IDGOS"}, {}}},
          {"ChitAnul", {{"IDGOS"}, {}}}},
         {"INSERT INTO Gospodar (IDGOS, SATUL, ROL) VALUES (4, 'Deal', '1'), (5, 'Deal', '1 ')",
          "INSERT INTO Datorii (IDDAT, SATUL, ROL) VALUES (1, 'Deal', '1'), (2, 'deal', '1')",
          "INSERT INTO SoldCalc (IDRES, SATUL, ROL) VALUES (1, 'Deal', '2')",
          "INSERT INTO Chitante (IDCHIT, SATUL, ROL) VALUES (1, 'Deal', '1')",
          "INSERT INTO ChitAnul (IDCHIT, SATUL, ROL) VALUES (1, 'Deal', '1')"},
         "SELECT 'D', IDDAT, IDGOS FROM Datorii UNION ALL SELECT 'S', IDRES, IDGOS FROM SoldCalc "
         "UNION ALL SELECT 'C', IDCHIT, IDGOS FROM Chitante UNION ALL SELECT 'A', IDCHIT, IDGOS "
         "FROM ChitAnul ORDER BY 1, 2",
         "A|1|4\nC|1|4\nD|1|4\nD|2|-1\nS|1|-1\n"},
    };
    // For the taxpayer identifier, village and roll must match as written. 'deal' and roll '2'
    // find no one and get -1, while the receipts and row 1 get household 4, not household 5 with
    // roll '1 '.
    for (const Case& c : cases) {
        ScratchDir at;
        WriteOldDataDir(at.path(), c.layouts);
        {
            // Scoped so this store is closed before Upgrade opens its own.
            store::Store s(at.path());
            for (const auto& sql : c.rows) s.exec(sql);
        }
        EXPECT_TRUE(Upgrade(at.path()).ran) << c.what;
        EXPECT_THAT(Differences(at.path()), IsEmpty()) << c.what;
        store::Store s(at.path());
        std::string rows;
        s.forEach(c.sql, {}, [&](const store::Row& row) {
            for (int i = 0; i < row.columnCount(); ++i)
                rows += (i ? "|" : "") + store::ToText(row.value(i));
            rows += "\n";
        });
        // Arrears: SUMA 0 gives RESTINI = REST (8), SUMA 3 gives 0 and a NULL SUMA leaves NULL;
        // the undo line gives 9. Apart case: MAJOR is 2+3=5, and the receipt's MAJOR is PENAL 6
        // alone, with MAJOREST NULL.
        EXPECT_EQ(rows, c.expected) << c.what;
    }
}

TEST_F(UpgradeTest, AFreshDirectoryIsLeftAsItIs) {
    {
        store::Store s(dir.path());
        PrepareLocalDataDir(s, view);
    }
    // The bytes of every file, so the check proves the upgrade writes nothing at all to a current
    // directory.
    std::map<fs::path, std::string> before;
    for (const auto& e : fs::directory_iterator(dir.path()))
        before[e.path()] = testing_support::ReadFileBytes(e.path());
    const SchemaUpgradeResult result = Upgrade(dir.path());
    EXPECT_FALSE(result.ran);
    EXPECT_FALSE(result.registerWasEmpty) << "an empty register of a new directory is not offered";
    EXPECT_THAT(result.changes, IsEmpty());
    std::map<fs::path, std::string> after;
    for (const auto& e : fs::directory_iterator(dir.path()))
        after[e.path()] = testing_support::ReadFileBytes(e.path());
    EXPECT_EQ(after, before);
}

// Current tables without the marker: only the constants and the missing
// land fields of zone E are added, each once, however many of them an
// earlier run left.
TEST_F(UpgradeTest, CurrentTablesWithoutTheMarkerOnlyGainTheConstantsAndZoneE) {
    struct Case {
        const char* what;
        bool pag1WithoutZoneE;
        std::vector<std::string> constantsLeft;  // EC..ZE rows already there
        std::vector<std::string> changes;
    };
    const Case cases[] = {
        {"current tables",
         false,
         {},
         {"Ini.dbf: constante noi " +
          std::string("EC1ZE, EC2ZE, "
                      "EC3ZE, EC4ZE, EC5ZE, EC6ZE, EC7ZE, EC8ZE, EC9ZE, EC10ZE, "
                      "EC11ZE")}},
        {"Pag1 without zone E",
         true,
         {"EC1ZE", "EC2ZE"},
         {"Pag1.dbf: campuri noi L1E, L2E, L3E, L4E, L5E, L6E, L7E, L8E, L9E, L10E, L11E",
          "Ini.dbf: constante noi EC3ZE, EC4ZE, EC5ZE, EC6ZE, EC7ZE, EC8ZE, EC9ZE, EC10ZE, "
          "EC11ZE"}},
    };
    for (const Case& c : cases) {
        ScratchDir at;
        std::vector<std::pair<std::string, OldLayout>> layouts;
        // Pag1 without L1E..L11E, the other case keeping current tables.
        if (c.pag1WithoutZoneE)
            layouts.push_back({"Pag1", {testing_support::NumberedNames("L", 1, 11, "E"), {}}});
        WriteOldDataDir(at.path(), layouts);
        {
            store::Store s(at.path());
            // A value that must survive Pag1 gaining fields.
            s.exec("INSERT INTO Pag1 (IDGOS, L3D) VALUES (8, 1.25)");
            for (const auto& name : c.constantsLeft)
                s.exec("INSERT INTO Ini (FORMA, NUME, VALOARE) VALUES ('FORM4', ?, '0')", {name});
        }
        // Ini.dbf is left out, since it gains constants in every case.
        const std::string before = DirState(at.path(), "Ini.dbf");
        const SchemaUpgradeResult result = Upgrade(at.path());
        EXPECT_TRUE(result.ran) << c.what;
        EXPECT_EQ(result.changes, c.changes) << c.what;
        EXPECT_THAT(Differences(at.path()), IsEmpty()) << c.what;
        store::Store s(at.path());
        // Exactly 11: in the second case the 2 left over plus the 9 added, with no duplicates.
        EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM Ini WHERE NUME LIKE 'EC%ZE'"),
                  Value{std::int64_t{11}})
            << c.what;
        EXPECT_EQ(s.scalar("SELECT L3D FROM Pag1"), Value{1.25}) << c.what;
        // Only for the first case, since in the second Pag1 gains fields and its state differs.
        if (!c.pag1WithoutZoneE) {
            // Beside Ini.dbf, nothing changed.
            EXPECT_EQ(DirState(at.path(), "Ini.dbf"), before) << c.what;
        }
    }
}

TEST_F(UpgradeTest, RegisterWasEmptyTellsWhetherTheOldRegisterHeldAHousehold) {
    struct Case {
        const char* what;
        std::vector<std::string> statements;
        bool empty;
    };
    const Case cases[] = {
        {"no household", {}, true},
        {"one household", {"INSERT INTO Gospodar (IDGOS) VALUES (1)"}, false},
        {"only a deleted household",
         {"INSERT INTO Gospodar (IDGOS) VALUES (1)", "DELETE FROM Gospodar"},
         true},
    };
    for (const Case& c : cases) {
        ScratchDir at;
        WriteOldDataDir(at.path(), OldestLayouts());
        {
            store::Store s(at.path());
            for (const auto& sql : c.statements) s.exec(sql);
        }
        EXPECT_EQ(Upgrade(at.path()).registerWasEmpty, c.empty) << c.what;
        // The first call wrote the marker, so the sequence does not run again.
        EXPECT_FALSE(Upgrade(at.path()).registerWasEmpty) << c.what << ": the sequence ran already";
    }
}

// A failure at any change, then the next start, ends as one clean run.
TEST_F(UpgradeTest, AStopAtAnyChangeThenTheNextStartEndsAsOneCleanRun) {
    // old stays untouched, and every attempt copies from it.
    ScratchDir old;
    WriteOldest(old.path());
    // The target directory already exists, so the copy must be recursive and allowed to overwrite.
    fs::copy(old.path(), dir.path(),
             fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    std::vector<std::pair<int, std::string>> points;
    // A full run with a recording checkpoint lists every (step, table) point in order, and its end
    // state is the reference.
    Upgrade(dir.path(), [&](int step, std::string_view table) {
        points.emplace_back(step, std::string(table));
    });
    const std::string clean = DirState(dir.path());
    // At least 20 points, so a checkpoint that is seldom called cannot pass trivially.
    ASSERT_GE(points.size(), 20u);

    for (const auto& [step, table] : points) {
        const std::string where = std::to_string(step) + " " + table;
        ScratchDir at;
        fs::copy(old.path(), at.path(),
                 fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        // Stops at exactly one point; the exception must reach the caller.
        EXPECT_THROW(Upgrade(at.path(),
                             [&](int s, std::string_view t) {
                                 if (s == step && t == table) throw std::runtime_error("oprit");
                             }),
                     std::runtime_error)
            << where;
        // The next start must run and end in the same state as an uninterrupted run.
        const SchemaUpgradeResult second = Upgrade(at.path());
        EXPECT_TRUE(second.ran) << where;
        EXPECT_EQ(DirState(at.path()), clean) << where;
    }
}

TEST_F(UpgradeTest, StartUpUpgradesBeforeItPacksAndRecounts) {
    WriteOldest(dir.path());
    store::Store s(dir.path());
    PrepareLocalDataDir(s, view);
    EXPECT_THAT(Differences(dir.path()), IsEmpty());
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM Datorii WHERE IDGOS = 1"), Value{std::int64_t{4}});
    EXPECT_EQ(view.progress, 65) << "the bar was put back before the packing steps";
}

TEST_F(UpgradeTest, CommandLinePrintsWhatChangedThenThatNothingIsLeft) {
    WriteOldest(dir.path());
    // Without CONFIRM.dbf, the output must report it as a new table.
    fs::remove(dir.path() / "CONFIRM.dbf");
    std::string out;
    ASSERT_EQ(RunCli("upgrade '" + dir.path().string() + "'", out), 0) << out;
    EXPECT_THAT(out, ::testing::HasSubstr("CONFIRM.dbf: tabela noua\n"));
    EXPECT_THAT(out, ::testing::HasSubstr(
                         "Datorii.dbf: 6 linii de vehicule redenumite, 2 linii de 0 cmc sterse\n"));
    EXPECT_THAT(out, ::testing::HasSubstr("Gospodar.dbf: campuri noi SCCLAD, SCCC, SCTI, "
                                          "SCAUTO, SCTE; campuri sterse SCUTIT\n"));
    EXPECT_THAT(Differences(dir.path()), IsEmpty());

    out.clear();
    ASSERT_EQ(RunCli("upgrade '" + dir.path().string() + "'", out), 0) << out;
    EXPECT_EQ(out, "Baza de date are deja formatul curent.\n");
    out.clear();
    // A directory that does not exist makes the command exit with 1.
    EXPECT_EQ(RunCli("upgrade '" + (dir.path() / "lipsa").string() + "'", out), 1) << out;
}

}  // namespace
}  // namespace velmora
