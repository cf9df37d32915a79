// The archive of the data folder: its layout, a byte-exact round trip, an
// archive written by a writer we did not write, and the restore that refuses
// a damaged archive without touching the data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "admin/permissions.h"
#include "backup/archive.h"
#include "backup/backup.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing_support::RecordingMessages;
using testing_support::TempDir;

void WriteFile(const fs::path& p, const std::string& bytes) {
    // Opens in binary mode so that "\r\n" and arbitrary bytes are written unchanged; an existing
    // file is replaced.
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file of DIR (and of its subfolders) with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    // Keys are paths relative to dir in sorted map order, so two snapshots compare equal only when
    // the same files hold the same bytes.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = ReadFile(e.path());
    return out;
}

std::string Bytes(std::size_t n, unsigned seed) {
    // A deterministic filler: each byte is bits 16 to 23 of a linear congruential state. The same
    // seed gives the same content, and different seeds give different content, so files can be
    // compared after a round trip.
    std::string s(n, '\0');
    unsigned x = seed;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return s;
}

std::int32_t Int32At(const std::string& s, std::size_t at) {
    std::uint32_t u = 0;
    // Reads a little-endian 32-bit value: byte at+3 is the most significant, and the unsigned
    // result is reinterpreted as signed.
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(s[at + i]);
    return static_cast<std::int32_t>(u);
}

std::string Int32(std::int32_t v) {
    std::string s(4, '\0');
    // Writes the little-endian form of v, so Int32(-1) gives four 0xFF bytes for the
    // negative-count case.
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
    return s;
}

CurrentUser Admin() {
    CurrentUser u;
    u.name = "ADMIN";
    u.role = Role::Admin;
    return u;
}

class BackupArchiveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The data folder is named Data, matching the "Data\" prefix of archive entry names; the
        // previous data is moved beside it as Data_<text> on restore.
        data = tmp.path() / "Data";
        fs::create_directories(data);
    }
    // Writes the archive of the data folder and returns its bytes.
    std::string Backup() {
        WriteBackup(data, archive(), messages, progress);
        return ReadFile(archive());
    }
    fs::path archive() const { return tmp.path() / "salvare.v11"; }

    TempDir tmp;
    fs::path data;
    RecordingMessages messages;
    SilentProgress progress;
};

