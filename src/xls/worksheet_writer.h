// The worksheet writer (TmxNativeExcel): one sheet written cell by cell as
// a BIFF2 record stream (BOF, DIMENSIONS, FONT, HEADER/FOOTER, COLWIDTH,
// margins, cells, EOF) and saved as one file.
//
// Invariants:
//  - The file name always ends in ".XLS" (any other extension is replaced).
//  - At most four fonts exist; the active font is one of them (index 0-3).
//  - The current cell is always inside rows 1..kLastRow and columns
//    1..kLastColumn; a write asked for outside them lands on the current cell.
//  - Texts are written in cp1250 and cut to 255 bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmora::xls {

enum class Alignment : std::uint8_t {
    None = 0,
    Left = 1,
    Centre = 2,
    Right = 3,
    Fill = 4,
    Justify = 7,
};

enum BorderBits : unsigned {
    kBorderLeft = 0x08,
    kBorderRight = 0x10,
    kBorderTop = 0x20,
    kBorderBottom = 0x40,
};

struct ScreenFont {
    std::string name;  // UTF-8
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
};

class WorksheetWriter {
  public:
    static constexpr int kLastRow = 65535;
    static constexpr int kLastColumn = 256;
    static constexpr int kMaxFonts = 4;

    // Empties the stream, forgets the fonts, puts the current cell at (1, 1)
    // and writes BOF and DIMENSIONS.
    void Begin();
    // The start of every list: Begin, the file name, the small, medium and
    // large fonts (indexes 0, 1, 2), margins left 0.6, right 0.4, top 0.3 and
    // bottom 0.4 inches, and an empty header and footer.
    void BeginList(const std::filesystem::path& name, const ScreenFont& small,
                   const ScreenFont& medium, const ScreenFont& large);
    void SetFileName(const std::filesystem::path& name);
    const std::filesystem::path& FileName() const { return fileName_; }

    // Appends a FONT record; ignored once kMaxFonts fonts exist.
    void AddFont(const ScreenFont& font);
    int FontCount() const { return fontCount_; }
    // Selects font INDEX (0-based) for the next cells; ignored when no such
    // font was added.
    void SetActiveFont(int index);
    void SetAlignment(Alignment alignment) { alignment_ = alignment; }
    // Any of the BorderBits.
    void SetBorders(unsigned borders) { borders_ = borders & 0x78u; }
    void SetShaded(bool shaded) { shaded_ = shaded; }
    void SetHidden(bool hidden) { hidden_ = hidden; }
    void SetLocked(bool locked) { locked_ = locked; }

    // Margins in inches.
    void SetMargins(double left, double right, double top, double bottom);
    void SetHeader(std::string_view text);
    void SetFooter(std::string_view text);
    // Width of COLUMN (1-based) in characters.
    void SetColWidth(int column, double characters);

    // Row and column are 1-based.
    void WriteText(int row, int column, std::string_view utf8);
    void WriteNumber(int row, int column, double value);
    void WriteBlank(int row, int column);

    void Finish();
    // Writes the stream to FileName(); throws XlsError naming the file.
    void Save() const;

    const std::string& Bytes() const { return stream_; }
    int CurrentRow() const { return row_; }
    int CurrentColumn() const { return column_; }

  private:
    void Record(std::uint16_t id, std::string_view payload);
    // Moves to (ROW, COLUMN) where they are allowed and returns the record
    // prefix: row - 1, column - 1 and the cell attributes.
    std::string CellPrefix(int row, int column);
    void Advance();

    std::filesystem::path fileName_;
    std::string stream_;
    int fontCount_ = 0;
    int activeFont_ = 0;
    Alignment alignment_ = Alignment::None;
    unsigned borders_ = 0;
    bool shaded_ = false;
    bool hidden_ = false;
    bool locked_ = true;
    int row_ = 1;
    int column_ = 1;
};

}  // namespace velmora::xls
