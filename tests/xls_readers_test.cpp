// Readers we did not write open what the spreadsheet engine produces: xlrd
// (its cell values, formats, footer and the formulas' cached results) and
// LibreOffice headless (which calculates the formulas itself, so its totals
// prove the moved references). LibreOffice also re-saves a template, as an
// office editing its model would, and that file must still fill.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/files.h"
#include "lists/template_export.h"
#include "support/office_convert.h"
#include "support/store_fixture.h"
#include "xls/template_builder.h"
#include "xls/workbook.h"
#include "xls/worksheet_writer.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using store::ResultSet;
using testing_support::ReadFileBytes;
using testing_support::ScratchDir;

// Builds N Paza/PSI rows. Row i holds "Sat i", ROL as the text of 10·i, PSICURENT i, PSIREST 2·i,
// PAZACURENT 100·i and PAZAREST 7. For three rows the totals are 600, 21, 6 and 12, and for four
// rows they are 1000, 28, 10 and 20. Because ROL stays a string, readers see C7='10' as text.
ResultSet PazaRows(int n) {
    ResultSet rs;
    rs.columns = {"SATUL", "ROL", "PSICURENT", "PSIREST", "PAZACURENT", "PAZAREST"};
    // With N of 0 the set has columns but no rows. The filled file then shows a TOTAL row of zeros
    // directly under the heading.
    for (int i = 1; i <= n; ++i)
        rs.rows.push_back({"Sat " + std::to_string(i), std::to_string(10 * i), std::int64_t{i},
                           std::int64_t{2 * i}, std::int64_t{100 * i}, std::int64_t{7}});
    return rs;
}

// Receipts are 100 + 250 = 350 and payments are 40, so from the opening 1000 the final balance is
// 1000 + 350 - 40 = 1310. DATAI holds ISO dates as text.
ResultSet CashRows() {
    ResultSet rs;
    rs.columns = {"DOCJUS", "INCANUME", "INCASAT", "PLATIT", "DATAI"};
    rs.rows = {{std::string("Chitanta 1"), std::string("ION"), std::int64_t{100}, std::int64_t{0},
                std::string("2011-01-03")},
               {std::string("Chitanta 2"), std::string("ANA"), std::int64_t{250}, std::int64_t{0},
                std::string("2011-02-14")},
               {std::string("Dispozitie 1"), std::string("ANA"), std::int64_t{0}, std::int64_t{40},
                std::string("2011-03-31")}};
    return rs;
}

// Fills TEMPLATE_FILE with ROWS into OUT.
void Fill(const fs::path& templateFile, const ResultSet& rows, const fs::path& out) {
    TemplateExport exp;
    ASSERT_TRUE(exp.LoadModel(templateFile));
    // Only these three markers are set. Any other marker in a template, such as #DATA, #Casier or
    // #CONTABIL, stays as literal text in the output.
    exp.SetMarker("#PRIMARIA", "PRIMARIA DEAL");
    exp.SetMarker("#SOLDINI", "1000");
    exp.SetMarker("#PERIOADA", "01.01.2011 - 31.03.2011");
    // DATAI is named as the date field. In the filled payment list its values come out as serials
    // such as 40546 under the template's date format.
    exp.FillRows({rows, FieldKinds(rows, {"DATAI"})});
    exp.SaveAs(out);
}

// The cash register filled with CashRows(), as LibreOffice shows it.
const std::string kCasaCsv =
    "PRIMARIA DEAL,,,,\n,,,,\n,,REGISTRU DE CASA,,\n,,#DATA,,\n,,,,\n"
    "SOLD PRECEDENT:,,1000,,\n"
    "Nr,Document justificativ,Operator,Incasat,Platit\n"
    "crt.,,,,\n"
    "1,Chitanta 1,ION,100,0\n"
    "2,Chitanta 2,ANA,250,0\n"
    "3,Dispozitie 1,ANA,0,40\n"
    ",,,350,40\n"
    "SOLD FINAL :,,1310,,\n"
    ",,,,\n"
    ",\"Casier,\",,\"Verificat Contabil,\",\n"
    ",#Casier,,#CONTABIL,\n";

