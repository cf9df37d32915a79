// The table store over dBase files: reading tables other programs wrote,
// write-through, refused writes, units, DDL, sharing between processes.
#include "store/store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/store_fixture.h"

namespace velmora::store {
namespace {

using ::testing::HasSubstr;
using testing_support::PlatiTable;
using testing_support::ReadFileBytes;
using testing_support::RunPython;
using testing_support::ScratchDir;
using testing_support::WriteFileBytes;

class StoreTest : public ::testing::Test {
  protected:
    ScratchDir dir;
    std::filesystem::path file(const std::string& name) const { return dir.path() / name; }
};

// Python's dbf library writes the table with code page cp1250 and marks the second record deleted.
// The Store must read a file it did not create, skipping deleted records and decoding the text.
TEST_F(StoreTest, ReadsTableWrittenByAnotherProgram) {
    // The script runs with dir.path() as its working directory, so the relative name 'Straini.dbf'
    // lands where the Store will look for it.
    auto r = RunPython(R"(
import dbf
t = dbf.Table('Straini.dbf', 'NUME C(30); SUMA N(10,2); NR N(6,0); DATAI D; ACTIV L',
              dbf_type='db3', codepage='cp1250')
t.open(dbf.READ_WRITE)
t.append(('Ştefan Ţăranu Îndrăgitul', 1234.56, 42, dbf.Date(2011, 3, 31), True))
t.append(('Sters', 1, 1, dbf.Date(2011, 1, 1), False))
t.append(('Ion', -0.5, -7, None, None))
dbf.delete(t[1])
t.close()
)",
                       dir.path());
    // A nonzero status means the Python side failed; its output is printed so the cause shows in
    // the test log.
    ASSERT_EQ(r.status, 0) << r.output;