TEST_F(BackupArchiveTest, EmptyFilesAreLeftOutAndTheLayoutIsTheOneReadersExpect) {
    WriteFile(data / "Gospodar.dbf", "abc");
    WriteFile(data / "Pag1.dbf", Bytes(1000, 1));
    WriteFile(data / "Velmora.set", "[Server]\r\n");
    WriteFile(data / "Gol.dbf", "");
    fs::create_directories(data / "Sub");
    WriteFile(data / "Sub" / "x.dbf", "not archived");

    const std::string a = Backup();
    // The count is 3, because the empty Gol.dbf and the file in Sub are left out. Entry names are
    // in sorted order. The name length 17 is that of "Data\Gospodar.dbf", which fills bytes 8 to
    // 24, its original size is at 25, and the stream starts at 29.
    EXPECT_EQ(Int32At(a, 0), 3);
    // The first entry by name: "Data\Gospodar.dbf", size 3, then a zlib
    // stream at level 9 (header 0x78 0xDA).
    ASSERT_EQ(Int32At(a, 4), 17);
    EXPECT_EQ(a.substr(8, 17), "Data\\Gospodar.dbf");
    EXPECT_EQ(Int32At(a, 25), 3);
    EXPECT_EQ(static_cast<unsigned char>(a[29]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(a[30]), 0xDA);
    EXPECT_EQ(messages.Lines("|"),
              std::vector<std::string>{"Informatie|" + std::string(kBackupDoneText)});
}

TEST_F(BackupArchiveTest, RestoreGivesBackEveryFileByteForByteAndKeepsThePreviousData) {
    // The sizes fall exactly on and just past the 65536 and 262144 boundaries, plus one highly
    // compressible file, so both chunked reading and writing get exercised.
    const std::map<std::string, std::string> files = {{"a.dbf", Bytes(1, 2)},
                                                      {"b.dbf", Bytes(65536, 3)},
                                                      {"c.dbf", Bytes(262144, 4)},
                                                      {"d.dbf", Bytes(262144 * 2 + 1, 5)},
                                                      {"e.dbf", std::string(524288, 'x')},
                                                      {"Sate.lst", "MORII\r\nDEALU\r\n"}};
    for (const auto& [name, bytes] : files) WriteFile(data / name, bytes);
    Backup();
    const auto before = Snapshot(data);
    WriteFile(data / "a.dbf", "changed");
    WriteFile(data / "new.dbf", "added after the backup");

    // The last argument is appended to the data folder's name to name the folder the old contents
    // are moved to. The restored folder matches the snapshot, so new.dbf, added after the backup,
    // is gone, and the moved folder still holds the changed a.dbf.
    const RestoreOutcome out = RestoreBackup(Admin(), archive(), data, progress, "13.12.2026");
    ASSERT_FALSE(out.refusal) << out.refusal->text;
    EXPECT_EQ(Snapshot(data), before);
    EXPECT_EQ(out.previousData, tmp.path() / "Data_13.12.2026");
    EXPECT_EQ(ReadFile(out.previousData / "a.dbf"), "changed");
    EXPECT_NE(RestoreDoneText(out.previousData).find(out.previousData.string()), std::string::npos);
}

TEST_F(BackupArchiveTest, AnArchiveWrittenByPythonsZlibRestores) {
    // The archive is produced by a separate python3 script using the same layout: little-endian
    // int32 count, name length and size, cp1250 names and zlib level 9. The second name contains a
    // non-ASCII letter, restored under its UTF-8 spelling.
    const fs::path script = tmp.path() / "writer.py";
    WriteFile(script,
              "import struct, sys, zlib\n"
              "files = [('Data\\\\Gospodar.dbf', b'x' * 70000), ('Data\\\\\\u015eara.dbf', "
              "bytes(range(256)) * 9)]\n"
              "with open(sys.argv[1], 'wb') as f:\n"
              "    f.write(struct.pack('<i', len(files)))\n"
              "    for name, data in files:\n"
              "        n = name.encode('cp1250')\n"
              "        f.write(struct.pack('<i', len(n)) + n + struct.pack('<i', len(data)))\n"
              "        f.write(zlib.compress(data, 9))\n");
    const std::string cmd =
        "/usr/bin/python3 '" + script.string() + "' '" + archive().string() + "'";
    // Needs python3 at /usr/bin; both paths are quoted with single quotes for the shell.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    WriteFile(data / "old.dbf", "old");

    const RestoreOutcome out = RestoreBackup(Admin(), archive(), data, progress, "now");
    ASSERT_FALSE(out.refusal) << out.refusal->text;
    std::string all;
    // Rebuilds bytes(range(256)) * 9 from the script: the values 0 to 255, nine times over.
    for (int i = 0; i < 9; ++i)
        for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Snapshot(data),
              (std::map<std::string, std::string>{{"Gospodar.dbf", std::string(70000, 'x')},
                                                  {"\xC5\x9E"
                                                   "ara.dbf",
                                                   all}}));
}

// An entry "Data\<NAME>" of SIZE announced bytes holding the stream of BYTES.
std::string Entry(const std::string& name, std::int32_t size, const std::string& stream) {
    // The announced size is given separately from the stream, so tests can build entries whose
    // name, size or stream disagree.
    return Int32(static_cast<std::int32_t>(name.size())) + name + Int32(size) + stream;
}

std::string Stream(const std::string& bytes) {
    // Writes a one-entry archive of a file named "f" and cuts off everything before the compressed
    // stream: 4 for the count, 4 for the name length, 6 for the name "Data\f" and 4 for the size.
    TempDir t;
    WriteFile(t.path() / "f", bytes);
    SilentProgress p;
    WriteArchive({t.path() / "f"}, t.path() / "a.v11", p);
    const std::string a = ReadFile(t.path() / "a.v11");
    return a.substr(4 + 4 + 6 + 4);
}

