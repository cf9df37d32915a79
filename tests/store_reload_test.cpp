// A store whose tables another process or program changed: its next
// statement must read exactly what the files hold, whether the change was a
// record rewritten in place, appended, deleted, cut off, or the whole file
// rewritten with another layout; and its own writes and rollbacks must not
// hide a later change of someone else.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <functional>

#include "store/dbf_format.h"
#include "store/store.h"
#include "support/store_fixture.h"

namespace velmora::store {
namespace {

using testing_support::PlatiTable;
using testing_support::ReadFileBytes;
using testing_support::RunPython;
using testing_support::ScratchDir;
using testing_support::Snapshot;
using testing_support::WriteFileBytes;

// What a store opened now reads from the files.
std::string FileContents(const std::filesystem::path& dir, const std::string& table) {
    Store fresh(dir);
    return Snapshot(fresh, table);
}

// Offset of the deletion flag of record NUMBER in a table file's BYTES.
std::size_t RecordAt(const std::string& bytes, int number) {
    const auto u = [&](std::size_t i) { return std::size_t{static_cast<unsigned char>(bytes[i])}; };
    return (u(8) | u(9) << 8) + static_cast<std::size_t>(number - 1) * (u(10) | u(11) << 8);
}

void FillPlati(Store& store, int rows) {
    store.createTable(PlatiTable());
    for (int i = 1; i <= rows; ++i)
        store.exec("INSERT INTO Plati (IDP, NUME, SUMA, CANT, DATAP) VALUES (?, ?, ?, ?, ?)",
                   {std::int64_t{i}, "Platitor " + std::to_string(i), std::int64_t{i * 10}, i / 4.0,
                    std::string("2011-03-") + (i % 2 ? "15" : "31")});
}

// Another workstation in a child process with its own store over DIR: each
// statement sent is run there, and the call returns once it was written.
class OtherProcess {
  public:
    explicit OtherProcess(const std::filesystem::path& dir) {
        int down[2], up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(down[1]);
            ::close(up[0]);
            Serve(dir, down[0], up[1]);
        }
        ::close(down[0]);
        ::close(up[1]);
        to_ = down[1];
        from_ = up[0];
    }
    ~OtherProcess() {
        ::close(to_);  // the child ends at the end of its input
        ::close(from_);
        ::waitpid(pid_, nullptr, 0);
    }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    // Runs SQL in the other process ("PACK" packs Plati there); false when
    // the other store failed.
    bool Run(const std::string& sql) {
        const std::uint32_t n = static_cast<std::uint32_t>(sql.size());
        char ok = 0;
        return ::write(to_, &n, sizeof n) == sizeof n &&
               ::write(to_, sql.data(), n) == static_cast<ssize_t>(n) &&
               ::read(from_, &ok, 1) == 1 && ok == 1;
    }

  private:
    [[noreturn]] static void Serve(const std::filesystem::path& dir, int in, int out) {
        try {
            Store store(dir);
            std::uint32_t n = 0;
            while (::read(in, &n, sizeof n) == sizeof n) {
                std::string sql(n, '\0');
                if (::read(in, sql.data(), n) != static_cast<ssize_t>(n)) break;
                char ok = 1;
                try {
                    if (sql == "PACK")
                        store.pack("Plati");
                    else
                        store.exec(sql);
                } catch (...) {
                    ok = 0;
                }
                if (::write(out, &ok, 1) != 1) break;
            }
        } catch (...) {
        }
        ::_exit(0);
    }

    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
};

TEST(StoreReloadTest, SeesEveryChangeOfAnotherProcessAndOfAForeignProgram) {
    ScratchDir dir;
    Store mine(dir.path());
    FillPlati(mine, 30);
    mine.exec("DELETE FROM Plati WHERE IDP = 4");  // a deleted record from the start
    ASSERT_EQ(Snapshot(mine, "Plati"), FileContents(dir.path(), "Plati"));

    OtherProcess other(dir.path());
    const struct {
        const char* what;
        const char* sql;
        const char* check;  // a query on MINE and the answer it must give
        const char* expected;
    } steps[] = {
        {"one record changed", "UPDATE Plati SET SUMA = 777, NUME = 'Schimbat' WHERE IDP = 17",
         "SELECT SUMA || NUME FROM Plati WHERE IDP = 17", "777Schimbat"},
        {"one record appended", "INSERT INTO Plati (IDP, NUME, SUMA) VALUES (31, 'Nou', 5)",
         "SELECT rowid || NUME FROM Plati WHERE IDP = 31", "31Nou"},
        {"one record deleted", "DELETE FROM Plati WHERE IDP = 9",
         "SELECT COUNT(*) || '/' || COUNT(IDP = 9 OR NULL) FROM Plati", "29/0"},
        {"the first and last records changed", "UPDATE Plati SET CANT = 1.5 WHERE IDP IN (1, 31)",
         "SELECT group_concat(CANT) FROM Plati WHERE IDP IN (1, 31)", "1.5,1.5"},
        {"a record's fields cleared", "UPDATE Plati SET NUME = '', DATAP = NULL WHERE IDP = 2",
         "SELECT COUNT(*) FROM Plati WHERE NUME = '' AND DATAP IS NULL", "1"},
        {"the file packed (rewritten whole)", "PACK", "SELECT MAX(rowid) FROM Plati", "29"},
        {"a record changed after the pack", "UPDATE Plati SET SUMA = SUMA + 1 WHERE IDP = 30",
         "SELECT SUMA FROM Plati WHERE IDP = 30", "301"},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(other.Run(step.sql)) << step.what;
        EXPECT_EQ(ToText(mine.scalar(step.check)), step.expected) << step.what;
        EXPECT_EQ(Snapshot(mine, "Plati"), FileContents(dir.path(), "Plati")) << step.what;
    }

    // A program of our own kind never wrote: one record rewritten in place.
    auto r = RunPython(R"(
import dbf
t = dbf.Table('Plati.dbf')
t.open(dbf.READ_WRITE)
for rec in t:
    if rec.idp == 12:
        dbf.write(rec, suma=-12, nume='Strain')
t.close()
)",
                       dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ToText(mine.scalar("SELECT SUMA || NUME FROM Plati WHERE IDP = 12")), "-12Strain");
    EXPECT_EQ(Snapshot(mine, "Plati"), FileContents(dir.path(), "Plati"));

