/*
 * Tests Registry, which keeps a key's values in a [Values] section of an ini file under the user's
 * configuration folder, and the RegistryRead and RegistryWrite helpers for the current key. The
 * folder follows HOME, or XDG_CONFIG_HOME when set, and VELMORA_CONFIG replaces it outright. The
 * file is named after the last part of the key.
 */
#include "core/registry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/store_fixture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::ScopedEnv;
using testing_support::TempDir;

class RegistryTest : public testing::Test {
  protected:
    TempDir root;
    ScopedEnv home{"HOME", (root.path() / "home").string()};
    ScopedEnv xdg{"XDG_CONFIG_HOME", std::nullopt};
    ScopedEnv config{"VELMORA_CONFIG", std::nullopt};
};

// Reading before any write gives an empty string. The write creates the file with CRLF lines, and
// the value name is matched without regard to case.
TEST_F(RegistryTest, KeyIsAnIniFileUnderTheUsersConfigFolder) {
    EXPECT_EQ(RegistryRead("SERVER"), "");
    RegistryWrite("SERVER", "/srv/velmora/Data");
    const fs::path file = root.path() / "home" / ".config" / "Cardevo" / "48.ini";
    EXPECT_EQ(ReadFileBytes(file), "[Values]\r\nSERVER=/srv/velmora/Data\r\n");
    EXPECT_EQ(RegistryRead("server"), "/srv/velmora/Data");
    EXPECT_EQ(RegistryRead("CALESALVARI"), "");
}

// With the override set, the file sits directly in that folder, without the subfolder used under
// XDG_CONFIG_HOME.
TEST_F(RegistryTest, ConfigFolderFollowsXdgAndTheOverride) {
    ScopedEnv xdgSet{"XDG_CONFIG_HOME", (root.path() / "xdg").string()};
    EXPECT_EQ(Registry().file(), root.path() / "xdg" / "Cardevo" / "48.ini");
    ScopedEnv over{"VELMORA_CONFIG", (root.path() / "cfg").string()};
    EXPECT_EQ(Registry().file(), root.path() / "cfg" / "48.ini");
}

// The previous key writes to a file of its own, so the same value name holds separate values under
// each key.
TEST_F(RegistryTest, EachKeyHasItsOwnFile) {
    const Registry previous{std::string(kPreviousRegistryKey)};
    previous.Write("CALE", "/old/edition");
    RegistryWrite("CALE", "/new/edition");
    EXPECT_EQ(previous.file().filename(), "41.ini");
    EXPECT_EQ(previous.Read("CALE"), "/old/edition");
    EXPECT_EQ(RegistryRead("CALE"), "/new/edition");
}

// A last part of .. or an empty key throws. A trailing backslash is ignored, and the part before
// it names the file.
TEST_F(RegistryTest, KeyWhoseLastPartCannotNameAFileIsRefused) {
    EXPECT_THROW(Registry("Software\\Cardevo\\.."), std::invalid_argument);
    EXPECT_THROW(Registry(""), std::invalid_argument);
    EXPECT_EQ(Registry("Software\\Cardevo\\48\\").file().filename(), "48.ini");
}

}  // namespace
}  // namespace velmora
