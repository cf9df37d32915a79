// The three templates: the committed files are exactly what the generator
// makes of their descriptions, and they hold the cells the exports fill.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/resources.h"
#include "lists/spreadsheet_templates.h"
#include "support/store_fixture.h"
#include "xls/compound_file.h"
#include "xls/template_builder.h"
#include "xls/workbook.h"

namespace velmora::xls {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// VELMORA_SOURCE_DIR must be defined at build time, and it points at the source tree's resources.
const fs::path kResources = fs::path(VELMORA_SOURCE_DIR) / "resources";

// With VELMORA_WRITE_TEMPLATES=1 the files are written instead of compared
// (after a change of a description).
TEST(XlsTemplates, CommittedFilesAreWhatTheGeneratorMakesOfTheirDescriptions) {
    // Only the variable's presence is checked, so even VELMORA_WRITE_TEMPLATES=0 switches to
    // writing.
    const bool write = std::getenv("VELMORA_WRITE_TEMPLATES") != nullptr;
    for (const char* name : {"RegCasa", "ListPlat", "PazaPSI"}) {
        SCOPED_TRACE(name);
        const fs::path description = kResources / "templates" / (std::string(name) + ".txt");
        const std::string built = BuildTemplate(ReadFileBytes(description), description.string());
        const fs::path committed = kResources / (std::string(name) + ".xls");
        // After writing, the comparison with the committed file passes by construction.
        if (write) WriteFileBytes(committed, built);
        EXPECT_EQ(built, ReadFileBytes(committed));
        // The copy compiled into the binary is compared as well, so a rewritten file still fails
        // here until the embedded resource matches it.
        const auto embedded = FindResource(name, "XLS");
        ASSERT_TRUE(embedded.has_value());
        EXPECT_EQ(built, std::string(*embedded));
    }
}

TEST(XlsTemplates, PazaPsiPrintsPageOfCountAtTheRightOfItsFooter) {
    const std::string bytes(*FindResource("PazaPSI", "XLS"));
    const CompoundFile file = ReadCompoundFile(bytes, "PazaPSI");
    std::string footer;
    for (const BiffRecord& r : ParseRecords(file.Stream("Workbook")->bytes, "PazaPSI"))
        if (r.id == 0x0015) footer = r.payload;
    // The payload is a 16-bit length of 13, a flags byte of 0 for one-byte characters, then the 13
    // characters. &R opens the right section, &P is the page number and &N the page count.
    EXPECT_EQ(footer, std::string("\x0D\x00\x00&RPag.&P / &N", 16));
}

TEST(XlsTemplates, CashRegisterTemplatesAreWrittenOnlyWhereMissing) {
    testing_support::ScratchDir dir;
    // The name differs from RegCasa.xls only in case.
    WriteFileBytes(dir.path() / "regcasa.XLS", "edited by the office");
    EXPECT_TRUE(InstallSpreadsheetTemplates(dir.path()).empty());
    // The case-differing file counts as the cash register: it is kept as it was and no RegCasa.xls
    // is added beside it.
    EXPECT_EQ(ReadFileBytes(dir.path() / "regcasa.XLS"), "edited by the office");
    EXPECT_FALSE(fs::exists(dir.path() / "RegCasa.xls"));
    EXPECT_EQ(ReadFileBytes(dir.path() / "ListPlat.xls"),
              std::string(*FindResource("ListPlat", "XLS")));
    // PazaPSI is never installed by this call.
    EXPECT_FALSE(fs::exists(dir.path() / "PazaPSI.xls"));
    // For a folder that does not exist, both names are returned in name order. The first call
    // returned an empty list even though it wrote ListPlat.xls.
    EXPECT_EQ(InstallSpreadsheetTemplates(dir.path() / "absent"),
              (std::vector<std::string>{"ListPlat.xls", "RegCasa.xls"}));
}

}  // namespace
}  // namespace velmora::xls
