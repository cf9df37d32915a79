// Filling mirror tables from record bytes, and catching a mirror up with a
// file another process changed in place (see mirror_reload.h).
#include "store/mirror_reload.h"

#include <algorithm>
#include <cstring>

#include "store/file_scan.h"
#include "store/sql_util.h"
#include "store/store.h"

namespace velmora::store::mirror {
namespace {

// Eight blank bytes. Comparing a word against it skips eight padding blanks at once, and the
// result is the same in either byte order.
constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;

// Unaligned 8-byte load through memcpy, in host byte order, so RecordPrint's values depend on the
// host's byte order.
std::uint64_t Load64(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Each step is a bijection of the lane for a fixed word and of the word for a
// fixed lane, so one differing word always leaves a differing lane.
std::uint64_t Step(std::uint64_t lane, std::uint64_t word) {
    lane ^= word;
    lane *= 0x9E3779B97F4A7C15ULL;
    return lane ^ (lane >> 29);
}

// The final avalanche applied as each lane is folded into the result.
std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    return h ^ (h >> 33);
}

// Fingerprints the records numbered NUMBERS (ascending, all within LAYOUT's
// count) from the file into IMAGE, reading each contiguous run at once.
void Refingerprint(FileImage& image, int fd, const std::filesystem::path& path,
                   const dbf::Layout& layout, const std::vector<std::int64_t>& numbers) {
    // Groups consecutive numbers into runs. For {3,4,5,9}, records 3 to 5 come from one read of 3
    // * len bytes at record 3's offset, then record 9 is read alone.
    const std::size_t len = layout.recordLength;
    std::string run;
    std::size_t i = 0;
    while (i < numbers.size()) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        run.resize((j - i + 1) * len);
        scan::ReadExactly(fd, layout.recordOffset(numbers[i]), run.data(), run.size(), path);
        for (std::size_t k = i; k <= j; ++k)
            image.prints[static_cast<std::size_t>(numbers[k] - 1)] =
                RecordPrint(run.data() + (k - i) * len, len);
        i = j + 1;
    }
}

// Little-endian u32 from unaligned bytes. NoteRestored uses it to read the record count at header
// offset 4.
std::uint32_t Le32(const char* p) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24);
}

}  // namespace

// Four lanes take the 32-byte blocks. For a 75-byte record, bytes 0 to 63 go through the lanes,
// bytes 64 to 71 go into a, and the 3-byte tail, zero-padded, goes into b. The length is mixed in
// with a, then b, c and d are folded in a fixed order.
std::uint64_t RecordPrint(const char* p, std::size_t n) {
    std::uint64_t a = 0x243F6A8885A308D3ULL, b = 0x13198A2E03707344ULL, c = 0xA4093822299F31D0ULL,
                  d = 0x082EFA98EC4E6C89ULL;
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        a = Step(a, Load64(p + i));
        b = Step(b, Load64(p + i + 8));
        c = Step(c, Load64(p + i + 16));
        d = Step(d, Load64(p + i + 24));
    }
    for (; i + 8 <= n; i += 8) a = Step(a, Load64(p + i));
    if (i < n) {
        std::uint64_t tail = 0;
        std::memcpy(&tail, p + i, n - i);
        b = Step(b, tail);
    }
    std::uint64_t h = Mix(a ^ n);
    h = Mix(h ^ b);
    h = Mix(h ^ c);
    h = Mix(h ^ d);
    // The one result equal to kUnknownPrint is moved to 1, so a real record never reads as
    // unknown.
    return h == kUnknownPrint ? 1 : h;
}

std::string ShapeOf(std::string_view header) {
    // A real shape is at least six bytes long, so this one-byte shape never matches one.
    if (header.size() < dbf::kHeaderSize) return std::string(1, '\xFF');
    // Header bytes 1 to 7 are left out, the record count at 4 to 7 among them. A file that only
    // gained or lost records therefore keeps its shape and can be caught up instead of loaded
    // whole.
    std::string shape;
    shape.reserve(header.size() - 24);
    shape += header[0];                        // version
    shape += header.substr(8, 4);              // header and record lengths
    shape += header[29];                       // language driver
    shape += header.substr(dbf::kHeaderSize);  // field descriptors
    return shape;
}

// --- RowWriter ---------------------------------------------------------------

