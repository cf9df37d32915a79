// velmora-cli as support staff and scripts use it: the real executable, its
// output, its error stream and its exit status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/cli_run.h"
#include "support/store_fixture.h"

namespace {

using Scratch = velmora::testing_support::ScratchDir;
using ::testing::HasSubstr;
using velmora::testing_support::CliRun;

// Runs the executable with ARGS through the shared helper and hands it the scratch directory.
CliRun Cli(const std::string& args, const std::filesystem::path& scratch) {
    return velmora::testing_support::RunCliApart(args, scratch);
}

// Wraps a path in single quotes so the shell keeps it as one argument.
std::string Quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// init creates CodCL with the rows this query reads. Each ? is bound, in order, to the trailing
// arguments T and 11, and the result comes back as CSV with a header line.
TEST(CliTest, InitThenQueryWithBoundValuesAsCsv) {
    Scratch scratch;
    auto data = scratch.path() / "Data";
    CliRun init = Cli("init " + Quoted(data), scratch.path());
    ASSERT_EQ(init.status, 0) << init.err;

    CliRun q =
        Cli("sql " + Quoted(data) +
                " \"SELECT IDCOD, GRUPA, TIP FROM CodCL WHERE TIP = ? AND IDCOD >= ? ORDER BY "
                "IDCOD\" T 11",
            scratch.path());
    ASSERT_EQ(q.status, 0) << q.err;
    EXPECT_EQ(q.out, "IDCOD,GRUPA,TIP\n11,Taxa pe pasune,T\n12,Vehicule lente,T\n");

    // A bound value is a value, never SQL.
    CliRun injected =
        Cli("sql " + Quoted(data) +
                " \"SELECT COUNT(*) AS N FROM CodCL WHERE GRUPA = ?\" \"x' OR '1'='1\"",
            scratch.path());
    ASSERT_EQ(injected.status, 0) << injected.err;
    EXPECT_EQ(injected.out, "N\n0\n");

    // CSV quoting: a field holding a comma is quoted, inner double quotes are doubled, and NULL
    // becomes an empty field.
    CliRun quoted =
        Cli("sql " + Quoted(data) +
                " \"SELECT 'a,b' AS X, 'say ' || char(34) || 'hi' || char(34) AS Y, NULL AS Z\"",
            scratch.path());
    EXPECT_EQ(quoted.out, "X,Y,Z\n\"a,b\",\"say \"\"hi\"\"\",\n");
}

// Each writing statement, including one that follows a SELECT after a semicolon, exits non-zero
// with a message on stderr and nothing on stdout. CodCL.dbf keeps its exact bytes.
TEST(CliTest, WritingStatementsAreRefusedAndChangeNothing) {
    Scratch scratch;
    auto data = scratch.path() / "Data";
    ASSERT_EQ(Cli("init " + Quoted(data), scratch.path()).status, 0);
    const std::string before = velmora::testing_support::ReadFileBytes(data / "CodCL.dbf");
    for (const char* sql :
         {"DELETE FROM CodCL", "UPDATE CodCL SET TIP = 'X'", "SELECT 1; DELETE FROM CodCL",
          "INSERT INTO CodCL (IDCOD) VALUES (99)"}) {
        CliRun r = Cli("sql " + Quoted(data) + " \"" + sql + "\"", scratch.path());
        EXPECT_NE(r.status, 0) << sql;
        EXPECT_FALSE(r.err.empty()) << sql;
        EXPECT_TRUE(r.out.empty()) << sql;
    }
    EXPECT_EQ(velmora::testing_support::ReadFileBytes(data / "CodCL.dbf"), before);
}

// next-id needs no init. On a bare directory the SERVER IDCHIT counter gives 1 and then 2, and the
// lower-case spelling reaches the same counter. ION CHIT is a separate counter that starts at 1.
TEST(CliTest, NextIdTakesOneIdentifierEachCall) {
    Scratch scratch;
    EXPECT_EQ(Cli("next-id " + Quoted(scratch.path()) + " SERVER IDCHIT", scratch.path()).out,
              "1\n");
    EXPECT_EQ(Cli("next-id " + Quoted(scratch.path()) + " server idchit", scratch.path()).out,
              "2\n");
    EXPECT_EQ(Cli("next-id " + Quoted(scratch.path()) + " ION CHIT", scratch.path()).out, "1\n");
}

// An unknown command gives status 2 and the usage text. A table missing from an uninitialised
// directory, or a directory that does not exist, gives status 1 with the cause on stderr.
TEST(CliTest, ErrorsGoToStderrWithNonZeroStatus) {
    Scratch scratch;
    CliRun usage = Cli("frobnicate", scratch.path());
    EXPECT_EQ(usage.status, 2);
    EXPECT_THAT(usage.err, HasSubstr("velmora-cli init DIR"));

    CliRun missing =
        Cli("sql " + Quoted(scratch.path()) + " \"SELECT * FROM Gospodar\"", scratch.path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.err, HasSubstr("Gospodar"));
    EXPECT_TRUE(missing.out.empty());

    CliRun noDir =
        Cli("next-id " + Quoted(scratch.path() / "nu") + " SERVER IDGOS", scratch.path());
    EXPECT_EQ(noDir.status, 1);
    EXPECT_THAT(noDir.err, HasSubstr("nu exista"));
}

// The archive cut to half its size is refused with status 1. A whole archive then restores the
// archived bytes over a changed Gospodar.dbf.
TEST(CliTest, BackupAndACheckedRestoreThatRefusesATruncatedArchive) {
    Scratch scratch;
    auto data = scratch.path() / "Data";
    ASSERT_EQ(Cli("init " + Quoted(data), scratch.path()).status, 0);
    const auto archive = scratch.path() / "s.v11";
    CliRun backup = Cli("backup " + Quoted(data) + " " + Quoted(archive), scratch.path());
    ASSERT_EQ(backup.status, 0) << backup.err;
    const std::string gospodar = velmora::testing_support::ReadFileBytes(data / "Gospodar.dbf");

    const std::string whole = velmora::testing_support::ReadFileBytes(archive);
    const auto truncated = scratch.path() / "t.v11";
    velmora::testing_support::WriteFileBytes(truncated, whole.substr(0, whole.size() / 2));
    CliRun refused = Cli("restore " + Quoted(truncated) + " " + Quoted(data), scratch.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr("incompleta"));

    velmora::testing_support::WriteFileBytes(data / "Gospodar.dbf", "changed");
    CliRun restored = Cli("restore " + Quoted(archive) + " " + Quoted(data), scratch.path());
    ASSERT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(velmora::testing_support::ReadFileBytes(data / "Gospodar.dbf"), gospodar);
    // restore prints the directory where the replaced data was kept, followed by a newline that is
    // cut off here. That directory lies in the scratch directory and still holds the changed file.
    const std::filesystem::path previous = restored.out.substr(0, restored.out.size() - 1);
    EXPECT_EQ(previous.parent_path(), scratch.path());
    EXPECT_EQ(velmora::testing_support::ReadFileBytes(previous / "Gospodar.dbf"), "changed");
}

}  // namespace