    Store store(dir.path());
    // Ordering by rowid returns records in file order, so rows[0] is the first record and rows[1]
    // is the third.
    auto rs = store.query("SELECT rowid, NUME, SUMA, NR, DATAI, ACTIV FROM Straini ORDER BY rowid");
    ASSERT_EQ(rs.size(), 2u) << "the deleted record must be skipped";
    EXPECT_EQ(rs.rows[0][0], Value{std::int64_t{1}});
    EXPECT_EQ(rs.rows[0][1], Value{std::string("Ştefan Ţăranu Îndrăgitul")});
    EXPECT_EQ(rs.rows[0][2], Value{1234.56});
    EXPECT_EQ(rs.rows[0][3], Value{std::int64_t{42}});
    EXPECT_EQ(rs.rows[0][4], Value{std::string("2011-03-31")});
    // The logical field comes back as the integer 1, not as a boolean.
    EXPECT_EQ(rs.rows[0][5], Value{std::int64_t{1}});
    // The deleted second record is skipped without renumbering, so 'Ion' keeps rowid 3.
    EXPECT_EQ(rs.rows[1][0], Value{std::int64_t{3}}) << "rowid is the record number";
    EXPECT_EQ(rs.rows[1][1], Value{std::string("Ion")});
    EXPECT_EQ(rs.rows[1][2], Value{-0.5});
    EXPECT_EQ(rs.rows[1][3], Value{std::int64_t{-7}});
    // A date written as None comes back as NULL rather than as an empty string.
    EXPECT_TRUE(IsNull(rs.rows[1][4]));
}

// This table is written with cp852, not the cp1250 the other tests use. The expected text only
// comes back if the Store takes the code page from the file instead of assuming one.
TEST_F(StoreTest, ReadsCodePageFromLanguageDriver) {
    auto r = RunPython(R"(
import dbf
t = dbf.Table('Vechi.dbf', 'NUME C(10)', dbf_type='db3', codepage='cp852')
t.open(dbf.READ_WRITE)
t.append(('Ţară',))
t.close()
)",
                       dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    Store store(dir.path());
    EXPECT_EQ(store.scalar("SELECT NUME FROM Vechi"), Value{std::string("Ţară")});
}

// Rows are written through the Store and then read back by a different library, dbfread. This
// checks that inserts, updates and deletes all end up in the file.
TEST_F(StoreTest, WritesThroughAndOtherReadersSeeTheSameRows) {
    Store store(dir.path());
    store.createTable(PlatiTable());
    store.exec("INSERT INTO Plati (IDP, NUME, SUMA, CANT, DATAP) VALUES (?, ?, ?, ?, ?)",
               {std::int64_t{1}, std::string("Mureşan"), std::int64_t{100}, 2.5,
                std::string("2011-03-31")});
    store.exec("INSERT INTO Plati (IDP, NUME, SUMA) VALUES (?, ?, ?)",
               {std::int64_t{2}, std::string("Pop"), std::int64_t{-5}});
    store.exec("INSERT INTO Plati (IDP, NUME, SUMA) VALUES (?, ?, ?)",
               {std::int64_t{3}, std::string("Sters"), std::int64_t{1}});
    // The WHERE clause matches IDP 1 and 2, so exec returns 2. SUMA becomes 100+1=101 and -5+1=-4.
    EXPECT_EQ(store.exec("UPDATE Plati SET SUMA = SUMA + 1 WHERE IDP <= ?", {std::int64_t{2}}), 2);
    // The deleted record stays in the file with its delete mark, so dbfread skips it in iteration
    // and counts it in t.deleted.
    EXPECT_EQ(store.exec("DELETE FROM Plati WHERE IDP = ?", {std::int64_t{3}}), 1);

    auto r = RunPython(R"(
import dbfread
t = dbfread.DBF('Plati.dbf', encoding='cp1250')
for rec in t:
    print(rec['IDP'], rec['NUME'], rec['SUMA'], rec['CANT'], rec['DATAP'])
print('deleted', len(list(t.deleted)))
)",
                       dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    // Pop was inserted without CANT and DATAP, so dbfread reads both as None.
    EXPECT_EQ(r.output, "1 Mureşan 101 2.5 2011-03-31\n2 Pop -4 None None\ndeleted 1\n");
}

// A second Store on the same directory sees zero rows. So the unconditioned delete reached the
// file and not only the first Store's copy.
TEST_F(StoreTest, DeleteWithoutWhereReachesTheFile) {
    Store store(dir.path());
    store.createTable(PlatiTable());
    for (int i = 1; i <= 3; ++i)
        store.exec("INSERT INTO Plati (IDP) VALUES (?)", {std::int64_t{i}});
    EXPECT_EQ(store.exec("DELETE FROM Plati"), 3);
    Store other(dir.path());
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM Plati"), Value{std::int64_t{0}});
}

// Each case either overflows a field or gives a value the field cannot hold: text in a number, or
// a date that does not exist. The error must name the file and the value, and neither the file nor
// query results may change.
TEST_F(StoreTest, RefusedWriteLeavesFileAndMirrorUnchanged) {
    Store store(dir.path());
    store.createTable(PlatiTable());
    store.exec("INSERT INTO Plati (IDP, NUME, SUMA) VALUES (1, 'A', 10)");
    store.exec("INSERT INTO Plati (IDP, NUME, SUMA) VALUES (2, 'B', 20)");
    const std::string before = ReadFileBytes(file("Plati.dbf"));

    // Each case pairs a statement with text that the error message must contain.
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"UPDATE Plati SET SUMA = 1234567", "1234567"},
        {"UPDATE Plati SET SUMA = -123456 WHERE IDP = 2", "-123456"},
        {"UPDATE Plati SET NUME = 'ABCDEFGHIJKLMNOPQRSTU'", "ABCDEFGHIJKLMNOPQRSTU"},
        {"UPDATE Plati SET SUMA = 'zece'", "zece"},
        {"UPDATE Plati SET DATAP = '2011-02-30'", "2011-02-30"},
        {"INSERT INTO Plati (IDP, SUMA) VALUES (3, 9999999)", "9999999"},
    };
    // Every case runs on the same Store. Because a refused write changes nothing, each case starts
    // from the same two rows.
    for (const auto& c : cases) {
        try {
            store.exec(c.sql);
            // ADD_FAILURE does not stop the test, so the remaining cases still run after one is
            // wrongly accepted.
            ADD_FAILURE() << c.sql << " was accepted";
        } catch (const StoreError& e) {
            EXPECT_THAT(e.what(), HasSubstr("Plati.dbf")) << c.sql;
            EXPECT_THAT(e.what(), HasSubstr(c.expected)) << c.sql;
        }
        EXPECT_EQ(ReadFileBytes(file("Plati.dbf")), before) << c.sql;
        // The first case updates every row, so a partial apply would change the sum 10+20=30. The
        // count and name list catch a stray insert or a changed name.
        EXPECT_EQ(
            store.scalar(
                "SELECT SUM(SUMA) || '/' || COUNT(*) || '/' || GROUP_CONCAT(NUME) FROM Plati"),
            Value{std::string("30/2/A,B")})
            << c.sql;
    }
}

// Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2 and 99.5 gives 100.
// Values just off the half round normally.
TEST_F(StoreTest, NumbersAreRoundedToTheFieldWithTiesToEven) {
    Store store(dir.path());
    store.createTable(PlatiTable());
    struct Case {
        double in;
        std::int64_t suma;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {99.5, 100}};
    std::int64_t id = 0;
    for (const auto& c : cases) {
        // Every row also stores CANT=0.125. It is exactly halfway between 0.12 and 0.13, so
        // ties-to-even gives 0.12.
        store.exec("INSERT INTO Plati (IDP, SUMA, CANT) VALUES (?, ?, ?)", {++id, c.in, 0.125});
        // The read comes from the same Store right after the insert, so it checks the copy the
        // Store keeps, not a reload.
        EXPECT_EQ(store.scalar("SELECT SUMA FROM Plati WHERE IDP = ?", {id}), Value{c.suma})
            << c.in;
    }
    // The mirror holds what the file holds.
    EXPECT_EQ(store.scalar("SELECT CANT FROM Plati WHERE IDP = 1"), Value{0.12});
    // A new Store reloads from the file and must see the same rounded integers, in insertion
    // order.
    Store fresh(dir.path());
    EXPECT_EQ(fresh.scalar("SELECT group_concat(SUMA) FROM Plati"),
              Value{std::string("2,4,-2,2,3,100")});
}

// MP is N(8,4), which leaves 8-4-1=3 whole digits at full precision. A value with more whole
// digits gives up decimals to fit the width: 12345.678 has 5 whole digits, leaving 8-5-1=2
// decimals, so it is stored as 12345.68.
TEST_F(StoreTest, WholeDigitsBeyondTheDecimalsRoomTakeDecimalsAwayWithinTheWidth) {
    Store store(dir.path());
    store.createTable(
        {"Supraf.dbf", {FieldDef::Decimal("ID", 4, 0), FieldDef::Decimal("MP", 8, 4)}});
    struct Case {
        double in;
        // These are the 8 right-aligned bytes of the MP field. 1000 keeps 3 decimals; 9999999.4
        // has no room left for a point, so it is stored as " 9999999".
        const char* bytes;  // as the file holds them
        double stored;
    } cases[] = {
        {12.5, " 12.5000", 12.5},          {1000, "1000.000", 1000},
        {12345.678, "12345.68", 12345.68}, {-1000.25, "-1000.25", -1000.25},
        {9999999.4, " 9999999", 9999999},  {99999999, "99999999", 99999999},
    };
    std::int64_t id = 0;
    for (const auto& c : cases) {
        store.exec("INSERT INTO Supraf (ID, MP) VALUES (?, ?)", {++id, c.in});
        EXPECT_EQ(store.scalar("SELECT MP FROM Supraf WHERE ID = ?", {id}), Value{c.stored})
            << c.in;
        const std::string file = ReadFileBytes(this->file("Supraf.dbf"));
        // The offset is the 32-byte header, plus two 32-byte field descriptors, plus the 1-byte
        // terminator, plus 13-byte records (1 delete flag, 4 bytes of ID, 8 bytes of MP). For id
        // 3: 97+26=123, and MP starts 5 bytes later at 128.
        const std::size_t record = 32 + 2 * 32 + 1 + (id - 1) * 13;
        EXPECT_EQ(file.substr(record + 5, 8), c.bytes) << c.in;
    }
    // Only a whole part wider than the field is refused, naming what it is.
    try {
        // 123456789 has 9 whole digits, more than the whole width of 8, so no trade of decimals
        // can make it fit.
        store.exec("INSERT INTO Supraf (ID, MP) VALUES (99, 123456789)");
        ADD_FAILURE() << "a nine-digit value was stored in N(8,4)";
    } catch (const StoreError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Supraf.dbf"));
        EXPECT_THAT(e.what(), HasSubstr("MP"));
        EXPECT_THAT(e.what(), HasSubstr("123456789"));
    }
    // Both Python libraries must parse every shortened-decimal form into the same floats.
    auto r = RunPython(R"(
import dbf, dbfread
print(' '.join(repr(float(rec['MP'])) for rec in dbfread.DBF('Supraf.dbf')))
t = dbf.Table('Supraf.dbf'); t.open()
print(' '.join(repr(float(rec.mp)) for rec in t))
t.close()
)",
                       dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string values = "12.5 1000.0 12345.68 -1000.25 9999999.0 99999999.0\n";
    // The line is printed once by dbfread and once by dbf, so the expected output is two copies.
    EXPECT_EQ(r.output, values + values);
}

