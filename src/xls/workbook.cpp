/*
 * Reads an Excel 97 workbook stream from a compound file, edits the cells of its active worksheet,
 * and writes the stream back. Parse keeps the global records verbatim, except that it decodes the
 * shared-string table into a vector and replaces SST and EXTSST with empty placeholders. Each
 * worksheet's records become records kept before and after the cell table, plus a map of rows to
 * cells. Edits that insert or delete rows re-key that map and rewrite row references through
 * MoveAllRows in every formula, defined name and merged area. Serialize then rebuilds the SST,
 * EXTSST, BOUNDSHEET offsets, DIMENSIONS and row blocks, and fills in cached results for the
 * formulas Evaluation can compute.
 */
#include "xls/workbook.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <system_error>
#include <unordered_map>

#include "xls/biff_text.h"
#include "xls/formula_tokens.h"
#include "xls/le_bytes.h"
#include "xls/xls_error.h"

namespace velmora::xls {

namespace {

namespace fs = std::filesystem;

// Record identifiers matched by the reader and written back by the writer; the cell table is made
// of the cell kinds, ROW and the formula attachments among them.
constexpr std::uint16_t kFormula = 0x0006;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kExternSheet = 0x0017;
constexpr std::uint16_t kName = 0x0018;
constexpr std::uint16_t kFilePass = 0x002F;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kMulRk = 0x00BD;
constexpr std::uint16_t kMulBlank = 0x00BE;
constexpr std::uint16_t kRString = 0x00D6;
constexpr std::uint16_t kDbCell = 0x00D7;
constexpr std::uint16_t kMergedCells = 0x00E5;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kExtSst = 0x00FF;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kBlank = 0x0201;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kString = 0x0207;
constexpr std::uint16_t kRow = 0x0208;
constexpr std::uint16_t kIndex = 0x020B;
constexpr std::uint16_t kArray = 0x0221;
constexpr std::uint16_t kTable = 0x0236;
constexpr std::uint16_t kWindow2 = 0x023E;
constexpr std::uint16_t kRk = 0x027E;
constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kShrFmla = 0x04BC;
constexpr std::uint16_t kSupBook = 0x01AE;

// The largest payload WriteSst puts in one SST or CONTINUE record before it flushes and starts the
// next.
constexpr std::size_t kMaxPayload = 8224;
// Format index given to a cell that PutCell creates, when there is no earlier payload to take one
// from.
constexpr unsigned kDefaultXf = 15;
// Serialize pads a shorter stream with zero bytes up to this size.
constexpr std::size_t kMinStreamSize = 4096;

// The record kinds ParseSheet treats as cells; the first of them (or ROW, or an attachment) marks
// where the cell table begins.
bool IsCell(std::uint16_t id) {
    switch (id) {
        case kBlank:
        case kMulBlank:
        case kNumber:
        case kRk:
        case kMulRk:
        case kLabelSst:
        case kLabel:
        case kRString:
        case kBoolErr:
        case kFormula:
            return true;
        default:
            return false;
    }
}

// Records that belong to a formula: ParseSheet attaches STRING, ARRAY and TABLE to the FORMULA
// just before them and collects SHRFMLA on its own.
bool IsFormulaAttachment(std::uint16_t id) {
    return id == kString || id == kArray || id == kTable || id == kShrFmla;
}

// Writes a 4-byte header (id, 16-bit length) and then the payload unsplit, so the caller must keep
// the payload within 16 bits of length.
void PutRecord(std::string& out, std::uint16_t id, std::string_view payload) {
    Put16(out, id);
    Put16(out, static_cast<unsigned>(payload.size()));
    out.append(payload);
}

struct Cell {
    // Always a single-cell kind: ParseSheet splits MULRK and MULBLANK into one RK or BLANK per
    // column.
    std::uint16_t id = kBlank;
    std::string payload;               // row and column at 0..3 are rewritten on output
    std::vector<BiffRecord> attached;  // STRING, ARRAY, TABLE after a FORMULA
};

struct Row {
    std::string record;  // the ROW payload, or empty when the row has none
    // Keyed by column and ordered, which lets WriteSheet take the first and last column from
    // begin() and rbegin().
    std::map<unsigned, Cell> cells;
};

struct Sheet {
    std::string name;
    // Only worksheets are split into before, rows and after; any other sheet keeps all its records
    // in before.
    bool worksheet = false;
    std::vector<BiffRecord> before;  // up to the cell table
    std::vector<BiffRecord> after;   // from the cell table to EOF
    std::map<unsigned, Row> rows;
};

// The range and tokens of one SHRFMLA record; ParseSheet keys it by its first row and column, the
// host cell that member formulas point to.
struct SharedFormula {
    unsigned firstRow, lastRow, firstCol, lastCol;
    std::string rgce;
};

// Reads the substream that starts with a BOF at POS up to its EOF (nested
// BOF/EOF pairs included).
std::vector<BiffRecord> ReadSubstream(std::string_view stream, std::size_t pos,
                                      const fs::path& file) {
    // depth counts open BOF records, so a nested BOF/EOF pair does not end the substream; BOF,
    // BOF, EOF, EOF gives depth 1, 2, 1, 0 and returns after the fourth record.
    std::vector<BiffRecord> records;
    int depth = 0;
    while (true) {
        // Running out of bytes before depth returns to zero means the stream ended inside a sheet.
        if (pos + 4 > stream.size())
            FailFile(file, "este deteriorat (registrul se termina inainte de sfarsitul unei foi).");
        const std::uint16_t id = static_cast<std::uint16_t>(Get16(stream, pos));
        const std::size_t len = Get16(stream, pos + 2);
        if (pos + 4 + len > stream.size())
            FailFile(file, "este deteriorat (inregistrare trunchiata la pozitia " +
                               std::to_string(pos) + ").");
        // The first record must be a BOF, which rejects a BOUNDSHEET offset that points into the
        // middle of other records.
        if (records.empty() && id != kBof)
            FailFile(file,
                     "este deteriorat (o foaie nu incepe la pozitia " + std::to_string(pos) + ").");
        records.push_back({id, std::string(stream.substr(pos + 4, len))});
        pos += 4 + len;
        if (id == kBof) ++depth;
        if (id == kEof && --depth == 0) return records;
    }
}

// The fragments of a record continued by CONTINUE records, read as one
// stream in which character runs restart with a flags byte at each fragment.
class Fragments {
  public:
    // The parts are views into record payloads owned by the caller, and file_ is a reference, so
    // both must outlive this object.
    Fragments(std::vector<std::string_view> parts, const fs::path& file)
        : parts_(std::move(parts)), file_(file) {}

