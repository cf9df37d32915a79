// The BIFF8 workbook engine: values through the shared string table, row
// copies and deletions with the formulas that follow them, records it does
// not know carried over, and damaged files refused with their name.
#include "xls/workbook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "core/resources.h"
#include "support/store_fixture.h"
#include "xls/compound_file.h"
#include "xls/le_bytes.h"
#include "xls/template_builder.h"
#include "xls/xls_error.h"

namespace velmora::xls {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing_support::ScratchDir;

Workbook Build(std::string_view description) {
    const std::string bytes = BuildTemplate(description, "test");
    return Workbook::FromBytes(bytes, "test.xls");
}

Workbook Reopened(const Workbook& book) {
    return Workbook::FromBytes(book.ToBytes(), "again.xls");
}

// Rows 1-7 (0-based 0-6): a heading, a template row with a formula on its
// own row, a row below, and formulas above, across and below it.
constexpr const char* kSheet = R"(
sheet "S"
cell A1 =SUM(A3:A3)
cell B1 =A6
cell A2 "head"
cell A3 10 format "0"
cell B3 =A3+1
cell A4 20
cell A5 =SUM(A2:A3)
cell B5 =SUM(A2:A4)
cell C5 =A3+A4
cell A6 =SUM(A3:A4)-A5
)";

TEST(XlsWorkbook, InsertedCopiesMoveReferencesAndGrowRangesThatSpanTheRow) {
    Workbook book = Build(kSheet);
    book.InsertRowCopies(2, 2);  // two copies of row 3
    const std::pair<std::pair<int, int>, const char*> formulas[] = {
        {{0, 0}, "SUM(A5:A5)"},  // a range starting at the row moves with it
        {{0, 1}, "A8"},          // a reference below moves
        {{2, 1}, "A3+1"},        // copy 1 refers to its own row
        {{3, 1}, "A4+1"},        // copy 2 likewise
        {{4, 1}, "A5+1"},        // the template row, now row 5
        {{6, 0}, "SUM(A2:A5)"},  // a range ending at the row grows
        {{6, 1}, "SUM(A2:A6)"},  // a range across the row grows
        {{6, 2}, "A5+A6"},       // plain references follow
        {{7, 0}, "SUM(A5:A6)-A7"},
    };
    for (const auto& [cell, text] : formulas)
        EXPECT_EQ(book.Formula(cell.first, cell.second), text)
            << "row " << cell.first + 1 << " column " << cell.second + 1;
    EXPECT_EQ(book.Number(2, 0), 10);
    EXPECT_EQ(book.Format(2, 0), book.Format(4, 0));
    EXPECT_EQ(book.Number(5, 0), 20);
    EXPECT_EQ(book.LastRow(), 7);

    // The cached results follow the moved references.
    Workbook again = Reopened(book);
    EXPECT_EQ(again.Number(6, 1), 50);  // 10 + 10 + 10 + 20
    EXPECT_EQ(again.Number(7, 0), 0);   // (10 + 20) - 30
}

TEST(XlsWorkbook, DeletedRowBecomesRefErrorAndShrinksTheRangesOverIt) {
    Workbook book = Build(kSheet);
    book.DeleteRow(2);
    EXPECT_EQ(book.Formula(0, 0), "SUM(#REF!)");  // the range lost its only row
    EXPECT_EQ(book.Formula(0, 1), "A5");
    EXPECT_EQ(book.Formula(3, 0), "SUM(A2:A2)");
    EXPECT_EQ(book.Formula(3, 1), "SUM(A2:A3)");
    EXPECT_EQ(book.Formula(3, 2), "#REF!+A3");
    EXPECT_EQ(book.Number(2, 0), 20);
    EXPECT_FALSE(book.Formula(2, 1).has_value());
    EXPECT_EQ(book.LastRow(), 4);
}