// The heading rows of the Paza/PSI register, as LibreOffice shows them.
const std::string kPazaHead =
    ",,,,,,\n,,,MATRICOLA PSI / Paza,,,\n,,,la 01.ianuarie,,,\n,,,,,,\n"
    "Nr,Localitatea,ROL,P a,z a,P S,I\n"
    "crt,,unic,Curent,Ramasita,Curent,Ramasita\n";

// Every file of a folder as "name:\n" + content, in name order.
std::string CsvFiles(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
    // directory_iterator gives no defined order, so the paths are sorted to make the joined text
    // comparable.
    std::sort(files.begin(), files.end());
    std::string all;
    // The content follows its name with nothing added, so a file's own trailing newline separates
    // it from the next name.
    for (const fs::path& f : files) all += f.filename().string() + ":\n" + ReadFileBytes(f);
    return all;
}

// Each template is copied out of the embedded resources, filled and then read by xlrd. xlrd does
// not calculate formulas, so every total it prints is the cached result the engine wrote into the
// file.
TEST(XlsReaders, XlrdReadsTheFilledTemplates) {
    ScratchDir dir;
    for (const char* name : {"RegCasa", "ListPlat", "PazaPSI"})
        ASSERT_TRUE(WriteResourceToFile(name, "XLS", dir.path() / (std::string(name) + ".xls")));
    Fill(dir.path() / "PazaPSI.xls", PazaRows(3), dir.path() / "paza.xls");
    Fill(dir.path() / "RegCasa.xls", CashRows(), dir.path() / "casa.xls");
    Fill(dir.path() / "ListPlat.xls", CashRows(), dir.path() / "plati.xls");
    // Opening with formatting_info=True is what fills xf_list and format_map. For each book the
    // script prints the sheet name and row count. Then, from row 6 on (r >= 5), it prints every
    // non-empty cell as column letter plus 1-based row, the repr of its value, and its number
    // format in brackets unless it is General.
    const auto r = testing_support::RunPython(R"(
import xlrd
for name in ('paza.xls', 'casa.xls', 'plati.xls'):
    b = xlrd.open_workbook(name, formatting_info=True)
    s = b.sheet_by_index(0)
    print(name, s.name, s.nrows)
    for r in range(s.nrows):
        cells = []
        for c in range(s.ncols):
            if s.cell_type(r, c) in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                continue
            fmt = b.format_map[b.xf_list[s.cell_xf_index(r, c)].format_key].format_str
            cells.append('%s%d=%r%s' % (xlrd.colname(c), r + 1, s.cell_value(r, c),
                                        '' if fmt == 'General' else ' [' + fmt + ']'))
        if cells and r >= 5:
            print(' '.join(cells))
)",
                                              dir.path());
    // Paza keeps six heading rows, fills rows 7-9 and moves TOTAL to row 10, where D10 = 100 + 200
    // + 300 = 600. In the payment list 2011-01-03 is 40546, two days after 40544 for 1 January
    // 2011, and E holds only the PLATIT values.
    EXPECT_EQ(r.output,
              "paza.xls Paza-PSI 10\n"
              "A6='crt' C6='unic' D6='Curent' E6='Ramasita' F6='Curent' G6='Ramasita'\n"
              "A7=1.0 [0] B7='Sat 1' C7='10' D7=100.0 [0] E7=7.0 [0] F7=1.0 [0] G7=2.0 [0]\n"
              "A8=2.0 [0] B8='Sat 2' C8='20' D8=200.0 [0] E8=7.0 [0] F8=2.0 [0] G8=4.0 [0]\n"
              "A9=3.0 [0] B9='Sat 3' C9='30' D9=300.0 [0] E9=7.0 [0] F9=3.0 [0] G9=6.0 [0]\n"
              "C10='TOTAL' D10=600.0 [0] E10=21.0 [0] F10=6.0 [0] G10=12.0 [0]\n"
              "casa.xls RegCasa 16\n"
              "A6='SOLD PRECEDENT:' C6='1000'\n"
              "A7='Nr' B7='Document justificativ' C7='Operator' D7='Incasat' E7='Platit'\n"
              "A8='crt.'\n"
              "A9=1.0 [0] B9='Chitanta 1' C9='ION' D9=100.0 [0] E9=0.0 [0]\n"
              "A10=2.0 [0] B10='Chitanta 2' C10='ANA' D10=250.0 [0] E10=0.0 [0]\n"
              "A11=3.0 [0] B11='Dispozitie 1' C11='ANA' D11=0.0 [0] E11=40.0 [0]\n"
              "D12=350.0 [0] E12=40.0 [0]\n"
              "A13='SOLD FINAL :' C13=1310.0 [0]\n"
              "B15='Casier,' D15='Verificat Contabil,'\n"
              "B16='#Casier' D16='#CONTABIL'\n"
              "plati.xls Lista_Plati 11\n"
              "B6='Nr' C6='Data' D6='Document justificativ' E6='Suma'\n"
              "B7='crt.' C7='platii'\n"
              "B8=1.0 [0] C8=40546.0 [dd\\-mmm\\-yy] D8='Chitanta 1' [@] E8=0.0 [0]\n"
              "B9=2.0 [0] C9=40588.0 [dd\\-mmm\\-yy] D9='Chitanta 2' [@] E9=0.0 [0]\n"
              "B10=3.0 [0] C10=40633.0 [dd\\-mmm\\-yy] D10='Dispozitie 1' [@] E10=40.0 [0]\n"
              "D11='TOTAL' E11=40.0 [0]\n");
}

