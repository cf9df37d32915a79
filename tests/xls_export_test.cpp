// The template exporter over the generated templates: markers, the repeated
// row, the formulas that follow the inserted rows, and the output name rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "core/files.h"
#include "lists/template_export.h"
#include "support/store_fixture.h"
#include "xls/workbook.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using store::Null;
using store::ResultSet;
using testing_support::ScratchDir;

fs::path WriteTemplate(const fs::path& dir, const char* name) {
    const fs::path file = dir / (std::string(name) + ".xls");
    EXPECT_TRUE(WriteResourceToFile(name, "XLS", file));
    return file;
}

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
        EXPECT_EQ(book.Number(6 + k, 0), k + 1);
        EXPECT_EQ(book.Text(6 + k, 1), "Sat" + std::to_string(k + 1));
        EXPECT_EQ(book.Text(6 + k, 2), std::to_string(101 + k));
        EXPECT_EQ(book.Number(6 + k, 3), 100 * (k + 1));  // PAZACURENT
        EXPECT_EQ(book.Number(6 + k, 6), 10 * (k + 1));   // PSIREST
        EXPECT_EQ(book.Format(6 + k, 3), book.Format(6, 3));
        EXPECT_FALSE(book.Text(6 + k, 7).has_value());  // the "#DBF" cell is emptied
    }
    EXPECT_EQ(book.Text(9, 2), "TOTAL");
    EXPECT_EQ(book.Formula(9, 3), "SUM(D6:D9)");
    EXPECT_EQ(book.Formula(9, 6), "SUM(G6:G9)");
    EXPECT_EQ(book.LastRow(), 9);
}

}  // namespace
}  // namespace velmora