TEST(XlsWorkbook, MergedAreasOfTheCopiedRowAreMergedInEveryCopy) {
    Workbook book = Build(R"(
cell B3 "#NUME"
merge B3:C3
merge A2:A3
merge A5:B5
)");
    book.InsertRowCopies(2, 2);
    book.DeleteRow(4);
    using Area = std::array<unsigned, 4>;
    auto areas = Reopened(book).MergedAreas();
    std::sort(areas.begin(), areas.end());
    EXPECT_EQ(areas, (std::vector<Area>{{1, 3, 0, 0},     // across the row: grown, then shrunk
                                        {2, 2, 1, 2},     // copy 1
                                        {3, 3, 1, 2},     // copy 2
                                        {5, 5, 0, 1}}));  // below: moved
}

TEST(XlsWorkbook, ValuesKeepTheirCellFormatAndSurviveSaving) {
    Workbook book = Build(R"(
cell A1 "#DATA" format "dd\-mmm\-yy"
cell B1 "text" format "@"
)");
    const auto dateFormat = book.Format(0, 0);
    book.SetNumber(0, 0, 40544);                   // 1 January 2011
    book.SetText(1, 3, "\xC8\x98i \xE2\x82\xAC");  // a character beyond Latin-1
    book.SetText(1, 4, "plain");
    book.SetText(1, 5, "plain");
    Workbook again = Reopened(book);
    EXPECT_EQ(again.Number(0, 0), 40544);
    EXPECT_EQ(again.Format(0, 0), dateFormat);
    EXPECT_EQ(again.Text(1, 3), "\xC8\x98i \xE2\x82\xAC");
    EXPECT_EQ(again.Text(1, 5), "plain");
    EXPECT_EQ(again.LastRow(), 1);
    EXPECT_EQ(again.LastColumn(), 5);
}

TEST(XlsWorkbook, ManyAndLongStringsCrossContinueRecords) {
    Workbook book = Build("sheet \"S\"\n");
    std::string wide;
    for (int i = 0; i < 6000; ++i) wide += "\xC8\x9B";  // 12000 bytes as UTF-16
    std::string narrow(9000, 'x');
    for (int r = 0; r < 3000; ++r) book.SetText(r, 0, "sir " + std::to_string(r));
    book.SetText(0, 1, wide);
    book.SetText(1, 1, narrow);
    Workbook again = Reopened(book);
    EXPECT_EQ(again.Text(2999, 0), "sir 2999");
    EXPECT_EQ(again.Text(0, 1), wide);
    EXPECT_EQ(again.Text(1, 1), narrow);
}

// The Workbook stream of a compound file's bytes, and back.
std::string StreamOf(const std::string& bytes) {
    return ReadCompoundFile(bytes, "x").Stream("Workbook")->bytes;
}
std::string WithStream(const std::string& bytes, const std::string& stream) {
    CompoundFile file = ReadCompoundFile(bytes, "x");
    file.Stream("Workbook")->bytes = stream;
    return WriteCompoundFile(file);
}

// The position of the first record ID at or after FROM (a record start).
std::size_t RecordAt(const std::string& stream, std::uint16_t id, std::size_t from) {
    for (std::size_t pos = from; pos + 4 <= stream.size(); pos += 4 + Get16(stream, pos + 2))
        if (Get16(stream, pos) == id) return pos;
    throw std::runtime_error("no record " + std::to_string(id));
}

// Inserts a record before the first record ID at or after FROM.
std::string InsertBefore(std::string stream, std::uint16_t id, std::size_t from,
                         const std::string& record) {
    return stream.insert(RecordAt(stream, id, from), record);
}