RowWriter::RowWriter(sqlite3* db, const std::string& qualified, const dbf::Layout& layout,
                     const PrepareFn& prepare, bool replace)
    : db_(db),
      table_(qualified),
      layout_(layout),
      prepare_(prepare),
      scratch_(layout.fields.size()) {
    // The rowid is the record number and each field gets its own quoted column. Fields A and B
    // give INSERT INTO t (rowid, "A", "B") VALUES (?, ?, ?), so field i binds to column i + 2.
    std::string sql =
        std::string(replace ? "INSERT OR REPLACE" : "INSERT") + " INTO " + qualified + " (rowid";
    std::string marks = "?";
    for (const auto& f : layout.fields) {
        sql += ", " + Quote(f.def.name);
        marks += ", ?";
    }
    put_ = prepare(sql + ") VALUES (" + marks + ")");
}

// The reset runs before the check, so the statement can be used again even after a failed step.
void RowWriter::step(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE)
        throw StoreError("Eroare SQL: " + std::string(sqlite3_errmsg(db_)) + "\nincarcare " +
                         table_);
}

void RowWriter::put(std::int64_t number, const char* record) {
    sqlite3_bind_int64(put_.get(), 1, number);
    for (std::size_t i = 0; i < layout_.fields.size(); ++i) bindField(i, record);
    step(put_.get());
}

void RowWriter::remove(std::int64_t number) {
    // Prepared on first use and then kept; removeAfter prepares its statement on every call.
    if (!remove_) remove_ = prepare_("DELETE FROM " + table_ + " WHERE rowid=?");
    sqlite3_bind_int64(remove_.get(), 1, number);
    step(remove_.get());
}

void RowWriter::removeAfter(std::int64_t count) {
    StatementPtr s = prepare_("DELETE FROM " + table_ + " WHERE rowid>?");
    sqlite3_bind_int64(s.get(), 1, count);
    step(s.get());
}

