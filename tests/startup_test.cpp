// Program start on a data directory: the tables it creates, the locality
// list and Sate.lst, the orphan clean-up, the counters, the server check.
#include "core/startup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "admin/localities.h"
#include "core/counters.h"
#include "core/registry.h"
#include "core/resources.h"
#include "core/settings_file.h"
#include "store/catalogue.h"
#include "support/fakes.h"
#include "support/store_fixture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using store::Value;
using ::testing::ElementsAre;
using testing_support::ReadFileBytes;
using testing_support::RecordingMessages;
using testing_support::RunPython;
using testing_support::ScopedEnv;
using testing_support::ScratchDir;
using testing_support::SilentStartupView;
using testing_support::WriteFileBytes;

// Each test gets its own scratch data directory. Prepared opens a fresh store on it and runs the
// local preparation, so calling it again simulates a restart.
class StartupTest : public ::testing::Test {
  protected:
    ScratchDir dir;
    SilentStartupView view;
    store::Store& Prepared() {
        store_ = std::make_unique<store::Store>(dir.path());
        PrepareLocalDataDir(*store_, view);
        return *store_;
    }
    std::unique_ptr<store::Store> store_;
};

TEST_F(StartupTest, FirstStartCreatesEveryTableAsTheCatalogueDefinesIt) {
    store::Store& s = Prepared();
    for (const auto& def : store::Catalogue()) {
        ASSERT_TRUE(s.tableExists(def.sqlName())) << def.file;
        EXPECT_THAT(store::CheckTable(def, s.fields(def.sqlName())), ::testing::IsEmpty())
            << def.file;
    }
    // A first start reports 65 progress steps to the splash view.
    EXPECT_EQ(view.progress, 65) << "the packing steps of the splash";

    // A reader we did not write sees the same layouts and the first rows.
    std::string program = "import dbf\nlayouts = {\n";
    // Builds a Python dict mapping each catalogue file to its expected (name, type letter, width,
    // decimals) list, to compare against what the dbf package reads.
    for (const auto& def : store::Catalogue()) {
        program += "  '" + def.file + "': [";
        for (const auto& f : def.fields)
            program += "('" + f.name + "','" + std::string(1, static_cast<char>(f.type)) + "'," +
                       std::to_string(f.width) + "," + std::to_string(f.decimals) + "),";
        program += "],\n";
    }
    // Apart from Ini.dbf and CodCL.dbf, which are filled at creation, every table must be empty.
    program += R"(}
bad = 0
for name, want in layouts.items():
    t = dbf.Table(name); t.open()
    got = []
    for f in t.field_names:
        info = t.field_info(f)
        got.append((f.upper(), chr(info.field_type), info.length, info.decimal))
    if got != want:
        bad += 1; print('layout', name, got)
    if name not in ('Ini.dbf', 'CodCL.dbf') and len(t) != 0:
        bad += 1; print('rows', name, len(t))
    t.close()
ini = dbf.Table('Ini.dbf'); ini.open()
groups = {}
for r in ini: groups[r.forma.strip()] = groups.get(r.forma.strip(), 0) + 1
vals = {(r.forma.strip(), r.nume.strip()): r.valoare.strip() for r in ini}
print(len(ini), sorted(groups.items()), vals[('FORM4','EC1ZA')], vals[('FORM4','ICRED')], vals[('FORM4','ComboBox3')])
cod = dbf.Table('CodCL.dbf'); cod.open()
print([(int(r.idcod), r.grupa.strip(), r.tip) for r in cod][:2], len(cod))
print('bad', bad)
)";
    // RunPython is given the data directory, where the script's relative table names must resolve.
    auto r = RunPython(program, dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    // 336 Ini rows split as 258 + 30 + 48 across three forms; CodCL holds 12 rows.
    EXPECT_EQ(r.output,
              "336 [('FORM4', 258), ('FR12', 30), ('FRCOMB', 48)] 40 7 IV\n"
              "[(1, 'Impozit pe cladiri', 'I'), (2, 'Impozit pe teren intravilan', 'I')] 12\n"
              "bad 0\n");

    // With empty tables every counter starts at 1.
    for (const char* key :
         {"IDGOS", "IDDAT", "IDRES", "IDDEB", "IDCHIT", "IDRC", "IDANUL", "IDCONF", "IDDETA"})
        EXPECT_EQ(PeekNextId(dir.path(), "SERVER", key), 1) << key;
    // IDCOD starts at 13 because CodCL already holds the 12 rows read above.
    EXPECT_EQ(PeekNextId(dir.path(), "SERVER", "IDCOD"), 13);
}

