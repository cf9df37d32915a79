// The take-over from the 2010-2014 agricultural register, on register
// databases written by python3-dbf and packed by Python's zlib in the backup
// layout, with every expected value worked out by hand.
#include <gtest/gtest.h>

#include <map>

#include "backup/archive.h"
#include "core/counters.h"
#include "core/startup.h"
#include "register/agricultural_import.h"
#include "register/daily_update.h"
#include "support/fakes.h"
#include "support/store_fixture.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing_support::RecordingMessages;
using testing_support::RunPython;
using testing_support::SilentStartupView;
using testing_support::TempDir;

// The tables of a 2010-2014 register, with plain entry names as its own
// backups have. ROWS is Python source defining a dict "rows" of table name
// -> list of dicts.
const char* kRegisterWriter = R"PY(
import dbf, os, struct, sys, zlib
reg, archive = sys.argv[1], sys.argv[2]
n = lambda names, kind: '; '.join('%s %s' % (x, kind) for x in names)
layouts = {
  'Volume': 'IDVOL N(10,0); LOCALIT C(40); TIPRA N(2,0)',
  'Identificare': 'IDID N(10,0); IDVOL N(10,0); ROL C(10); ANULAT C(2); NUME1 C(60); CNP1 C(13); '
                  'STRADA1 C(40); STRADA2 C(40); NUME3 C(60); NUIR C(13); STRADA3 C(40); '
                  'NUME4 C(60); STRADA4 C(40); NR1 C(10); NR2 C(10); NR3 C(10); NR4 C(10)',
  'Cap2A': 'IDID N(10,0); ANUL N(4,0); ' + n(['EXTRA%d' % i for i in range(1, 17)] +
                                         ['INTRA%d' % i for i in range(1, 17)], 'N(12,2)'),
  'Cap11': 'IDID N(10,0); ANUL N(4,0); ' + n(['S%d' % i for i in range(1, 20)], 'N(10,0)'),
  'Cap7': 'IDID N(10,0); ANUL N(4,0); ' + n(['SEMI%d' % i for i in
                                            (2, 8, 11, 22, 26, 29, 32, 35, 36, 51, 52, 53, 54)], 'N(6,0)'),
  'Cap1': 'IDID N(10,0)',
}
prefix = ''
ROWS
)PY";

// Writes every table of LAYOUTS with its ROWS into REG and packs them into
// ARCHIVE, each entry named PREFIX + its file name.
const char* kRegisterPacker = R"PY(
os.makedirs(reg, exist_ok=True)
with open(archive, 'wb') as f:
    f.write(struct.pack('<i', len(layouts)))
    for name, fields in layouts.items():
        path = os.path.join(reg, name + '.dbf')
        t = dbf.Table(path, fields, codepage='cp1250')
        t.open(dbf.READ_WRITE)
        for r in rows.get(name, []):
            t.append({k.lower(): v for k, v in r.items()})
        t.close()
        data = open(path, 'rb').read()
        b = (prefix + name + '.dbf').encode('cp1250')
        f.write(struct.pack('<i', len(b)) + b + struct.pack('<i', len(data)) + zlib.compress(data, 9))
)PY";

