// The Paza/PSI register from obligation lines: which lines count, where
// their amounts go, the grouping, the filled template, the temporary files
// and the command-line path.
#include "lists/paza_psi_register.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/file_opener.h"
#include "core/startup.h"
#include "store/store.h"
#include "support/cli_run.h"
#include "support/fakes.h"
#include "support/store_fixture.h"
#include "xls/workbook.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using store::Null;
using store::Value;
using testing_support::RunCli;
using testing_support::ScratchDir;

// One Datorii row to insert. SUMA2 and RESTINI are Values so that a line can carry Null instead of
// an amount.
struct Line {
    const char* date;  // store form, "" for a blank date
    const char* satul;
    const char* rol;
    const char* grupa;
    Value suma2;
    Value restini;
};

// Lines of 1 January 2011 are current, earlier ones arrears, and only the
// PSI and Paza groups with an amount count.
const std::vector<Line> kLines = {
    {"2011-01-01", "Deal", "12", "PSI", std::int64_t{30}, std::int64_t{5}},
    {"2010-06-01", "Deal", "12", "PSI", std::int64_t{7}, std::int64_t{2}},
    {"2011-01-01", "Deal", "12", "Paza", std::int64_t{40}, Null{}},
    {"2009-01-01", "Deal", "12", "Paza", Null{}, std::int64_t{11}},
    {"2011-01-01", "Deal", "3", "Paza", std::int64_t{8}, std::int64_t{1}},
    {"2011-01-01", "Deal", "3", "PSI", std::int64_t{0}, std::int64_t{0}},        // nothing owed
    {"2011-01-01", "Deal", "3", "Iluminat", std::int64_t{50}, std::int64_t{0}},  // other duty
    {"2011-03-01", "Deal", "3", "PSI", std::int64_t{9}, std::int64_t{0}},        // after 1 January
    {"", "Deal", "3", "PSI", std::int64_t{9}, std::int64_t{0}},                  // no date
    {"2011-01-01", "Arini", "1", "PSI", std::int64_t{20}, std::int64_t{0}},
};

// IDDAT and IDGOS both take the running id, so every line belongs to a different household id.
void FillDatorii(store::Store& store) {
    std::int64_t id = 1;
    for (const Line& l : kLines) {
        // An empty date string is stored as NULL, not as an empty text.
        const Value date = *l.date ? Value{std::string(l.date)} : Value{Null{}};
        store.exec(
            "INSERT INTO Datorii (IDDAT, IDGOS, DINDATA, SATUL, ROL, GRUPA, SUMA2, RESTINI) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {id, id, date, std::string(l.satul), std::string(l.rol), std::string(l.grupa), l.suma2,
             l.restini});
        ++id;
    }
}

struct Fixture {
    ScratchDir dir;
    ProcessPaths paths;
    std::unique_ptr<store::Store> store;
    Fixture() {
        paths.programDir = dir.path();
        // The local data folder and the data folder are the same directory here.
        paths.localDataDir = paths.dataDir = dir.path() / "Data";
        paths.windowsDir = dir.path() / "win";
        fs::create_directories(paths.dataDir);
        store = std::make_unique<store::Store>(paths.dataDir);
        testing_support::SilentStartupView view;
        PrepareLocalDataDir(*store, view);
        FillDatorii(*store);
    }
};

// Records each requested path instead of opening it, so the test can check what would have been
// shown.
class RecordingOpener final : public FileOpener {
  public:
    void Open(const fs::path& file) override { opened.push_back(file); }
    std::vector<fs::path> opened;
};

// Counts the progress calls and keeps every caption from Start and SetCaption. The test expects
// exactly one caption, so SetCaption is expected not to run.
class CountingProgress final : public Progress {
  public:
    void Start(const std::string& c, int) override { captions.push_back(c), ++starts; }
    void SetCaption(const std::string& c) override { captions.push_back(c); }
    void Step(int) override { ++steps; }
    void Finish() override { ++finishes; }
    std::vector<std::string> captions;
    int starts = 0, steps = 0, finishes = 0;
};