// Text and whole numbers, most of what a table holds, are bound straight from
// the record; anything unusual goes through dbf::DecodeField, which defines
// the values.
void RowWriter::bindField(std::size_t i, const char* record) {
    sqlite3_stmt* s = put_.get();
    const int col = static_cast<int>(i) + 2;
    const dbf::Field& f = layout_.fields[i];
    const char* p = record + f.offset;
    std::size_t n = static_cast<std::size_t>(f.def.width);
    std::string& scratch = scratch_[i];
    switch (f.def.type) {
        case FieldType::Char: {
            // Blanks and the high bit are checked a word at a time: the text
            // fields are most of a record's bytes.
            while (n >= 8 && Load64(p + n - 8) == kBlanks) n -= 8;
            while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
            // Trailing blanks and NULs were dropped above, word by word and then byte by byte. A
            // width-10 field holding AB and eight blanks ends with n at 2. The OR of the remaining
            // bytes shows whether any byte has its high bit set.
            std::uint64_t high = 0;
            std::size_t k = 0;
            for (; k + 8 <= n; k += 8) high |= Load64(p + k);
            for (; k < n; ++k) high |= static_cast<unsigned char>(p[k]);
            const bool ascii = (high & 0x8080808080808080ULL) == 0;
            // Only text with a byte of 128 or more is decoded through the code page; plain ASCII
            // is bound from the record as it is.
            if (!ascii) {
                scratch.clear();
                layout_.codePage->decode(std::string_view(p, n), scratch);
                p = scratch.data();
                n = scratch.size();
            }
            // P stays valid until the row is stepped: it points into the
            // record or into this field's own scratch.
            sqlite3_bind_text(s, col, p, static_cast<int>(n), SQLITE_STATIC);
            return;
        }
        case FieldType::Numeric:
        case FieldType::Float: {
            // [blanks][-]digits[.digits][blanks] with at most 15 digits: the
            // digits make an exact integer M, and M / 10^k (both exact in a
            // double) is the correctly rounded value, as a full parse gives.
            std::size_t b = 0;
            while (b + 8 <= n && Load64(p + b) == kBlanks) b += 8;
            while (b < n && p[b] == ' ') ++b;
            while (n > b && p[n - 1] == ' ') --n;
            // An all-blank field binds as NULL.
            if (b == n) {
                sqlite3_bind_null(s, col);
                return;
            }
            // Worked case: "  -12.50" with 2 decimals gives negative, m 1250 and fraction 2, and
            // binds -12.5. "12" gives fraction -1 and is divided by 1e0. A second dot, any other
            // character, no digits or more than 15 digits all fall through to DecodeField.
            const bool negative = p[b] == '-';
            if (negative) ++b;
            std::int64_t m = 0;
            int digits = 0, fraction = -1;
            std::size_t k = b;
            for (; k < n; ++k) {
                const char c = p[k];
                if (c >= '0' && c <= '9') {
                    m = m * 10 + (c - '0');
                    ++digits;
                    if (fraction >= 0) ++fraction;
                } else if (c == '.' && fraction < 0) {
                    fraction = 0;
                } else {
                    break;
                }
            }
            // At most 15 digits keeps m below 10^15, which is under 2^53, so m converts to a
            // double exactly.
            if (k != n || digits == 0 || digits > 15) break;
            if (f.def.decimals == 0) {
                // "12." in a whole field has fraction 0 and still binds as the integer 12.
                if (fraction > 0) break;  // "12.5" in a whole field: the full rules decide
                sqlite3_bind_int64(s, col, negative ? -m : m);
                return;
            }
            static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            const double v = static_cast<double>(m) / kPowers[fraction < 0 ? 0 : fraction];
            sqlite3_bind_double(s, col, negative ? -v : v);
            return;
        }
        case FieldType::Date: {
            // Only an eight-character field of digits, in YYYYMMDD order, is handled here.
            if (n != 8) break;
            int y = 0, mo = 0, d = 0;
            for (std::size_t k = 0; k < 8; ++k) {
                if (p[k] < '0' || p[k] > '9') {
                    // A non-digit sets y to -1, which the range check below rejects.
                    y = -1;
                    break;
                }
                int& part = k < 4 ? y : k < 6 ? mo : d;
                part = part * 10 + (p[k] - '0');
            }
            static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            // 1900 is divisible by 4 and by 100 but not by 400, so the 29th of February 1900 is
            // refused here and left to DecodeField.
            const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
            if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] ||
                (mo == 2 && d == 29 && !leap))
                break;
            // Builds YYYY-MM-DD in this field's scratch, which outlives the step as SQLITE_STATIC
            // needs.
            scratch.assign(10, '-');
            std::memcpy(&scratch[0], p, 4);
            std::memcpy(&scratch[5], p + 4, 2);
            std::memcpy(&scratch[8], p + 6, 2);
            sqlite3_bind_text(s, col, scratch.data(), 10, SQLITE_STATIC);
            return;
        }
        default:
            break;
    }
    // Every case that breaks out, and every other type, is decoded by dbf::DecodeField into this
    // field's scratch.
    BindValue(s, col, dbf::DecodeField(layout_, f, record, scratch));
}

// --- whole loads and catch-ups -------------------------------------------------

void LoadWhole(RowWriter& writer, const dbf::Layout& layout, std::string_view header, int fd,
               const std::filesystem::path& path, FileImage& image) {
    // Cleared first, so a throw part way through leaves the image invalid and the table is loaded
    // whole next time.
    image.valid = false;
    const std::size_t len = layout.recordLength;
    std::vector<std::uint64_t> prints(layout.recordCount);
    scan::ForEachBlock(fd, path, layout,
                       [&](const char* records, std::size_t first, std::size_t n) {
                           for (std::size_t k = 0; k < n; ++k) {
                               const char* rec = records + k * len;
                               // Deleted records get a fingerprint too, so an undelete later shows
                               // up as a changed print. Only records without the '*' flag become
                               // rows, numbered index + 1.
                               prints[first + k] = RecordPrint(rec, len);
                               if (rec[0] != '*')
                                   writer.put(static_cast<std::int64_t>(first + k) + 1, rec);
                           }
                           return true;
                       });
    // The shape comes from the first headerLength bytes only.
    image.shape = ShapeOf(header.substr(0, layout.headerLength));
    image.prints = std::move(prints);
    image.valid = true;
}