// Row 3 is the template row and row 4 the total, whose SUM range ends on the template row.
TEST(XlsReaders, XlrdSeesThePrintAreaGrowWithTheFilledRows) {
    ScratchDir dir;
    testing_support::WriteFileBytes(dir.path() / "model.xls", xls::BuildTemplate(R"(
cell A1 "#TITLU"
cell A3 "#NRCRT"
cell B3 "#DOCJUS"
cell C3 "#DBF"
cell A4 "TOTAL"
cell B4 =SUM(A2:A3)
merge B3:C3
printarea A1:C4
)",
                                                                                 "model"));
    // Three rows turn template row 3 into rows 3-5 and push TOTAL down to row 6.
    Fill(dir.path() / "model.xls", CashRows(), dir.path() / "out.xls");
    // area2d gives (sheet, first row, row past the last, first column, column past the last); the
    // [1:] slice drops the sheet. merged_cells uses the same half-open bounds.
    const auto r = testing_support::RunPython(R"(
import xlrd
b = xlrd.open_workbook('out.xls', formatting_info=True)
s = b.sheet_by_index(0)
print(b.name_map['print_area'][0].area2d(clipped=False)[1:])
print(sorted(s.merged_cells))
print(s.cell_value(5, 1))
)",
                                              dir.path());
    // (0, 6, 0, 3) is A1:C6, the print area grown by two rows. The B:C merge is repeated on each
    // of rows 3-5. B6 caches SUM(A2:A5) = 1 + 2 + 3 = 6.
    EXPECT_EQ(r.output,
              "(0, 6, 0, 3)\n"
              "[(2, 3, 1, 3), (3, 4, 1, 3), (4, 5, 1, 3)]\n"
              "6.0\n");
}

