// velmora-cli receipt: the printed receipt of a stored document written to a
// PDF file without a display, and an empty receipt refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/receipt_rows.h"
#include "support/shell_run.h"
#include "support/store_fixture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using ::testing::HasSubstr;
using testing_support::InsertReceiptLine;
using testing_support::ReceiptAmounts;
using testing_support::ReceiptDataDir;
using testing_support::ReceiptHead;
using testing_support::TempDir;

using testing_support::Quoted;
using testing_support::Shell;
using testing_support::ShellRun;

// SetUp stores one receipt line with arrears 20 and current 35 under the default head, then the
// same line as document 8 of kind N. The tests ask for document 7 and expect 8 to be refused like
// a document that does not exist.
class CliReceiptTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::filesystem::path data = dir.path() / "Data";

    void SetUp() override {
        std::filesystem::create_directories(data);
        ReceiptDataDir prepared(data);
        ReceiptHead receipt;
        ReceiptAmounts a;
        a.restanta = 20;
        a.curent = 35;
        InsertReceiptLine(prepared.store(), receipt, "Impozit pe cladiri", "", "07020101", a);
        ReceiptHead note = receipt;
        note.idchit = 8;
        note.tip = "N";
        InsertReceiptLine(prepared.store(), note, "Impozit pe cladiri", "", "07020101", a);
    }

    // Quoted keeps each path as one shell argument even when it holds spaces.
    ShellRun Receipt(const std::string& idchit, const std::filesystem::path& pdf) {
        // No display: the command must choose the offscreen platform itself.
        return Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                     std::string(VELMORA_CLI_PATH) + " receipt " + Quoted(data) + " " + idchit +
                     " " + Quoted(pdf));
    }
};

// pdftotext -layout may space out the letters of TOTAL, hence the optional spaces in the regex.
// The heading is searched again from one past each hit, so two hits mean both copies were drawn.
TEST_F(CliReceiptTest, WritesTheTwoCopyReceiptAsPdf) {
    const auto pdf = dir.path() / "chitanta.pdf";
    const ShellRun run = Receipt("7", pdf);
    ASSERT_EQ(run.status, 0) << run.out;
    const ShellRun text = Shell("pdftotext -layout " + Quoted(pdf) + " -");
    ASSERT_EQ(text.status, 0) << text.out;
    // Curente 35, Restante 20, Majorari 0, Bonificatie 0, TOTAL 55.
    EXPECT_THAT(text.out, ::testing::ContainsRegex(R"(T ?O ?T ?A ?L\s+35\s+20\s+0\s+0\s+55)"));
    int copies = 0;
    for (std::size_t at = text.out.find("PENTRU CREANTE ALE BUGETELOR LOCALE");
         at != std::string::npos; at = text.out.find("PENTRU CREANTE ALE BUGETELOR LOCALE", at + 1))
        ++copies;
    EXPECT_EQ(copies, 2);
}

// The kind N document 8 and the absent document 55 both exit 1 with the message, and neither
// creates the PDF file.
TEST_F(CliReceiptTest, EmptyReceiptIsRefusedWithTheMessage) {
    const auto pdf = dir.path() / "nimic.pdf";
    for (const char* key : {"8", "55"}) {
        const ShellRun run = Receipt(key, pdf);
        EXPECT_EQ(run.status, 1) << key;
        EXPECT_THAT(run.out, HasSubstr("Chitanta nu contine nimic!")) << key;
        EXPECT_FALSE(std::filesystem::exists(pdf)) << key;
    }
}

// A non-numeric id, and a call with no id or output path, are usage errors with status 2.
TEST_F(CliReceiptTest, WrongUsageExitsWithTwo) {
    EXPECT_EQ(Receipt("x7", dir.path() / "a.pdf").status, 2);
    EXPECT_EQ(Shell(std::string(VELMORA_CLI_PATH) + " receipt " + Quoted(data)).status, 2);
}

}  // namespace
}  // namespace velmora
