/*
 * Builds one worksheet as a record stream held in memory and saves it to a file. Begin resets the
 * stream and the cursor and writes the opening and dimensions records; BeginList then adds the
 * file name, three fonts, margins and an empty header and footer. Each cell write builds its
 * payload from the cursor and the current formatting flags, then advances the cursor, so later
 * writes given an out-of-range row or column continue at the next cell. Finish must come last to
 * append the end record before Save writes the stream.
 */
#include "xls/worksheet_writer.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "core/text.h"
#include "store/codepage.h"
#include "xls/le_bytes.h"
#include "xls/xls_error.h"

namespace velmora::xls {

namespace {

constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kHeader = 0x0014;
constexpr std::uint16_t kFooter = 0x0015;
constexpr std::uint16_t kColWidth = 0x0024;
constexpr std::uint16_t kLeftMargin = 0x0026;
constexpr std::uint16_t kBlank = 0x0001;
constexpr std::uint16_t kNumber = 0x0003;
constexpr std::uint16_t kLabel = 0x0004;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::size_t kMaxText = 255;

// The cp1250 bytes of UTF8, cut to at most 255.
std::string ShortText(std::string_view utf8) {
    std::string bytes = store::CodePage::Cp1250().encode(utf8);
    if (bytes.size() > kMaxText) bytes.resize(kMaxText);
    return bytes;
}

}  // namespace

// Each record is its id, a 16-bit payload length, then the payload.
void WorksheetWriter::Record(std::uint16_t id, std::string_view payload) {
    Put16(stream_, id);
    Put16(stream_, static_cast<unsigned>(payload.size()));
    stream_.append(payload);
}

// The cursor starts at row 1, column 1 (1-based here); locked_, hidden_, alignment_, borders_ and
// shaded_ are not reset.
void WorksheetWriter::Begin() {
    stream_.clear();
    fontCount_ = 0;
    activeFont_ = 0;
    row_ = 1;
    column_ = 1;
    std::string bof;
    Put16(bof, 0x0200);
    Put16(bof, 0x0010);
    Put16(bof, 0);
    Record(kBof, bof);
    std::string dim;
    Put16(dim, 0);
    Put16(dim, kLastRow);
    Put16(dim, 0);
    Put16(dim, kLastColumn);
    Put16(dim, 0);
    Record(kDimensions, dim);
}

void WorksheetWriter::BeginList(const std::filesystem::path& name, const ScreenFont& small,
                                const ScreenFont& medium, const ScreenFont& large) {
    Begin();
    SetFileName(name);
    AddFont(small);
    AddFont(medium);
    AddFont(large);
    SetMargins(0.6, 0.4, 0.3, 0.4);
    SetHeader("");
    SetFooter("");
}

void WorksheetWriter::SetFileName(const std::filesystem::path& name) {
    fileName_ = name;
    // The extension is compared ignoring case: "a.xls" is kept, "list.txt" becomes "list.XLS".
    if (!EqualsNoCase(fileName_.extension().string(), ".xls")) fileName_.replace_extension(".XLS");
}

void WorksheetWriter::AddFont(const ScreenFont& font) {
    // Fonts past kMaxFonts are dropped, so SetActiveFont can never select them.
    if (fontCount_ >= kMaxFonts) return;
    std::string p;
    // The size is stored in twentieths of a point: 10.5 gives 210.
    Put16(p, static_cast<unsigned>(std::lround(font.size * 20)));
    Put16(p, (font.bold ? 1u : 0u) | (font.italic ? 2u : 0u) | (font.underline ? 4u : 0u) |
                 (font.strikeout ? 8u : 0u));
    const std::string name = ShortText(font.name);
    Put8(p, static_cast<unsigned>(name.size()));
    p += name;
    Record(kFont, p);
    ++fontCount_;
}

void WorksheetWriter::SetActiveFont(int index) {
    if (index >= 0 && index < fontCount_) activeFont_ = index;
}

void WorksheetWriter::SetMargins(double left, double right, double top, double bottom) {
    const double margins[] = {left, right, top, bottom};
    // Left, right, top and bottom go to four consecutive record ids starting at kLeftMargin.
    for (int i = 0; i < 4; ++i) {
        std::string p;
        PutDouble(p, margins[i]);
        Record(static_cast<std::uint16_t>(kLeftMargin + i), p);
    }
}

void WorksheetWriter::SetHeader(std::string_view text) {
    std::string p;
    const std::string bytes = ShortText(text);
    Put8(p, static_cast<unsigned>(bytes.size()));
    Record(kHeader, p + bytes);
}

void WorksheetWriter::SetFooter(std::string_view text) {
    std::string p;
    const std::string bytes = ShortText(text);
    Put8(p, static_cast<unsigned>(bytes.size()));
    Record(kFooter, p + bytes);
}

void WorksheetWriter::SetColWidth(int column, double characters) {
    // Column is 1-based; the record holds it 0-based as both the first and last column.
    if (column < 1 || column > kLastColumn) return;
    std::string p;
    Put8(p, static_cast<unsigned>(column - 1));
    Put8(p, static_cast<unsigned>(column - 1));
    // Width is in 1/256 of a character: 12.5 gives 3200, clamped to 0..65535.
    Put16(p, static_cast<unsigned>(std::clamp(std::lround(characters * 256), 0L, 0xFFFFL)));
    Record(kColWidth, p);
}

std::string WorksheetWriter::CellPrefix(int row, int column) {
    // An out-of-range row or column leaves the cursor as it is, so the cell lands at the cursor.
    if (row >= 1 && row <= kLastRow) row_ = row;
    if (column >= 1 && column <= kLastColumn) column_ = column;
    std::string p;
    Put16(p, static_cast<unsigned>(row_ - 1));
    Put16(p, static_cast<unsigned>(column_ - 1));
    Put8(p, (locked_ ? 0x40u : 0u) | (hidden_ ? 0x80u : 0u));
    // The font index sits in the top two bits, so only indexes 0 to 3 fit.
    Put8(p, static_cast<unsigned>(activeFont_) << 6);
    Put8(p, static_cast<unsigned>(alignment_) | borders_ | (shaded_ ? 0x80u : 0u));
    return p;
}

// At the last column the cursor wraps to column 1 of the next row; at the last cell it stays.
void WorksheetWriter::Advance() {
    if (column_ < kLastColumn) {
        ++column_;
    } else if (row_ < kLastRow) {
        column_ = 1;
        ++row_;
    }
}

void WorksheetWriter::WriteText(int row, int column, std::string_view utf8) {
    std::string p = CellPrefix(row, column);
    const std::string bytes = ShortText(utf8);
    Put8(p, static_cast<unsigned>(bytes.size()));
    p += bytes;
    Record(kLabel, p);
    Advance();
}

void WorksheetWriter::WriteNumber(int row, int column, double value) {
    std::string p = CellPrefix(row, column);
    PutDouble(p, value);
    Record(kNumber, p);
    Advance();
}

void WorksheetWriter::WriteBlank(int row, int column) {
    Record(kBlank, CellPrefix(row, column));
    Advance();
}

void WorksheetWriter::Finish() {
    Record(kEof, {});
}

void WorksheetWriter::Save() const {
    std::ofstream out(fileName_, std::ios::binary | std::ios::trunc);
    if (out) out.write(stream_.data(), static_cast<std::streamsize>(stream_.size()));
    out.close();
    // Checked after close so that a failed open, write or close all raise the error naming the
    // file.
    if (!out) FailFile(fileName_, "nu poate fi scris.");
}

}  // namespace velmora::xls
