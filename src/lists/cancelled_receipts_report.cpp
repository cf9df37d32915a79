/*
 * Builds the printed list of cancelled documents as a landscape report: a title band with the town
 * hall's name and the heading, a column-header band and a one-line detail band laid out from the
 * kColumns table, and the data rows copied from ROWS. Layout and data come from the same table, so
 * each detail field names a column of the report's data in the same order. The row number is
 * generated here, not read from ROWS.
 */
#include "lists/cancelled_receipts_report.h"

#include "lists/report_bands.h"

namespace velmora {

namespace {

using report::Align;
using report::Band;
using report::BandKind;
using report::Box;

// One column of the report: the data field its detail cell prints, its heading with an optional
// second heading line (empty for none), its width in the page's units and its alignment.
struct Column {
    const char* field;  // of the report's data
    const char* title;
    const char* secondLine;
    double width;
    Align align;
};

// The columns sit side by side from x = 0 in this order; their widths add up to 277 (12 + 78 + 42
// + 70 + 20 + 15 + 40).
constexpr Column kColumns[] = {
    {"NRCRT", "Nr.", "crt.", 12, Align::Right},
    {"DOCJUS", "Document justificativ", "", 78, Align::Left},
    {"INCANUME", "Operator", "", 42, Align::Left},
    {"NUMEP", "Titular", "", 70, Align::Left},
    {"SUMA", "Suma", "", 20, Align::Right},
    {"ROL", "ROL", "", 15, Align::Right},
    {"SATUL", "Localitatea", "", 40, Align::Left},
};

}  // namespace

report::Report CancelledReceiptsReport(const store::ResultSet& rows,
                                       std::string_view municipality) {
    report::Report r;
    r.name = "Chitante anulate";
    r.page.orientation = report::Orientation::Landscape;
    const double width = r.page.usableWidth();

    Band title{BandKind::Title, 18, {}, {}};
    title.elements.push_back(FixedText(Box{0, 0, width, 6}, "Primaria " + std::string(municipality),
                                       ListFont(10, true)));
    title.elements.push_back(FixedText(Box{0, 8, width, 8}, "CENTRALIZATOR CHITANTE ANULATE",
                                       ListFont(13, true), Align::Center));
    r.bands.push_back(std::move(title));

    Band header{BandKind::ColumnHeader, 10, {}, {}};
    Band detail{BandKind::Detail, 5, {}, {}};
    double x = 0;
    for (const Column& c : kColumns) {
        // A one-line heading is placed at 2.5 in the 10-high header band; a two-line heading, here
        // only "Nr." / "crt.", takes 0.5 and 5 instead.
        const bool twoLines = *c.secondLine != '\0';
        // Every cell is inset by 1 on both sides (x + 1, width - 2), so the texts of neighbouring
        // columns keep a gap.
        header.elements.push_back(FixedText(Box{x + 1, twoLines ? 0.5 : 2.5, c.width - 2, 4.5},
                                            c.title, ListFont(8, true), c.align));
        if (twoLines)
            header.elements.push_back(FixedText(Box{x + 1, 5, c.width - 2, 4.5}, c.secondLine,
                                                ListFont(8, true), c.align));
        detail.elements.push_back(
            FieldText(Box{x + 1, 0, c.width - 2, 5}, c.field, ListFont(8), c.align));
        x += c.width;
    }
    header.elements.push_back(HorizontalLine(0, 0, width));
    header.elements.push_back(HorizontalLine(0, 9.8, width));
    r.bands.push_back(std::move(header));
    r.bands.push_back(std::move(detail));

    for (const Column& c : kColumns) r.data.columns.push_back(c.field);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // NRCRT is the position in ROWS plus 1, so the loop below starts at kColumns[1] and never
        // reads an NRCRT column.
        std::vector<std::string> line{std::to_string(i + 1)};
        for (std::size_t c = 1; c < std::size(kColumns); ++c) {
            const int at = rows.column(kColumns[c].field);
            // A field that ROWS does not have (column() gives a negative index) prints as empty
            // text instead of failing.
            line.push_back(at < 0 ? std::string()
                                  : store::ToText(rows.rows[i][static_cast<std::size_t>(at)]));
        }
        r.data.rows.push_back(std::move(line));
    }
    return r;
}

}  // namespace velmora