TEST(XlsReaders, LibreOfficeCalculatesOurFilesAndItsOwnSavedTemplateStillFills) {
    ScratchDir dir;
    const fs::path models = dir.path() / "models", ours = dir.path() / "ours",
                   resaved = dir.path() / "resaved", csv = dir.path() / "csv";
    for (const fs::path& d : {models, ours, resaved, csv}) fs::create_directories(d);
    for (const char* name : {"RegCasa", "PazaPSI"})
        ASSERT_TRUE(WriteResourceToFile(name, "XLS", models / (std::string(name) + ".xls")));

    // The office edits its models: LibreOffice saves them again.
    testing_support::ConvertWithOffice(dir.path(), "xls:MS Excel 97",
                                       {models / "RegCasa.xls", models / "PazaPSI.xls"}, resaved);
    const xls::Workbook lo = xls::Workbook::Open(resaved / "PazaPSI.xls");
    // Row 7, column H (0-based 6, 7) of the re-saved PazaPSI still holds #DBF, so the marker row
    // survived LibreOffice's save.
    EXPECT_EQ(lo.Text(6, 7), "#DBF");

    Fill(models / "PazaPSI.xls", PazaRows(3), ours / "paza3.xls");
    // Zero rows checks that the template row is removed and the TOTAL row is kept.
    Fill(models / "PazaPSI.xls", PazaRows(0), ours / "paza0.xls");
    Fill(models / "RegCasa.xls", CashRows(), ours / "casa.xls");
    Fill(resaved / "PazaPSI.xls", PazaRows(4), ours / "lopaza4.xls");
    Fill(resaved / "RegCasa.xls", CashRows(), ours / "locasa.xls");
    {
        // The filled copies of LibreOffice's template keep its row heights.
        xls::Workbook filled = xls::Workbook::Open(ours / "lopaza4.xls");
        // Template row index 6 becomes four rows at indexes 6-9. Index 9 is the last copy, and it
        // must carry the re-saved template row's height.
        EXPECT_EQ(filled.RowHeight(9), lo.RowHeight(6));
    }
    // A plain BIFF2 list goes through LibreOffice too. Its rows and columns start at 1, so (1, 1)
    // is A1 and the CSV shows PRIMARIA followed by 12.5,3.
    xls::WorksheetWriter sheet;
    sheet.Begin();
    sheet.SetFileName(ours / "lista.xls");
    sheet.AddFont({"Arial", 10});
    sheet.WriteText(1, 1, "PRIMARIA");
    sheet.WriteNumber(2, 1, 12.5);
    sheet.WriteNumber(2, 2, 3);
    sheet.Finish();
    sheet.Save();

    std::vector<fs::path> files;
    for (const char* f : {"paza3", "paza0", "casa", "lopaza4", "locasa", "lista"})
        files.push_back(ours / (std::string(f) + ".xls"));
    // The totals in these CSVs come from LibreOffice's own calculation, so any reference the
    // engine failed to move would show up as a wrong number here.
    testing_support::ConvertWithOffice(dir.path(), "csv", files, csv);
    const std::string rows3 =
        "1,Sat 1,10,100,7,1,2\n"
        "2,Sat 2,20,200,7,2,4\n"
        "3,Sat 3,30,300,7,3,6\n";
    // Files appear in name order, and both cash registers must give the same text. lopaza4 totals
    // 1000, 28 (7·4), 10 (1+2+3+4) and 20. paza0 has its zero TOTAL row right under the heading.
    EXPECT_EQ(CsvFiles(csv), "casa.csv:\n" + kCasaCsv + "lista.csv:\nPRIMARIA,\n12.5,3\n" +
                                 "locasa.csv:\n" + kCasaCsv + "lopaza4.csv:\n" + kPazaHead + rows3 +
                                 "4,Sat 4,40,400,7,4,8\n" + ",,TOTAL,1000,28,10,20\n" +
                                 "paza0.csv:\n" + kPazaHead + ",,TOTAL,0,0,0,0\n" + "paza3.csv:\n" +
                                 kPazaHead + rows3 + ",,TOTAL,600,21,6,12\n");
}

}  // namespace
}  // namespace velmora
