// The template exporter over the generated templates: markers, the repeated
// row, the formulas that follow the inserted rows, and the output name rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "core/files.h"
#include "lists/template_export.h"
#include "support/store_fixture.h"
#include "xls/template_builder.h"
#include "xls/workbook.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using store::Null;
using store::ResultSet;
using testing_support::ScratchDir;

// EXPECT, not ASSERT, so the path is returned anyway and a failed write shows again at LoadModel.
fs::path WriteTemplate(const fs::path& dir, const char* name) {
    const fs::path file = dir / (std::string(name) + ".xls");
    EXPECT_TRUE(WriteResourceToFile(name, "XLS", file));
    return file;
}

// Row i holds Sat<i>, roll 100+i and the amounts i, 10i, 100i and 1000i, so each cell's source is
// clear from its value.
ResultSet PazaRows(int n) {
    ResultSet rs;
    rs.columns = {"SATUL", "ROL", "PSICURENT", "PSIREST", "PAZACURENT", "PAZAREST"};
    for (int i = 1; i <= n; ++i)
        rs.rows.push_back({std::string("Sat") + std::to_string(i), std::to_string(100 + i),
                           std::int64_t{i}, std::int64_t{10 * i}, std::int64_t{100 * i},
                           std::int64_t{1000 * i}});
    return rs;
}

TEST(XlsExport, ThreeRecordsAreNumberedAndTheTotalsSumExactlyTheirRows) {
    ScratchDir dir;
    TemplateExport exp;
    ASSERT_TRUE(exp.LoadModel(WriteTemplate(dir.path(), "PazaPSI")));
    const ResultSet rs = PazaRows(3);
    exp.FillRows({rs, FieldKinds(rs)});
    xls::Workbook& book = exp.Book();
    for (int k = 0; k < 3; ++k) {
        // Data start at row 6, and the columns follow the template's markers, not the result
        // order: column 3 takes PAZACURENT and column 6 PSIREST.
        EXPECT_EQ(book.Number(6 + k, 0), k + 1);
        EXPECT_EQ(book.Text(6 + k, 1), "Sat" + std::to_string(k + 1));
        EXPECT_EQ(book.Text(6 + k, 2), std::to_string(101 + k));
        EXPECT_EQ(book.Number(6 + k, 3), 100 * (k + 1));  // PAZACURENT
        EXPECT_EQ(book.Number(6 + k, 6), 10 * (k + 1));   // PSIREST
        // Every inserted row copies the template row's format.
        EXPECT_EQ(book.Format(6 + k, 3), book.Format(6, 3));
        EXPECT_FALSE(book.Text(6 + k, 7).has_value());  // the "#DBF" cell is emptied
    }
    EXPECT_EQ(book.Text(9, 2), "TOTAL");
    // The range end follows the filled rows: 6 + 3 = 9.
    EXPECT_EQ(book.Formula(9, 3), "SUM(D6:D9)");
    EXPECT_EQ(book.Formula(9, 6), "SUM(G6:G9)");
    EXPECT_EQ(book.LastRow(), 9);
}

TEST(XlsExport, NoRecordsDeletesTheTemplateRowAndTheTotalSumsNothing) {
    ScratchDir dir;
    TemplateExport exp;
    ASSERT_TRUE(exp.LoadModel(WriteTemplate(dir.path(), "PazaPSI")));
    const ResultSet rs = PazaRows(0);
    exp.FillRows({rs, FieldKinds(rs)});
    xls::Workbook& book = exp.Book();
    // With no records the template row is deleted, so TOTAL moves up to row 6 and the range ends
    // at 6 + 0.
    EXPECT_EQ(book.Text(6, 2), "TOTAL");
    EXPECT_EQ(book.Formula(6, 3), "SUM(D6:D6)");
    EXPECT_EQ(book.LastRow(), 6);
    const fs::path out = dir.path() / "out.xls";
    // Saving closes the workbook; reopened, the empty sum reads 0.
    exp.SaveAs(out);
    EXPECT_FALSE(exp.IsOpen());
    EXPECT_EQ(xls::Workbook::Open(out).Number(6, 3), 0);
}

TEST(XlsExport, FillingStartsAtTheCurrentRecordAndLeavesItThere) {
    ScratchDir dir;
    TemplateExport exp;
    ASSERT_TRUE(exp.LoadModel(WriteTemplate(dir.path(), "PazaPSI")));
    const ResultSet rs = PazaRows(5);
    // current = 3 is the fourth record, so filling covers Sat4 and Sat5.
    QueryRows query{rs, FieldKinds(rs), 3};
    exp.FillRows(query);
    EXPECT_EQ(query.current, 3u);
    xls::Workbook& book = exp.Book();
    // Numbering restarts at 1 whatever the start record.
    EXPECT_EQ(book.Number(6, 0), 1);
    EXPECT_EQ(book.Text(6, 1), "Sat4");
    EXPECT_EQ(book.Text(7, 1), "Sat5");
    // Two rows, so the range ends at 6 + 2 = 8.
    EXPECT_EQ(book.Formula(8, 3), "SUM(D6:D8)");
}