// The register of most cases: MORII (zone B, rank II) holds a natural person
// with two buildings and a legal person; DEALU (no zone) a household the
// office already has.
const char* kRegisterRows = R"PY(
rows = {
  'Volume': [dict(IDVOL=1, LOCALIT='MORII', TIPRA=1), dict(IDVOL=2, LOCALIT='DEALU', TIPRA=1),
             dict(IDVOL=3, LOCALIT='MORII', TIPRA=3)],
  'Identificare': [
    dict(IDID=1, IDVOL=1, ROL='12', ANULAT='NU', NUME1='POPESCU ION', CNP1='1800101123456',
         STRADA1='Morii', NR1='12'),
    dict(IDID=2, IDVOL=2, ROL='5', ANULAT='NU', NUME1='ION MARIA', CNP1='2800101123456', NR1='12'),
    dict(IDID=3, IDVOL=3, ROL='7', ANULAT='NU', NUME3='SC AGRO SRL', NUIR='RO123', STRADA3='Garii',
         NUME1='NOT THIS', CNP1='NOT THIS'),
    dict(IDID=4, IDVOL=1, ROL='', ANULAT='NU', NUME1='FARA ROL'),
    dict(IDID=5, IDVOL=1, ROL='9', ANULAT='DA', NUME1='ANULAT'),
  ] + EXTRA_POSITIONS,
  'Cap2A': [
    dict(IDID=1, ANUL=2011, EXTRA1=10000, EXTRA2=2000, EXTRA3=3000, EXTRA4=8000, EXTRA5=5000,
         EXTRA7=4000, EXTRA8=1000, EXTRA12=2500, INTRA1=1500, INTRA5=700, INTRA14=500),
    dict(IDID=1, ANUL=2010, EXTRA1=99999),
    dict(IDID=2, ANUL=2011, EXTRA1=20000, INTRA14=60, EXTRA14=40),
  ],
  'Cap11': [
    dict(IDID=1, ANUL=2011, S1=8000, S2=3, S3=1990, S7=4000, S8=2, S9=2005, S13=1000, S14=550),
    dict(IDID=2, ANUL=2011, S4=15000, S5=1, S6=1970, S13=2000),
  ],
  'Cap7': [dict(IDID=1, ANUL=2011, SEMI11=2, SEMI22=1, SEMI2=4, SEMI26=5, SEMI29=1)],
}
)PY";

// Replaces only the first occurrence. WHAT must be present, since a failed find passes npos to
// replace, which then throws std::out_of_range.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
    text.replace(text.find(what), what.size(), with);
    return text;
}

class AgriculturalImportTest : public ::testing::Test {
  protected:
    // One folder under the temporary root serves as both data and local data. MORII gets zone B
    // and rank II through DefZone, while DEALU has no zone row. DEALU 5 already exists as
    // household 77 with exemption flags, SCTE 150, remarks and a Pag2 row of C1S 30. The IDGOS
    // counter at 100 gives new households the ids 100 and 101.
    void SetUp() override {
        paths.programDir = tmp.path();
        paths.localDataDir = paths.dataDir = tmp.path() / "Data";
        paths.windowsDir = tmp.path() / "win";
        fs::create_directories(paths.dataDir);
        store = std::make_unique<store::Store>(paths.dataDir);
        SilentStartupView view;
        PrepareLocalDataDir(*store, view);
        store->exec("INSERT INTO DefZone (ID, LOCALIT, ZONA, RANG) VALUES (1, 'MORII', 'B', 'II')");
        // The office already knows DEALU 5, with its exemptions and remarks.
        store->exec(
            "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, CNP, ADRESA, TIP, OBS, NOTAX, SCCLAD, "
            "SCCC, SCTI, SCAUTO, SCTE) VALUES (77, 'DEALU', '5', 'VECHI', '', 'veche', 'FIZICA', "
            "'pastreaza', 'NU', 'DA', 'NU', 'DA', 'NU', 150)");
        store->exec("INSERT INTO Pag2 (IDGOS, C1S) VALUES (77, 30)");
        SetNextId(paths.dataDir, "SERVER", "IDGOS", 100);
        // Households of a locality without a zone row get this zone; the tests read it here from
        // the page defaults.
        defaultZone = LoadPageDefaults(*store).zone;
    }

    fs::path WriteRegister(const std::string& extraPositions = "[]",
                           const std::string& name = "ra.rg1") {
        const fs::path archive = tmp.path() / name;
        // ROWS is replaced first because the EXTRA_POSITIONS placeholder lies inside
        // kRegisterRows; the packer is appended last. The script sets sys.argv to the register
        // folder and the archive path.
        const std::string program = Replace(Replace(kRegisterWriter, "ROWS", kRegisterRows),
                                            "EXTRA_POSITIONS", extraPositions) +
                                    kRegisterPacker;
        const auto r = RunPython("import sys\nsys.argv = ['w', '" + (tmp.path() / "reg").string() +
                                     "', '" + archive.string() + "']\n" + program,
                                 tmp.path());
        // A failed Python run is recorded, and the archive path is still returned.
        EXPECT_EQ(r.status, 0) << r.output;
        return archive;
    }