TEST_F(BackupArchiveTest, ADamagedArchiveIsRefusedAndTheDataFolderStaysAsItWas) {
    // Flipping bits in byte 4 damages the stream past its 2-byte zlib header. The cases require
    // each name to be "Data\" plus a plain file name, each size to equal the decompressed length,
    // and the count to match the entries exactly with nothing after them.
    const std::string good = Stream("hello world");
    const std::string valid = Int32(1) + Entry("Data\\ok.dbf", 11, good);
    std::string corrupt = good;
    corrupt[4] = static_cast<char>(corrupt[4] ^ 0x55);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated in the stream", valid.substr(0, valid.size() - 3)},
        {"truncated in the name", valid.substr(0, 10)},
        {"corrupt stream", Int32(1) + Entry("Data\\ok.dbf", 11, corrupt)},
        {"parent folder", Int32(1) + Entry("Data\\..\\x", 11, good)},
        {"sub folder", Int32(1) + Entry("Data\\a\\b", 11, good)},
        {"slash", Int32(1) + Entry("Data\\a/b", 11, good)},
        {"no prefix", Int32(1) + Entry("ok.dbf", 11, good)},
        {"size too small", Int32(1) + Entry("Data\\ok.dbf", 10, good)},
        {"size too large", Int32(1) + Entry("Data\\ok.dbf", 12, good)},
        {"negative size", Int32(1) + Entry("Data\\ok.dbf", -1, good)},
        {"negative count", Int32(-1) + Entry("Data\\ok.dbf", 11, good)},
        {"count beyond the file", Int32(1000) + Entry("Data\\ok.dbf", 11, good)},
        {"count above the entries", Int32(2) + Entry("Data\\ok.dbf", 11, good)},
        {"bytes after the last entry", valid + "xx"},
        {"empty file", ""},
    };
    WriteFile(data / "Gospodar.dbf", "precious");
    WriteFile(data / "Velmora.set", "[Server]\r\nIDGOS=7\r\n");
    // Taken before any archive exists, so the snapshot holds only the Data folder's files.
    const auto before = Snapshot(tmp.path());
    for (const auto& c : cases) {
        WriteFile(archive(), c.bytes);
        const RestoreOutcome out = RestoreBackup(Admin(), archive(), data, progress, "now");
        ASSERT_TRUE(out.refusal) << c.what;
        EXPECT_EQ(out.refusal->title, "Eroare") << c.what;
        auto after = Snapshot(tmp.path());
        after.erase("salvare.v11");
        auto expected = before;
        expected.erase("salvare.v11");
        EXPECT_EQ(after, expected) << c.what;
        // Only Data and salvare.v11 remain after each refusal, so neither a moved-aside copy nor a
        // partly restored folder is left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 2)
            << c.what << ": no folder is left behind";
    }
    // The valid archive itself restores.
    WriteFile(archive(), valid);
    // The same valid archive restores, leaving the data folder with ok.dbf alone.
    EXPECT_FALSE(RestoreBackup(Admin(), archive(), data, progress, "now").refusal);
    EXPECT_EQ(Snapshot(data), (std::map<std::string, std::string>{{"ok.dbf", "hello world"}}));
}

TEST_F(BackupArchiveTest, OnlyTheAdministratorRestoresAndAMissingArchiveIsNamed) {
    WriteFile(data / "a.dbf", "a");
    Backup();
    CurrentUser cashier;
    cashier.role = Role::Casier;
    // A non-admin user gets an exception, not a refusal. A missing archive gives a refusal naming
    // its path and leaves the data untouched.
    EXPECT_THROW(RestoreBackup(cashier, archive(), data, progress, "now"), AccessDenied);
    const RestoreOutcome out =
        RestoreBackup(Admin(), tmp.path() / "lipsa.v11", data, progress, "now");
    ASSERT_TRUE(out.refusal);
    EXPECT_EQ(out.refusal->text,
              "Salvarea " + (tmp.path() / "lipsa.v11").string() + " nu exista !");
    EXPECT_EQ(ReadFile(data / "a.dbf"), "a");
}

