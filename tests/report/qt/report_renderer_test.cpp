// The report engine: pages laid out band by band with no band split, column
// headers and page footers on every page, page numbers, and the PDF output
// read back by a reader we did not write (pdftotext, pdfinfo).
#include "report/qt/report_renderer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace velmora::report {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::TempDir;

std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    ::pclose(pipe);
    return out;
}

// The text of each page of PDF.
std::vector<std::string> PdfPages(const std::filesystem::path& pdf) {
    const std::string text = Output("pdftotext -layout '" + pdf.string() + "' - 2>&1");
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t ff = text.find('\f'); ff != std::string::npos; ff = text.find('\f', start)) {
        pages.push_back(text.substr(start, ff - start));
        start = ff + 1;
    }
    return pages;
}

TextElement Text(Box box, TextSource source, std::string text, double size = 9) {
    TextElement t;
    t.box = box;
    t.source = source;
    t.text = std::move(text);
    t.font.size = size;
    return t;
}

std::string RowName(int i) {
    std::string digits = std::to_string(i);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return "Rand " + digits;
}

// Title 20 mm, column header 10, details 10, summary 10, page footer 7: the
// usable height is 297 - 20 = 277, the bands end at 277 - 7 = 270.
Report ListOf(int rows) {
    Report r;
    r.name = "Lista de test";
    r.bands.push_back(
        {BandKind::Title, 20, {}, {Text({0, 0, 190, 10}, TextSource::Fixed, "LISTA DE TEST", 14)}});
    r.bands.push_back({BandKind::ColumnHeader,
                       10,
                       {},
                       {Text({0, 0, 40, 10}, TextSource::Fixed, "Numar"),
                        Text({40, 0, 100, 10}, TextSource::Fixed, "Denumire")}});
    r.bands.push_back({BandKind::Detail,
                       10,
                       {},
                       {Text({0, 0, 40, 10}, TextSource::Field, "NR"),
                        Text({40, 0, 100, 10}, TextSource::Field, "NUME")}});
    r.bands.push_back(
        {BandKind::Summary, 10, {}, {Text({0, 0, 100, 10}, TextSource::Computed, "TOTAL")}});
    r.bands.push_back({BandKind::PageFooter,
                       7,
                       {},
                       {Text({100, 0, 90, 7}, TextSource::Page, "Pagina {page} din {pages}")}});
    r.data.columns = {"NR", "NUME"};
    for (int i = 1; i <= rows; ++i) r.data.rows.push_back({std::to_string(i), RowName(i)});
    r.computed["TOTAL"] = "Total randuri: " + std::to_string(rows);
    return r;
}

TEST(ReportLayoutTest, DetailsFillPagesWithoutSplittingABand) {
    // Page 1: title 20 + header 10 = 30, then 24 rows end at 270 exactly.
    // Pages 2 and 3: header 10 and 26 rows each (10 + 260 = 270).
    // Page 4: header 10, the last 24 rows (to 250) and the summary (to 260).
    const Report r = ListOf(100);
    const std::vector<Page> pages = LayOut(r);
    ASSERT_EQ(pages.size(), 4u);
    const int perPage[] = {24, 26, 26, 24};
    int next = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        int details = 0;
        for (const PlacedBand& placed : pages[p].bands) {
            const Band& band = r.bands[static_cast<std::size_t>(placed.band)];
            if (band.kind == BandKind::PageFooter) {
                EXPECT_DOUBLE_EQ(placed.top, 270.0);
                continue;
            }
            EXPECT_LE(placed.top + band.height, 270.0 + 1e-9) << "page " << p + 1;
            if (band.kind == BandKind::Detail) {
                EXPECT_EQ(placed.row, next++) << "rows in query order";
                ++details;
            }
        }
        EXPECT_EQ(details, perPage[p]) << "page " << p + 1;
        EXPECT_EQ(r.bands[static_cast<std::size_t>(pages[p].bands.front().band)].kind,
                  p == 0 ? BandKind::Title : BandKind::ColumnHeader);
    }
    EXPECT_EQ(next, 100);
}