    // And the other process still sees what this one writes.
    mine.exec("UPDATE Plati SET SUMA = 1 WHERE IDP = 12");
    ASSERT_TRUE(other.Run("UPDATE Plati SET SUMA = SUMA + 1 WHERE IDP = 12"));
    EXPECT_EQ(mine.scalar("SELECT SUMA FROM Plati WHERE IDP = 12"), Value{std::int64_t{2}});
}

// Byte-level changes as another dBase program makes them, each followed by a
// bump of the header's write counter (so the stamp sees it within one tick of
// the clock, as it sees our own writers).
TEST(StoreReloadTest, FollowsFilesChangedInPlaceByteByByte) {
    ScratchDir layoutDir;
    {
        // The same table with a field added, for the in-place rewrite.
        Store wider(layoutDir.path());
        TableDef def = PlatiTable();
        def.fields.push_back(FieldDef::Char("NOTA", 5));
        wider.createTable(def);
        wider.exec("INSERT INTO Plati (IDP, NOTA) VALUES (1, 'lat')");
    }
    const std::string widerBytes = ReadFileBytes(layoutDir.path() / "Plati.dbf");

    const struct {
        const char* what;
        std::function<void(std::string&)> change;
        const char* expected;  // the live IDP in record order after the change
    } cases[] = {
        {"a deletion flag set", [](std::string& b) { b[RecordAt(b, 2)] = '*'; }, "1,3,4"},
        {"a deletion flag cleared and the record otherwise untouched",
         [](std::string& b) {
             b[RecordAt(b, 2)] = '*';
             b[RecordAt(b, 5)] = ' ';
             b[RecordAt(b, 4)] = '*';
         },
         "1,3,5"},
        {"a field's bytes rewritten",
         [](std::string& b) { std::memcpy(&b[RecordAt(b, 3) + 1], "        33", 10); }, "1,2,33,4"},
        {"the file cut to two records",
         [](std::string& b) {
             b.resize(RecordAt(b, 3));
             b.push_back('\x1A');
             b[4] = 2;
         },
         "1,2"},
        {"the file rewritten in place with another layout", [&](std::string& b) { b = widerBytes; },
         "1"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        Store mine(dir.path());
        FillPlati(mine, 5);
        mine.exec("DELETE FROM Plati WHERE IDP = 5");
        ASSERT_EQ(ToText(mine.scalar(
                      "SELECT group_concat(IDP) FROM (SELECT IDP FROM Plati ORDER BY rowid)")),
                  "1,2,3,4")
            << c.what;
        const auto file = dir.path() / "Plati.dbf";
        std::string bytes = ReadFileBytes(file);
        c.change(bytes);
        bytes[20] = static_cast<char>(bytes[20] + 1);
        WriteFileBytes(file, bytes);  // the same file, rewritten in place
        EXPECT_EQ(ToText(mine.scalar(
                      "SELECT group_concat(IDP) FROM (SELECT IDP FROM Plati ORDER BY rowid)")),
                  c.expected)
            << c.what;
        EXPECT_EQ(Snapshot(mine, "Plati"), FileContents(dir.path(), "Plati")) << c.what;
    }
}

// Our own writes and rollbacks change the file too: a later change of
// someone else that puts back bytes the store once saw must still be seen.
TEST(StoreReloadTest, OwnWritesAndRollbacksNeverHideAnotherStoresChange) {
    ScratchDir dir;
    {
        Store setup(dir.path());
        FillPlati(setup, 3);
    }
    Store mine(dir.path());
    ASSERT_EQ(mine.scalar("SELECT COUNT(*) FROM Plati"), Value{std::int64_t{3}});
    Store theirs(dir.path());
    ASSERT_EQ(theirs.scalar("SELECT SUMA FROM Plati WHERE IDP = 1"), Value{std::int64_t{10}});

    // They put back the bytes record 1 had before our write.
    mine.exec("UPDATE Plati SET SUMA = 11 WHERE IDP = 1");
    theirs.exec("UPDATE Plati SET SUMA = 10 WHERE IDP = 1");
    EXPECT_EQ(mine.scalar("SELECT SUMA FROM Plati WHERE IDP = 1"), Value{std::int64_t{10}});

    // They write the very bytes our failed unit wrote and took back.
    EXPECT_THROW(mine.unit([&] {
        mine.exec("UPDATE Plati SET SUMA = 99 WHERE IDP = 2");
        mine.exec("INSERT INTO Plati (IDP, SUMA) VALUES (4, 40)");
        throw StoreError("the unit gives up");
    }),
                 StoreError);
    EXPECT_EQ(mine.scalar("SELECT COUNT(*) FROM Plati"), Value{std::int64_t{3}});
    theirs.exec("UPDATE Plati SET SUMA = 99 WHERE IDP = 2");
    EXPECT_EQ(mine.scalar("SELECT SUMA FROM Plati WHERE IDP = 2"), Value{std::int64_t{99}});
    EXPECT_EQ(Snapshot(mine, "Plati"), FileContents(dir.path(), "Plati"));
}

// The mirror reads each field as the codec decodes it, however unusual the
// bytes another program left in it.
TEST(StoreReloadTest, LoadsEveryFieldFormAsTheCodecDecodesIt) {
    const TableDef def{"Forme.dbf",
                       {FieldDef::Decimal("INTREG", 10, 0), FieldDef::Decimal("SUMA", 12, 4),
                        FieldDef::Date("DATA"), FieldDef::Char("NUME", 10)}};
    // INTREG, SUMA, DATA, NUME as they stand in the record.
    const std::vector<std::array<std::string, 4>> records = {
        {"        12", "     12.3456", "20110331", "Ion       "},
        {"       -12", "     -0.0000", "20120229", "Ştefan    "},
        {"       +12", "          .5", "20110229", "          "},
        {"      12.0", "          5.", "00000101", std::string("\0\0\0\0\0\0\0\0\0\0", 10)},
        {"      12.5", "1.2345678901", "20111301", "a b       "},
        {"       1e3", "123456789012", "2011 3 1", "\x80\xC9     "},
        {"          ", "            ", "        ", "          "},
        {"    ***   ", "   *****    ", "2011033a", "x"},
        {" 12 34    ", "      12,5  ", "19991231", "y"},
        {"  -       ", "       1.2.3", "00010101", "z"},
        {"0000000007", "-99999999.99", "99991231", "w"},
        {"999999999999999999", "", "20110431", ""},
        {std::string("\0\0\0\0\0\0\0\0"
                     "12",
                     10),
         std::string("  \0"
                     "1.5\0\0\0\0\0\0",
                     12),
         "21000229", "v"},
    };
    ScratchDir dir;
    {
        Store store(dir.path());
        store.createTable(def);
        for (std::size_t i = 0; i < records.size(); ++i)
            store.exec("INSERT INTO Forme (INTREG) VALUES (?)", {std::int64_t{1}});
    }
    const auto file = dir.path() / "Forme.dbf";
    std::string bytes = ReadFileBytes(file);
    const dbf::Layout layout = dbf::ParseLayout(bytes, bytes.size(), file.string());
    for (std::size_t r = 0; r < records.size(); ++r) {
        char* rec = &bytes[RecordAt(bytes, static_cast<int>(r) + 1)];
        for (std::size_t f = 0; f < 4; ++f) {
            const auto& field = layout.fields[f];
            std::string text = records[r][f].substr(0, static_cast<std::size_t>(field.def.width));
            text.resize(static_cast<std::size_t>(field.def.width), ' ');
            std::memcpy(rec + field.offset, text.data(), text.size());
        }
    }
    WriteFileBytes(file, bytes);

    Store store(dir.path());
    std::size_t r = 0;
    store.forEach("SELECT * FROM Forme ORDER BY rowid", {}, [&](const Row& row) {
        const char* rec = &bytes[RecordAt(bytes, static_cast<int>(r) + 1)];
        for (int f = 0; f < 4; ++f) {
            std::string scratch;
            const Value expected =
                dbf::DecodeField(layout, layout.fields[static_cast<std::size_t>(f)], rec, scratch);
            EXPECT_EQ(row.value(f), expected)
                << "record " << r + 1 << ", field " << layout.fields[f].def.name << " \""
                << std::string(rec + layout.fields[f].offset,
                               static_cast<std::size_t>(layout.fields[f].def.width))
                << "\"";
        }
        ++r;
    });
    EXPECT_EQ(r, records.size());
}

}  // namespace
}  // namespace velmora::store