    // Skips exhausted parts (empty ones included) before answering, so it also advances the read
    // position.
    bool AtEnd() {
        while (part_ < parts_.size() && off_ >= parts_[part_].size()) NextPart();
        return part_ >= parts_.size();
    }
    // Reads raw bytes across part boundaries with no flags byte in between, as counts, rich runs
    // and extended data need; throws through Damaged when the parts run out.
    std::string Bytes(std::size_t n) {
        std::string out;
        while (out.size() < n) {
            if (AtEnd()) Damaged();
            const std::size_t take = std::min(n - out.size(), parts_[part_].size() - off_);
            out.append(parts_[part_].substr(off_, take));
            off_ += take;
        }
        return out;
    }
    unsigned U8() { return Get8(Bytes(1), 0); }
    unsigned U16() { return Get16(Bytes(2), 0); }
    std::uint32_t U32() { return Get32(Bytes(4), 0); }
    // COUNT characters starting WIDE or not; a character run split over a
    // CONTINUE restarts with its own flags byte.
    void Chars(std::size_t count, bool wide, std::string& out) {
        while (count > 0) {
            // At a part boundary inside a run, the next part opens with a flags byte whose bit 0
            // gives the width of the rest. Example: 10 characters with 4 narrow ones left here
            // take those 4, then read a flags byte saying wide and take 6 characters as 12 bytes.
            if (part_ < parts_.size() && off_ >= parts_[part_].size()) {
                NextPart();
                if (part_ >= parts_.size()) Damaged();
                wide = (Get8(parts_[part_], off_) & 1) != 0;
                ++off_;
            }
            if (part_ >= parts_.size()) Damaged();
            const std::size_t width = wide ? 2 : 1;
            // avail counts whole characters only, so a part ending in half a wide character gives
            // 0 and is reported as damaged.
            const std::size_t avail = (parts_[part_].size() - off_) / width;
            if (avail == 0) Damaged();
            const std::size_t take = std::min(count, avail);
            AppendBiffChars(parts_[part_].substr(off_, take * width), wide, out);
            off_ += take * width;
            count -= take;
        }
    }

  private:
    void NextPart() {
        ++part_;
        off_ = 0;
    }
    [[noreturn]] void Damaged() const {
        FailFile(file_, "este deteriorat (tabela de texte este trunchiata).");
    }
    std::vector<std::string_view> parts_;
    const fs::path& file_;
    // part_ is the current part and off_ the offset of the next unread byte within it.
    std::size_t part_ = 0;
    std::size_t off_ = 0;
};

// Decodes an XLUnicodeString (16-bit count) at POS of PAYLOAD.
std::optional<std::string> UnicodeString(std::string_view payload, std::size_t pos) {
    if (pos + 3 > payload.size()) return std::nullopt;
    const std::size_t cch = Get16(payload, pos);
    const unsigned flags = Get8(payload, pos + 2);
    const bool wide = flags & 1;
    std::size_t start = pos + 3;
    if (flags & 0x08) start += 2;
    if (flags & 0x04) start += 4;
    const std::size_t bytes = cch * (wide ? 2 : 1);
    if (start + bytes > payload.size()) return std::nullopt;
    std::string out;
    AppendBiffChars(payload.substr(start, bytes), wide, out);
    return out;
}

// With bit 1 set, the upper 30 bits are a signed integer (arithmetic shift); otherwise they are
// the top of a double whose low 34 bits are zero. Bit 0 divides by 100: 403 is (100 << 2) | 3,
// which gives 100 / 100 = 1.0.
double DecodeRk(std::uint32_t rk) {
    double value;
    if (rk & 2) {
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        value = std::bit_cast<double>(static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32);
    }
    return (rk & 1) ? value / 100 : value;
}

// The smallest payload each kind needs for the fields read from it: row, column and format index
// take 6 bytes, plus the value. NUMBER is 6 + 8 = 14, LABELSST 6 + 4 = 10, LABEL 6 + 3 for its
// count and flags, and FORMULA 22 to reach its token length at 20.
std::size_t MinimumCellSize(std::uint16_t id) {
    switch (id) {
        case kBlank:
            return 6;
        case kBoolErr:
            return 8;
        case kLabelSst:
            return 10;
        case kRk:
            return 10;
        case kNumber:
            return 14;
        case kFormula:
            return 22;
        case kLabel:
        case kRString:
            return 9;
        default:
            return 6;
    }
}

// The cached results of a sheet's formulas, computed for the formulas made
// of the tokens the engine knows; the others keep what they hold.
class Evaluation {
  public:
    // Holds references to the sheet and the string table, so it must not outlive them; one object
    // serves a whole WriteSheet call and memoizes per cell.
    Evaluation(const Sheet& sheet, const std::vector<SharedString>& sst)
        : sheet_(sheet), sst_(sst) {}

    // A cell already in busy_ is being evaluated further up the call chain, so it is reported as
    // unknown; any formula that depends on that cell then has no value either.
    std::optional<double> Formula(unsigned row, unsigned col, const Cell& cell) {
        const auto key = std::pair{row, col};
        if (auto it = done_.find(key); it != done_.end()) return it->second;
        if (!busy_.insert(key).second) return std::nullopt;  // a circular reference
        // Tokens start at offset 22 and their length is at 20; ParseSheet and SetFormulaTokens
        // keep that span inside the payload.
        const std::string_view rgce =
            std::string_view(cell.payload).substr(22, Get16(cell.payload, 20));
        const auto value = EvaluateFormula(
            rgce, [this](unsigned r, unsigned c) { return At(r, c); },
            [this](unsigned r1, unsigned r2, unsigned c1, unsigned c2) {
                return Sum(r1, r2, c1, c2);
            });
        busy_.erase(key);
        done_[key] = value;
        return value;
    }

  private:
    // Text cells yield the number their whole text spells after trimming spaces, or NaN: " 12.5 "
    // gives 12.5, and "12a" or "" give NaN.
    CellContent Content(unsigned row, unsigned col, const Cell& cell) {
        switch (cell.id) {
            case kBlank:
                return {CellContent::Empty};
            case kNumber:
                return {CellContent::Number, GetDouble(cell.payload, 6)};
            case kRk:
                return {CellContent::Number, DecodeRk(Get32(cell.payload, 6))};
            case kLabelSst:
            case kLabel:
            case kRString: {
                // LABELSST indexes are in range because ParseSheet rejects bad ones and
                // StringIndex only hands out existing or freshly appended entries.
                const std::string text = cell.id == kLabelSst
                                             ? sst_[Get32(cell.payload, 6)].text
                                             : UnicodeString(cell.payload, 6).value_or("");
                double v = std::nan("");
                const char* b = text.data();
                const char* e = text.data() + text.size();
                while (b < e && *b == ' ') ++b;
                while (e > b && e[-1] == ' ') --e;
                if (b == e || std::from_chars(b, e, v).ptr != e) v = std::nan("");
                return {CellContent::Text, v};
            }
            case kFormula: {
                // A referenced formula is evaluated through Formula, sharing the same memo and
                // cycle guard.
                const auto v = Formula(row, col, cell);
                return v ? CellContent{CellContent::Number, *v} : CellContent{CellContent::Unknown};
            }
            default:
                return {CellContent::Unknown};
        }
    }
    // A row or cell that is not stored reads as Empty.
    CellContent At(unsigned row, unsigned col) {
        auto r = sheet_.rows.find(row);
        if (r == sheet_.rows.end()) return {CellContent::Empty};
        auto c = r->second.cells.find(col);
        if (c == r->second.cells.end()) return {CellContent::Empty};
        return Content(row, col, c->second);
    }
    // Walks only the stored cells inside the rectangle. Numbers add, and text and empty cells add
    // nothing; one Unknown makes the whole sum unknown. Example: D6 = 2 and D7 = "x" sum to 2.
    std::optional<double> Sum(unsigned r1, unsigned r2, unsigned c1, unsigned c2) {
        double total = 0;
        for (auto r = sheet_.rows.lower_bound(r1); r != sheet_.rows.end() && r->first <= r2; ++r) {
            for (auto c = r->second.cells.lower_bound(c1);
                 c != r->second.cells.end() && c->first <= c2; ++c) {
                const CellContent content = Content(r->first, c->first, c->second);
                if (content.kind == CellContent::Unknown) return std::nullopt;
                if (content.kind == CellContent::Number) total += content.number;
            }
        }
        return total;
    }