    std::optional<std::vector<std::string>> Import(const fs::path& archive,
                                                   ImportChoices choices = {}) {
        // The callback receives the number of positions to take, records it in offered and answers
        // with CHOICES; messages and progress collect what the import reports.
        return ImportRA2010(
            *store, admin, paths, archive,
            [&](std::int64_t count) -> std::optional<ImportChoices> {
                offered = count;
                return choices;
            },
            messages, progress);
    }

    std::int64_t Household(const std::string& satul, const std::string& rol) {
        return store::ToInt(
            store->scalar("SELECT IDGOS FROM Gospodar WHERE SATUL = ? AND ROL = ?", {satul, rol}));
    }
    // Joins each row's columns with '|' and adds no separator between rows; callers query a single
    // row.
    std::string Row(const std::string& sql, std::int64_t idgos) {
        std::string out;
        store->forEach(sql, {idgos}, [&](const store::Row& row) {
            for (int i = 0; i < row.columnCount(); ++i)
                out += (i ? "|" : "") + store::ToText(row.value(i));
        });
        return out;
    }
    // The non-zero land fields of a page row, as "FIELD=value" in field order.
    std::string NonZero(const std::string& table, std::int64_t idgos) {
        std::string out;
        store->forEach(
            "SELECT * FROM " + table + " WHERE IDGOS = ?", {idgos}, [&](const store::Row& row) {
                for (int i = 0; i < row.columnCount(); ++i) {
                    const std::string name = row.columnName(i);
                    // Only IDGOS and zero values are left out; the rest are joined with spaces in
                    // the table's column order.
                    if (name == "IDGOS" || store::ToDouble(row.value(i)) == 0) continue;
                    out += (out.empty() ? "" : " ") + name + "=" + store::ToText(row.value(i));
                }
            });
        return out;
    }
    // Concatenated snapshots of the household table and all seven page tables, used to show that a
    // refused or repeated run writes nothing.
    std::string TablesNow() {
        std::string out;
        for (const char* t : {"Gospodar", "Pag1", "Pag2", "Pag4", "Pag5", "Pag6", "Pag7", "Pag8"})
            out += testing_support::Snapshot(*store, t);
        return out;
    }

    TempDir tmp;
    ProcessPaths paths;
    std::unique_ptr<store::Store> store;
    CurrentUser admin{"ADMIN", "", Role::Admin, ""};
    RecordingMessages messages;
    SilentProgress progress;
    // Stays -1 when the import never reaches the choices callback.
    std::int64_t offered = -1;
    std::string defaultZone;
};

