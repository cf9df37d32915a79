// The banded report: what a printed page holds, described by domain code and
// painted by a renderer (src/report/qt). Measures are millimetres; a band's
// elements are placed relative to the band's top-left corner inside the page
// margins.
//
// A report prints, in order: its title bands (once, at the top of the first
// page), its column-header bands (at the top of every page, under the title
// on the first one), for every row of its data the group-header bands whose
// field changed and the detail bands, then its summary bands; its page-footer
// bands sit at the bottom of every page. A band is never split across pages.
//
// Invariants:
//  - LayOut is deterministic and never leaves a band below the page's usable
//    height unless the band alone is taller than an empty page.
//  - Text of a field names a column of the data; an unknown column reads "".
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora::store {
struct ResultSet;
}

namespace velmora::report {

inline constexpr double kA4WidthMm = 210.0;
inline constexpr double kA4HeightMm = 297.0;

enum class Orientation { Portrait, Landscape };

struct PageSetup {
    Orientation orientation = Orientation::Portrait;
    double marginLeft = 10.0;
    double marginTop = 10.0;
    double marginRight = 10.0;
    double marginBottom = 10.0;

    double pageWidth() const {
        return orientation == Orientation::Portrait ? kA4WidthMm : kA4HeightMm;
    }
    double pageHeight() const {
        return orientation == Orientation::Portrait ? kA4HeightMm : kA4WidthMm;
    }
    // The area inside the margins.
    double usableWidth() const { return pageWidth() - marginLeft - marginRight; }
    double usableHeight() const { return pageHeight() - marginTop - marginBottom; }
};

struct Font {
    std::string family = "DejaVu Sans";
    double size = 9.0;  // points
    bool bold = false;
    bool italic = false;
};

enum class Align { Left, Center, Right };

struct Box {
    double x = 0, y = 0, width = 0, height = 0;
};

struct Point {
    double x = 0, y = 0;
};

// Where a text element's words come from.
enum class TextSource {
    Fixed,     // TEXT itself
    Field,     // the column named TEXT of the current row
    Computed,  // the value named TEXT of Report::computed, set before printing
    Page,      // TEXT with "{page}" and "{pages}" replaced by the page numbers
};

struct TextElement {
    Box box;
    TextSource source = TextSource::Fixed;
    std::string text;
    Font font;
    Align align = Align::Left;
    bool frame = false;  // a rectangle drawn round the box
    // A text wider than its box is drawn smaller (down to minimumSize) and
    // then cut with an ellipsis: a form's cell never spills into its
    // neighbour.
    double minimumSize = 5.0;
};

struct LineElement {
    Point from, to;
    double width = 0.25;  // millimetres
    bool dashed = false;
};

struct RectElement {
    Box box;
    double width = 0.25;   // millimetres
    double fillGray = -1;  // 0 black .. 1 white; negative: not filled
};

// Closed polygons (coordinates relative to the band), for emblems and marks.
struct ShapeElement {
    std::vector<std::vector<Point>> polygons;
    double width = 0.25;   // outline in millimetres; 0: none
    double fillGray = -1;  // 0 black .. 1 white; negative: not filled
};

using Element = std::variant<TextElement, LineElement, RectElement, ShapeElement>;

enum class BandKind { Title, ColumnHeader, GroupHeader, Detail, Summary, PageFooter };

struct Band {
    BandKind kind = BandKind::Detail;
    double height = 5.0;
    // Group headers: the column whose change starts a new group.
    std::string groupField;
    std::vector<Element> elements;
};

// The rows a report walks, as the texts it prints.
struct Table {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;

    // Index of COLUMN without regard to case; -1 when absent.
    int column(std::string_view name) const;
    // The text of COLUMN in ROW; "" when the row or column does not exist.
    const std::string& value(int row, std::string_view name) const;
};

struct Report {
    std::string name;
    PageSetup page;
    std::vector<Band> bands;
    Table data;
    std::map<std::string, std::string, std::less<>> computed;
};

// One band as placed on a page.
struct PlacedBand {
    int band = 0;    // index in Report::bands
    int row = -1;    // the data row it shows; -1 for none
    double top = 0;  // millimetres below the top margin
};

struct Page {
    std::vector<PlacedBand> bands;
};

// The pages of REPORT: always at least one.
std::vector<Page> LayOut(const Report& report);

// The words of ELEMENT placed for ROW on page PAGE (1-based) of PAGES.
std::string ResolveText(const Report& report, const TextElement& element, int row, int page,
                        int pages);

// Every text of the laid-out report, page by page, in drawing order (for
// checks and plain-text output).
std::vector<std::vector<std::string>> PageTexts(const Report& report);

}  // namespace velmora::report