    const Sheet& sheet_;
    const std::vector<SharedString>& sst_;
    // Results per cell, nullopt included, so a formula that failed is not evaluated again.
    std::map<std::pair<unsigned, unsigned>, std::optional<double>> done_;
    // The cells on the current evaluation chain, which is how a circular reference is noticed.
    std::set<std::pair<unsigned, unsigned>> busy_;
};

}  // namespace

// Splits a whole stream into records without checking BOF or EOF; trailing bytes too short for a
// header are ignored.
std::vector<BiffRecord> ParseRecords(std::string_view stream, const fs::path& file) {
    std::vector<BiffRecord> records;
    for (std::size_t pos = 0; pos + 4 <= stream.size();) {
        const std::size_t len = Get16(stream, pos + 2);
        if (pos + 4 + len > stream.size())
            FailFile(file, "este deteriorat (inregistrare trunchiata la pozitia " +
                               std::to_string(pos) + ").");
        records.push_back({static_cast<std::uint16_t>(Get16(stream, pos)),
                           std::string(stream.substr(pos + 4, len))});
        pos += 4 + len;
    }
    return records;
}

struct Workbook::Impl {
    fs::path file;
    CompoundFile container;
    // The container name of the workbook stream, which ToBytes uses to find the stream it
    // replaces.
    std::string streamName = "Workbook";
    std::vector<BiffRecord> globals;  // the SST and EXTSST stand here as empty placeholders
    bool hasExtSst = false;
    // The strings decoded from the SST plus those SetText appends; WriteSst writes all of them
    // back, in order.
    std::vector<SharedString> sst;
    // Maps text to index for plain strings only; StringIndex fills it the first time it is called.
    std::unordered_map<std::string, std::uint32_t> sstIndex;
    bool sstIndexBuilt = false;
    std::vector<Sheet> sheets;  // in the order of the BOUNDSHEET records
    // Index into sheets; Parse sets it to the first worksheet, or 0 when there is none, in which
    // case ActiveSheet throws.
    int active = 0;
    // The workbook's list of sheet references (EXTERNSHEET) and which of its
    // SUPBOOK records stand for this workbook itself.
    struct SheetRef {
        // One EXTERNSHEET entry: a SUPBOOK index and the first and last sheet index it spans.
        unsigned book, first, last;
    };
    std::vector<SheetRef> sheetRefs;
    // One flag per SUPBOOK record, in file order, indexed by SheetRef::book.
    std::vector<bool> internalBook;

    [[noreturn]] void Damaged(const std::string& what) const {
        FailFile(file, "este deteriorat (" + what + ").");
    }

    void Parse(std::string_view stream);
    void ParseSst(const std::vector<std::string_view>& parts);
    void ParseSheet(Sheet& sheet, std::vector<BiffRecord> records);
    std::string Serialize() const;
    void WriteSst(std::string& out, std::vector<std::pair<std::size_t, std::size_t>>& buckets,
                  std::size_t& dsst) const;
    void WriteSheet(const Sheet& sheet, std::string& out) const;

    // Every cell accessor goes through this, so all of them throw when the workbook has no
    // worksheet to edit.
    Sheet& ActiveSheet() {
        if (sheets.empty() || !sheets[static_cast<std::size_t>(active)].worksheet)
            throw XlsError("Fisierul " + file.string() + " nu are o foaie de calcul activa.");
        return sheets[static_cast<std::size_t>(active)];
    }
    // Reuses the non-const version, which only reads, so the const_cast changes nothing.
    const Sheet& ActiveSheet() const { return const_cast<Impl*>(this)->ActiveSheet(); }
    const Cell* FindCell(int row, int column) const;
    Cell& PutCell(int row, int column, std::uint16_t id);
    std::uint32_t StringIndex(std::string_view text);
    void MoveAllRows(Sheet& sheet, const RowMap& rows);
};

void Workbook::Impl::Parse(std::string_view stream) {
    // The stream must open with a BOF record of at least 8 bytes.
    if (stream.size() < 8 || Get16(stream, 0) != kBof)
        FailFile(file, "nu este un registru Excel 97 (lipseste inceputul registrului).");
    // Two header fields must hold exactly the values this reader accepts; anything else is
    // rejected with a request to resave the file.
    if (Get16(stream, 4) != 0x0600 || Get16(stream, 6) != 0x0005)
        FailFile(file,
                 "nu este in formatul Excel 97 (versiune mai veche sau flux necunoscut); "
                 "salvati-l ca \"Excel 97-2003\".");
    std::vector<BiffRecord> records = ReadSubstream(stream, 0, file);
    // The stream offsets from the BOUNDSHEET records, parallel to sheets.
    std::vector<std::uint32_t> offsets;
    for (std::size_t i = 0; i < records.size(); ++i) {
        BiffRecord& r = records[i];
        if (r.id == kFilePass) FailFile(file, "este protejat cu parola si nu poate fi folosit.");
        // The SST and the CONTINUE records after it are read as one table. Only an empty
        // placeholder is kept, and i skips the CONTINUEs, so they are dropped and WriteSst writes
        // its own.
        if (r.id == kSst) {
            std::vector<std::string_view> parts{r.payload};
            std::size_t j = i + 1;
            for (; j < records.size() && records[j].id == kContinue; ++j)
                parts.push_back(records[j].payload);
            ParseSst(parts);
            globals.push_back({kSst, {}});
            i = j - 1;
            continue;
        }
        // A placeholder only; Serialize rebuilds the EXTSST from the positions WriteSst records.
        if (r.id == kExtSst) {
            hasExtSst = true;
            globals.push_back({kExtSst, {}});
            continue;
        }
        // A SUPBOOK whose 16-bit field at offset 2 holds 0x0401 counts as a reference to this
        // workbook.
        if (r.id == kSupBook)
            internalBook.push_back(r.payload.size() >= 4 && Get16(r.payload, 2) == 0x0401);
        if (r.id == kExternSheet && r.payload.size() >= 2) {
            // Entries are 6 bytes each, and the count is capped by what fits: a 14-byte payload
            // claiming 5 entries yields 2.
            const std::size_t n =
                std::min<std::size_t>(Get16(r.payload, 0), (r.payload.size() - 2) / 6);
            for (std::size_t x = 0; x < n; ++x)
                sheetRefs.push_back({Get16(r.payload, 2 + x * 6), Get16(r.payload, 4 + x * 6),
                                     Get16(r.payload, 6 + x * 6)});
        }
        if (r.id == kBoundSheet) {
            if (r.payload.size() < 8) Damaged("lista foilor");
            Sheet sheet;
            // Byte 5 of BOUNDSHEET zero marks a worksheet; its first 4 bytes are the substream
            // offset kept in offsets.
            sheet.worksheet = Get8(r.payload, 5) == 0x00;
            // The name is a short string: 8-bit count, flags, characters.
            const std::size_t cch = Get8(r.payload, 6);
            const bool wide = Get8(r.payload, 7) & 1;
            if (8 + cch * (wide ? 2 : 1) > r.payload.size()) Damaged("numele unei foi");
            AppendBiffChars(std::string_view(r.payload).substr(8, cch * (wide ? 2 : 1)), wide,
                            sheet.name);
            sheets.push_back(std::move(sheet));
            offsets.push_back(Get32(r.payload, 0));
        }
        // BOUNDSHEET records stay among the globals as well; Serialize patches their offsets on
        // output.
        globals.push_back(std::move(r));
    }
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        if (offsets[s] >= stream.size())
            FailFile(file, "este deteriorat (foaia \"" + sheets[s].name + "\" lipseste).");
        std::vector<BiffRecord> sheetRecords = ReadSubstream(stream, offsets[s], file);
        // A worksheet whose BOF holds a type field other than 0x0010 is kept as a verbatim sheet
        // and is not edited.
        if (sheets[s].worksheet && sheetRecords.front().payload.size() >= 4 &&
            Get16(sheetRecords.front().payload, 2) != 0x0010)
            sheets[s].worksheet = false;
        ParseSheet(sheets[s], std::move(sheetRecords));
    }
    active = 0;
    for (std::size_t s = 0; s < sheets.size(); ++s)
        if (sheets[s].worksheet) {
            active = static_cast<int>(s);
            break;
        }
}