TEST_F(AgriculturalImportTest, HouseholdsAreAddedOrRefreshedWithTheAddressRulesOfTheirVolume) {
    // Five positions are written. The one without ROL and the cancelled one are skipped, so three
    // are offered.
    const auto localities = Import(WriteRegister());
    ASSERT_TRUE(localities) << ::testing::PrintToString(messages.Texts());
    EXPECT_EQ(offered, 3) << "the position without ROL and the cancelled one are not counted";
    EXPECT_EQ(messages.Lines("|").back(), "Preluare date|Preluarea s-a incheiat cu succes !");
    const std::string cols =
        "SELECT IDGOS, NUMEP, CNP, ADRESA, TIP, NOTAX, SCCLAD, SCTI, SCTE, OBS "
        "FROM Gospodar WHERE IDGOS = ?";
    // MORII 12 and MORII 7 are new and take ids 100 and 101 from the counter, with NOTAX and
    // exemption flags NU and SCTE 0. A natural person's address is "str. <street> nr.<number>". A
    // TIPRA 3 volume takes the name, fiscal code and street from NUME3, NUIR and STRADA3 instead
    // of NUME1 and CNP1, and its type is JURIDICA.
    EXPECT_EQ(Row(cols, Household("MORII", "12")),
              "100|POPESCU ION|1800101123456|str. Morii nr.12|FIZICA|NU|NU|NU|0|");
    EXPECT_EQ(Row(cols, Household("MORII", "7")),
              "101|SC AGRO SRL|RO123|str. Garii|JURIDICA|NU|NU|NU|0|");
    // The existing household keeps its id, remarks and exemption flags; its name, CNP and address
    // are refreshed. With no street, the address is only "nr.12".
    EXPECT_EQ(Row(cols, 77), "77|ION MARIA|2800101123456|nr.12|FIZICA|NU|DA|DA|150|pastreaza");
    EXPECT_EQ(store::ToInt(store->scalar("SELECT Count(*) FROM Gospodar")), 3);
    // The localities come back sorted and are also written to Sate.lst, one per CRLF-terminated
    // line.
    EXPECT_EQ(*localities, (std::vector<std::string>{"DEALU", "MORII"}));
    EXPECT_EQ(testing_support::ReadFileBytes(paths.dataDir / "Sate.lst"), "DEALU\r\nMORII\r\n");
    EXPECT_TRUE(fs::is_empty(paths.tempDir())) << "the unpacked register is removed";
}

TEST_F(AgriculturalImportTest, LandGoesToTheLocalitysZoneInHectaresWithTheSubtractions) {
    ASSERT_TRUE(Import(WriteRegister()));
    const std::int64_t morii = Household("MORII", "12");
    // Only ANUL 2011 rows are taken, so the 2010 row with 99999 is ignored. Areas in m² become
    // hectares in MORII's zone B columns, for example EXTRA1 10000 to L1B=1.
    EXPECT_EQ(NonZero("Pag1", morii), "L1B=1 L2B=0.5 L3B=0.5 L4B=0.3 L5B=0.1 L6B=0.3 L7B=0.25");
    // Yard 500 m² less 80 + 40 m² of buildings; AL1 from INTRA1, AL4 from INTRA5.
    EXPECT_EQ(NonZero("Pag4", morii), "CCB=380 AL1B=0.15 AL4B=0.07");
    // DEALU has no zone: the default zone. Yard 60 + 40 m² under 150 m² built: 0.
    EXPECT_EQ(NonZero("Pag1", 77), "L1" + defaultZone + "=2");
    EXPECT_EQ(NonZero("Pag4", 77), "");
}

// With only the first box checked, no buildings are imported. The register yard keeps its whole
// 500 m², and DEALU's 60 + 40 m² loses only Pag2's existing 30: 70. Pag2 and Pag6 are left
// untouched.
TEST_F(AgriculturalImportTest, WithoutBuildingsTheYardLosesWhatPage2AlreadyHolds) {
    ASSERT_TRUE(Import(WriteRegister(), {true, false, false}));
    EXPECT_EQ(NonZero("Pag4", Household("MORII", "12")), "CCB=500 AL1B=0.15 AL4B=0.07");
    EXPECT_EQ(NonZero("Pag4", 77), "CC" + defaultZone + "=70");
    EXPECT_EQ(NonZero("Pag2", 77), "C1S=30") << "page 2 is not imported";
    EXPECT_EQ(NonZero("Pag6", Household("MORII", "12")), "");
}