TEST(XlsWorkbook, RecordsItDoesNotKnowAndOtherStreamsAreCarriedUnchanged) {
    const std::string original = BuildTemplate("cell A1 \"x\"\n", "t");
    std::string stream = StreamOf(original);
    const std::string globalsRecord(
        "\x99\x08\x05\x00"
        "abcde",
        9);
    const std::string sheetRecord(
        "\x77\x08\x03\x00"
        "xyz",
        7);
    // One in the globals, one among the sheet's records (its offset moves).
    stream = InsertBefore(stream, 0x0085, 0, globalsRecord);
    // The sheet moved by the inserted record.
    const std::size_t sheetAt =
        Get32(stream, RecordAt(stream, 0x0085, 0) + 4) + globalsRecord.size();
    Set32(stream, RecordAt(stream, 0x0085, 0) + 4, static_cast<std::uint32_t>(sheetAt));
    stream = InsertBefore(stream, 0x023E, sheetAt, sheetRecord);
    CompoundFile file = ReadCompoundFile(WithStream(original, stream), "x");
    file.entries.push_back({"\x05SummaryInformation", false, "properties", {}});
    Workbook book = Workbook::FromBytes(WriteCompoundFile(file), "t.xls");
    book.SetText(3, 3, "nou");
    const std::string saved = book.ToBytes();
    const std::string out = StreamOf(saved);
    EXPECT_NE(out.find(globalsRecord), std::string::npos);
    EXPECT_NE(out.find(sheetRecord), std::string::npos);
    EXPECT_EQ(ReadCompoundFile(saved, "x").Stream("\x05SummaryInformation")->bytes, "properties");
    EXPECT_EQ(Workbook::FromBytes(saved, "t.xls").Text(3, 3), "nou");
}

// A row of totals D8:G8 stored as one shared formula SUM(D6:D7), the way
// Excel stores a formula filled across.
std::string SharedTotals() {
    const std::string built = BuildTemplate(
        "cell D6 1\ncell E6 2\ncell F6 3\ncell G6 4\ncell D7 10\ncell E7 20\ncell F7 30\n"
        "cell G7 40\ncell D8 0\ncell E8 0\ncell F8 0\ncell G8 0\n",
        "t");
    std::string out;
    auto put = [&out](std::uint16_t id, const std::string& payload) {
        Put16(out, id);
        Put16(out, static_cast<unsigned>(payload.size()));
        out += payload;
    };
    for (const BiffRecord& r : ParseRecords(StreamOf(built), "t")) {
        if (r.id != 0x0203 || Get16(r.payload, 0) != 7) {
            put(r.id, r.payload);
            continue;
        }
        std::string formula = r.payload.substr(0, 6);
        PutDouble(formula, 0);
        Put16(formula, 0x0008);  // part of a shared formula
        Put32(formula, 0);
        Put16(formula, 5);
        Put8(formula, 0x01);  // tExp: the shared formula of D8
        Put16(formula, 7);
        Put16(formula, 3);
        put(0x0006, formula);
        if (Get16(r.payload, 2) != 3) continue;
        std::string shared;
        Put16(shared, 7);
        Put16(shared, 7);
        Put8(shared, 3);
        Put8(shared, 6);
        Put8(shared, 0);
        Put8(shared, 4);
        Put16(shared, 13);
        Put8(shared, 0x2D);  // tAreaN: two rows up to one row up, same column
        Put16(shared, 0xFFFE);
        Put16(shared, 0xFFFF);
        Put16(shared, 0xC000);
        Put16(shared, 0xC000);
        Put8(shared, 0x42);  // SUM of one argument
        Put8(shared, 1);
        Put16(shared, 4);
        put(0x04BC, shared);
    }
    return WithStream(built, out);
}

TEST(XlsWorkbook, SharedFormulasBecomeEachCellsOwnAndMoveWithTheRows) {
    Workbook book = Workbook::FromBytes(SharedTotals(), "shared.xls");
    EXPECT_EQ(book.Formula(7, 3), "SUM(D6:D7)");
    EXPECT_EQ(book.Formula(7, 6), "SUM(G6:G7)");
    book.InsertRowCopies(6, 1);
    EXPECT_EQ(book.Formula(8, 4), "SUM(E6:E8)");
    Workbook again = Reopened(book);
    EXPECT_EQ(again.Number(8, 4), 42);  // 2 + 20 + 20
    EXPECT_EQ(again.Number(8, 6), 84);
}