void Workbook::Impl::ParseSst(const std::vector<std::string_view>& parts) {
    Fragments in(parts, file);
    in.U32();  // total references, recomputed on output
    const std::uint32_t unique = in.U32();
    // unique comes from the file, so the reservation is capped at 1,048,576 entries; the loop also
    // stops when the data ends, so a short table is accepted.
    sst.reserve(std::min<std::uint32_t>(unique, 1u << 20));
    for (std::uint32_t i = 0; i < unique && !in.AtEnd(); ++i) {
        SharedString s;
        const std::size_t cch = in.U16();
        const unsigned flags = in.U8();
        // The run count and extended size come before the characters, and the runs (4 bytes each)
        // and extended bytes come after them; both are kept raw so WriteSst can write them back
        // unchanged.
        const std::size_t runs = (flags & 0x08) ? in.U16() : 0;
        const std::size_t ext = (flags & 0x04) ? in.U32() : 0;
        in.Chars(cch, flags & 1, s.text);
        s.richRuns = in.Bytes(runs * 4);
        s.extended = in.Bytes(ext);
        sst.push_back(std::move(s));
    }
}

void Workbook::Impl::ParseSheet(Sheet& sheet, std::vector<BiffRecord> records) {
    if (!sheet.worksheet) {
        sheet.before = std::move(records);
        return;
    }
    // SHRFMLA records by their first row and column, so that member formulas can be matched to
    // them after the loop.
    std::map<std::pair<unsigned, unsigned>, SharedFormula> shared;
    bool inCells = false;
    bool sawDimensions = false;
    // Points at the formula cell just placed so that a following STRING, ARRAY or TABLE can attach
    // to it; std::map nodes do not move when others are inserted, so the pointer stays valid.
    Cell* lastFormula = nullptr;
    // A later record for the same cell replaces an earlier one, so duplicates keep the last.
    auto place = [&](unsigned row, unsigned col, Cell cell) -> Cell& {
        Cell& slot = sheet.rows[row].cells[col];
        slot = std::move(cell);
        return slot;
    };
    for (BiffRecord& r : records) {
        // INDEX and DBCELL are dropped and never written back, since they hold stream positions
        // that change.
        if (r.id == kIndex || r.id == kDbCell) continue;
        const bool cellTable = IsCell(r.id) || r.id == kRow || IsFormulaAttachment(r.id);
        if (!cellTable) {
            lastFormula = nullptr;
            // Non-cell records before the cell table go to before; once cells have started, every
            // later non-cell record goes to after.
            if (!inCells && sheet.after.empty()) {
                sheet.before.push_back(std::move(r));
                if (sheet.before.back().id == kDimensions) sawDimensions = true;
            } else {
                sheet.after.push_back(std::move(r));
            }
            continue;
        }
        inCells = true;
        if (r.id == kRow) {
            if (r.payload.size() < 16) Damaged("o inregistrare de rand");
            // ROW records are keyed by the row number at offset 0, and only their payload is kept.
            sheet.rows[Get16(r.payload, 0)].record = std::move(r.payload);
            continue;
        }
        if (IsFormulaAttachment(r.id)) {
            if (r.id == kShrFmla) {
                if (r.payload.size() < 10) Damaged("o formula partajata");
                const std::size_t cce = Get16(r.payload, 8);
                if (10 + cce > r.payload.size()) Damaged("o formula partajata");
                // Rows are 16-bit at offsets 0 and 2, columns 8-bit at 4 and 5, and the token
                // length is at 8, with tokens from 10.
                SharedFormula f{Get16(r.payload, 0), Get16(r.payload, 2), Get8(r.payload, 4),
                                Get8(r.payload, 5), r.payload.substr(10, cce)};
                shared[{f.firstRow, f.firstCol}] = std::move(f);
            } else if (lastFormula != nullptr) {
                lastFormula->attached.push_back(std::move(r));
            }
            continue;
        }
        lastFormula = nullptr;
        if (r.id == kMulRk || r.id == kMulBlank) {
            // Payload: row, first column, then entries of `each` bytes (format and RK value, or
            // format only), then a 2-byte last column. A 10-byte MULBLANK gives (10 - 6) / 2 = 2
            // blanks.
            const std::size_t each = r.id == kMulRk ? 6 : 2;
            if (r.payload.size() < 6 || (r.payload.size() - 6) % each != 0)
                Damaged("un grup de celule");
            const unsigned row = Get16(r.payload, 0);
            const unsigned first = Get16(r.payload, 2);
            const std::size_t n = (r.payload.size() - 6) / each;
            for (std::size_t k = 0; k < n; ++k) {
                Cell c;
                c.id = r.id == kMulRk ? kRk : kBlank;
                Put16(c.payload, row);
                Put16(c.payload, static_cast<unsigned>(first + k));
                c.payload.append(r.payload, 4 + k * each, each);
                place(row, static_cast<unsigned>(first + k), std::move(c));
            }
            continue;
        }
        if (r.payload.size() < MinimumCellSize(r.id))
            Damaged("o celula scurta in foaia \"" + sheet.name + "\"");
        // Checking the index here lets Text and Evaluation index sst without a bound check.
        if (r.id == kLabelSst && Get32(r.payload, 6) >= sst.size())
            Damaged("o celula trimite la un text inexistent");
        if (r.id == kFormula &&
            22 + static_cast<std::size_t>(Get16(r.payload, 20)) > r.payload.size())
            Damaged("o formula trunchiata");
        const unsigned row = Get16(r.payload, 0);
        const unsigned col = Get16(r.payload, 2);
        const std::uint16_t id = r.id;
        Cell& placed = place(row, col, Cell{id, std::move(r.payload), {}});
        if (id == kFormula) lastFormula = &placed;
    }
    // A sheet without cells: the cell table goes after DIMENSIONS (or before
    // the window settings, or before EOF).
    if (!inCells) {
        auto& before = sheet.before;
        // Default cut, before EOF, which is the last record because the substream ends at its
        // closing EOF.
        std::size_t cut = before.size() - 1;  // before EOF
        for (std::size_t i = 0; i < before.size(); ++i) {
            // The empty cell table goes after DIMENSIONS if there is one, else before WINDOW2,
            // else before EOF; moving the tail into after puts any cells added later in that spot.
            if (sawDimensions && before[i].id == kDimensions) {
                cut = i + 1;
                break;
            }
            if (!sawDimensions && before[i].id == kWindow2) {
                cut = i;
                break;
            }
        }
        sheet.after.assign(std::make_move_iterator(before.begin() + static_cast<long>(cut)),
                           std::make_move_iterator(before.end()));
        before.resize(cut);
    }
    // Shared formulas become each cell's own tokens.
    for (auto& [rowIndex, row] : sheet.rows) {
        for (auto& [colIndex, cell] : row.cells) {
            if (cell.id != kFormula) continue;
            std::string& p = cell.payload;
            const std::size_t cce = Get16(p, 20);
            if (cce != 5 || Get8(p, 22) != 0x01) continue;
            const unsigned hostRow = Get16(p, 23), hostCol = Get16(p, 25);
            auto it = shared.find({hostRow, hostCol});
            if (it == shared.end()) continue;  // an array formula's member
            const SharedFormula& f = it->second;
            if (rowIndex < f.firstRow || rowIndex > f.lastRow || colIndex < f.firstCol ||
                colIndex > f.lastCol)
                Damaged("o formula partajata in afara domeniului ei");
            const std::string rgce = ExpandShared(f.rgce, rowIndex, colIndex);
            // The rebuilt payload is the first 20 bytes, a new token length and the expanded
            // tokens, followed by whatever came after the old tokens.
            std::string rebuilt = p.substr(0, 20);
            Set16(rebuilt, 14, Get16(p, 14) & ~0x0008u);
            Put16(rebuilt, static_cast<unsigned>(rgce.size()));
            rebuilt += rgce;
            rebuilt.append(p, 22 + cce);
            p = std::move(rebuilt);
        }
    }
}

