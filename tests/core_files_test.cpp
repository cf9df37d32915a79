/*
 * Tests file helpers: TempFileName picks a numbered name in the per-user temporary folder,
 * DeleteTree removes a folder, FindFileNoCase looks up a name ignoring case, and
 * WriteResourceToFile copies an embedded resource to disk. TempFileName tries the prefix with 0
 * through 100 and the extension. It deletes a file it can reuse and skips names held by folders.
 * It returns an empty path when no name is free or the user folder is a symbolic link. The fixture
 * points windowsDir into a temporary root, and tempDir() is its TEMP subfolder.
 */
#include "core/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/resources.h"
#include "support/store_fixture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

// Creates or truncates p with the given content; the unnamed stream closes at the end of the
// statement.
void Touch(const fs::path& p, const std::string& content = "x") {
    std::ofstream(p) << content;
}

class TempFileNameTest : public testing::Test {
  protected:
    TempDir root;
    ProcessPaths paths;
    // Only windowsDir is set here, and TempFileName is left to create the TEMP folder beneath it.
    void SetUp() override { paths.windowsDir = root.path() / "velmora-user"; }
};

// Nothing exists yet, so number 0 is free. The folder is created but the returned file is not.
TEST_F(TempFileNameTest, FirstFreeNameInTheTemporaryFolderWhichItCreates) {
    const fs::path p = TempFileName(paths, "Lista", ".xls");
    EXPECT_EQ(p, root.path() / "velmora-user" / "TEMP" / "Lista0.xls");
    EXPECT_TRUE(fs::is_directory(paths.tempDir()));
    EXPECT_FALSE(fs::exists(p));
}

TEST_F(TempFileNameTest, ReusesAFileThatCanBeDeleted) {
    fs::create_directories(paths.tempDir());
    Touch(paths.tempDir() / "Lista0.xls");
    const fs::path p = TempFileName(paths, "Lista", ".xls");
    EXPECT_EQ(p.filename(), "Lista0.xls");
    EXPECT_FALSE(fs::exists(p));  // deleted, ready to be written
}

// Folders under the first two names cannot be removed as files, so numbers 0 and 1 are passed
// over.
TEST_F(TempFileNameTest, SkipsNamesThatCannotBeFreed) {
    fs::create_directories(paths.tempDir() / "Lista0.xls");
    fs::create_directories(paths.tempDir() / "Lista1.xls");
    EXPECT_EQ(TempFileName(paths, "Lista", ".xls").filename(), "Lista2.xls");
}

// Folders fill R0.rtf through R100.rtf, 101 names, so nothing is free. Freeing R100.rtf shows that
// 100 is the last number tried.
TEST_F(TempFileNameTest, EmptyWhenAllHundredAndOneNamesAreTaken) {
    for (int n = 0; n <= 100; ++n)
        fs::create_directories(paths.tempDir() / ("R" + std::to_string(n) + ".rtf"));
    EXPECT_TRUE(TempFileName(paths, "R", ".rtf").empty());
    fs::remove(paths.tempDir() / "R100.rtf");
    EXPECT_EQ(TempFileName(paths, "R", ".rtf").filename(), "R100.rtf");
}

TEST_F(TempFileNameTest, RefusesAUserFolderThatIsALink) {
    // Someone else could plant a link at the predictable name under /tmp.
    fs::create_directories(root.path() / "elsewhere");
    fs::create_directory_symlink(root.path() / "elsewhere", paths.windowsDir);
    // The link points at a real folder, yet the call returns empty and creates no TEMP inside the
    // link's target.
    EXPECT_TRUE(TempFileName(paths, "Lista", ".xls").empty());
    EXPECT_FALSE(fs::exists(root.path() / "elsewhere" / "TEMP"));
}

// The link inside the tree points back at root, so following it would empty the test's own root
// folder.
TEST(DeleteTree, RemovesAFolderWithEverythingInIt) {
    TempDir root;
    const fs::path dir = root.path() / "unpacked";
    fs::create_directories(dir / "Data" / "sub");
    Touch(dir / "Data" / "Gospodar.dbf");
    Touch(dir / "Data" / "sub" / "x.txt");
    fs::create_directory_symlink(root.path(), dir / "link-to-parent");
    EXPECT_TRUE(DeleteTree(dir));
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_TRUE(fs::exists(root.path()));  // links are removed, not followed
    EXPECT_TRUE(DeleteTree(dir));          // nothing left to remove
}

// When no entry matches, or the folder is missing, the result is the folder joined with the
// requested name as given.
TEST(FindFileNoCase, MatchesNamesWithoutRegardToCase) {
    TempDir root;
    const fs::path& dir = root.path();
    Touch(dir / "GOSPODAR.DBF");
    Touch(dir / "Datorii.dbf");
    EXPECT_EQ(FindFileNoCase(dir, "Datorii.dbf"), dir / "Datorii.dbf");
    EXPECT_EQ(FindFileNoCase(dir, "Gospodar.dbf"), dir / "GOSPODAR.DBF");
    EXPECT_EQ(FindFileNoCase(dir, "Pag1.dbf"), dir / "Pag1.dbf");
    EXPECT_EQ(FindFileNoCase(dir / "missing", "Pag1.dbf"), dir / "missing" / "Pag1.dbf");
}

// There are two case variants and no exact name. VELMORA.set wins because upper-case V sorts
// before lower-case v byte by byte. Adding the exact name makes that one win.
TEST(FindFileNoCase, PrefersTheExactNameThenTheFirstInNameOrder) {
    TempDir root;
    const fs::path& dir = root.path();
    Touch(dir / "velmora.SET");
    Touch(dir / "VELMORA.set");
    EXPECT_EQ(FindFileNoCase(dir, "Velmora.set"), dir / "VELMORA.set");
    Touch(dir / "Velmora.set");
    EXPECT_EQ(FindFileNoCase(dir, "Velmora.set"), dir / "Velmora.set");
}

TEST(WriteResourceToFile, UnknownResourceWritesNothing) {
    TempDir root;
    EXPECT_FALSE(WriteResourceToFile("NoSuchModel", "XLS", root.path() / "x.xls"));
    EXPECT_TRUE(fs::is_empty(root.path()));
}

// Skips when no such resource is embedded. The target starts longer than the resource, so equal
// bytes show the old tail was cut. A single entry in the folder shows no other file is left, and a
// missing parent folder gives false.
TEST(WriteResourceToFile, WritesTheResourceByteForByte) {
    const auto data = FindResource("ListPlat", "XLS");
    if (!data) GTEST_SKIP() << "the program carries no ListPlat.xls";
    TempDir root;
    const fs::path target = root.path() / "ListPlat.xls";
    Touch(target, "an older, longer model that must be replaced entirely ...........");
    ASSERT_TRUE(WriteResourceToFile("ListPlat", "XLS", target));
    EXPECT_EQ(ReadFileBytes(target), std::string(*data));
    EXPECT_EQ(std::distance(fs::directory_iterator(root.path()), fs::directory_iterator()), 1);
    EXPECT_FALSE(WriteResourceToFile("ListPlat", "XLS", root.path() / "missing" / "ListPlat.xls"));
}

}  // namespace
}  // namespace velmora