TEST_F(AgriculturalImportTest, BuildingsFillTheSlotsInOrderAndAnnexesFollowOnlyAFirstBuilding) {
    ASSERT_TRUE(Import(WriteRegister()));
    const std::string cols =
        "SELECT C1S, C1A, C1C, C1Z, C1R, NR1, C2S, C2A, C2C, C2Z, NR2, C3S, NR3, CAS, CAA, CAC, "
        "CAZ, CAR, CAS2, AM1, INV1 FROM Pag2 WHERE IDGOS = ?";
    // Register areas are divided by 100: S1 8000 gives C1S 80, and S7 4000 with year 2005 gives
    // C2S 40. The empty second register building is skipped, so the slots fill in order without
    // gaps.
    EXPECT_EQ(Row(cols, Household("MORII", "12")),
              "80|1990|1|B|II|1|40|2005|0|B|2|0|1|15.5|1990|1|B|II|0|NU|NU");
    // The only building is the register's second: slot 1; its annexes are
    // not taken because the first register building has no area.
    const std::string rank = LoadPageDefaults(*store).rank;
    // For 77, the register's second building (S4 15000, year 1970) fills slot 1 as 150 in the
    // default zone and rank, and its S13 annex gives CAS 0.
    EXPECT_EQ(Row(cols, 77), "150|1970|0|" + defaultZone + "|" + rank + "|1|0|0|0|" + defaultZone +
                                 "|1|0|1|0|0|1|" + defaultZone + "|" + rank + "|0|NU|NU");
    EXPECT_EQ(
        Row("SELECT LIN1, LIN2, LIN3, LIN4 FROM Pag6 WHERE IDGOS = ?", Household("MORII", "12")),
        "3|4|4|1");
    // Every household has every page row.
    for (const char* t : {"Pag1", "Pag2", "Pag4", "Pag5", "Pag6", "Pag7", "Pag8"})
        EXPECT_EQ(
            store::ToInt(store->scalar(std::string("SELECT Count(DISTINCT IDGOS) FROM ") + t)), 3)
            << t;
}

// A second run on the same archive leaves every table and the IDGOS counter unchanged, so
// households are matched by locality and ROL and not added again.
TEST_F(AgriculturalImportTest, ARepeatedRunOnTheSameBackupChangesNothingMore) {
    const fs::path archive = WriteRegister();
    ASSERT_TRUE(Import(archive));
    const std::string first = TablesNow();
    const std::int64_t nextId = PeekNextId(paths.dataDir, "SERVER", "IDGOS");
    ASSERT_TRUE(Import(archive));
    EXPECT_EQ(TablesNow(), first);
    EXPECT_EQ(PeekNextId(paths.dataDir, "SERVER", "IDGOS"), nextId);
}

TEST_F(AgriculturalImportTest, RefusalsStopBeforeAnythingIsWritten) {
    const std::string before = TablesNow();
    // A duplicated ROL in one locality.
    ASSERT_FALSE(Import(WriteRegister("[dict(IDID=6, IDVOL=1, ROL='12', ANULAT='NU')]")));
    EXPECT_EQ(messages.Lines("|").back(),
              "Problema in baza RA|Exista in baza RA 1 de ROL-uri dublate!!\rDe exemplu, "
              "localitatea MORII ROL 12!\rCorectati in RA si mai reveniti!");
    // The extension is compared exactly; a missing file names itself too.
    const fs::path upper = tmp.path() / "ra.RG1";
    // A copy with an upper-case extension and a missing file are both refused with a message
    // naming the file.
    fs::copy_file(WriteRegister(), upper);
    for (const fs::path& file : {upper, tmp.path() / "lipsa.rg1"}) {
        ASSERT_FALSE(Import(file));
        EXPECT_EQ(messages.Lines("|").back(), "Preluare date|Fisierul " + file.filename().string() +
                                                  " nu este salvare a Registrului Agricol 2010!");
    }
    // A register backup with a path in an entry name.
    const fs::path evil = tmp.path() / "evil.rg1";
    {
        SilentProgress p;
        testing_support::WriteFileBytes(tmp.path() / "x.dbf", "x");
        // The archive holds an entry whose name carries a path, written with the Data prefix; the
        // import fails under the "Preluare date RA 2010" title.
        WriteArchive({tmp.path() / "x.dbf"}, evil, p, EntryPrefix::Data);
    }
    ASSERT_FALSE(Import(evil));
    EXPECT_EQ(messages.shown.back().title, "Preluare date RA 2010");
    EXPECT_EQ(messages.Texts().back().rfind("Preluare esuata !", 0), 0u);
    // None of the three refusals changes a table or leaves files in the temporary folder.
    EXPECT_EQ(TablesNow(), before);
    EXPECT_TRUE(fs::is_empty(paths.tempDir()));
    // Only the administrator takes over.
    CurrentUser clerk{"X", "", Role::OperatorDeRol, ""};
    // A non-administrator is stopped with AccessDenied before any choices callback; the callback
    // passed here is empty.
    EXPECT_THROW(ImportRA2010(*store, clerk, paths, WriteRegister(), {}, messages, progress),
                 AccessDenied);
}