TEST_F(StartupTest, ExistingTablesAreKeptAndOnlyMissingOnesCreated) {
    {
        store::Store s(dir.path());
        s.createTable(store::CatalogueTable("Gospodar"));
        s.exec(
            "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP) VALUES (57, 'Deal', '12', 'Pop Ion')");
        s.createTable(store::CatalogueTable("Ini"));  // empty: an administrator cleared it
    }
    // A byte snapshot proves preparation leaves an existing table's file untouched.
    const std::string before = ReadFileBytes(dir.path() / "Gospodar.dbf");
    store::Store& s = Prepared();
    EXPECT_EQ(ReadFileBytes(dir.path() / "Gospodar.dbf"), before);
    // Without the marker constant the schema upgrade runs: the tables are
    // current, so Ini.dbf only gains the eleven constants of the newest layout.
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM Ini"), Value{std::int64_t{11}});
    // A counter is the highest existing identifier plus one: 57 gives 58. Peek leaves the counter
    // as it is; Take returns it and advances it.
    EXPECT_EQ(PeekNextId(dir.path(), "SERVER", "IDGOS"), 58);
    EXPECT_EQ(TakeNextId(dir.path(), "SERVER", "IDGOS"), 58);
    EXPECT_EQ(PeekNextId(dir.path(), "SERVER", "IDGOS"), 59);
}

// Missing templates are written from the built-in resources. Existing ones, even if edited, are
// kept.
TEST_F(StartupTest, ALostTemplateIsWrittenAgainWhileAnEditedOneIsKept) {
    Prepared();
    // The store is released before its files are removed and rewritten.
    store_.reset();
    std::filesystem::remove(dir.path() / "RegCasa.xls");
    std::filesystem::remove(dir.path() / "Somatie.rtf");
    WriteFileBytes(dir.path() / "ListPlat.xls", "edited by the office");
    std::filesystem::remove(dir.path() / "Instiintare.rtf");
    // The same file name in different case counts as present, so it is kept, and no lower-case
    // copy is written.
    WriteFileBytes(dir.path() / "INSTIINTARE.RTF", "{\\rtf1 edited by the office}");
    Prepared();
    EXPECT_EQ(ReadFileBytes(dir.path() / "ListPlat.xls"), "edited by the office");
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "RegCasa.xls"));
    EXPECT_GT(std::filesystem::file_size(dir.path() / "RegCasa.xls"), 512u);
    EXPECT_EQ(ReadFileBytes(dir.path() / "INSTIINTARE.RTF"), "{\\rtf1 edited by the office}");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Instiintare.rtf"));
    EXPECT_EQ(ReadFileBytes(dir.path() / "Somatie.rtf"),
              std::string(*FindResource("Somatie", "RTF")));
}

// Counters are recomputed at start but never lowered.
TEST_F(StartupTest, CountersNeverGoBackAndCountMovedIdentifiers) {
    {
        store::Store s(dir.path());
        PrepareLocalDataDir(s, view);
        // The last receipt was cancelled: its lines live on in ChitAnul.
        s.exec("INSERT INTO Chitante (IDCHIT, IDANUL) VALUES (4, 0)");
        s.exec("INSERT INTO ChitAnul (IDCHIT) VALUES (9)");
        // A posting that touched balances only.
        s.exec("INSERT INTO UndelSold (IDANUL, IDRES) VALUES (6, 1)");
    }
    // With no debit rows the recount alone would give 1; the stored 40 must stand.
    SetNextId(dir.path(), "SERVER", "IDDEB", 40);  // debits 1..39 handed out, later deleted
    Prepared();
    EXPECT_EQ(PeekNextId(dir.path(), "SERVER", "IDCHIT"), 10);
    EXPECT_EQ(PeekNextId(dir.path(), "SERVER", "IDANUL"), 7);
    EXPECT_EQ(PeekNextId(dir.path(), "SERVER", "IDDEB"), 40);
}