const Cell* Workbook::Impl::FindCell(int row, int column) const {
    const Sheet& sheet = ActiveSheet();
    // Negative coordinates find nothing, but an absent active worksheet still throws first.
    if (row < 0 || column < 0) return nullptr;
    auto r = sheet.rows.find(static_cast<unsigned>(row));
    if (r == sheet.rows.end()) return nullptr;
    auto c = r->second.cells.find(static_cast<unsigned>(column));
    return c == r->second.cells.end() ? nullptr : &c->second;
}

Cell& Workbook::Impl::PutCell(int row, int column, std::uint16_t id) {
    // Rows run 0..65535 and columns 0..255; the message counts from 1.
    if (row < 0 || row > 65535 || column < 0 || column > 255)
        throw XlsError("Celula (" + std::to_string(row + 1) + ", " + std::to_string(column + 1) +
                       ") este in afara foii in " + file.string() + ".");
    Sheet& sheet = ActiveSheet();
    Cell& cell = sheet.rows[static_cast<unsigned>(row)].cells[static_cast<unsigned>(column)];
    // An existing cell keeps its format index; a new one (an empty default payload) gets
    // kDefaultXf.
    const unsigned xf = cell.payload.size() >= 6 ? Get16(cell.payload, 4) : kDefaultXf;
    cell.id = id;
    // Clears attachments so that a former formula's STRING or ARRAY records do not follow the new
    // value. The caller appends the value after the 6-byte header.
    cell.attached.clear();
    cell.payload.clear();
    Put16(cell.payload, static_cast<unsigned>(row));
    Put16(cell.payload, static_cast<unsigned>(column));
    Put16(cell.payload, xf);
    return cell;
}

std::uint32_t Workbook::Impl::StringIndex(std::string_view text) {
    // Only strings without rich runs or extended data are indexed, and emplace keeps the first
    // index for repeated text; a text that exists only as a rich string gets a new plain entry.
    if (!sstIndexBuilt) {
        for (std::uint32_t i = 0; i < sst.size(); ++i)
            if (sst[i].richRuns.empty() && sst[i].extended.empty())
                sstIndex.emplace(sst[i].text, i);
        sstIndexBuilt = true;
    }
    // New text takes the next index: with 7 strings, an unseen "abc" becomes index 7.
    auto [it, added] = sstIndex.emplace(std::string(text), static_cast<std::uint32_t>(sst.size()));
    if (added) sst.push_back({std::string(text), {}, {}});
    return it->second;
}

void Workbook::Impl::MoveAllRows(Sheet& sheet, const RowMap& rows) {
    // 3D references (other sheets' formulas, defined names such as the print
    // area) follow when their sheet-list entry names this sheet alone.
    const unsigned index = static_cast<unsigned>(&sheet - sheets.data());
    RowMap map = rows;
    // A 3D reference moves only when its EXTERNSHEET entry names an internal SUPBOOK and spans
    // this sheet alone (first == last == index).
    map.sameSheet = [this, index](unsigned xti) {
        if (xti >= sheetRefs.size()) return false;
        const SheetRef& ref = sheetRefs[xti];
        return ref.book < internalBook.size() && internalBook[ref.book] && ref.first == index &&
               ref.last == index;
    };
    // Rewrites a token span in place through MoveRows, skipping spans that run past the payload;
    // local tells MoveRows whether the tokens sit on the edited sheet.
    auto move = [&map](std::string& payload, std::size_t at, std::size_t cce, bool local) {
        if (at + cce > payload.size()) return;
        std::string rgce = payload.substr(at, cce);
        map.local = local;
        MoveRows(rgce, map);
        payload.replace(at, cce, rgce);
    };
    // Walks every worksheet, because formulas on other sheets may refer to this one; ARRAY tokens
    // start at 14 with their length at 12.
    for (Sheet& other : sheets) {
        if (!other.worksheet) continue;
        const bool local = &other == &sheet;
        for (auto& [rowIndex, row] : other.rows) {
            for (auto& [colIndex, cell] : row.cells) {
                if (cell.id == kFormula) move(cell.payload, 22, Get16(cell.payload, 20), local);
                for (BiffRecord& a : cell.attached)
                    if (a.id == kArray && a.payload.size() >= 14)
                        move(a.payload, 14, Get16(a.payload, 12), local);
            }
        }
    }
    for (BiffRecord& r : globals) {
        if (r.id != kName || r.payload.size() < 15) continue;
        // The name's character count is at byte 3 and bit 0 of byte 14 makes the characters 2
        // bytes wide; its tokens follow at 15 + name bytes, with their length at offset 4, so 5
        // narrow characters put the tokens at 20.
        const std::size_t nameBytes = Get8(r.payload, 3) * ((Get8(r.payload, 14) & 1) ? 2 : 1);
        move(r.payload, 15 + nameBytes, Get16(r.payload, 4), false);
    }
    // Merged ranges are 8 bytes: first row, last row, first column, last column. map.area may
    // return nullopt to drop a range, and the count is rewritten to the ranges kept, so entries
    // beyond the stated count are dropped as well.
    map.local = true;
    for (auto* list : {&sheet.before, &sheet.after}) {
        for (BiffRecord& r : *list) {
            if (r.id != kMergedCells || r.payload.size() < 2) continue;
            const std::size_t n =
                std::min<std::size_t>(Get16(r.payload, 0), (r.payload.size() - 2) / 8);
            std::string kept;
            std::size_t count = 0;
            for (std::size_t i = 0; i < n; ++i) {
                std::string range = r.payload.substr(2 + i * 8, 8);
                if (auto rows = map.area(Get16(range, 0), Get16(range, 2))) {
                    Set16(range, 0, rows->first);
                    Set16(range, 2, rows->second);
                    kept += range;
                    ++count;
                }
            }
            std::string payload;
            Put16(payload, static_cast<unsigned>(count));
            r.payload = payload + kept;
        }
    }
}

namespace {

// Moves the rows of SHEET from FIRST on by DELTA (their cells' ARRAY ranges
// with them). Rows are re-keyed in an order that never collides.
void ShiftRowKeys(std::map<unsigned, Row>& rows, unsigned first, int delta) {
    std::vector<std::map<unsigned, Row>::node_type> moved;
    // Every row from first on is extracted before any is re-keyed, so a new key can never meet one
    // that is still in the map. DeleteRow erases the freed row first, so a shift by -1 lands on an
    // empty key.
    for (auto it = rows.lower_bound(first); it != rows.end();) moved.push_back(rows.extract(it++));
    for (auto& node : moved) {
        node.key() = static_cast<unsigned>(static_cast<int>(node.key()) + delta);
        for (auto& [col, cell] : node.mapped().cells)
            for (BiffRecord& a : cell.attached)
                if (a.id == kArray && a.payload.size() >= 4) {
                    // The ARRAY range's first and last row (offsets 0 and 2) move with the row.
                    Set16(a.payload, 0,
                          static_cast<unsigned>(static_cast<int>(Get16(a.payload, 0)) + delta));
                    Set16(a.payload, 2,
                          static_cast<unsigned>(static_cast<int>(Get16(a.payload, 2)) + delta));
                }
        rows.insert(std::move(node));
    }
}

}  // namespace