// Comma-below Ș and ț become the cedilla forms Ş and ţ. cp1250, which the dbfread check above uses
// for Plati, has only the cedilla forms. The Store's own copy and a fresh reload must agree.
TEST_F(StoreTest, RomanianCommaLettersAreStoredAsCedillaForms) {
    Store store(dir.path());
    store.createTable(PlatiTable());
    store.exec("INSERT INTO Plati (IDP, NUME) VALUES (1, ?)", {std::string("Șțefănuț")});
    EXPECT_EQ(store.scalar("SELECT NUME FROM Plati"), Value{std::string("Şţefănuţ")});
    Store fresh(dir.path());
    EXPECT_EQ(fresh.scalar("SELECT NUME FROM Plati"), Value{std::string("Şţefănuţ")});
}

// Each case places a damaged copy of a good three-record file in its own directory. Reading it
// must fail with an error that names the file and the expected word.
TEST_F(StoreTest, CorruptFilesGiveAClearErrorNamingTheFile) {
    Store maker(dir.path());
    maker.createTable(PlatiTable());
    for (int i = 1; i <= 3; ++i)
        maker.exec("INSERT INTO Plati (IDP, NUME) VALUES (?, 'X')", {std::int64_t{i}});
    const std::string good = ReadFileBytes(file("Plati.dbf"));

    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty file", "", "trunchiat"},
        {"header cut", good.substr(0, 20), "trunchiat"},
        {"descriptors cut", good.substr(0, 70), "antet"},
        {"records cut", good.substr(0, good.size() - 30), "inregistrari"},
        {"not dBase", std::string(good.size(), 'x'), "dBase"},
        {"no terminator",
         [&] {
             std::string b = good;
             // Plati has five fields, so the descriptor terminator byte sits at 32+5*32=192.
             // Overwriting it leaves the descriptors unterminated.
             b[32 * 6] = 'Z';
             return b;
         }(),
         "camp"},
        {"zero record length",
         [&] {
             std::string b = good;
             // Bytes 10 and 11 of a dBase header hold the record length; zeroing both makes it 0.
             b[10] = b[11] = 0;
             return b;
         }(),
         "zero"},
    };
    // A new ScratchDir per case keeps each damaged file apart from the others and from the
    // fixture's dir.
    for (const auto& c : cases) {
        ScratchDir other;
        WriteFileBytes(other.path() / "Plati.dbf", c.bytes);
        Store store(other.path());
        try {
            store.query("SELECT * FROM Plati");
            ADD_FAILURE() << c.what << " was read";
        } catch (const StoreError& e) {
            EXPECT_THAT(e.what(), HasSubstr("Plati.dbf")) << c.what;
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.what << ": " << e.what();
        }
        // A failed read must neither repair nor truncate the file it rejected.
        EXPECT_EQ(ReadFileBytes(other.path() / "Plati.dbf"), c.bytes) << c.what;
    }
}