TEST(ReportLayoutTest, GroupHeaderStaysWithItsFirstRow) {
    // No title, no footer: bands end at 277. Group header 10, detail 10,
    // groups of 13 rows (140 mm each with the header). Group 1 ends at 140,
    // group 2 starts at 140 and its rows reach 270 after 12 rows; the 13th
    // goes to page 2. Group 3 header at 10 on page 2 ... the header is
    // never the last band of a page.
    Report r;
    r.bands.push_back(
        {BandKind::GroupHeader, 10, "GRUP", {Text({0, 0, 100, 10}, TextSource::Field, "GRUP")}});
    r.bands.push_back(
        {BandKind::Detail, 10, {}, {Text({10, 0, 100, 10}, TextSource::Field, "NUME")}});
    r.data.columns = {"GRUP", "NUME"};
    for (int i = 0; i < 13 * 6; ++i)
        r.data.rows.push_back({"Grupa " + std::to_string(i / 13), RowName(i)});
    const std::vector<Page> pages = LayOut(r);
    int headers = 0;
    for (const Page& page : pages) {
        ASSERT_FALSE(page.bands.empty());
        EXPECT_NE(r.bands[static_cast<std::size_t>(page.bands.back().band)].kind,
                  BandKind::GroupHeader);
        for (const PlacedBand& placed : page.bands) {
            EXPECT_LE(placed.top + r.bands[static_cast<std::size_t>(placed.band)].height,
                      277.0 + 1e-9);
            if (placed.band == 0) ++headers;
        }
    }
    EXPECT_EQ(headers, 6) << "one header per group";
    // Page 1 holds group 0 whole (14 bands) and group 1's header and 12 rows.
    EXPECT_EQ(pages[0].bands.size(), 14u + 13u);
}

TEST(ReportLayoutTest, BandTallerThanAPageStillPrintsOncePerPage) {
    Report r;
    r.bands.push_back({BandKind::Detail, 300, {}, {Text({0, 0, 50, 10}, TextSource::Field, "N")}});
    r.data.columns = {"N"};
    r.data.rows = {{"a"}, {"b"}, {"c"}};
    const std::vector<Page> pages = LayOut(r);
    ASSERT_EQ(pages.size(), 3u);
    for (const Page& page : pages) EXPECT_EQ(page.bands.size(), 1u);
}

TEST(ReportLayoutTest, EmptyReportIsOnePage) {
    Report r = ListOf(0);
    const auto texts = PageTexts(r);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_THAT(texts[0], ::testing::Contains("Pagina 1 din 1"));
    EXPECT_THAT(texts[0], ::testing::Contains("Total randuri: 0"));
}

TEST(ReportRendererTest, PdfHoldsEveryRowOnceWithHeadersAndPageNumbers) {
    TempDir dir;
    const auto pdf = dir.path() / "lista.pdf";
    WriteReportPdf(ListOf(100), pdf);
    const std::vector<std::string> pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 4u);
    const int firstRow[] = {1, 25, 51, 77, 101};
    for (int p = 0; p < 4; ++p) {
        const std::string& text = pages[static_cast<std::size_t>(p)];
        EXPECT_THAT(text, HasSubstr("Pagina " + std::to_string(p + 1) + " din 4"));
        EXPECT_THAT(text, HasSubstr("Numar")) << "column header on page " << p + 1;
        for (int i = firstRow[p]; i < firstRow[p + 1]; ++i)
            EXPECT_THAT(text, HasSubstr(RowName(i))) << "page " << p + 1;
        if (p > 0) {
            EXPECT_THAT(text, Not(HasSubstr(RowName(firstRow[p] - 1))));
        }
        if (p < 3) {
            EXPECT_THAT(text, Not(HasSubstr(RowName(firstRow[p + 1]))));
        }
    }
    EXPECT_THAT(pages[0], HasSubstr("LISTA DE TEST"));
    EXPECT_THAT(pages[1], Not(HasSubstr("LISTA DE TEST"))) << "the title prints once";
    EXPECT_THAT(pages[3], HasSubstr("Total randuri: 100"));
}

TEST(ReportRendererTest, LandscapePageAndLongTextShrunkIntoItsCell) {
    TempDir dir;
    const auto pdf = dir.path() / "peisaj.pdf";
    Report r;
    r.page.orientation = Orientation::Landscape;
    // 32 characters at 9 pt need about 50 mm; the cell is 35 mm wide. The
    // neighbouring cell must stay readable too.
    r.bands.push_back({BandKind::Title,
                       10,
                       {},
                       {Text({0, 0, 35, 6}, TextSource::Fixed, "Impozit pe mijloace de transport"),
                        Text({35, 0, 30, 6}, TextSource::Fixed, "VECIN")}});
    WriteReportPdf(r, pdf);
    const std::string info = Output("pdfinfo '" + pdf.string() + "' 2>&1");
    // Width before height: landscape A4 (841.89 x 595.28 points).
    EXPECT_THAT(info, ::testing::ContainsRegex(R"(Page size: +84[12][.0-9]* x 595[.0-9]* pts)"));
    const auto pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_THAT(pages[0], HasSubstr("Impozit pe mijloace de transport"));
    EXPECT_THAT(pages[0], HasSubstr("VECIN"));
}

TEST(ReportRendererTest, UnwritablePdfPathIsAnError) {
    TempDir dir;
    EXPECT_THROW(WriteReportPdf(ListOf(1), dir.path() / "lipsa" / "x.pdf"), std::runtime_error);
}

}  // namespace
}  // namespace velmora::report