TEST(PazaPsiRegister, SumsCurrentAndArrearsPerLocalityAndRoll) {
    Fixture f;
    const store::ResultSet rs = PazaPsiRows(*f.store);
    ASSERT_EQ(rs.columns, (std::vector<std::string>{"SATUL", "ROL", "PSICURENT", "PSIREST",
                                                    "PAZACURENT", "PAZAREST"}));
    // The rows come ordered by SATUL and then ROL as text, so "12" sorts before "3". For Deal 12,
    // the PSI arrears are 5 + 7 + 2: the RESTINI of the current line plus both amounts of the 2010
    // line. Paza arrears are 11, from the 2009 line whose SUMA2 is Null. For Deal 3, only the Paza
    // line counts, giving 8 and 1. The zero, Iluminat, March and undated lines drop out.
    const std::vector<std::vector<Value>> expected = {
        {std::string("Arini"), std::string("1"), std::int64_t{20}, std::int64_t{0}, std::int64_t{0},
         std::int64_t{0}},
        {std::string("Deal"), std::string("12"), std::int64_t{30}, std::int64_t{5 + 7 + 2},
         std::int64_t{40}, std::int64_t{11}},
        {std::string("Deal"), std::string("3"), std::int64_t{0}, std::int64_t{0}, std::int64_t{8},
         std::int64_t{1}},
    };
    EXPECT_EQ(rs.rows, expected);
    // The working table is gone afterwards.
    EXPECT_THROW(f.store->query("SELECT * FROM temp.Psi"), store::StoreError);
}

TEST(PazaPsiRegister, ShownRegisterIsTheFilledTemplateAndLeavesNoTemporaryFile) {
    Fixture f;
    RecordingOpener opener;
    CountingProgress progress;
    const auto file = ShowPazaPsiRegister(*f.store, f.paths, progress, opener);
    ASSERT_TRUE(file.has_value());
    // Without an output name, the register lands in the program folder as "Rap0.xls".
    EXPECT_EQ(*file, f.paths.programDir / "Rap0.xls");
    EXPECT_EQ(opener.opened, std::vector<fs::path>{*file});
    EXPECT_EQ(progress.captions, std::vector<std::string>{" Calculez ..."});
    EXPECT_EQ(progress.starts, 1);
    EXPECT_EQ(progress.finishes, 1);
    // The temporary folder must be empty once the register has been shown.
    EXPECT_TRUE(fs::is_empty(f.paths.tempDir()));

    xls::Workbook book = xls::Workbook::Open(*file);
    EXPECT_EQ(book.SheetName(0), "Paza-PSI");
    EXPECT_EQ(book.Text(6, 1), "Arini");
    EXPECT_EQ(book.Text(7, 2), "12");
    EXPECT_EQ(book.Number(7, 4), 11);  // PAZAREST
    EXPECT_EQ(book.Number(8, 0), 3);   // %NRCRT
    EXPECT_EQ(book.Text(9, 2), "TOTAL");
    EXPECT_EQ(book.Formula(9, 5), "SUM(F6:F9)");
    EXPECT_EQ(book.Number(9, 5), 50);  // PSI current: 20 + 30
}

TEST(PazaPsiRegister, CommandLineWritesTheRegisterAndPrintsItsPath) {
    Fixture f;
    // The store is closed before the command line runs, so that run opens the data folder on its
    // own.
    f.store.reset();
    const fs::path out = f.dir.path() / "psi.xls";
    std::string printed;
    ASSERT_EQ(RunCli("paza-psi '" + f.paths.dataDir.string() + "' '" + out.string() + "'", printed),
              0)
        << printed;
    // A successful run prints only the written path and a newline.
    EXPECT_EQ(printed, out.string() + "\n");
    xls::Workbook book = xls::Workbook::Open(out);
    EXPECT_EQ(book.Number(9, 3), 48);  // Paza current: 40 + 8

    std::string usage;
    // A missing output argument gives exit code 2, and a data folder that does not exist gives 1.
    EXPECT_EQ(RunCli("paza-psi '" + f.paths.dataDir.string() + "'", usage), 2);
    std::string missing;
    EXPECT_EQ(
        RunCli("paza-psi '" + (f.dir.path() / "nu").string() + "' '" + out.string() + "'", missing),
        1);
}

}  // namespace
}  // namespace velmora
