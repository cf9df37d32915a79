// Bordereaux derived from hand-added obligation lines and debits: which lines
// make which bordereau, the detailed and the summary sheet read back by xlrd
// (a reader we did not write) with totals equal to the sums, and the
// command-line paths.
#include "documents/bordereaux.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/cli_run.h"
#include "support/documents_data.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using store::Null;
using store::Value;
using testing_support::DocumentsDataDir;
using testing_support::RunCli;

// Three taxpayers; document 5 of 10.02.2011 adds debts by lines and debits,
// reduces one; document 8 of 01.03.2011 is two negative debits; a line
// without a number; a line of a taxpayer no longer in the register; an
// assessed line that is no bordereau.
class Bordereaux : public testing::Test {
  protected:
    void SetUp() override {
        d.AddTaxpayer(1, "DEAL", "12", "POPESCU ION");
        d.AddTaxpayer(2, "DEAL", "3", "ALBU ANA");
        d.AddTaxpayer(3, "VALE", "7", "ZAMFIR DAN");
        d.AddLine(1, "Impozit pe cladiri", 5, "2011-02-10", 100, 20);
        d.AddLine(2, "Taxa pe pasune", 5, "2011-02-10", 30, 0);
        d.AddLine(2, "Impozit pe cladiri", 5, "2011-02-10", 0, 0, 10);
        d.AddLine(99, "Iluminat", 5, "2011-02-10", 50, 0);
        d.AddLine(1, "Impozit pe cladiri", 5, "2011-02-10", 40, 0, 0, "A");
        d.AddLine(3, "Iluminat", -1, "2011-01-01", 0, 15);
        d.AddDebit(3, "Amenzi", 5, "2011-02-10", 70);
        d.AddDebit(1, "Impozit pe cladiri", 5, "2011-02-10", 5);
        d.AddDebit(1, "Amenzi", 8, "2011-03-01", -25);
        d.AddDebit(2, "Amenzi", 8, "2011-03-01", -15);
    }

    // The sheet's rows as xlrd reads them, then "totals ok" when every row
    // total is the sum of its group cells and the TOTAL row the sum of the
    // rows above it.
    std::string ReadBack(const fs::path& file) {
        testing_support::WriteFileBytes(file.parent_path() / "name.txt", file.filename().string());
        const auto r = testing_support::RunPython(R"(
import sys, xlrd
b = xlrd.open_workbook(open('name.txt').read(), encoding_override='cp1250')
s = b.sheet_by_index(0)
def show(v):
    return str(int(v)) if isinstance(v, float) else v
for r in range(s.nrows):
    print('|'.join(show(s.cell_value(r, c)) for c in range(s.ncols)).rstrip('|'))
last = s.ncols - 1
data = [r for r in range(7, s.nrows - 1)]
ok = all(s.cell_value(r, last) == sum(s.cell_value(r, c) or 0 for c in range(2, last)) for r in data + [s.nrows - 1])
ok = ok and all(s.cell_value(s.nrows - 1, c) == sum(s.cell_value(r, c) or 0 for r in data) for c in range(2, last + 1))
print('totals ok' if ok else 'totals wrong')
)",
                                                  file.parent_path());
        return r.output;
    }

    // A sheet's name in a folder of its own (the reader's script goes beside it).
    fs::path SheetPath() {
        const fs::path out = d.dir.path() / "out" / "sheet.xls";
        fs::create_directories(out.parent_path());
        return out;
    }

    DocumentsDataDir d;
};

TEST_F(Bordereaux, ListedPerTypeNumberAndDateWithNegativeDebitsAsReductions) {
    const store::ResultSet list = ListBordereaux(d.store());
    ASSERT_EQ(list.columns, (std::vector<std::string>{"TIP", "NR", "DATAB", "TSUMA"}));
    const std::vector<std::vector<Value>> expected = {
        {std::string("BD"), Null{}, std::string("2011-01-01"), std::int64_t{15}},
        {std::string("BD"), std::int64_t{5}, std::string("2011-02-10"),
         std::int64_t{120 + 30 + 50 + 70 + 5}},
        {std::string("BS"), std::int64_t{5}, std::string("2011-02-10"), std::int64_t{10}},
        {std::string("BS"), std::int64_t{8}, std::string("2011-03-01"), std::int64_t{40}},
    };
    EXPECT_EQ(list.rows, expected);
    EXPECT_FALSE(HasNoNumberedBordereau(list));
    EXPECT_THROW(d.store().query("SELECT * FROM temp.BordSel"), store::StoreError);
}