void Workbook::Impl::WriteSst(std::string& out,
                              std::vector<std::pair<std::size_t, std::size_t>>& buckets,
                              std::size_t& dsst) const {
    // The reference total counts LABELSST cells across all sheets.
    std::uint32_t total = 0;
    for (const Sheet& s : sheets)
        for (const auto& [r, row] : s.rows)
            for (const auto& [c, cell] : row.cells)
                if (cell.id == kLabelSst) ++total;
    // Strings per EXTSST bucket: at least 8, and raised so there are at most 128 buckets; 2000
    // strings give (2000 + 127) / 128 = 16, that is 125 buckets.
    dsst = std::max<std::size_t>(8, (sst.size() + 127) / 128);
    std::size_t recordStart = out.size();
    std::string payload;
    Put32(payload, total);
    Put32(payload, static_cast<std::uint32_t>(sst.size()));
    bool first = true;
    auto flush = [&]() {
        recordStart = out.size();
        // The first record written is the SST, every later one a CONTINUE.
        PutRecord(out, first ? kSst : kContinue, payload);
        first = false;
        payload.clear();
    };
    auto room = [&]() { return kMaxPayload - payload.size(); };
    for (std::size_t i = 0; i < sst.size(); ++i) {
        const SharedString& s = sst[i];
        bool wide = false;
        std::size_t count = 0;
        const std::string chars = EncodeBiffChars(s.text, wide, count);
        const std::size_t header = 3 + (s.richRuns.empty() ? 0 : 2) + (s.extended.empty() ? 0 : 4);
        // A string's header and its first character must share a record, so a string that would
        // not fit flushes first.
        if (room() < header + (wide ? 2 : 1)) flush();
        // Every dsst-th string records its absolute stream offset (record header plus payload so
        // far) and its offset within the record, measured from the header.
        if (i % dsst == 0) buckets.push_back({out.size() + 4 + payload.size(), payload.size() + 4});
        (void)recordStart;
        Put16(payload, static_cast<unsigned>(count));
        Put8(payload, (wide ? 1u : 0u) | (s.richRuns.empty() ? 0u : 0x08u) |
                          (s.extended.empty() ? 0u : 0x04u));
        if (!s.richRuns.empty()) Put16(payload, static_cast<unsigned>(s.richRuns.size() / 4));
        if (!s.extended.empty()) Put32(payload, static_cast<std::uint32_t>(s.extended.size()));
        const std::size_t width = wide ? 2 : 1;
        std::size_t done = 0;
        // Characters split only on whole characters. When the record is full, the next CONTINUE
        // opens with a flags byte repeating the width, the form Fragments::Chars reads back.
        while (done < chars.size()) {
            std::size_t take = std::min(chars.size() - done, room() / width * width);
            if (take == 0) {
                flush();
                Put8(payload, wide ? 1u : 0u);
                continue;
            }
            payload.append(chars, done, take);
            done += take;
        }
        // Rich runs and extended data follow the characters and split at multiples of 4 bytes,
        // with no flags byte.
        for (const std::string* tail : {&s.richRuns, &s.extended}) {
            std::size_t at = 0;
            while (at < tail->size()) {
                if (room() < 4) flush();
                const std::size_t take = std::min(tail->size() - at, room() / 4 * 4);
                payload.append(*tail, at, take);
                at += take;
            }
        }
    }
    // The final flush always writes a record, so even an empty table yields an 8-byte SST.
    flush();
}

void Workbook::Impl::WriteSheet(const Sheet& sheet, std::string& out) const {
    // Bounds of the rows that hold cells; firstCol starts high so that std::min can lower it.
    unsigned firstRow = 0, lastRow = 0, firstCol = 0xFFFF, lastCol = 0;
    bool any = false;
    for (const auto& [r, row] : sheet.rows) {
        if (row.cells.empty()) continue;
        if (!any) firstRow = r;
        any = true;
        lastRow = r;
        firstCol = std::min(firstCol, row.cells.begin()->first);
        lastCol = std::max(lastCol, row.cells.rbegin()->first);
    }
    for (const BiffRecord& r : sheet.before) {
        // DIMENSIONS is recomputed: 32-bit first row and last row + 1, then 16-bit first column
        // and last column + 1, or all zero when there are no cells. Rows 5..9 and columns 1..3
        // give 5, 10, 1, 4.
        if (r.id == kDimensions && sheet.worksheet && r.payload.size() >= 14) {
            std::string p = r.payload;
            Set32(p, 0, any ? firstRow : 0);
            Set32(p, 4, any ? lastRow + 1 : 0);
            Set16(p, 8, any ? firstCol : 0);
            Set16(p, 10, any ? lastCol + 1 : 0);
            PutRecord(out, r.id, p);
        } else {
            PutRecord(out, r.id, r.payload);
        }
    }
    // Blocks of 32 rows: their ROW records, then their cells.
    Evaluation evaluation(sheet, sst);
    // Rows are grouped by multiples of 32: row 40 opens a block ending before 64. Only rows with a
    // ROW record write one, but the cells of every row are written.
    for (auto block = sheet.rows.begin(); block != sheet.rows.end();) {
        const unsigned blockEnd = (block->first / 32 + 1) * 32;
        auto end = sheet.rows.lower_bound(blockEnd);
        for (auto it = block; it != end; ++it) {
            if (it->second.record.empty()) continue;
            std::string p = it->second.record;
            // The row number and column span are refreshed because rows may have moved or changed
            // since parsing.
            Set16(p, 0, it->first);
            if (!it->second.cells.empty()) {
                Set16(p, 2, it->second.cells.begin()->first);
                Set16(p, 4, it->second.cells.rbegin()->first + 1);
            }
            PutRecord(out, kRow, p);
        }
        for (auto it = block; it != end; ++it) {
            for (const auto& [col, cell] : it->second.cells) {
                std::string p = cell.payload;
                Set16(p, 0, it->first);
                Set16(p, 2, col);
                // A formula the engine can calculate gets its result (and no
                // cached text any more); any other is marked to be calculated
                // by the reader, since rows may have moved under it.
                bool numeric = false;
                if (cell.id == kFormula) {
                    // A computed value replaces the cached result at offsets 6..13, and the
                    // formula's STRING attachment is then left out.
                    if (auto value = evaluation.Formula(it->first, col, cell)) {
                        std::string number;
                        PutDouble(number, *value);
                        p.replace(6, 8, number);
                        numeric = true;
                    } else {
                        Set16(p, 14, Get16(p, 14) | 0x0001);
                    }
                }
                PutRecord(out, cell.id, p);
                for (const BiffRecord& a : cell.attached)
                    if (!(numeric && a.id == kString)) PutRecord(out, a.id, a.payload);
            }
        }
        block = end;
    }
    for (const BiffRecord& r : sheet.after) PutRecord(out, r.id, r.payload);
}

