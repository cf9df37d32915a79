/*
 * Turns a line-based text description of one sheet into the bytes of a BIFF8 workbook. Parse reads
 * instructions for the sheet name, header, footer, column widths, merges, print area and cells
 * into a Description. A cell holds text, a number or a formula, with an optional number format,
 * and the first bad line throws XlsError carrying SOURCE and the line number. BuildTemplate writes
 * minimal globals and worksheet records, with one cell format per number format the cells use. It
 * loads these through Workbook::FromStream, sets every cell through the Workbook, and returns
 * ToBytes.
 */
#include "xls/template_builder.h"

#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "xls/biff_text.h"
#include "xls/formula_tokens.h"
#include "xls/le_bytes.h"
#include "xls/workbook.h"
#include "xls/xls_error.h"

namespace velmora::xls {

namespace {

// Number formats the cells name beyond the built-in ones are numbered from here in order of first
// use.
constexpr unsigned kFirstCustomFormat = 164;
constexpr unsigned kFirstCellXf = 16;  // 0..14 style formats, 15 the default cell format

// For a formula, text holds the tokens already compiled by CompileFormula. format is the format
// code as written, looked up later in BuildTemplate.
struct CellSpec {
    unsigned row = 0, column = 0;
    enum Kind { Text, Number, Formula } kind = Text;
    std::string text;  // the text, or the formula's tokens
    double number = 0;
    std::string format = "General";
};

struct Description {
    std::string sheet = "Sheet1";
    std::string header, footer;
    std::map<unsigned, double> widths;
    std::vector<CellSpec> cells;
    std::vector<std::array<unsigned, 4>> merges;  // rows and columns, first and last
    std::optional<std::array<unsigned, 4>> printArea;
};

// Each record is its id, a 16-bit payload length, then the payload.
void Record(std::string& out, std::uint16_t id, std::string_view payload) {
    Put16(out, id);
    Put16(out, static_cast<unsigned>(payload.size()));
    out.append(payload);
}

// An XLUnicodeString (16-bit count) or a ShortXLUnicodeString (8-bit).
std::string BiffString(std::string_view utf8, bool shortCount) {
    // count is in characters, and the flag byte written after it is 1 for UTF-16LE.
    bool wide = false;
    std::size_t count = 0;
    const std::string chars = EncodeBiffChars(utf8, wide, count);
    std::string out;
    if (shortCount)
        Put8(out, static_cast<unsigned>(count));
    else
        Put16(out, static_cast<unsigned>(count));
    Put8(out, wide ? 1u : 0u);
    return out + chars;
}

// Words of a line: bare words and "quoted" texts (no escapes).
std::vector<std::string> Words(std::string_view line, bool& ok) {
    std::vector<std::string> words;
    ok = true;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
        } else if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) {
                ok = false;
                return words;
            }
            // A quoted word keeps its opening '"' as a marker so Quoted can tell it from a bare
            // word, and the closing quote is dropped. For example, cell A1 "Total sum" gives cell,
            // A1 and "Total sum.
            words.push_back("\"" + std::string(line.substr(i + 1, end - i - 1)));
            i = end + 1;
        } else {
            std::size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
            words.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

bool Quoted(const std::string& word) {
    return !word.empty() && word[0] == '"';
}

std::optional<double> ParseNumber(std::string_view text) {
    double value = 0;
    // The whole text must parse: "1.5" passes and "1.5x" fails.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

Description Parse(std::string_view text, std::string_view source) {
    Description d;
    std::size_t lineNo = 0;
    // Running up to start == size also visits a last line that has no newline. The step to size +
    // 1 then ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        // Lines ending in CRLF lose the '\r' before splitting.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto fail = [&](const std::string& what) {
            throw XlsError(std::string(source) + ":" + std::to_string(lineNo) + ": " + what);
        };
        bool ok = true;
        const std::vector<std::string> w = Words(line, ok);
        if (!ok) fail("ghilimele neinchise");
        // Every word has at least one character, so w[0][0] is readable. A first word starting
        // with '#' makes the line a comment.
        if (w.empty() || w[0][0] == '#') continue;
        if ((w[0] == "sheet" || w[0] == "header" || w[0] == "footer") &&
            (w.size() != 2 || !Quoted(w[1])))
            fail(w[0] + " cere un text intre ghilimele");
        if (w[0] == "sheet") {
            // substr(1) drops the quote marker.
            d.sheet = w[1].substr(1);
        } else if (w[0] == "header") {
            d.header = w[1].substr(1);
        } else if (w[0] == "footer") {
            d.footer = w[1].substr(1);
        } else if (w[0] == "width") {
            // A width names only a column, so "1" is appended to read it as a cell: "C" becomes
            // "C1", which is column 2. The width must lie in (0, 255].
            const auto ref = w.size() == 3 ? ParseCellRef(w[1] + "1") : std::nullopt;
            const auto width = w.size() == 3 ? ParseNumber(w[2]) : std::nullopt;
            if (!ref || !width || *width <= 0 || *width > 255) fail("width COLOANA LATIME");
            d.widths[ref->second] = *width;
        } else if (w[0] == "merge" || w[0] == "printarea") {
            const std::size_t colon = w.size() == 2 ? w[1].find(':') : std::string::npos;
            const auto first =
                colon != std::string::npos ? ParseCellRef(w[1].substr(0, colon)) : std::nullopt;
            const auto last =
                colon != std::string::npos ? ParseCellRef(w[1].substr(colon + 1)) : std::nullopt;
            // An area must be FIRST:LAST with LAST not before FIRST on either axis. "A1:C3" gives
            // {0, 2, 0, 2}, rows first and then columns.
            if (!first || !last || last->first < first->first || last->second < first->second)
                fail(w[0] + " PRIMA:ULTIMA");
            const std::array<unsigned, 4> area{first->first, last->first, first->second,
                                               last->second};
            if (w[0] == "merge")
                d.merges.push_back(area);
            else
                d.printArea = area;
        } else if (w[0] == "cell") {
            const auto ref = w.size() >= 3 ? ParseCellRef(w[1]) : std::nullopt;
            if (!ref) fail("cell REFERINTA VALOARE [format \"COD\"]");
            CellSpec c;
            c.row = ref->first;
            c.column = ref->second;
            // The first character picks the kind: a quote means text, '=' means a formula compiled
            // here, and anything else must be a number.
            if (Quoted(w[2])) {
                c.text = w[2].substr(1);
            } else if (w[2][0] == '=') {
                auto tokens = CompileFormula(std::string_view(w[2]).substr(1));
                if (!tokens) fail("formula necunoscuta: " + w[2]);
                c.kind = CellSpec::Formula;
                c.text = *tokens;
            } else if (auto n = ParseNumber(w[2])) {
                c.kind = CellSpec::Number;
                c.number = *n;
            } else {
                fail("valoare necunoscuta: " + w[2]);
            }
            // Only the exact form format "CODE" may follow the value.
            if (w.size() == 5 && w[3] == "format" && Quoted(w[4]))
                c.format = w[4].substr(1);
            else if (w.size() != 3)
                fail("dupa valoare poate urma doar format \"COD\"");
            d.cells.push_back(std::move(c));
        } else {
            fail("instructiune necunoscuta: " + w[0]);
        }
    }
    return d;
}