Changes FindChanges(int fd, const std::filesystem::path& path, const dbf::Layout& layout,
                    const FileImage& image) {
    Changes c;
    const std::size_t len = layout.recordLength;
    c.prints.resize(layout.recordCount);
    scan::ForEachBlock(fd, path, layout,
                       [&](const char* records, std::size_t first, std::size_t n) {
                           for (std::size_t k = 0; k < n; ++k) {
                               const char* rec = records + k * len;
                               const std::size_t idx = first + k;
                               const std::uint64_t print = RecordPrint(rec, len);
                               c.prints[idx] = print;
                               // A record past the old image's end has no print to match, so every
                               // appended record is collected along with the changed ones.
                               if (idx < image.prints.size() && image.prints[idx] == print)
                                   continue;
                               c.numbers.push_back(static_cast<std::int64_t>(idx) + 1);
                               c.bytes.append(rec, len);
                           }
                           return true;
                       });
    return c;
}

void ApplyChanges(RowWriter& writer, const dbf::Layout& layout, Changes& changes,
                  std::uint32_t count, FileImage& image) {
    const std::size_t len = layout.recordLength;
    for (std::size_t k = 0; k < changes.numbers.size(); ++k) {
        const char* rec = changes.bytes.data() + k * len;
        // A changed record that is now flagged deleted loses its row; any other changed record is
        // written again under its number.
        if (rec[0] == '*')
            writer.remove(changes.numbers[k]);
        else
            writer.put(changes.numbers[k], rec);
    }
    // When the file now has fewer records than the image, the rows past COUNT are removed. An
    // image of 10 with COUNT 7 removes rows 8 to 10.
    if (count < image.prints.size()) writer.removeAfter(count);
    // The prints were made from the file FindChanges scanned, so the image now matches it.
    image.prints = std::move(changes.prints);
}

void NoteRecord(FileImage& image, const dbf::Layout& layout, std::int64_t number,
                std::string_view bytes, bool exact) {
    // Numbers outside the image are ignored. NoteWritten resizes the image to the file's record
    // count first.
    if (number < 1 || static_cast<std::uint64_t>(number) > image.prints.size()) return;
    // Unless the bytes are exact and make up the whole record, the print becomes kUnknownPrint. No
    // real print equals it, so the next FindChanges reads that record again.
    image.prints[static_cast<std::size_t>(number - 1)] =
        exact && bytes.size() == layout.recordLength ? RecordPrint(bytes.data(), bytes.size())
                                                     : kUnknownPrint;
}

void NoteRestored(FileImage& image, int fd, const std::filesystem::path& path,
                  const dbf::Layout& layout,
                  const std::vector<std::pair<std::uint64_t, std::string>>& ranges, bool restored) {
    // An image that is already invalid stays so. A valid one is cleared before any read, so a
    // throw here or a failed restore leaves it invalid.
    if (!image.valid) return;
    image.valid = false;
    if (!restored) return;
    char header[dbf::kHeaderSize];
    scan::ReadExactly(fd, 0, header, sizeof header, path);
    // The record count from the restored header. Resizing the image to it drops the prints past a
    // shrunken end.
    const std::int64_t count = Le32(header + 4);
    const std::int64_t known = static_cast<std::int64_t>(image.prints.size());
    image.prints.resize(static_cast<std::size_t>(count));
    std::vector<std::int64_t> touched;
    const std::uint64_t start = layout.headerLength;
    const std::uint64_t len = layout.recordLength;
    // Each range maps to the records it overlaps. With headerLength 100 and record length 50, 60
    // bytes at 120 end at 180: from is 0, to is (179-100)/50 = 1, so records 1 and 2 are read
    // again. Ranges inside the header alone are skipped, and records past count are never added.
    for (const auto& [offset, bytes] : ranges) {
        const std::uint64_t end = offset + bytes.size();
        if (end <= start || bytes.empty()) continue;
        const std::int64_t from =
            static_cast<std::int64_t>((std::max(offset, start) - start) / len);
        const std::int64_t to = static_cast<std::int64_t>((end - 1 - start) / len);
        for (std::int64_t r = from + 1; r <= std::min(to + 1, count); ++r) touched.push_back(r);
    }
    // Records beyond the old image are read as well, since they have no print yet.
    for (std::int64_t r = known + 1; r <= count; ++r) touched.push_back(r);
    // Refingerprint needs ascending, distinct numbers to form its runs.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    Refingerprint(image, fd, path, layout, touched);
    image.valid = true;
}

}  // namespace velmora::store::mirror