// The locality list is Gospodar's distinct non-blank SATUL values, sorted, followed by the DefZone
// localities not already listed, also sorted. Deal appears once, and the blank row 4 is left out.
TEST_F(StartupTest, LocalityListAndSateLst) {
    {
        store::Store s(dir.path());
        PrepareLocalDataDir(s, view);
        s.exec(
            "INSERT INTO Gospodar (IDGOS, SATUL, ROL) VALUES (1, 'Valea', '1'), (2, 'Deal', '2'), "
            "(3, 'Valea', '3'), (4, '', '4')");
        s.exec(
            "INSERT INTO DefZone (ID, LOCALIT, ZONA, RANG) VALUES (1, 'Zavoi', 'A', 'IV'), "
            "(2, 'Deal', 'A', 'IV'), (3, 'Brazi', 'B', 'V')");
    }
    store::Store& s = Prepared();
    EXPECT_THAT(BuildLocalityList(s), ElementsAre("Deal", "Valea", "Brazi", "Zavoi"));
    // Sate.lst holds the same list, one name per line, each ending in CRLF.
    EXPECT_EQ(ReadFileBytes(dir.path() / "Sate.lst"), "Deal\r\nValea\r\nBrazi\r\nZavoi\r\n");
    EXPECT_THAT(ReadLocalityFile(dir.path()), ElementsAre("Deal", "Valea", "Brazi", "Zavoi"));
}

// With no households, Sate.lst is removed. Datorii rows that have both a locality and a roll are
// removed (IDDAT 1), while rows missing either stay (2, 3). SoldCalc empties, and receipts stay.
TEST_F(StartupTest, EmptyRegisterDeletesSateLstAndOrphanLinesButKeepsReceipts) {
    {
        store::Store s(dir.path());
        PrepareLocalDataDir(s, view);
        s.exec(
            "INSERT INTO Datorii (IDDAT, SATUL, ROL) VALUES (1, 'Deal', '5'), (2, '', '6'), (3, "
            "'Deal', '')");
        s.exec("INSERT INTO SoldCalc (IDRES, SATUL, ROL) VALUES (1, 'Deal', '5')");
        s.exec("INSERT INTO Chitante (IDCHIT, SATUL, ROL, TOTAL) VALUES (1, 'Deal', '5', 100)");
    }
    testing_support::WriteFileBytes(dir.path() / "Sate.lst", "Deal\r\n");
    store::Store& s = Prepared();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Sate.lst"));
    EXPECT_EQ(s.scalar("SELECT group_concat(IDDAT) FROM Datorii"), Value{std::string("2,3")});
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM SoldCalc"), Value{std::int64_t{0}});
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM Chitante"), Value{std::int64_t{1}});
}

// Only Deal/5 survives in Gospodar. Datorii keeps the Deal row and drops the one for Vale, which
// is not listed.
TEST_F(StartupTest, LinesOfListedLocalitiesStayAndTablesArePacked) {
    {
        store::Store s(dir.path());
        PrepareLocalDataDir(s, view);
        s.exec(
            "INSERT INTO Gospodar (IDGOS, SATUL, ROL) VALUES (1, 'Deal', '5'), (2, 'Deal', '6')");
        s.exec("INSERT INTO Datorii (IDDAT, SATUL, ROL) VALUES (1, 'Deal', '5'), (2, 'Vale', '6')");
        s.exec("DELETE FROM Gospodar WHERE IDGOS = 2");
    }
    store::Store& s = Prepared();
    EXPECT_EQ(s.scalar("SELECT group_concat(IDDAT) FROM Datorii"), Value{std::string("1")});
    // Deleted records are gone from the files.
    auto bytes = ReadFileBytes(dir.path() / "Gospodar.dbf");
    // In the dBASE header, byte 4 is the record count's low byte and bytes 8–9 the header length.
    // After packing there is one record and no '*' deletion mark after the header.
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 1u);
    EXPECT_EQ(
        bytes.find('*', static_cast<std::size_t>(static_cast<unsigned char>(bytes[8]) |
                                                 (static_cast<unsigned char>(bytes[9]) << 8))),
        std::string::npos);
}

// The fixture uses separate program, config and server directories. VELMORA_CONFIG points at the
// config directory while the fixture lives.
class LoadingSequenceTest : public ::testing::Test {
  protected:
    ScratchDir home, config, server;
    ScopedEnv configEnv{"VELMORA_CONFIG", config.path().string()};
    RecordingMessages messages;
    SilentStartupView view;

    // dataDir starts equal to localDataDir, so the sequence runs locally unless it switches to a
    // server directory.
    AppState State() {
        AppState state;
        state.paths.programDir = home.path();
        state.paths.localDataDir = home.path() / "Data";
        state.paths.dataDir = state.paths.localDataDir;
        state.paths.windowsDir = home.path() / "win";
        return state;
    }
};