TEST_F(BackupArchiveTest, AFailedWriteLeavesThePreviousArchiveAndNoPartialFile) {
    WriteFile(data / "a.dbf", "first");
    const std::string first = Backup();
    WriteFile(data / "b.dbf", "second");
    // The name the new archive is written under before it is renamed, taken
    // by a folder: the write fails whatever the rights of the process.
    const fs::path blocker = tmp.path() / (".salvare.v11.partial-" + std::to_string(::getpid()));
    fs::create_directories(blocker);
    // The write throws runtime_error, and the previous archive keeps its exact bytes.
    EXPECT_THROW(WriteBackup(data, archive(), messages, progress), std::runtime_error);
    EXPECT_EQ(ReadFile(archive()), first);
    fs::remove(blocker);
    // Once the blocking folder is removed, only Data and the archive remain, so no partial file
    // was left.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 2);
}

TEST_F(BackupArchiveTest, ReplacingAnArchiveAsksAndNuKeepsIt) {
    WriteFile(archive(), "old");
    RecordingMessages nu(Answer::Nu);
    // With the answer Nu the call returns false after asking a question that names the archive,
    // and the archive stays as it was. A path that does not exist returns true even though this
    // recorder would answer Nu.
    EXPECT_FALSE(ConfirmReplaceArchive(archive(), nu));
    EXPECT_EQ(nu.Lines("|"), std::vector<std::string>{"Atentionare|Vreti sa inlocuiti salvarea " +
                                                      archive().string() + "?"});
    EXPECT_EQ(ReadFile(archive()), "old");
    EXPECT_TRUE(ConfirmReplaceArchive(tmp.path() / "new.v11", nu));
}

TEST_F(BackupArchiveTest, AutomaticBackupsOfOneDayAreNumberedFromZero) {
    WriteFile(data / "a.dbf", "a");
    const fs::path dir = tmp.path() / "Salvari";
    fs::create_directories(dir);
    // Automatic archives are named DD.MM.YYYY_N.v11, with N counting from 0 for that day.
    const CalendarDate day{std::chrono::year{2011}, std::chrono::month{3}, std::chrono::day{5}};
    RecordingMessages da(Answer::Da);
    EXPECT_EQ(AutomaticBackupOnExit(false, dir.string(), data, day, da, progress),
              dir / "05.03.2011_0.v11");
    EXPECT_EQ(AutomaticBackupOnExit(false, dir.string(), data, day, da, progress),
              dir / "05.03.2011_1.v11");
    EXPECT_EQ(da.shown.front().title, "Salvare Automata");
    RecordingMessages asked(Answer::Da);
    // Nothing is written and no question is asked when the first argument is true, when the folder
    // text is empty, or when the folder does not exist.
    EXPECT_FALSE(AutomaticBackupOnExit(true, dir.string(), data, day, asked, progress));
    EXPECT_FALSE(AutomaticBackupOnExit(false, "", data, day, asked, progress));
    EXPECT_FALSE(
        AutomaticBackupOnExit(false, (tmp.path() / "lipsa").string(), data, day, asked, progress));
    EXPECT_TRUE(asked.shown.empty());
}

TEST(BackupCopyTest, CopyDirectoryFilesCopiesFilesOnlyAndNeedsBothFolders) {
    TempDir tmp;
    const fs::path from = tmp.path() / "from", to = tmp.path() / "to";
    fs::create_directories(from / "sub");
    fs::create_directories(to);
    WriteFile(from / "a.dbf", "new");
    WriteFile(from / "sub" / "b.dbf", "b");
    WriteFile(to / "a.dbf", "old");
    // Copies only top-level files, overwriting ones already in the target, and returns false when
    // either folder is missing. EmptyDirectory then removes the top-level files but leaves
    // subfolders and their contents.
    EXPECT_TRUE(CopyDirectoryFiles(from, to));
    EXPECT_EQ(Snapshot(to), (std::map<std::string, std::string>{{"a.dbf", "new"}}));
    EXPECT_FALSE(CopyDirectoryFiles(tmp.path() / "none", to));
    EXPECT_FALSE(CopyDirectoryFiles(from, tmp.path() / "none"));
    EmptyDirectory(from);
    EXPECT_EQ(Snapshot(from), (std::map<std::string, std::string>{{"sub/b.dbf", "b"}}));
}

}  // namespace
}  // namespace velmora