// A unit groups writes across files. When it throws, every file it touched and the Store's copy go
// back to how they were at the unit's start.
TEST_F(StoreTest, UnitPutsEveryFileBackWhenItFails) {
    Store store(dir.path());
    store.createTable(PlatiTable());
    TableDef second = PlatiTable();
    second.file = "Alte.dbf";
    store.createTable(second);
    store.exec("INSERT INTO Plati (IDP, SUMA) VALUES (1, 10)");
    store.exec("INSERT INTO Alte (IDP, SUMA) VALUES (1, 10)");
    const std::string plati = ReadFileBytes(file("Plati.dbf"));
    const std::string alte = ReadFileBytes(file("Alte.dbf"));

    EXPECT_THROW(store.unit([&] {
        store.exec("UPDATE Plati SET SUMA = 11");
        store.exec("INSERT INTO Plati (IDP, SUMA) VALUES (2, 20)");
        store.exec("DELETE FROM Alte");
        // This insert is refused, like the 9999999 case above, after three accepted writes spread
        // across both files.
        store.exec("INSERT INTO Alte (IDP, SUMA) VALUES (5, 9999999)");  // refused
    }),
                 StoreError);

    // Both files are byte-identical to the saved copies, so the earlier update, insert and delete
    // were all undone.
    EXPECT_EQ(ReadFileBytes(file("Plati.dbf")), plati);
    EXPECT_EQ(ReadFileBytes(file("Alte.dbf")), alte);
    EXPECT_EQ(store.scalar("SELECT SUM(SUMA) || '/' || COUNT(*) FROM Plati"),
              Value{std::string("10/1")});
    EXPECT_EQ(store.scalar("SELECT COUNT(*) FROM Alte"), Value{std::int64_t{1}});

    // A unit that returns normally keeps its writes, and a fresh Store reading the files confirms
    // them.
    store.unit([&] {
        store.exec("UPDATE Plati SET SUMA = 12");
        store.exec("DELETE FROM Alte");
    });
    Store fresh(dir.path());
    EXPECT_EQ(fresh.scalar("SELECT SUMA FROM Plati"), Value{std::int64_t{12}});
    EXPECT_EQ(fresh.scalar("SELECT COUNT(*) FROM Alte"), Value{std::int64_t{0}});
}

// The StoreError is caught inside the unit, so the unit still succeeds. Only the refused row 2 is
// missing from the result 1,3.
TEST_F(StoreTest, InnerFailureCaughtInsideAUnitKeepsTheUnitsEarlierWrites) {
    Store store(dir.path());
    store.createTable(PlatiTable());
    store.unit([&] {
        store.exec("INSERT INTO Plati (IDP, SUMA) VALUES (1, 10)");
        EXPECT_THROW(store.exec("INSERT INTO Plati (IDP, SUMA) VALUES (2, 1234567)"), StoreError);
        store.exec("INSERT INTO Plati (IDP, SUMA) VALUES (3, 30)");
    });
    Store fresh(dir.path());
    EXPECT_EQ(fresh.scalar("SELECT group_concat(IDP) FROM Plati"), Value{std::string("1,3")});
}

// theirs changes SUMA to 11 after mine wrote 10. Inside the unit mine reloads and sees 11. Undoing
// the failed unit must not restore mine's stale 10.
TEST_F(StoreTest, AFailedUnitKeepsWhatItReloadedFromAnotherProcess) {
    Store mine(dir.path());
    mine.createTable(PlatiTable());
    mine.exec("INSERT INTO Plati (IDP, SUMA) VALUES (1, 10)");
    Store theirs(dir.path());
    theirs.exec("UPDATE Plati SET SUMA = 11");
    EXPECT_THROW(mine.unit([&] {
        EXPECT_EQ(mine.scalar("SELECT SUMA FROM Plati"), Value{std::int64_t{11}});
        throw std::runtime_error("refused");
    }),
                 std::runtime_error);
    EXPECT_EQ(mine.scalar("SELECT SUMA FROM Plati"), Value{std::int64_t{11}});
}

// Each id runs in its own unit inside the batch. Unit 2 inserts IDP 2 and then hits a refused
// value, so both of its rows go while units 1, 3 and 4 stay. The batch still throws at the end.
TEST_F(StoreTest, ABatchUndoesOnlyTheUnitThatFailedAndKeepsTheOthers) {
    Store store(dir.path());
    store.createTable(PlatiTable());
    EXPECT_THROW(store.batch([&] {
        for (std::int64_t id = 1; id <= 4; ++id) {
            try {
                store.unit([&] {
                    store.exec("INSERT INTO Plati (IDP, SUMA) VALUES (?, 1)", {id});
                    if (id == 2) store.exec("INSERT INTO Plati (IDP, SUMA) VALUES (9, 1234567)");
                });
            } catch (const StoreError&) {
            }
        }
        throw std::runtime_error("stopped");
    }),
                 std::runtime_error);
    Store fresh(dir.path());
    EXPECT_EQ(fresh.scalar("SELECT group_concat(IDP) FROM Plati"), Value{std::string("1,3,4")});
    // No journal file remains after the batch ends, even though it ended by throwing.
    EXPECT_FALSE(std::filesystem::exists(file("Velmora.jnl")));
}

