/*
 * Lays a banded report out into pages and resolves the words of its text elements. LayOut drives a
 * Placer through the title bands, the column headers, each row's group headers and details, and
 * then the summary. The Placer keeps a running offset on the last page and starts a new page,
 * repeating the column headers, when a band and any height kept with it would pass the limit left
 * above the page footers. Finish then puts the footers on every page. PageTexts lays out once so
 * that each text knows its page number and the page count.
 */
#include "report/model/report.h"

#include "core/text.h"
#include "store/store.h"

namespace velmora::report {

namespace {

// Table::value returns this by reference for a missing row or column, so the returned reference
// stays valid.
const std::string kEmpty;

void ReplaceAll(std::string& text, std::string_view what, const std::string& with) {
    // The search resumes after the inserted text, so a replacement that contains WHAT is not
    // replaced again.
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Places bands page by page; a band that does not fit below the current one
// starts a new page.
class Placer {
  public:
    // Reserves the summed height of all page-footer bands at the bottom of each page. With the
    // default portrait margins and a 10 mm footer, the limit is 277 - 10 = 267 mm. The first page
    // is created here, so LayOut never returns zero pages.
    explicit Placer(const Report& report) : report_(report) {
        for (const Band& b : report.bands)
            if (b.kind == BandKind::PageFooter)
                footer_ += b.height;
            else if (b.kind == BandKind::ColumnHeader)
                headers_ += b.height;
        limit_ = report.page.usableHeight() - footer_;
        pages_.emplace_back();
    }

    // Puts the bands of KIND for ROW on the page; KEEP is the height that must
    // fit together with them (the first detail under a group header).
    void Place(BandKind kind, int row, double keep = 0) {
        // Bands of one kind are placed in the order they appear in report.bands.
        for (int i = 0; i < static_cast<int>(report_.bands.size()); ++i) {
            const Band& b = report_.bands[i];
            if (b.kind != kind) continue;
            Put(i, row, keep);
        }
    }

    // Each group header is checked against its own field. For group values A, A, B it is placed at
    // rows 0 and 2. KEEP, the detail height, keeps a header from being left alone at the foot of a
    // page.
    void PlaceGroupHeaders(int row, double keep) {
        for (int i = 0; i < static_cast<int>(report_.bands.size()); ++i) {
            const Band& b = report_.bands[i];
            if (b.kind != BandKind::GroupHeader) continue;
            const std::string& now = report_.data.value(row, b.groupField);
            if (row > 0 && report_.data.value(row - 1, b.groupField) == now) continue;
            Put(i, row, keep);
        }
    }

    double Height(BandKind kind) const {
        double h = 0;
        for (const Band& b : report_.bands)
            if (b.kind == kind) h += b.height;
        return h;
    }

    // Footers are stacked from the limit downward in band order, so together they fill exactly the
    // height the constructor reserved. The pages are moved out, so the Placer holds none
    // afterwards.
    std::vector<Page> Finish() {
        // Page footers at the bottom of every page.
        for (Page& p : pages_) {
            double top = limit_;
            for (int i = 0; i < static_cast<int>(report_.bands.size()); ++i) {
                const Band& b = report_.bands[i];
                if (b.kind != BandKind::PageFooter) continue;
                p.bands.push_back({i, -1, top});
                top += b.height;
            }
        }
        return std::move(pages_);
    }

  private:
    // Example: with limit 267, y 260, a 5 mm band and a kept height of 5, the total is 270 > 267,
    // so a new page starts. On a page that holds only its column headers, y_ equals headers_ and
    // the test fails.
    void Put(int index, int row, double keep) {
        const Band& b = report_.bands[index];
        // A band that does not fit even on a page holding only the column
        // headers is placed there anyway rather than starting page after page.
        if (y_ + b.height + keep > limit_ && y_ > headers_) NewPage(row);
        pages_.back().bands.push_back({index, row, y_});
        y_ += b.height;
    }

    // Column headers repeated here get the current row, so a Field text in them reads that row.
    // They get -1 only on the first page.
    void NewPage(int row) {
        pages_.emplace_back();
        y_ = 0;
        for (int i = 0; i < static_cast<int>(report_.bands.size()); ++i) {
            const Band& b = report_.bands[i];
            if (b.kind != BandKind::ColumnHeader) continue;
            pages_.back().bands.push_back({i, row, y_});
            y_ += b.height;
        }
    }

    // A reference only: the Report must outlive the Placer.
    const Report& report_;
    std::vector<Page> pages_;
    double footer_ = 0;
    double limit_ = 0;
    double headers_ = 0;  // height of the column headers atop a page
    // Offset of the next band below the top margin of the last page.
    double y_ = 0;
};

}  // namespace

// A linear scan in which the first case-insensitive match wins among duplicate names.
int Table::column(std::string_view name) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (EqualsNoCase(columns[i], name)) return static_cast<int>(i);
    return -1;
}

// Row -1, used by titles, first-page headers, summaries and footers, always reads "".
const std::string& Table::value(int row, std::string_view name) const {
    if (row < 0 || row >= static_cast<int>(rows.size())) return kEmpty;
    const int c = column(name);
    const auto& cells = rows[static_cast<std::size_t>(row)];
    if (c < 0 || c >= static_cast<int>(cells.size())) return kEmpty;
    return cells[static_cast<std::size_t>(c)];
}

std::vector<Page> LayOut(const Report& report) {
    Placer placer(report);
    placer.Place(BandKind::Title, -1);
    placer.Place(BandKind::ColumnHeader, -1);
    // The detail height is computed once and passed as the kept height for every group header.
    const double detail = placer.Height(BandKind::Detail);
    for (int row = 0; row < static_cast<int>(report.data.rows.size()); ++row) {
        placer.PlaceGroupHeaders(row, detail);
        placer.Place(BandKind::Detail, row);
    }
    placer.Place(BandKind::Summary, -1);
    return placer.Finish();
}

// "{page}" is replaced before "{pages}". "{pages}" does not contain "{page}", so both survive the
// first pass: "Pagina {page} din {pages}" on page 2 of 5 gives "Pagina 2 din 5".
std::string ResolveText(const Report& report, const TextElement& element, int row, int page,
                        int pages) {
    switch (element.source) {
        case TextSource::Fixed:
            return element.text;
        case TextSource::Field:
            return report.data.value(row, element.text);
        case TextSource::Computed: {
            // A computed name that is not set prints as an empty text.
            auto it = report.computed.find(element.text);
            return it == report.computed.end() ? std::string() : it->second;
        }
        case TextSource::Page: {
            std::string text = element.text;
            ReplaceAll(text, "{page}", std::to_string(page));
            ReplaceAll(text, "{pages}", std::to_string(pages));
            return text;
        }
    }
    // Reached only for a value outside the enumerators.
    return {};
}

// Only text elements are collected. Each page lists its texts in placement order, with the footers
// last because Finish appends them.
std::vector<std::vector<std::string>> PageTexts(const Report& report) {
    const std::vector<Page> pages = LayOut(report);
    std::vector<std::vector<std::string>> out;
    out.reserve(pages.size());
    const int count = static_cast<int>(pages.size());
    for (int p = 0; p < count; ++p) {
        std::vector<std::string> texts;
        for (const PlacedBand& placed : pages[static_cast<std::size_t>(p)].bands) {
            for (const Element& e : report.bands[static_cast<std::size_t>(placed.band)].elements)
                if (const auto* t = std::get_if<TextElement>(&e))
                    texts.push_back(ResolveText(report, *t, placed.row, p + 1, count));
        }
        out.push_back(std::move(texts));
    }
    return out;
}

}  // namespace velmora::report