TEST(XlsWorkbook, DamagedFilesAreRefusedWithTheirName) {
    const std::string good(*FindResource("PazaPSI", "XLS"));
    const std::string stream = StreamOf(good);
    const std::size_t sheetEntry = RecordAt(stream, 0x0085, 0);
    const std::size_t sheetAt = Get32(stream, sheetEntry + 4);
    auto patched = [&](std::function<void(std::string&)> change) {
        std::string s = stream;
        change(s);
        return WithStream(good, s);
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "nu este un fisier compus"},
        {"not a compound file", std::string(4096, 'z'), "nu este un fisier compus"},
        {"compound file cut in half", good.substr(0, good.size() / 2), "nu este un fisier compus"},
        {"workbook stream cut", WithStream(good, stream.substr(0, sheetAt + 40)), "trunchiata"},
        {"record longer than the stream", patched([](std::string& s) { Set16(s, 2, 0xFFF0); }),
         "trunchiata la pozitia 0"},
        {"sheet offset past the end",
         patched([&](std::string& s) { Set32(s, sheetEntry + 4, 0x7FFFFFF0); }), "lipseste"},
        {"sheet offset not at a sheet",
         patched([&](std::string& s) { Set32(s, sheetEntry + 4, sheetAt + 1); }), "nu incepe"},
        {"older format", patched([](std::string& s) { Set16(s, 4, 0x0500); }), "Excel 97-2003"},
        {"text index past the table",
         patched([&](std::string& s) { Set32(s, RecordAt(s, 0x00FD, sheetAt) + 10, 999); }),
         "text inexistent"},
        {"password protected",
         patched([](std::string& s) { s.insert(20, std::string("\x2F\x00\x02\x00\x00\x00", 6)); }),
         "parola"},
        {"no workbook stream",
         [&] {
             CompoundFile f = ReadCompoundFile(good, "x");
             f.entries.front().name = "Book";
             return WriteCompoundFile(f);
         }(),
         "Excel 5/95"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Workbook::FromBytes(c.bytes, "/date/Model.xls");
            ADD_FAILURE() << "accepted";
        } catch (const XlsError& e) {
            EXPECT_THAT(e.what(), HasSubstr("Fisierul /date/Model.xls "));
            EXPECT_THAT(e.what(), HasSubstr(c.reason));
        }
    }
    ScratchDir dir;
    EXPECT_THROW(Workbook::Open(dir.path() / "lipsa.xls"), XlsError);
}

// Every cut of the record stream and bytes changed all over it: each either
// opens (and then saves) or gives the engine's error, never anything else.
TEST(XlsWorkbook, CutAndScrambledStreamsNeverGoBeyondAnError) {
    const std::string good(*FindResource("RegCasa", "XLS"));
    const std::string stream = StreamOf(good);
    std::size_t used = stream.size();
    while (used > 0 && stream[used - 1] == '\0') --used;
    std::vector<std::string> damaged;
    for (std::size_t cut = 0; cut < used; cut += 7) damaged.push_back(stream.substr(0, cut));
    std::uint32_t seed = 12345;
    for (int i = 0; i < 300; ++i) {
        std::string s = stream.substr(0, used);
        for (int k = 0; k < 3; ++k) {
            seed = seed * 1103515245u + 12345u;
            s[(seed >> 8) % s.size()] = static_cast<char>(seed >> 24);
        }
        damaged.push_back(std::move(s));
    }
    for (const std::string& s : damaged) {
        try {
            Workbook book = Workbook::FromBytes(WithStream(good, s), "d.xls");
            book.InsertRowCopies(std::max(book.LastRow(), 0), 2);
            book.DeleteRow(0);
            (void)book.ToBytes();
        } catch (const XlsError&) {
        }
    }
}

}  // namespace
}  // namespace velmora::xls