TEST_F(StoreTest, ReloadsATableAnotherProcessChanged) {
    Store mine(dir.path());
    mine.createTable(PlatiTable());
    mine.exec("INSERT INTO Plati (IDP, SUMA) VALUES (1, 10)");
    Store theirs(dir.path());
    EXPECT_EQ(theirs.scalar("SELECT SUMA FROM Plati"), Value{std::int64_t{10}});
    // Same size, same second: only the write counter tells the change.
    mine.exec("UPDATE Plati SET SUMA = 11");
    EXPECT_EQ(theirs.scalar("SELECT SUMA FROM Plati"), Value{std::int64_t{11}});
    // theirs raises SUMA to 12. mine must reload before adding its 1; with a stale 11 it would
    // write 12 instead of 13.
    theirs.exec("UPDATE Plati SET SUMA = SUMA + 1");
    mine.exec("UPDATE Plati SET SUMA = SUMA + 1");
    EXPECT_EQ(theirs.scalar("SELECT SUMA FROM Plati"), Value{std::int64_t{13}});
}

// Two forked processes, each with its own Store, increment the same field 200 times. Any lost
// update would leave the total below 400.
TEST_F(StoreTest, ConcurrentProcessesNeverLoseAnUpdate) {
    {
        // This Store lives in its own block, so it is destroyed before the fork and the children
        // do not inherit it.
        Store store(dir.path());
        store.createTable(PlatiTable());
        store.exec("INSERT INTO Plati (IDP, SUMA) VALUES (1, 0)");
    }
    constexpr int kPerProcess = 200;
    pid_t children[2];
    for (auto& child : children) {
        child = ::fork();
        // The child ends through _exit, which skips atexit handlers and static destructors, so the
        // parent's test framework state is not run in the child. Any exception gives exit status
        // 1.
        if (child == 0) {
            int status = 0;
            try {
                Store store(dir.path());
                for (int i = 0; i < kPerProcess; ++i)
                    store.exec("UPDATE Plati SET SUMA = SUMA + 1");
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child that crashed or threw counts as a failure here.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Store store(dir.path());
    EXPECT_EQ(store.scalar("SELECT SUMA FROM Plati"), Value{std::int64_t{2 * kPerProcess}});
}

// The file is named in upper case but queried as Gospodar and gospodar. The name must match
// without creating a second, differently cased file.
TEST_F(StoreTest, TableFileNamesMatchWithoutRegardToCase) {
    TableDef upper = PlatiTable();
    upper.file = "GOSPODAR.DBF";
    Store store(dir.path());
    store.createTable(upper);
    EXPECT_TRUE(store.tableExists("Gospodar"));
    store.exec("INSERT INTO Gospodar (IDP) VALUES (7)");
    EXPECT_EQ(store.scalar("SELECT IDP FROM gospodar"), Value{std::int64_t{7}});
    EXPECT_TRUE(std::filesystem::exists(file("GOSPODAR.DBF")));
    EXPECT_FALSE(std::filesystem::exists(file("Gospodar.dbf")));
}

// After attach, old.Plati names the table in the other directory. The join gives 10-5=5, and a
// Store opened on the other directory sees the 5 that was written there.
TEST_F(StoreTest, OtherDirectoryJoinsUnderItsAlias) {
    ScratchDir other;
    Store store(dir.path());
    store.createTable(PlatiTable());
    store.exec("INSERT INTO Plati (IDP, SUMA) VALUES (1, 10)");
    store.attach("old", other.path());
    store.createTable(PlatiTable(), "old");
    store.exec("INSERT INTO old.Plati (IDP, SUMA) VALUES (1, 5)");
    EXPECT_EQ(store.scalar("SELECT p.SUMA - o.SUMA FROM Plati p JOIN old.Plati o ON o.IDP = p.IDP"),
              Value{std::int64_t{5}});
    EXPECT_EQ(Store(other.path()).scalar("SELECT SUMA FROM Plati"), Value{std::int64_t{5}});
}

// The alias's Plati is loaded first. An unqualified Plati must still mean the data directory: the
// insert lands there, and the other file's bytes and count stay the same.
TEST_F(StoreTest, AnUnqualifiedNameMeansTheDataDirectoryEvenWhenTheAliasWasReadFirst) {
    ScratchDir other;
    {
        Store old(other.path());
        old.createTable(PlatiTable());
        old.exec("INSERT INTO Plati (IDP, SUMA) VALUES (1, 5)");
    }
    Store store(dir.path());
    store.createTable(PlatiTable());
    const std::string oldBytes = ReadFileBytes(other.path() / "Plati.dbf");
    Store fresh(dir.path());
    fresh.attach("old", other.path());
    EXPECT_EQ(fresh.scalar("SELECT SUMA FROM old.Plati"), Value{std::int64_t{5}});
    fresh.exec("INSERT INTO Plati (IDP, SUMA) VALUES (2, 7)");
    EXPECT_EQ(fresh.scalar("SELECT COUNT(*) FROM old.Plati"), Value{std::int64_t{1}});
    EXPECT_EQ(ReadFileBytes(other.path() / "Plati.dbf"), oldBytes);
    EXPECT_EQ(Store(dir.path()).scalar("SELECT SUMA FROM Plati"), Value{std::int64_t{7}});
}

TEST_F(StoreTest, SchemaChangesGoOnlyThroughTheStore) {
    Store store(dir.path());
    store.createTable(PlatiTable());
    const char* refused[] = {"CREATE TABLE Noua (A INTEGER)",
                             "DROP TABLE Plati",
                             "ALTER TABLE Plati ADD COLUMN X TEXT",
                             "CREATE INDEX ix ON Plati(SUMA)",
                             "BEGIN",
                             "PRAGMA writable_schema = 1",
                             "ATTACH ':memory:' AS x",
                             "SELECT 1; DELETE FROM Plati"};
    for (const char* sql : refused) EXPECT_THROW(store.exec(sql), StoreError) << sql;
    store.exec("CREATE TEMP TABLE Lucru (A INTEGER)");
    store.exec("INSERT INTO Lucru SELECT IDP FROM Plati");
    EXPECT_FALSE(std::filesystem::exists(file("Lucru.dbf")));
}

// A working table takes a file table's fields but lives only in the Store. After dropping it,
// temp.Taxe no longer exists, and the Plati file is untouched.
TEST_F(StoreTest, WorkingTablesAreNeverWrittenToFiles) {
    Store store(dir.path());
    store.createTable(PlatiTable());
    const std::string before = ReadFileBytes(file("Plati.dbf"));
    store.createWorkingTable("Taxe", PlatiTable().fields);
    store.exec("INSERT INTO Taxe (IDP, SUMA, NUME) VALUES (1, 2.5, 'x')");
    EXPECT_EQ(store.scalar("SELECT SUMA FROM Taxe"), Value{2.5});
    store.dropWorkingTable("Taxe");
    EXPECT_THROW(store.query("SELECT * FROM temp.Taxe"), StoreError);
    EXPECT_EQ(ReadFileBytes(file("Plati.dbf")), before);
}

// Records 1 and 3 are deleted before the layout changes, so rowids stay 2,4 until pack removes
// them and renumbers the rest as 1,2.
TEST_F(StoreTest, AddDropFieldsAndPackKeepTheData) {
    Store store(dir.path());
    store.createTable(PlatiTable());
    for (int i = 1; i <= 4; ++i)
        store.exec("INSERT INTO Plati (IDP, NUME, SUMA) VALUES (?, ?, ?)",
                   {std::int64_t{i}, "N" + std::to_string(i), std::int64_t{i * 10}});
    store.exec("DELETE FROM Plati WHERE IDP IN (1, 3)");

    store.addFields("Plati", {FieldDef::Char("OBS", 5), FieldDef::Decimal("SCTE", 6, 0)});
    // The field is found as "scte" although it was added as SCTE.
    EXPECT_TRUE(store.hasField("Plati", "scte"));
    store.exec("UPDATE Plati SET OBS = 'ok' WHERE IDP = 4");
    store.dropFields("Plati", {"CANT", "DATAP"});
    EXPECT_FALSE(store.hasField("Plati", "CANT"));
    EXPECT_EQ(store.scalar("SELECT group_concat(rowid) FROM Plati"), Value{std::string("2,4")});
    store.pack("Plati");
    EXPECT_EQ(
        store.scalar(
            "SELECT group_concat(rowid || ':' || NUME || ':' || SUMA || ':' || OBS) FROM Plati"),
        Value{std::string("1:N2:20:,2:N4:40:ok")});

    auto r = RunPython(R"(
import dbf
t = dbf.Table('Plati.dbf'); t.open()
print(t.field_names, len(t))
for rec in t: print(rec.idp, rec.nume.strip(), rec.suma, rec.obs.strip(), rec.scte)
)",
                       dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    // dbf reads the never-set numeric SCTE as None and the blank OBS as empty text.
    EXPECT_EQ(r.output,
              "['idp', 'nume', 'suma', 'obs', 'scte'] 2\n2 N2 20  None\n4 N4 40 ok None\n");
}

// Byte 28 of the header is set to 1, the dBase flag for a production index. The first write must
// clear it and remove PLATI.MDX.
TEST_F(StoreTest, FirstWriteDetachesAProductionIndex) {
    Store store(dir.path());
    store.createTable(PlatiTable());
    std::string bytes = ReadFileBytes(file("Plati.dbf"));
    bytes[28] = 1;
    WriteFileBytes(file("Plati.dbf"), bytes);
    WriteFileBytes(file("PLATI.MDX"), "index");
    store.exec("INSERT INTO Plati (IDP) VALUES (1)");
    EXPECT_EQ(ReadFileBytes(file("Plati.dbf"))[28], 0);
    EXPECT_FALSE(std::filesystem::exists(file("PLATI.MDX")));
}

// The memo field NOTA is of a type the Store does not read, so it shows as empty text. Rewriting
// the record must still keep the field's original bytes, so the memo text survives.
TEST_F(StoreTest, PackKeepsUnknownFieldBytesOfOtherPrograms) {
    auto r = RunPython(R"(
import dbf
t = dbf.Table('Memo.dbf', 'NUME C(10); NOTA M', dbf_type='db3', codepage='cp1250')
t.open(dbf.READ_WRITE)
t.append(('A', 'text lung'))
t.append(('B', 'alt text'))
t.close()
)",
                       dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    Store store(dir.path());
    EXPECT_EQ(store.scalar("SELECT NOTA FROM Memo WHERE NUME = 'A'"), Value{std::string()});
    store.exec("UPDATE Memo SET NUME = 'C' WHERE NUME = 'A'");
    r = RunPython(R"(
import dbf
t = dbf.Table('Memo.dbf'); t.open()
for rec in t: print(rec.nume.strip(), rec.nota)
)",
                  dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    // The memo texts survive the rewrite, and 'A' is now 'C'.
    EXPECT_EQ(r.output, "C text lung\nB alt text\n");
}

// scanFile reads the file directly. Table and field names match in any case, values come in the
// requested order, and deleted records are skipped, giving the same rows as the query.
TEST_F(StoreTest, ScanFileGivesTheMirrorsValuesWithoutLoadingTheTable) {
    {
        Store setup(dir.path());
        setup.createTable(PlatiTable());
        setup.exec(
            "INSERT INTO Plati (IDP, NUME, SUMA, CANT, DATAP) VALUES (1, 'Ion', 5, 1.25, "
            "'2011-03-31'), (2, 'Sters', 6, NULL, NULL), (3, 'Ţăran', NULL, 0.5, NULL)");
        setup.exec("DELETE FROM Plati WHERE IDP = 2");
    }
    Store store(dir.path());
    std::vector<std::vector<Value>> seen;
    store.scanFile("plati", {"NUME", "cant", "DATAP", "SUMA"}, [&](const std::vector<Value>& v) {
        seen.push_back(v);
        return true;
    });
    std::vector<std::vector<Value>> mirror;
    for (const auto& row :
         store.query("SELECT NUME, CANT, DATAP, SUMA FROM Plati ORDER BY rowid").rows)
        mirror.push_back(row);
    EXPECT_EQ(seen, mirror);
    ASSERT_EQ(seen.size(), 2u) << "the deleted record is skipped";

    int visits = 0;
    // The callback returns ++visits < 1, which is false on the first visit, so the scan stops
    // after exactly one record.
    store.scanFile("Plati", {"IDP"}, [&](const std::vector<Value>&) { return ++visits < 1; });
    EXPECT_EQ(visits, 1) << "a visit returning false stops the scan";
    // An unknown field name throws before any record is visited.
    EXPECT_THROW(store.scanFile("Plati", {"NUMEX"}, [](const std::vector<Value>&) { return true; }),
                 StoreError);
}

// The error for a missing table must name both the table and the directory searched.
TEST_F(StoreTest, MissingTableNamesTheDirectory) {
    Store store(dir.path());
    try {
        store.query("SELECT * FROM Lipsa");
        FAIL();
    } catch (const StoreError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Lipsa"));
        EXPECT_THAT(e.what(), HasSubstr(dir.path().string()));
    }
}

}  // namespace
}  // namespace velmora::store