// A 2009 register backup: its tables under "Data\" in the archive.
const char* kRegister2009Writer = R"PY(
import dbf, os, struct, sys, zlib
reg, archive = sys.argv[1], sys.argv[2]
layouts = {
  'Identificare': 'CODID N(10,0); ANUL N(4,0); LOCALIT C(40); STRADA C(40); NR C(10); ROL N(10,0); TIPRA N(2,0)',
  'CAP1': 'CODID N(10,0); COD N(2,0); NUMEP C(60); CNP C(13); MENTIUNI C(100); ANUL N(4,0)',
  'Cap2': 'CODID N(10,0); ANUL N(4,0); RAND N(4,0); BHA N(10,2); BARI N(10,2); IHA N(10,2); IARI N(10,2)',
  'CAP10': 'CODID N(10,0); RAND N(4,0); DETALII N(12,2); UM C(10)',
  'Cap7': 'CODID N(10,0); ANUL N(4,0); RAND N(6,2); NR N(8,0)',
  'Cap9': 'CODID N(10,0); RAND N(4,0); NR N(8,0)',
}
prefix = 'Data\\'
rows = {
  'Identificare': [dict(CODID=1, ANUL=2011, LOCALIT='MORII', STRADA='Morii', NR='3', ROL=12, TIPRA=1),
                   dict(CODID=2, ANUL=2010, LOCALIT='MORII', ROL=13, TIPRA=1),
                   dict(CODID=3, ANUL=2011, LOCALIT='MORII', ROL=0, TIPRA=1)],
  'CAP1': [dict(CODID=1, COD=1, NUMEP='POP ANA', CNP='2800101123456', MENTIUNI='din RA', ANUL=2011),
           dict(CODID=1, COD=2, NUMEP='MEMBRU', ANUL=2011)],
  'Cap2': [dict(CODID=1, ANUL=2011, RAND=1, BHA=2, BARI=50),
           dict(CODID=1, ANUL=2011, RAND=2, BHA=1, IHA=0.5),
           dict(CODID=1, ANUL=2011, RAND=10, BARI=10, IARI=5),
           dict(CODID=1, ANUL=2011, RAND=12, BHA=9)],
  'CAP10': [dict(CODID=1, RAND=1, DETALII=120), dict(CODID=1, RAND=2, DETALII=3),
            dict(CODID=1, RAND=3, DETALII=1990.7), dict(CODID=1, RAND=13, DETALII=20)],
  'Cap7': [dict(CODID=1, ANUL=2011, RAND=r, NR=n) for r, n in
           ((1, 10), (6, 2), (22, 1), (11, 5), (14, 3), (16, 1), (30, 99))],
  'Cap9': [dict(CODID=1, RAND=36, NR=2), dict(CODID=1, RAND=35, NR=7)],
}
)PY";