TEST(XlsExport, MarkersForMissingFieldsStayAndTheLastDbfRowIsTheOneRepeated) {
    ScratchDir dir;
    const fs::path model = dir.path() / "model.xls";
    // Two "#DBF" rows, and markers with spaces and mixed case.
    testing_support::WriteFileBytes(model, xls::BuildTemplate(R"(
cell A1 " #titlu "
cell A2 "#DBF"
cell B2 "x"
cell A3 "#NRCRT"
cell B3 "#nume"
cell C3 "#LIPSA"
cell D3 " #DBF "
cell A4 "#TITLU"
cell B4 =SUM(A2:A3)
)",
                                                              "model"));
    TemplateExport exp;
    ASSERT_TRUE(exp.LoadModel(model));
    // Matched despite spaces and case, so both A1 and A4 take the text.
    exp.SetMarker("#titlu", "Registru");
    ResultSet rs;
    rs.columns = {"NUME", "SUMA"};
    rs.rows = {{std::string("Ana"), std::int64_t{1}}, {std::string("Ion"), std::int64_t{2}}};
    exp.FillRows({rs, FieldKinds(rs)});
    xls::Workbook& book = exp.Book();
    EXPECT_EQ(book.Text(0, 0), "Registru");
    EXPECT_FALSE(book.Text(1, 0).has_value());  // an earlier "#DBF" is emptied too
    EXPECT_EQ(book.Text(1, 1), "x");
    EXPECT_EQ(book.Text(2, 1), "Ana");
    EXPECT_EQ(book.Text(3, 1), "Ion");
    // No field is called LIPSA, so the marker stays as text in both copies.
    EXPECT_EQ(book.Text(2, 2), "#LIPSA");
    EXPECT_EQ(book.Text(3, 2), "#LIPSA");
    EXPECT_EQ(book.Text(4, 0), "Registru");
    // One extra inserted row pushes the formula down a row and its range end from A3 to A4.
    EXPECT_EQ(book.Formula(4, 1), "SUM(A2:A4)");
}

TEST(XlsExport, DatesBecomeDayNumbersInTheTemplateCellsDateFormat) {
    ScratchDir dir;
    TemplateExport exp;
    ASSERT_TRUE(exp.LoadModel(WriteTemplate(dir.path(), "ListPlat")));
    exp.SetMarker("#PERIOADA", "01.01.2011 - 31.01.2011");
    ResultSet rs;
    rs.columns = {"DATAI", "DOCJUS", "PLATIT"};
    rs.rows = {{std::string("2011-01-01"), std::string("Chitanta 12"), std::int64_t{150}},
               {Null{}, std::string("Ordin 3"), 25.5}};
    // DATAI is marked as a date, so it is written as a day number.
    exp.FillRows({rs, FieldKinds(rs, {"DATAI"})});
    xls::Workbook& book = exp.Book();
    const auto dateFormat = book.Format(7, 2);
    // 40544 days after 30.12.1899 is 1.1.2011; the cell keeps the template's date format.
    EXPECT_EQ(book.Number(7, 2), 40544);
    EXPECT_EQ(book.Format(7, 2), dateFormat);
    EXPECT_FALSE(book.Number(8, 2).has_value());  // no date: an empty cell, not 30.12.1899
    EXPECT_EQ(book.Format(8, 2), dateFormat);
    EXPECT_EQ(book.Text(8, 3), "Ordin 3");
    EXPECT_EQ(book.Number(8, 4), 25.5);
    // Rows 7 and 8 filled, so the range ends at row 9.
    EXPECT_EQ(book.Formula(9, 4), "SUM(E7:E9)");
}

TEST(XlsExport, OutputTakesTheFirstFreeReportNameAndNothingWithoutAWorkbook) {
    ScratchDir dir;
    // Records the paths it is asked to open instead of opening them.
    class Recording final : public FileOpener {
      public:
        void Open(const fs::path& f) override { opened.push_back(f); }
        std::vector<fs::path> opened;
    } opener;
    TemplateExport exp;
    EXPECT_FALSE(exp.LoadModel(dir.path() / "absent.xls"));
    // Without a loaded workbook, nothing is saved and nothing is opened.
    EXPECT_FALSE(exp.SaveAndOpen(dir.path(), opener).has_value());
    // A directory under the first name cannot be replaced, so that name is skipped.
    fs::create_directory(dir.path() / "Rap0.xls");                    // cannot be deleted
    testing_support::WriteFileBytes(dir.path() / "Rap1.xls", "old");  // can
    ASSERT_TRUE(exp.LoadModel(WriteTemplate(dir.path(), "RegCasa")));
    const auto saved = exp.SaveAndOpen(dir.path(), opener);
    EXPECT_EQ(saved, dir.path() / "Rap1.xls");
    // The opener is called once, with the saved path.
    EXPECT_EQ(opener.opened, std::vector<fs::path>{dir.path() / "Rap1.xls"});
    EXPECT_EQ(xls::Workbook::Open(*saved).Text(2, 2), "REGISTRU DE CASA");
    // The workbook is closed after saving.
    EXPECT_FALSE(exp.IsOpen());
}

}  // namespace
}  // namespace velmora