std::string Workbook::Impl::Serialize() const {
    std::string out;
    std::vector<std::pair<std::size_t, std::size_t>> buckets;
    std::size_t dsst = 8;
    std::vector<std::size_t> sheetOffsetAt;
    bool sstWritten = false;
    for (const BiffRecord& r : globals) {
        // When the globals had no SST, one is written just before EOF if strings were added.
        if (r.id == kEof && !sstWritten && !sst.empty()) {
            WriteSst(out, buckets, dsst);
            sstWritten = true;
        }
        if (r.id == kSst) {
            WriteSst(out, buckets, dsst);
            sstWritten = true;
        } else if (r.id == kExtSst) {
            std::string p;
            Put16(p, static_cast<unsigned>(dsst));
            for (const auto& [abs, rel] : buckets) {
                Put32(p, static_cast<std::uint32_t>(abs));
                Put16(p, static_cast<unsigned>(rel));
                Put16(p, 0);
            }
            PutRecord(out, kExtSst, p);
        } else {
            // Remembers where this BOUNDSHEET's offset field lands, to patch it once the sheet's
            // start is known.
            if (r.id == kBoundSheet) sheetOffsetAt.push_back(out.size() + 4);
            PutRecord(out, r.id, r.payload);
        }
    }
    // Sheets follow the globals in BOUNDSHEET order, each offset patched to where its substream
    // begins.
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        if (s < sheetOffsetAt.size())
            Set32(out, sheetOffsetAt[s], static_cast<std::uint32_t>(out.size()));
        WriteSheet(sheets[s], out);
    }
    if (out.size() < kMinStreamSize) out.resize(kMinStreamSize, '\0');
    return out;
}

Workbook::Workbook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

Workbook Workbook::Open(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) FailFile(file, "nu exista sau nu poate fi deschis.");
    // The whole file is read into memory.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) FailFile(file, "nu poate fi citit.");
    return FromBytes(bytes, file);
}

Workbook Workbook::FromBytes(std::string_view bytes, const fs::path& file) {
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    impl->container = ReadCompoundFile(bytes, file);
    CompoundEntry* stream = impl->container.Stream("Workbook");
    if (stream == nullptr) {
        // A container with a "Book" stream but no "Workbook" stream is reported as the older
        // format.
        if (impl->container.Stream("Book") != nullptr)
            FailFile(file,
                     "este in formatul Excel 5/95; salvati-l ca \"Excel 97-2003\" si incercati "
                     "din nou.");
        FailFile(file, "nu contine un registru Excel 97.");
    }
    impl->streamName = stream->name;
    // The bytes move out of the container so that only one copy is held; ToBytes puts a fresh
    // stream back.
    std::string data = std::move(stream->bytes);
    stream->bytes.clear();
    impl->Parse(data);
    return Workbook(std::move(impl));
}

Workbook Workbook::FromStream(std::string stream, const fs::path& file) {
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    // The class identifier Excel gives its workbooks.
    impl->container.classId = {0x20, 0x08, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                               0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    // A container holding a single "Workbook" entry, whose bytes ToBytes fills in.
    impl->container.entries.push_back({"Workbook", false, {}, {}});
    impl->Parse(stream);
    return Workbook(std::move(impl));
}

std::string Workbook::ToBytes() const {
    // Works on a copy of the container, so the Workbook itself is left unchanged.
    CompoundFile container = impl_->container;
    CompoundEntry* stream = container.Stream(impl_->streamName);
    stream->bytes = impl_->Serialize();
    return WriteCompoundFile(container);
}

// Writes to the target name plus ".part" and then renames over the target, so a failed write
// leaves the old file in place; the temporary file is removed after either failure.
void Workbook::Save(const fs::path& file) const {
    const std::string bytes = ToBytes();
    fs::path temp = file;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            FailFile(file, "nu poate fi scris.");
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        FailFile(file, "nu poate fi inlocuit (este deschis in alt program?).");
    }
}

int Workbook::SheetCount() const {
    return static_cast<int>(impl_->sheets.size());
}

std::string Workbook::SheetName(int sheet) const {
    // at() throws std::out_of_range for an index outside 0..SheetCount()-1.
    return impl_->sheets.at(static_cast<std::size_t>(sheet)).name;
}

void Workbook::SetActiveSheet(int sheet) {
    if (sheet < 0 || sheet >= SheetCount() ||
        !impl_->sheets[static_cast<std::size_t>(sheet)].worksheet)
        throw XlsError("Fisierul " + impl_->file.string() + " nu are foaia de calcul " +
                       std::to_string(sheet + 1) + ".");
    impl_->active = sheet;
}

int Workbook::ActiveSheet() const {
    return impl_->active;
}

// The last row that holds a cell, or -1; a row that has only a ROW record does not count.
int Workbook::LastRow() const {
    const Sheet& sheet = impl_->ActiveSheet();
    for (auto it = sheet.rows.rbegin(); it != sheet.rows.rend(); ++it)
        if (!it->second.cells.empty()) return static_cast<int>(it->first);
    return -1;
}

int Workbook::LastColumn() const {
    int last = -1;
    for (const auto& [r, row] : impl_->ActiveSheet().rows)
        if (!row.cells.empty()) last = std::max(last, static_cast<int>(row.cells.rbegin()->first));
    return last;
}

// Only the three text kinds answer; a formula, even one with a text result, gives nullopt.
std::optional<std::string> Workbook::Text(int row, int column) const {
    const Cell* cell = impl_->FindCell(row, column);
    if (cell == nullptr) return std::nullopt;
    if (cell->id == kLabelSst) return impl_->sst[Get32(cell->payload, 6)].text;
    if (cell->id == kLabel || cell->id == kRString) return UnicodeString(cell->payload, 6);
    return std::nullopt;
}

std::optional<double> Workbook::Number(int row, int column) const {
    const Cell* cell = impl_->FindCell(row, column);
    if (cell == nullptr) return std::nullopt;
    if (cell->id == kNumber) return GetDouble(cell->payload, 6);
    if (cell->id == kRk) return DecodeRk(Get32(cell->payload, 6));
    // A formula whose 16-bit field at offset 12 is not 0xFFFF has its cached double read; that
    // value may be stale, or the 0 set by SetFormulaTokens.
    if (cell->id == kFormula && Get16(cell->payload, 12) != 0xFFFF)
        return GetDouble(cell->payload, 6);
    return std::nullopt;
}

std::optional<std::string> Workbook::Formula(int row, int column) const {
    const Cell* cell = impl_->FindCell(row, column);
    if (cell == nullptr || cell->id != kFormula) return std::nullopt;
    return FormulaText(std::string_view(cell->payload).substr(22, Get16(cell->payload, 20)));
}

std::optional<unsigned> Workbook::Format(int row, int column) const {
    const Cell* cell = impl_->FindCell(row, column);
    if (cell == nullptr) return std::nullopt;
    // The format index at offset 4, present in every stored cell.
    return Get16(cell->payload, 4);
}

std::optional<unsigned> Workbook::RowHeight(int row) const {
    const Sheet& sheet = impl_->ActiveSheet();
    auto it = sheet.rows.find(static_cast<unsigned>(row));
    if (it == sheet.rows.end() || it->second.record.empty()) return std::nullopt;
    // Height taken from the low 15 bits at offset 6 of the ROW record; a row without a ROW record
    // gives nullopt.
    return Get16(it->second.record, 6) & 0x7FFF;
}

void Workbook::SetText(int row, int column, std::string_view utf8) {
    // The string previously in the cell stays in the SST, and WriteSst still writes it.
    const std::uint32_t index = impl_->StringIndex(utf8);
    Cell& cell = impl_->PutCell(row, column, kLabelSst);
    Put32(cell.payload, index);
}

void Workbook::SetNumber(int row, int column, double value) {
    Cell& cell = impl_->PutCell(row, column, kNumber);
    PutDouble(cell.payload, value);
}

void Workbook::SetBlank(int row, int column) {
    impl_->PutCell(row, column, kBlank);
}