// The 2009 layout keys rows by CODID. Only the ANUL 2011 identification row with a non-zero ROL is
// taken, so a single household is announced. Answer::Da confirms the question, and the owner comes
// from the CAP1 row with COD 1, whose MENTIUNI fills OBS.
TEST_F(AgriculturalImportTest, A2009BackupGivesItsHouseholdLandBuildingsAnimalsAndVehicles) {
    const fs::path archive = tmp.path() / "vechi.ra";
    const auto r =
        RunPython("import sys\nsys.argv = ['w', '" + (tmp.path() / "reg9").string() + "', '" +
                      archive.string() + "']\n" + kRegister2009Writer + kRegisterPacker,
                  tmp.path());
    ASSERT_EQ(r.status, 0) << r.output;
    RecordingMessages da(Answer::Da);
    const auto localities = ImportRA2009(*store, admin, paths, archive, da, progress);
    ASSERT_TRUE(localities) << ::testing::PrintToString(da.Texts());
    EXPECT_EQ(da.Lines("|").front(),
              "Preluare date|1 gospodarii asteapta sa fie preluate.\r"
              "Preluam datele din Registrul Agricol?");
    const std::int64_t id = Household("MORII", "12");
    EXPECT_EQ(Row("SELECT NUMEP, CNP, ADRESA, TIP, OBS FROM Gospodar WHERE IDGOS = ?", id),
              "POP ANA|2800101123456|str. Morii nr.3|FIZICA|din RA");
    // Line 1: 2 ha 50 ares; line 2: 1 ha of which 0.5 inside. Line 10's 0.1
    // ha all goes inside: 1000 m², less 120 + 20 m² built, is the yard.
    EXPECT_EQ(NonZero("Pag1", id), "L1B=2.5 L2B=0.5");
    EXPECT_EQ(NonZero("Pag4", id), "CCB=860 AL2B=0.5");
    EXPECT_EQ(Row("SELECT C1S, C1A, C1C, C1Z, C1R, NR1, NR2, CAS FROM Pag2 WHERE IDGOS = ?", id),
              "120|1990|1|B|II|1|2|20");
    EXPECT_EQ(Row("SELECT LIN1, LIN2, LIN3, LIN4 FROM Pag6 WHERE IDGOS = ?", id), "9|1|3|2");
    EXPECT_EQ(Row("SELECT LIN5, LIN6 FROM Pag7 WHERE IDGOS = ?", id), "0|2");
    EXPECT_EQ(store::ToInt(store->scalar("SELECT Count(*) FROM Pag8 WHERE IDGOS = ?", {id})), 1);
    EXPECT_EQ(da.Lines("|").back(), "Preluare date|Preluarea s-a incheiat cu succes !");
    EXPECT_TRUE(fs::is_empty(paths.tempDir()));
    // The extension is exactly ".ra".
    fs::copy_file(archive, tmp.path() / "vechi.RA");
    // The extension must be exactly ".ra", so the upper-case copy is refused with a message naming
    // it.
    EXPECT_FALSE(ImportRA2009(*store, admin, paths, tmp.path() / "vechi.RA", da, progress));
    EXPECT_EQ(da.Lines("|").back(),
              "Preluare date|Fisierul vechi.RA nu este salvare a Registrului Agricol!");
}

TEST(AgriculturalImportChoices, NothingCheckedIsRefusedAtTheFirstBox) {
    // With every box unchecked the refusal points at the land box. A single checked box, even the
    // third, is enough.
    EXPECT_EQ(CheckImportChoices({false, false, false}),
              (Refusal{kChoiceLandField, "Nu ati selectat nimic!"}));
    EXPECT_FALSE(CheckImportChoices({false, false, true}));
}