// A BIFF8 BOF of substream TYPE (0x0005 globals, 0x0010 worksheet).
std::string Bof(unsigned type) {
    std::string p;
    Put16(p, 0x0600);
    Put16(p, type);
    Put16(p, 0x0DBB);  // build and year of the format's first writer
    Put16(p, 0x07CC);
    Put32(p, 0);
    Put32(p, 6);
    return p;
}

// All formats use font 0 and are locked. The byte below gets 0x04 only for a cell format whose
// number format is not General.
std::string Xf(unsigned font, unsigned format, bool style) {
    std::string p;
    Put16(p, font);
    Put16(p, format);
    Put16(p, style ? 0xFFF5u : 0x0001u);  // locked; a style format has no parent
    Put8(p, 0x20);                        // bottom aligned
    Put8(p, 0);
    Put8(p, 0);
    Put8(p, style ? 0x00u : (format != 0 ? 0x04u : 0x00u));
    Put32(p, 0);  // no borders
    Put32(p, 0);
    Put16(p, 0x20C0);  // automatic pattern colours
    return p;
}

}  // namespace

std::string BuildTemplate(std::string_view text, std::string_view source) {
    const Description d = Parse(text, source);

    // Number formats and the cell formats (XF) they need, in order of use.
    std::map<std::string, unsigned> formats{{"General", 0}, {"0", 1}, {"@", 49}};
    std::vector<std::pair<unsigned, std::string>> custom;
    std::map<unsigned, unsigned> xfOfFormat{{0, 15}};
    std::vector<unsigned> cellXfFormats;
    for (const CellSpec& c : d.cells) {
        auto [f, added] = formats.emplace(c.format, kFirstCustomFormat + custom.size());
        if (added) custom.emplace_back(f->second, c.format);
        if (xfOfFormat.emplace(f->second, kFirstCellXf + cellXfFormats.size()).second)
            cellXfFormats.push_back(f->second);
    }

    std::string g;
    Record(g, 0x0809, Bof(0x0005));
    std::string codepage;
    Put16(codepage, 1200);
    Record(g, 0x0042, codepage);
    std::string window1;
    for (unsigned v : {0u, 0u, 0x4000u, 0x2000u, 0x0038u, 0u, 0u, 1u, 0x0258u}) Put16(window1, v);
    Record(g, 0x003D, window1);
    for (int i = 0; i < 4; ++i) {
        std::string font;
        Put16(font, 200);     // 10 points
        Put16(font, 0);       // no italic, no strikeout
        Put16(font, 0x7FFF);  // automatic colour
        Put16(font, 400);     // normal weight
        Put16(font, 0);
        Put8(font, 0);
        Put8(font, 2);    // swiss family
        Put8(font, 238);  // Central European character set
        Put8(font, 0);
        Record(g, 0x0031, font + BiffString("Arial", true));
    }
    for (const auto& [index, code] : custom) {
        std::string p;
        Put16(p, index);
        Record(g, 0x041E, p + BiffString(code, false));
    }
    // 15 style formats, then the default cell format at index 15, then one per used number format,
    // matching xfOfFormat.
    for (int i = 0; i < 15; ++i) Record(g, 0x00E0, Xf(0, 0, true));
    Record(g, 0x00E0, Xf(0, 0, false));
    for (unsigned f : cellXfFormats) Record(g, 0x00E0, Xf(0, f, false));
    std::string style;
    Put16(style, 0x8000);
    Put8(style, 0);
    Put8(style, 0xFF);
    Record(g, 0x0293, style);
    std::string sheetEntry;
    // The zero offset is found and patched once the globals are complete.
    Put32(sheetEntry, 0);  // set when the workbook is written
    Put8(sheetEntry, 0);
    Put8(sheetEntry, 0);
    Record(g, 0x0085, sheetEntry + BiffString(d.sheet, true));
    if (d.printArea) {
        std::string book;  // this workbook, one sheet
        Put16(book, 1);
        Put16(book, 0x0401);
        Record(g, 0x01AE, book);
        std::string refs;  // one reference: sheet 1 of this workbook
        Put16(refs, 1);
        Put16(refs, 0);
        Put16(refs, 0);
        Put16(refs, 0);
        Record(g, 0x0017, refs);
        std::string name;
        Put16(name, 0x0020);  // built-in
        Put8(name, 0);
        Put8(name, 1);
        // 11 is the formula's byte count: the token byte, the 16-bit reference index and four
        // 16-bit fields. This is the same length TokenLength gives the 0x3B token.
        Put16(name, 11);
        Put16(name, 0);
        Put16(name, 1);  // local to sheet 1
        Put32(name, 0);
        Put8(name, 0);
        Put8(name, 0x06);  // Print_Area
        Put8(name, 0x3B);  // tArea3d through reference 0
        Put16(name, 0);
        // printArea's order (first row, last row, first column, last column) is the order the area
        // token stores.
        for (unsigned v : *d.printArea) Put16(name, v);
        Record(g, 0x0018, name);
    }
    std::string sst;
    Put32(sst, 0);
    Put32(sst, 0);
    Record(g, 0x00FC, sst);
    std::string extsst;
    Put16(extsst, 8);
    Record(g, 0x00FF, extsst);
    // An empty record closes the globals; the sheet closes the same way below.
    Record(g, 0x000A, {});

    std::string s;
    Record(s, 0x0809, Bof(0x0010));
    // Without a text, the header or footer record is written with an empty payload.
    Record(s, 0x0014, d.header.empty() ? std::string() : BiffString(d.header, false));
    Record(s, 0x0015, d.footer.empty() ? std::string() : BiffString(d.footer, false));
    for (const auto& [column, width] : d.widths) {
        std::string p;
        Put16(p, column);
        Put16(p, column);
        // Widths are stored in 1/256 of a character, rounded, so 12.5 becomes 3200.
        Put16(p, static_cast<unsigned>(std::lround(width * 256)));
        Put16(p, 15);
        Put16(p, 0);
        Put16(p, 0);
        Record(s, 0x007D, p);
    }
    std::string dims(14, '\0');
    Record(s, 0x0200, dims);
    std::string window2;
    for (unsigned v : {0x06B6u, 0u, 0u, 0x40u, 0u, 0u, 0u, 0u, 0u}) Put16(window2, v);
    Record(s, 0x023E, window2);
    if (!d.merges.empty()) {
        std::string merged;
        // All merges share one record: a count, then four 16-bit values each.
        Put16(merged, static_cast<unsigned>(d.merges.size()));
        for (const auto& m : d.merges)
            for (unsigned v : m) Put16(merged, v);
        Record(s, 0x00E5, merged);
    }
    Record(s, 0x000A, {});

    // The sheet follows the globals directly.
    Set32(g, g.find(sheetEntry + BiffString(d.sheet, true)), static_cast<std::uint32_t>(g.size()));
    Workbook book = Workbook::FromStream(g + s, std::string(source));
    for (const CellSpec& c : d.cells) {
        const int row = static_cast<int>(c.row), col = static_cast<int>(c.column);
        switch (c.kind) {
            case CellSpec::Text:
                book.SetText(row, col, c.text);
                break;
            case CellSpec::Number:
                book.SetNumber(row, col, c.number);
                break;
            case CellSpec::Formula:
                book.SetFormulaTokens(row, col, c.text);
                break;
        }
        // at cannot fail here, because the loop at the top added every cell's format to both maps.
        book.SetFormat(row, col, xfOfFormat.at(formats.at(c.format)));
    }
    return book.ToBytes();
}

}  // namespace velmora::xls
