/*
 * Tests IniFile, ini text held in memory that keeps every byte it does not change, and the
 * functions that read, write and update the settings file in a directory under a file lock.
 * IniFile matches sections and keys ignoring case and uses the first matching section. A new key
 * goes after the last key of its section and a new section at the end. New lines take the file's
 * own line ending, or CRLF for an empty file. Names or values that would add lines or sections are
 * refused. SettingsUpdate rewrites the file in place and leaves it unchanged when the change
 * throws. HeldLock stands in for another holder's lock.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <stdexcept>

#include "core/settings_file.h"
#include "support/store_fixture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// A settings file as another program left it: comments, blank lines, mixed
// line endings, odd spacing and no line break at the end.
const std::string kMixed =
    "; counters\r\n"
    "[SERVER]\r\n"
    "IDGOS=12\r\n"
    "  idDat = 7 \n"
    "\r\n"
    "[Server]\r\n"
    "PREVIEWL=DA\r\n"
    "[VARIABILE]\r\n"
    "ANINCHIS=2010";

// Both key and value are trimmed. The first [SERVER] section wins over the later [Server], and the
// comment line is never read as a key.
TEST(IniFile, ReadsSectionsAndKeysWithoutRegardToCase) {
    const IniFile ini(kMixed);
    EXPECT_EQ(ini.Read("server", "IDGOS"), "12");
    EXPECT_EQ(ini.Read("SERVER", "IDDAT"), "7");  // trimmed
    EXPECT_EQ(ini.Read("Variabile", "aninchis"), "2010");
    EXPECT_EQ(ini.Read("SERVER", "PREVIEWL"), "");  // "[Server]" repeats "[SERVER]": first one wins
    EXPECT_EQ(ini.Read("SERVER", "IDRES"), "");
    EXPECT_EQ(ini.Read("NONE", "IDGOS"), "");
    EXPECT_EQ(ini.Read("SERVER", "; counters"), "");
}

// KEY=1 before any section, the comment, the line without = and the line with an empty name are
// all skipped. Only the first = splits, so the value is 4=5.
TEST(IniFile, IgnoresKeysBeforeAnySectionAndComments) {
    const IniFile ini("KEY=1\n[A]\n;KEY=2\nKEY\n=3\nKEY=4=5\n");
    EXPECT_EQ(ini.Read("A", "KEY"), "4=5");
    EXPECT_EQ(ini.Keys("A"), std::vector<std::string>{"KEY"});
}

// Only the matched line is rewritten, as idDat=8: the stored case of the key stays, the spaces go,
// and its LF ending is kept. The 12 replaced characters are exactly the old line's text.
TEST(IniFile, ChangingAKeyChangesOnlyItsLine) {
    IniFile ini(kMixed);
    ini.Write("Server", "iddat", "8");
    std::string expected = kMixed;
    expected.replace(expected.find("  idDat = 7 "), 12, "idDat=8");
    EXPECT_EQ(ini.Text(), expected);
}

// The insert point is the CRLF of the blank line, so the new key follows idDat's line directly and
// the blank line stays before [Server].
TEST(IniFile, NewKeyGoesAfterTheLastKeyOfItsSection) {
    IniFile ini(kMixed);
    ini.Write("SERVER", "IDRES", "1");
    std::string expected = kMixed;
    expected.insert(expected.find("\r\n[Server]"), "IDRES=1\r\n");
    EXPECT_EQ(ini.Text(), expected);
}

// The last line has no break, so a CRLF is added before the new key line.
TEST(IniFile, NewKeyAtTheEndOfAFileWithoutFinalLineBreak) {
    IniFile ini(kMixed);
    ini.Write("VARIABILE", "X", "1");
    EXPECT_EQ(ini.Text(), kMixed + "\r\nX=1\r\n");
}

// Sections() lists names in file order, including the one just appended.
TEST(IniFile, NewSectionGoesAtTheEnd) {
    IniFile ini("[A]\nK=1\n");
    ini.Write("POPESCU ION", "CHIT", "101");
    EXPECT_EQ(ini.Text(), "[A]\nK=1\n[POPESCU ION]\nCHIT=101\n");  // the file's own line ending
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"A", "POPESCU ION"}));
}

TEST(IniFile, EmptyFileGetsCrLfLines) {
    IniFile ini("");
    ini.Write("SERVER", "IDGOS", "1");
    EXPECT_EQ(ini.Text(), "[SERVER]\r\nIDGOS=1\r\n");
    EXPECT_EQ(ini.Read("server", "idgos"), "1");
}

// Bytes above 127 that are not UTF-8 come back unchanged after the text is written and parsed
// again.
TEST(IniFile, ValuesAreBytes) {
    IniFile ini;
    const std::string cp1250 = "Str. Lunc\xE3 nr. \xBA";  // not UTF-8
    ini.Write("Server", "ADRESA", cp1250);
    EXPECT_EQ(IniFile(ini.Text()).Read("Server", "ADRESA"), cp1250);
}

// Each bad write throws without changing anything, so the text stays empty. The cases are a value
// with line breaks, a key with =, a section with ], empty names and a key starting with ;.
TEST(IniFile, RefusesNamesAndValuesThatWouldChangeTheFilesShape) {
    IniFile ini;
    EXPECT_THROW(ini.Write("A", "K", "1\r\n[SERVER]\r\nIDGOS=1"), std::invalid_argument);
    EXPECT_THROW(ini.Write("A", "K=V", "1"), std::invalid_argument);
    EXPECT_THROW(ini.Write("A]", "K", "1"), std::invalid_argument);
    EXPECT_THROW(ini.Write("", "K", "1"), std::invalid_argument);
    EXPECT_THROW(ini.Write("A", "", "1"), std::invalid_argument);
    EXPECT_THROW(ini.Write("A", ";K", "1"), std::invalid_argument);
    EXPECT_EQ(ini.Text(), "");
}

class SettingsFileTest : public testing::Test {
  protected:
    TempDir dir;
    fs::path file() const { return dir.path() / "Velmora.set"; }
};

// A missing file reads as an empty value, and reading must not create it.
TEST_F(SettingsFileTest, MissingFileReadsEmptyAndIsNotCreatedByReading) {
    EXPECT_EQ(SettingsRead(dir.path(), "SERVER", "IDGOS"), "");
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(SettingsFileTest, WriteCreatesTheFileAndReadFindsIt) {
    SettingsWrite(dir.path(), "Server", "PREVIEWL", "DA");
    EXPECT_EQ(ReadFileBytes(file()), "[Server]\r\nPREVIEWL=DA\r\n");
    EXPECT_EQ(SettingsRead(dir.path(), "SERVER", "previewl"), "DA");
}

// A file whose name differs only in case is read and rewritten, and no second file with the
// default name appears.
TEST_F(SettingsFileTest, FileNameMatchesWithoutRegardToCase) {
    WriteFileBytes(dir.path() / "VELMORA.SET", "[SERVER]\r\nIDGOS=5\r\n");
    EXPECT_EQ(SettingsRead(dir.path(), "SERVER", "IDGOS"), "5");
    SettingsWrite(dir.path(), "SERVER", "IDGOS", "6");
    EXPECT_EQ(ReadFileBytes(dir.path() / "VELMORA.SET"), "[SERVER]\r\nIDGOS=6\r\n");
    EXPECT_FALSE(fs::exists(file()));
}

// The unchanged inode shows the file is rewritten in place, not replaced by a renamed copy.
// Writing a shorter value after a longer one checks that the file is cut to its new length.
TEST_F(SettingsFileTest, WriteKeepsTheRestOfTheFileAndItsInode) {
    WriteFileBytes(file(), kMixed);
    struct stat before {};
    ASSERT_EQ(::stat(file().c_str(), &before), 0);
    SettingsWrite(dir.path(), "SERVER", "IDGOS", "1234567");  // longer
    SettingsWrite(dir.path(), "SERVER", "IDGOS", "9");        // shorter: no stale tail
    struct stat after {};
    ASSERT_EQ(::stat(file().c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    std::string expected = kMixed;
    expected.replace(expected.find("IDGOS=12"), 8, "IDGOS=9");
    EXPECT_EQ(ReadFileBytes(file()), expected);
}

// The change is made in memory, then dropped by the throw, so the file keeps kMixed byte for byte.
TEST_F(SettingsFileTest, UpdateThatThrowsLeavesTheFileAsItWas) {
    WriteFileBytes(file(), kMixed);
    EXPECT_THROW(SettingsUpdate(dir.path(),
                                [](IniFile& ini) {
                                    ini.Write("SERVER", "IDGOS", "99");
                                    throw std::runtime_error("stop");
                                }),
                 std::runtime_error);
    EXPECT_EQ(ReadFileBytes(file()), kMixed);
}

// The message must carry the fixed text and the full path. A folder at the file's path then makes
// even a read throw.
TEST_F(SettingsFileTest, ErrorsNameTheFile) {
    const fs::path missing = dir.path() / "no-such-dir";
    try {
        SettingsWrite(missing, "SERVER", "IDGOS", "1");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Nu pot scrie fisierul " +
                                             (missing / "Velmora.set").string()),
                  std::string::npos)
            << e.what();
    }
    fs::create_directory(file());  // a folder where the file should be
    EXPECT_THROW(SettingsRead(dir.path(), "SERVER", "IDGOS"), std::runtime_error);
}

// The lock another workstation would hold: an open-file-description lock on
// the settings file.
class HeldLock {
  public:
    // Locks the whole file: value-initialisation leaves l_start and l_len at zero, and a length of
    // zero runs to the end of the file. OFD locks belong to the open file description, so they
    // conflict with locks taken through other descriptors in the same process, as the async tasks
    // below do.
    HeldLock(const fs::path& p, short type) : fd_(::open(p.c_str(), O_RDWR | O_CREAT, 0666)) {
        struct flock lock {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &lock), 0);
    }
    // Closing the descriptor releases the lock.
    ~HeldLock() { ::close(fd_); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

  private:
    int fd_;
};

// A read lock alone stalls the writer: after 200 ms it is still waiting and the file is unchanged.
// Leaving the block drops the lock, and the write then completes.
TEST_F(SettingsFileTest, WriteWaitsForAnotherHoldersLock) {
    WriteFileBytes(file(), "[SERVER]\r\nIDGOS=1\r\n");
    std::future<void> writing;
    {
        HeldLock reader(file(), F_RDLCK);
        writing = std::async(std::launch::async,
                             [&] { SettingsWrite(dir.path(), "SERVER", "IDGOS", "2"); });
        EXPECT_EQ(writing.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
        EXPECT_EQ(ReadFileBytes(file()), "[SERVER]\r\nIDGOS=1\r\n");
    }
    writing.get();
    EXPECT_EQ(SettingsRead(dir.path(), "SERVER", "IDGOS"), "2");
}

// A write lock stalls even a reader. The reader returns the stored value once the lock is
// released.
TEST_F(SettingsFileTest, ReadWaitsWhileAWriterHoldsTheFile) {
    WriteFileBytes(file(), "[SERVER]\r\nIDGOS=1\r\n");
    std::future<std::string> reading;
    {
        HeldLock writer(file(), F_WRLCK);
        reading = std::async(std::launch::async,
                             [&] { return SettingsRead(dir.path(), "SERVER", "IDGOS"); });
        EXPECT_EQ(reading.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    }
    EXPECT_EQ(reading.get(), "1");
}

}  // namespace
}  // namespace velmora