// Pag8 is missing, so the server directory is refused with one error. The sequence then continues
// on home/Data, creates the tables there, records VER and CALE, and loads the default constants
// and options.
TEST_F(LoadingSequenceTest, IncompleteServerDirectoryFallsBackToLocalData) {
    {
        store::Store s(server.path());
        for (const char* t :
             {"Gospodar", "Pag1", "Pag2", "Pag4", "Pag5", "Pag6", "Pag7", "Datorii", "SoldCalc"})
            s.createTable(store::CatalogueTable(t));  // Pag8 is missing
    }
    RegistryWrite("SERVER", server.path().string());
    AppState state = State();
    ASSERT_TRUE(RunLoadingSequence(state, messages, view));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Conectare server");
    // The message's lines are separated by '\r'.
    EXPECT_EQ(messages.shown[0].text, "Baza de date " + server.path().string() +
                                          "\rNU este accesibila sau este incompleta!\r"
                                          "Verificati conexiunea si baza si reporniti programul!");
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Eroare);
    EXPECT_FALSE(state.paths.serverMode());
    EXPECT_TRUE(std::filesystem::exists(home.path() / "Data" / "Gospodar.dbf"));
    EXPECT_EQ(RegistryRead("VER"), kVersionString);
    EXPECT_EQ(state.constants.Text("EC1ZA"), "40");
    EXPECT_EQ(state.options.faraMajorari, "NU");
    EXPECT_EQ(RegistryRead("CALE"), home.path().string());
}

TEST_F(LoadingSequenceTest, CompleteServerDirectoryIsUsedAsItIs) {
    {
        store::Store s(server.path());
        for (const char* t : {"Gospodar", "Pag1", "Pag2", "Pag4", "Pag5", "Pag6", "Pag7", "PAG8",
                              "Datorii", "SoldCalc", "DefZone"})
            s.createTable(store::CatalogueTable(t == std::string("PAG8") ? "Pag8" : t));
        s.exec("INSERT INTO Gospodar (IDGOS, SATUL, ROL) VALUES (3, 'Deal', '1')");
    }
    // Gospodar's highest IDGOS is 3, so a recount would give 4. Reading back 77 proves nothing was
    // recounted.
    SettingsWrite(server.path(), "SERVER", "IDGOS", "77");
    RegistryWrite("SERVER", server.path().string());
    AppState state = State();
    ASSERT_TRUE(RunLoadingSequence(state, messages, view));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(state.paths.serverMode());
    EXPECT_EQ(state.paths.dataDir, server.path());
    EXPECT_THAT(state.localities, ElementsAre("Deal"));
    // Nothing is created, packed or recounted on a shared directory.
    EXPECT_FALSE(std::filesystem::exists(server.path() / "Chitante.dbf"));
    EXPECT_FALSE(std::filesystem::exists(server.path() / "Sate.lst"));
    EXPECT_EQ(PeekNextId(server.path(), "SERVER", "IDGOS"), 77);
    // No packing steps are reported for a shared directory.
    EXPECT_EQ(view.progress, 0);
    EXPECT_EQ(state.constants.Text("ICRED"), "7") << "no Ini.dbf there: the defaults stand";
}

// A Gospodar.dbf holding arbitrary bytes makes the sequence stop and return false, with one error
// that names the file.
TEST_F(LoadingSequenceTest, StoreErrorEndsTheSequenceWithItsMessage) {
    std::filesystem::create_directories(home.path() / "Data");
    testing_support::WriteFileBytes(home.path() / "Data" / "Gospodar.dbf", "broken");
    AppState state = State();
    EXPECT_FALSE(RunLoadingSequence(state, messages, view));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_THAT(messages.shown[0].text, ::testing::HasSubstr("Gospodar.dbf"));
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Eroare);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A second run on the same home must read back the constant changed in Ini and the option saved in
// the settings by the first run.
TEST_F(LoadingSequenceTest, LoadsTheSavedConstantsAndOptions) {
    {
        AppState first = State();
        ASSERT_TRUE(RunLoadingSequence(first, messages, view));
        // The store opened by the first sequence stays usable through first.store after the
        // sequence returns.
        first.store->exec("UPDATE Ini SET VALOARE = '9' WHERE FORMA = 'FORM4' AND NUME = 'ICRED'");
        SettingsWrite(first.paths.dataDir, "Server", "FARAMAJORARI", "DA");
    }
    AppState state = State();
    ASSERT_TRUE(RunLoadingSequence(state, messages, view));
    EXPECT_EQ(state.constants.Text("ICRED"), "9");
    EXPECT_EQ(state.options.faraMajorari, "DA");
}

}  // namespace
}  // namespace velmora
