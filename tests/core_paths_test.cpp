/*
 * Tests ResolveProcessPaths, which picks the program folder from an executable path and the
 * environment. The fixture sets HOME and TMPDIR under a temporary root and unsets XDG_DATA_HOME
 * and VELMORA_HOME through ScopedEnv. The tests show this order: VELMORA_HOME, then a regular file
 * named portable beside the executable, then an absolute XDG_DATA_HOME, then HOME/.local/share.
 * Data is kept in a Data subfolder of the program folder. Server mode means the table folder
 * differs from the local one.
 */
#include "core/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;
using testing_support::TempDir;

class ResolveProcessPathsTest : public testing::Test {
  protected:
    // Declared first so the paths below can be built from it. Only exeDir is created; the
    // executable file itself never is.
    TempDir root;
    fs::path exeDir = root.path() / "bin";
    fs::path exe = exeDir / "velmora";
    ScopedEnv home{"HOME", (root.path() / "home").string()};
    ScopedEnv xdg{"XDG_DATA_HOME", std::nullopt};
    ScopedEnv velmoraHome{"VELMORA_HOME", std::nullopt};
    ScopedEnv tmpdir{"TMPDIR", (root.path() / "tmp").string()};

    void SetUp() override { fs::create_directories(exeDir); }
};

// With no overrides, the program folder is a fixed name under HOME/.local/share, and the call
// creates it. dataDir equals localDataDir, so serverMode() is false.
TEST_F(ResolveProcessPathsTest, DefaultsToTheUsersDataFolderAndCreatesIt) {
    const ProcessPaths paths = ResolveProcessPaths(exe);
    const fs::path expected = root.path() / "home" / ".local" / "share" / "velmora2011";
    EXPECT_EQ(paths.programDir, expected);
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_EQ(paths.localDataDir, expected / "Data");
    EXPECT_EQ(paths.dataDir, paths.localDataDir);
    EXPECT_FALSE(paths.serverMode());
}

// A second ScopedEnv for the same variable overrides the first within the test. The relative value
// falls back to the HOME default.
TEST_F(ResolveProcessPathsTest, XdgDataHomeMovesTheProgramFolder) {
    ScopedEnv data{"XDG_DATA_HOME", (root.path() / "xdg").string()};
    EXPECT_EQ(ResolveProcessPaths(exe).programDir, root.path() / "xdg" / "velmora2011");
    ScopedEnv relative{"XDG_DATA_HOME", "relative/dir"};  // ignored: XDG paths are absolute
    EXPECT_EQ(ResolveProcessPaths(exe).programDir,
              root.path() / "home" / ".local" / "share" / "velmora2011");
}

// Any regular file named portable, here one byte long, makes the executable's folder the program
// folder.
TEST_F(ResolveProcessPathsTest, PortableFileMakesTheExecutablesFolderTheProgramFolder) {
    std::ofstream(exeDir / "portable").put('\n');
    const ProcessPaths paths = ResolveProcessPaths(exe);
    EXPECT_EQ(paths.programDir, exeDir);
    EXPECT_EQ(paths.localDataDir, exeDir / "Data");
}

// Only a regular file counts; a folder with that name leaves the default in place.
TEST_F(ResolveProcessPathsTest, PortableFolderIsNotAPortableFile) {
    fs::create_directory(exeDir / "portable");
    EXPECT_NE(ResolveProcessPaths(exe).programDir, exeDir);
}

// The portable file and VELMORA_HOME are both present, and VELMORA_HOME wins. Its trailing
// separator does not appear in programDir.
TEST_F(ResolveProcessPathsTest, VelmoraHomeOverridesEverything) {
    std::ofstream(exeDir / "portable").put('\n');
    ScopedEnv over{"VELMORA_HOME", (root.path() / "custom" / "").string()};  // trailing slash
    const ProcessPaths paths = ResolveProcessPaths(exe);
    EXPECT_EQ(paths.programDir, root.path() / "custom");
    EXPECT_EQ(paths.localDataDir, root.path() / "custom" / "Data");
}

// The working directory is changed so the bare name resolves, then restored right after the call
// so later tests run where they started.
TEST_F(ResolveProcessPathsTest, RelativeExecutablePathNeverYieldsARelativeFolder) {
    std::ofstream(exeDir / "portable").put('\n');
    const fs::path saved = fs::current_path();
    fs::current_path(exeDir);
    const ProcessPaths paths = ResolveProcessPaths("velmora");
    fs::current_path(saved);
    EXPECT_EQ(paths.programDir, exeDir);
    EXPECT_TRUE(paths.programDir.is_absolute());
}

// windowsDir is a folder directly under TMPDIR whose name is a fixed prefix followed by more
// characters. With TMPDIR unset, its parent is /tmp.
TEST_F(ResolveProcessPathsTest, TemporaryFolderIsPerUserUnderTmpdir) {
    const ProcessPaths paths = ResolveProcessPaths(exe);
    EXPECT_EQ(paths.windowsDir.parent_path(), root.path() / "tmp");
    EXPECT_EQ(paths.windowsDir.filename().string().rfind("velmora-", 0), 0u);
    EXPECT_GT(paths.windowsDir.filename().string().size(), std::string("velmora-").size());
    EXPECT_EQ(paths.tempDir(), paths.windowsDir / "TEMP");

    ScopedEnv noTmp{"TMPDIR", std::nullopt};
    EXPECT_EQ(ResolveProcessPaths(exe).windowsDir.parent_path(), fs::path("/tmp"));
}

// serverMode() compares the two folders and is true only once dataDir points elsewhere than
// localDataDir.
TEST(ProcessPaths, ServerModeWhenTheTablesAreElsewhere) {
    ProcessPaths paths;
    paths.localDataDir = "/p/Data";
    paths.dataDir = "/p/Data";
    EXPECT_FALSE(paths.serverMode());
    paths.dataDir = "/srv/share/Data";
    EXPECT_TRUE(paths.serverMode());
}

}  // namespace
}  // namespace velmora