TEST(BordereauList, OnlyLinesWithoutNumberMeanNoBordereau) {
    DocumentsDataDir d;
    d.AddLine(1, "Iluminat", 0, "2011-01-01", 10, 0);
    d.AddLine(2, "Iluminat", 0, "2011-01-01", 5, 0);
    const store::ResultSet list = ListBordereaux(d.store());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(HasNoNumberedBordereau(list));
    EXPECT_FALSE(HasNoNumberedBordereau(ListBordereaux(DocumentsDataDir().store())));
}

TEST_F(Bordereaux, DetailedDebitSheetHasGroupsAsColumnsAndTotalsEqualToTheSums) {
    const fs::path out = SheetPath();
    const fs::path saved = WriteDetailedBordereau(d.store(), "Comunei Valea Mare",
                                                  {"BD", 5, 2011y / February / 10}, out);
    EXPECT_EQ(saved, out);
    EXPECT_EQ(ReadBack(saved),
              "Primaria Comunei Valea Mare\n"
              "\n"
              "|BORDEROU DE DEBITE\n"
              "|Nr.5 din 10.02.2011\n"
              "\n"
              "NR|||S U M A||TOTAL\n"  // g = 3: "S U M A" in column 4
              "ROL|NUMELE SI PRENUMELE|Amenzi|Impozit pe cladiri|Taxa pe pasune\n"
              "3|ALBU ANA|||30|30\n"
              "12|POPESCU ION||125||125\n"
              "7|ZAMFIR DAN|70|||70\n"
              "|TOTAL|70|125|30|225\n"
              "totals ok\n");
}

TEST_F(Bordereaux, DetailedReductionSheetShowsPositiveAmounts) {
    const fs::path out = SheetPath();
    const fs::path saved =
        WriteDetailedBordereau(d.store(), "X", {"BS", 8, 2011y / March / 1}, out);
    EXPECT_EQ(ReadBack(saved),
              "Primaria X\n"
              "\n"
              "|BORDEROU DE SCADERI\n"
              "|Nr.8 din 01.03.2011\n"
              "\n"
              "NR||S U M A|TOTAL\n"
              "ROL|NUMELE SI PRENUMELE|Amenzi\n"
              "3|ALBU ANA|15|15\n"
              "12|POPESCU ION|25|25\n"
              "|TOTAL|40|40\n"
              "totals ok\n");
}

TEST_F(Bordereaux, SummaryHasOneRowPerBordereauOfThePeriod) {
    const fs::path out = SheetPath();
    SilentProgress progress;
    const fs::path saved = WriteBordereauxSummary(d.store(), "X", 2011y / January / 1,
                                                  2011y / February / 28, out, progress);
    EXPECT_EQ(ReadBack(saved),
              "Primaria X\n"
              "\n"
              "|BORDEROU CENTRALIZATOR 01.01.2011 - 28.02.2011\n"
              "\n"
              "\n"
              "Nr.||||S U M A||TOTAL\n"
              "crt.|Borderou|Amenzi|Iluminat|Impozit pe cladiri|Taxa pe pasune\n"
              "1| / 01.01.2011||15|||15\n"
              "2|5 / 10.02.2011|70|50|125|30|275\n"
              "|TOTAL|70|65|125|30|290\n"
              "totals ok\n");
}

TEST_F(Bordereaux, CommandLineWritesBothSheetsAndPrintsTheirPaths) {
    const std::string dir = d.state.paths.dataDir.string();
    const fs::path out = d.dir.path() / "cli.txt";  // saved as cli.XLS
    d.state.store.reset();
    std::string printed;
    ASSERT_EQ(RunCli("bordereau '" + dir + "' BS 8 01.03.2011 '" + out.string() + "'", printed), 0)
        << printed;
    const fs::path saved = d.dir.path() / "cli.XLS";
    EXPECT_EQ(printed, saved.string() + "\n");
    EXPECT_NE(ReadBack(saved).find("12|POPESCU ION|25|25\n"), std::string::npos);

    printed.clear();
    ASSERT_EQ(
        RunCli("bordereaux '" + dir + "' 01.03.2011 31.03.2011 '" + out.string() + "'", printed), 0)
        << printed;
    EXPECT_NE(ReadBack(saved).find("1|8 / 01.03.2011|-40|-40\n"), std::string::npos);

    printed.clear();
    EXPECT_EQ(RunCli("bordereau '" + dir + "' BX 8 01.03.2011 x.xls", printed), 2);
    printed.clear();
    EXPECT_EQ(RunCli("bordereaux '" + dir + "' 31.02.2011 01.03.2011 x.xls", printed), 2);
    EXPECT_NE(printed.find("31.02.2011"), std::string::npos);
}

}  // namespace
}  // namespace velmora