void Workbook::SetFormulaTokens(int row, int column, std::string_view rgce) {
    // Lays out the 22-byte formula header the rest of the code reads: cached value at 6, flags at
    // 14, 4 zero bytes, token length at 20 and tokens at 22.
    Cell& cell = impl_->PutCell(row, column, kFormula);
    PutDouble(cell.payload, 0);
    Put16(cell.payload, 0x0001);  // always calculated: the cached value is only a placeholder
    Put32(cell.payload, 0);
    Put16(cell.payload, static_cast<unsigned>(rgce.size()));
    cell.payload.append(rgce);
}

void Workbook::SetFormat(int row, int column, unsigned xf) {
    const Cell* found = impl_->FindCell(row, column);
    if (found == nullptr) return;
    // A missing cell is left alone; FindCell is const, so the found cell is cast back to mutable.
    Set16(const_cast<Cell*>(found)->payload, 4, xf);
}

// Inserts count copies of the row at row and pushes it and everything below down. For row 4 and
// count 2, the old row 4 moves to 6 and copies land at 4 and 5.
void Workbook::InsertRowCopies(int row, int count) {
    if (count <= 0) return;
    // The last row plus count must stay within 65535.
    if (row < 0 || row > 65535 || LastRow() + count > 65535)
        throw XlsError("Foaia din " + impl_->file.string() + " nu mai are loc pentru " +
                       std::to_string(count) + " randuri.");
    Sheet& sheet = impl_->ActiveSheet();
    const unsigned r = static_cast<unsigned>(row);
    const unsigned k = static_cast<unsigned>(count);
    Row source;
    // The source is copied before anything shifts; with no such row, the copies are empty rows
    // without a ROW record.
    if (auto it = sheet.rows.find(r); it != sheet.rows.end()) source = it->second;
    // Merged areas within the row are merged in every copy as well.
    std::vector<std::string> rowMerges;
    BiffRecord* lastMerge = nullptr;
    std::vector<BiffRecord>* mergeList = nullptr;
    // Collects the merges that lie within row r and remembers the last MERGEDCELLS record, after
    // which the copies' merges are inserted.
    for (auto* list : {&sheet.before, &sheet.after})
        for (BiffRecord& rec : *list) {
            if (rec.id != kMergedCells || rec.payload.size() < 2) continue;
            lastMerge = &rec;
            mergeList = list;
            const std::size_t n =
                std::min<std::size_t>(Get16(rec.payload, 0), (rec.payload.size() - 2) / 8);
            for (std::size_t i = 0; i < n; ++i)
                if (Get16(rec.payload, 2 + i * 8) == r && Get16(rec.payload, 4 + i * 8) == r)
                    rowMerges.push_back(rec.payload.substr(2 + i * 8, 8));
        }
    ShiftRowKeys(sheet.rows, r, count);
    // Row references at r or below move by k through MoveAllRows, so references to the original
    // row follow it to r + k.
    auto shift = [r, k](unsigned x) { return x >= r ? x + k : x; };
    RowMap general{[&](unsigned x) -> std::optional<unsigned> { return shift(x); },
                   [&](unsigned a, unsigned b) -> std::optional<std::pair<unsigned, unsigned>> {
                       return std::pair{shift(a), shift(b)};
                   },
                   true,
                   {}};
    impl_->MoveAllRows(sheet, general);
    const bool hasFormulas = std::any_of(source.cells.begin(), source.cells.end(),
                                         [](const auto& c) { return c.second.id == kFormula; });
    for (unsigned j = 0; j < k; ++j) {
        Row copy = source;
        if (hasFormulas) {
            // The copy was taken before the shift, so its tokens still use the old numbering:
            // references to row r point at copy j itself (r + j), and later rows move by k. A
            // reference to row 4 becomes row 4 in copy 0 and row 5 in copy 1.
            auto at = [r, k, j](unsigned x) { return x == r ? r + j : x > r ? x + k : x; };
            RowMap own{[&](unsigned x) -> std::optional<unsigned> { return at(x); },
                       [&](unsigned a, unsigned b) -> std::optional<std::pair<unsigned, unsigned>> {
                           return std::pair{at(a), at(b)};
                       },
                       true,
                       {}};
            for (auto& [col, cell] : copy.cells) {
                if (cell.id != kFormula) continue;
                std::string rgce = cell.payload.substr(22, Get16(cell.payload, 20));
                MoveRows(rgce, own);
                cell.payload.replace(22, rgce.size(), rgce);
            }
        }
        // ARRAY ranges still start at r in the copy and move to r + j.
        for (auto& [col, cell] : copy.cells)
            for (BiffRecord& a : cell.attached)
                if (a.id == kArray && a.payload.size() >= 4) {
                    Set16(a.payload, 0, Get16(a.payload, 0) + j);
                    Set16(a.payload, 2, Get16(a.payload, 2) + j);
                }
        sheet.rows.emplace(r + j, std::move(copy));
    }
    if (!rowMerges.empty()) {
        // Each new MERGEDCELLS record takes at most 1026 ranges before another is started.
        constexpr std::size_t kPerRecord = 1026;
        std::vector<BiffRecord> added;
        for (unsigned j = 0; j < k; ++j)
            for (std::string range : rowMerges) {
                if (added.empty() || Get16(added.back().payload, 0) == kPerRecord) {
                    added.push_back({kMergedCells, {}});
                    Put16(added.back().payload, 0);
                }
                Set16(range, 0, r + j);
                Set16(range, 2, r + j);
                std::string& p = added.back().payload;
                Set16(p, 0, Get16(p, 0) + 1);
                p += range;
            }
        // Inserts right after the last existing MERGEDCELLS record; MoveAllRows only rewrote
        // payloads, so the saved pointer still indexes its list.
        const auto at = mergeList->begin() + (lastMerge - mergeList->data()) + 1;
        mergeList->insert(at, std::make_move_iterator(added.begin()),
                          std::make_move_iterator(added.end()));
    }
}

// Each area is first row, last row, first column, last column, in record order across before and
// after.
std::vector<std::array<unsigned, 4>> Workbook::MergedAreas() const {
    std::vector<std::array<unsigned, 4>> areas;
    const Sheet& sheet = impl_->ActiveSheet();
    for (const auto* list : {&sheet.before, &sheet.after})
        for (const BiffRecord& rec : *list) {
            if (rec.id != kMergedCells || rec.payload.size() < 2) continue;
            const std::size_t n =
                std::min<std::size_t>(Get16(rec.payload, 0), (rec.payload.size() - 2) / 8);
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t at = 2 + i * 8;
                areas.push_back({Get16(rec.payload, at), Get16(rec.payload, at + 2),
                                 Get16(rec.payload, at + 4), Get16(rec.payload, at + 6)});
            }
        }
    return areas;
}

void Workbook::DeleteRow(int row) {
    Sheet& sheet = impl_->ActiveSheet();
    if (row < 0) return;
    const unsigned d = static_cast<unsigned>(row);
    sheet.rows.erase(d);
    ShiftRowKeys(sheet.rows, d + 1, -1);
    // References to the deleted row map to nullopt; an area that covers only that row is dropped,
    // and otherwise its ends move up. Rows 3..7 lose row 5 to become 3..6, and losing row 3 also
    // gives 3..6.
    RowMap map{[d](unsigned x) -> std::optional<unsigned> {
                   if (x == d) return std::nullopt;
                   return x > d ? x - 1 : x;
               },
               [d](unsigned a, unsigned b) -> std::optional<std::pair<unsigned, unsigned>> {
                   if (a == d && b == d) return std::nullopt;
                   return std::pair{a > d ? a - 1 : a, b >= d ? b - 1 : b};
               },
               true,
               {}};
    impl_->MoveAllRows(sheet, map);
}

}  // namespace velmora::xls
