// The BIFF2 worksheet writer: its record bytes, the cell attributes, where
// cells land, the font limit and the file name rule; and xlrd reading what
// it writes.
#include "xls/worksheet_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/store_fixture.h"
#include "xls/le_bytes.h"
#include "xls/workbook.h"

namespace velmora::xls {
namespace {

namespace fs = std::filesystem;
using testing_support::ScratchDir;

// The payload of the last record of ID in the stream.
std::string LastRecord(const WorksheetWriter& w, std::uint16_t id) {
    // Records are appended in order, so the last match is the latest one written. An ID that never
    // occurs gives an empty string.
    std::string found;
    for (const BiffRecord& r : ParseRecords(w.Bytes(), "stream"))
        if (r.id == id) found = r.payload;
    return found;
}

// Each value is kept as its low byte, which lets byte tables be written as plain lists.
std::string Bytes(std::initializer_list<unsigned> values) {
    std::string s;
    for (unsigned v : values) s.push_back(static_cast<char>(v));
    return s;
}

WorksheetWriter Begun() {
    WorksheetWriter w;
    w.Begin();
    return w;
}

// Three records of 6, 10 and 0 payload bytes, each after a 4-byte header of little-endian ID and
// payload length, 28 bytes in all.
TEST(XlsWorksheet, BeginWritesBofAndDimensionsThenFinishEof) {
    WorksheetWriter w = Begun();
    w.Finish();
    EXPECT_EQ(w.Bytes(), Bytes({0x09, 0x08, 6,  0, 0x00, 0x02, 0x10, 0x00, 0, 0,  // BOF
                                0x00, 0x02, 10, 0, 0,    0,    0xFF, 0xFF, 0, 0,
                                0x00, 0x01, 0,  0, 0x0A, 0x00, 0,    0}));
}

TEST(XlsWorksheet, CellAttributesFollowTheSwitches) {
    struct Case {
        int font;
        Alignment alignment;
        unsigned borders;
        bool shaded, hidden, locked;
        std::string attributes;
    };
    const Case cases[] = {
        {0, Alignment::None, 0, false, false, true, Bytes({0x40, 0x00, 0x00})},
        {1, Alignment::Left, kBorderLeft, false, false, true, Bytes({0x40, 0x40, 0x09})},
        {2, Alignment::Centre, kBorderTop | kBorderBottom, false, true, true,
         Bytes({0xC0, 0x80, 0x62})},
        {3, Alignment::Right, kBorderRight, true, false, false, Bytes({0x00, 0xC0, 0x93})},
        {0, Alignment::Fill, 0, false, false, true, Bytes({0x40, 0x00, 0x04})},
        {0, Alignment::Justify, 0, false, false, true, Bytes({0x40, 0x00, 0x07})},
    };
    // A fresh writer per case means the three attribute bytes reflect only that case's switches.
    // The four fonts make indexes 0-3 valid.
    for (const Case& c : cases) {
        WorksheetWriter w = Begun();
        for (int i = 0; i < 4; ++i) w.AddFont({"Arial", 8.0 + i});
        w.SetActiveFont(c.font);
        w.SetAlignment(c.alignment);
        w.SetBorders(c.borders);
        w.SetShaded(c.shaded);
        w.SetHidden(c.hidden);
        w.SetLocked(c.locked);
        w.WriteNumber(2, 3, 1.5);
        const std::string number = LastRecord(w, 0x0003);
        ASSERT_EQ(number.size(), 15u);
        // Writer rows and columns start at 1, so (2, 3) is stored 0-based as row 1, column 2. The
        // record is 2 + 2 bytes of position, 3 of attributes and 8 of double: 15.
        EXPECT_EQ(number.substr(0, 4), Bytes({1, 0, 2, 0}));
        EXPECT_EQ(number.substr(4, 3), c.attributes) << "font " << c.font;
        EXPECT_EQ(GetDouble(number, 7), 1.5);
    }
}

TEST(XlsWorksheet, CellsMoveRightAndWrapAndStayInsideTheSheet) {
    WorksheetWriter w = Begun();
    w.WriteText(3, 256, "last column");
    // Writing at column 256, the last one, moves the current cell to the start of the next row.
    EXPECT_EQ(w.CurrentRow(), 4);  // wrapped to the next row
    EXPECT_EQ(w.CurrentColumn(), 1);
    w.WriteBlank(0, 0);  // neither row 0 nor column 0 exists: the current cell
    // (0, 0) falls back to the current cell (4, 1), which is stored as 3, 0.
    EXPECT_EQ(LastRecord(w, 0x0001).substr(0, 4), Bytes({3, 0, 0, 0}));
    w.WriteNumber(70000, 5, 1);  // a row past the last: the current row, the given column
    // The current cell is now (4, 2). Row 70000 falls back to row 4, while the valid column 5 is
    // kept, so it is stored as 3, 4.
    EXPECT_EQ(LastRecord(w, 0x0003).substr(0, 4), Bytes({3, 0, 4, 0}));
    w.WriteText(10, 300, "x");  // a column past the last: the current column (6)
    // After the number the current column is 6, and it replaces column 300, so the cell is stored
    // as 9, 5.
    EXPECT_EQ(LastRecord(w, 0x0004).substr(0, 4), Bytes({9, 0, 5, 0}));
}

TEST(XlsWorksheet, AFifthFontIsIgnoredAndFontIndexesStayWithinTheFonts) {
    WorksheetWriter w = Begun();
    w.AddFont({"Arial", 10, true});
    // Height 200 is 10 points in twentieths of a point, followed by 1 for bold, the name length 5
    // and the name.
    EXPECT_EQ(LastRecord(w, 0x0031), Bytes({200, 0, 1, 0, 5, 'A', 'r', 'i', 'a', 'l'}));
    w.SetActiveFont(1);  // no second font yet
    w.WriteBlank(1, 1);
    // With only one font, index 1 is refused and the cell keeps font 0.
    EXPECT_EQ(Get8(LastRecord(w, 0x0001), 5), 0x00u);
    for (int i = 0; i < 4; ++i) w.AddFont({"Tahoma", 12, false, true, true, true});
    // One font plus four more tries makes five, but only four are kept and only four FONT records
    // are written.
    EXPECT_EQ(w.FontCount(), 4);
    int fonts = 0;
    for (const BiffRecord& r : ParseRecords(w.Bytes(), "stream")) fonts += r.id == 0x0031;
    EXPECT_EQ(fonts, 4);
    w.SetActiveFont(4);  // would be the fifth: the fourth stays
    w.SetActiveFont(3);
    w.SetActiveFont(4);
    w.WriteBlank(1, 1);
    // An out-of-range index leaves the last valid one, 3, in place. It shows as 0xC0 in the second
    // attribute byte, as in the font-3 case above.
    EXPECT_EQ(Get8(LastRecord(w, 0x0001), 5), 0xC0u);
}

TEST(XlsWorksheet, FileNameAlwaysEndsInXls) {
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/Lista0.txt", "/tmp/Lista0.XLS"}, {"/tmp/Lista0", "/tmp/Lista0.XLS"},
        {"/tmp/Lista0.xls", "/tmp/Lista0.xls"}, {"/tmp/Lista0.XlS", "/tmp/Lista0.XlS"},
        {"/tmp/a.b.doc", "/tmp/a.b.XLS"},
    };
    // An extension matching .xls in any case is kept as written. Any other last extension, or
    // none, becomes .XLS, and only the final dot's part is replaced.
    for (const auto& [given, saved] : cases) {
        WorksheetWriter w;
        w.SetFileName(given);
        EXPECT_EQ(w.FileName(), fs::path(saved));
    }
}

TEST(XlsWorksheet, TextsAreCp1250AndCutAt255Characters) {
    WorksheetWriter w = Begun();
    std::string longText;
    for (int i = 0; i < 300; ++i) longText += "\xC8\x99";  // s with comma below
    w.WriteText(1, 1, longText);
    const std::string label = LastRecord(w, 0x0004);
    // 300 "ș" characters are cut to 255 because the length is one byte; the record holds 7 bytes
    // of position and attributes, 1 length byte and the text.
    ASSERT_EQ(label.size(), 7u + 1 + 255);
    EXPECT_EQ(Get8(label, 7), 255u);
    EXPECT_EQ(label.substr(8), std::string(255, '\xBA'));  // its cedilla form in cp1250
    w.SetFooter(longText);
    // The footer is cut the same way: 1 length byte plus 255 characters.
    EXPECT_EQ(LastRecord(w, 0x0015).size(), 256u);
}

TEST(XlsWorksheet, XlrdReadsTheSheet) {
    ScratchDir dir;
    WorksheetWriter w;
    // The file name goes through the extension rule, so the sheet is saved as Lista0.XLS.
    w.BeginList(dir.path() / "Lista0.txt", {"Arial", 8}, {"Arial", 10, true}, {"Arial", 14, true});
    w.SetColWidth(1, 5);
    w.SetColWidth(2, 30);
    w.SetActiveFont(2);
    w.WriteText(1, 1,
                "PRIMARIA \xC8\x98"
                "ELARI");
    w.SetActiveFont(0);
    w.SetBorders(kBorderLeft | kBorderRight);
    w.WriteText(3, 1, "Nr");
    // (0, 0) means the next cell after (3, 1), which is (3, 2).
    w.WriteText(0, 0, "Nume");  // the next cell: (3, 2)
    w.WriteNumber(4, 1, 1);
    w.WriteNumber(4, 2, 1234.5);
    w.WriteBlank(4, 3);
    w.Finish();
    w.Save();
    ASSERT_TRUE(fs::exists(dir.path() / "Lista0.XLS"));
    // encoding_override tells xlrd to decode the one-byte texts as cp1250.
    const auto r = testing_support::RunPython(R"(
import xlrd
b = xlrd.open_workbook('Lista0.XLS', encoding_override='cp1250', formatting_info=True)
s = b.sheet_by_index(0)
print(b.biff_version, s.nrows, s.ncols)
for r in range(s.nrows):
    print([s.cell_value(r, c) for c in range(s.ncols)])
print(s.colinfo_map[0].width, s.colinfo_map[1].width, s.cell_type(3, 2) == xlrd.XL_CELL_BLANK)
)",
                                              dir.path());
    // Version 20 is BIFF2. There are 4 rows and 3 columns because the blank at writer (4, 3) is
    // the last cell. Ș comes back as its cedilla form Ş. Column widths 5 and 30 read as 1280 and
    // 7680, 256 units per character.
    EXPECT_EQ(r.output,
              "20 4 3\n"
              "['PRIMARIA \xC5\x9E"
              "ELARI', '', '']\n"
              "['', '', '']\n"
              "['Nr', 'Nume', '']\n"
              "[1.0, 1234.5, '']\n"
              "1280 7680 True\n");
}

}  // namespace
}  // namespace velmora::xls