// The daily update reads the register's .dbf folder named in caleAutora, with no archive.
TEST_F(AgriculturalImportTest, TheDailyUpdateTakesLandAndBuildingsFromACopyAndSavesTheDataFirst) {
    WriteRegister();
    const fs::path reg = tmp.path() / "reg";
    const std::string registerBefore = testing_support::ReadFileBytes(reg / "Identificare.dbf");
    const std::string gospodarBefore =
        testing_support::ReadFileBytes(paths.dataDir / "Gospodar.dbf");
    Options options;
    options.autora = true;
    options.caleAutora = reg.string();
    bool loginShown = false;
    // The data folder is first copied to DataOld beside it. The register folder is not modified,
    // the login callback runs, nothing is shown on success, and day 40640 is recorded as the last
    // run.
    const auto localities = RunDailyUpdate(*store, paths, options, 40640, messages, progress,
                                           [&] { loginShown = true; });
    ASSERT_TRUE(localities) << ::testing::PrintToString(messages.Texts());
    EXPECT_TRUE(loginShown);
    EXPECT_TRUE(messages.shown.empty()) << "the unattended run tells nothing when it succeeds";
    EXPECT_EQ(LastDailyUpdate(paths.dataDir), 40640);
    EXPECT_EQ(testing_support::ReadFileBytes(tmp.path() / "DataOld" / "Gospodar.dbf"),
              gospodarBefore);
    EXPECT_EQ(testing_support::ReadFileBytes(reg / "Identificare.dbf"), registerBefore)
        << "the register's own folder is only copied";
    const std::int64_t morii = Household("MORII", "12");
    // Land and buildings come out as in the full import, and animals are not taken.
    EXPECT_EQ(NonZero("Pag4", morii), "CCB=380 AL1B=0.15 AL4B=0.07");
    EXPECT_EQ(Row("SELECT C1S, C2S FROM Pag2 WHERE IDGOS = ?", morii), "80|40");
    EXPECT_EQ(NonZero("Pag6", morii), "") << "animals are not taken by the daily update";
    EXPECT_TRUE(fs::is_empty(paths.tempDir()));

    // A register with a duplicated ROL: told, recorded as today's run, nothing written.
    WriteRegister("[dict(IDID=6, IDVOL=1, ROL='12', ANULAT='NU')]");
    const std::string before = TablesNow();
    // A duplicated ROL stops the update with a message titled "Problema in baza RA 2010". Day
    // 40641 is still recorded as the last run, and the tables stay as they were.
    EXPECT_FALSE(RunDailyUpdate(*store, paths, options, 40641, messages, progress, {}));
    EXPECT_EQ(messages.shown.back().title, "Problema in baza RA 2010");
    EXPECT_EQ(LastDailyUpdate(paths.dataDir), 40641);
    EXPECT_EQ(TablesNow(), before);
}

TEST(DailyUpdateDecision, RunsOnceADayFromTheHourOnlyWithTheOptionAndLocalData) {
    Options on;
    on.autora = true;
    on.oraAutora = "14:30";
    Options off = on;
    off.autora = false;
    // The hour is 14:30, given in seconds of the day: 14 * 3600 + 29 * 60 = 52140 is one minute
    // before it, and 52200 is the hour itself.
    const int before = 14 * 3600 + 29 * 60, after = 14 * 3600 + 30 * 60;
    const struct {
        const Options& options;
        bool server;
        std::int64_t last;
        int second;
        DailyTick expected;
    } cases[] = {
        {off, false, 0, after, DailyTick::Stop},  {on, true, 0, after, DailyTick::Stop},
        {on, false, 100, after, DailyTick::Stop}, {on, false, 99, before, DailyTick::Wait},
        {on, false, 99, after, DailyTick::Run},   {on, false, 0, after, DailyTick::Run},
    };
    // Today is day 100. The result is Stop with the option off, on a server, or when the last run
    // is already today. It is Wait before the hour, and Run from the hour on when the last run is
    // older, including the 0 of never.
    for (const auto& c : cases)
        EXPECT_EQ(DecideDailyUpdate(c.options, c.server, c.last, 100, c.second), c.expected)
            << c.server << " " << c.last << " " << c.second;
    // DayNumber gives 40544 for the checked date; 40640 and 40641 used above are 96 and 97 days
    // later on the same scale.
    EXPECT_EQ(DayNumber(CalendarDate{std::chrono::year{2011}, std::chrono::month{1},
                                     std::chrono::day{1}}),
              40544);
}

}  // namespace
}  // namespace velmora
