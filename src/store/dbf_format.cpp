/*
 * Reads and writes the bytes of dBase table files. ParseLayout checks a file's header and field
 * descriptors and turns them into a Layout of field offsets, widths and a code page; DecodeField
 * and EncodeField then convert one field of one record between its bytes and a Value through that
 * layout. ValidateFieldDefs checks definitions for a new table, and HeaderBytes and NewTableBytes
 * build its header. Every failure is a StoreError whose Romanian message names the file, or the
 * table and field, and the value at fault.
 */
#include "store/dbf_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "store/store.h"

namespace velmora::store::dbf {
namespace {

// Little-endian: bytes 0x34 0x12 give 0x1234.
std::uint16_t Le16(const char* p) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) |
                                      (static_cast<unsigned char>(p[1]) << 8));
}
std::uint32_t Le32(const char* p) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24);
}
void PutLe16(char* p, std::uint16_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}
void PutLe32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// [[noreturn]] lets callers use it inside checks without a following return.
[[noreturn]] void Corrupt(const std::string& file, const std::string& what) {
    throw StoreError("Fisierul " + file + " este deteriorat: " + what + ".");
}

// Case-insensitive; any letter not listed becomes Memo, which DecodeField reads as an empty string
// and EncodeField leaves untouched.
FieldType TypeOfLetter(char letter) {
    switch (std::toupper(static_cast<unsigned char>(letter))) {
        case 'C':
            return FieldType::Char;
        case 'N':
            return FieldType::Numeric;
        case 'F':
            return FieldType::Float;
        case 'D':
            return FieldType::Date;
        case 'L':
            return FieldType::Logical;
        default:
            return FieldType::Memo;  // M, B, G, P, I, T, @, +, O, Y ...: not interpreted
    }
}

// Strips both spaces and NUL bytes at each end.
std::string_view TrimBlanks(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\0')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\0')) --e;
    return s.substr(b, e - b);
}

// False for an empty string, so a blank field is never taken as digits.
bool AllDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Strings are quoted so that blanks in a refused value stay visible in the message.
std::string Describe(const Value& v) {
    if (IsNull(v)) return "NULL";
    if (const auto* s = std::get_if<std::string>(&v)) return "\"" + *s + "\"";
    return ToText(v);
}

// Unlike the catalogue's Layout, every type shows its width: "C(32)", "N(6,0)", "D(8)".
std::string TypeText(const FieldDef& f) {
    std::string t(1, static_cast<char>(f.type));
    t += "(" + std::to_string(f.width);
    if (f.type == FieldType::Numeric || f.type == FieldType::Float)
        t += "," + std::to_string(f.decimals);
    return t + ")";
}

[[noreturn]] void Refuse(const std::string& table, const Field& f, const Value& v,
                         const std::string& why) {
    throw StoreError("Tabela " + table + ", campul " + f.def.name + " " + TypeText(f.def) +
                     ": valoarea " + Describe(v) + " " + why + ". Nu s-a scris nimic.");
}

// Parses "YYYY-MM-DD", "YYYYMMDD" or "dd.MM.yyyy" into YYYYMMDD digits.
bool ToDbfDate(std::string_view s, char out[8]) {
    // dd.MM.yyyy is reordered with the year first; any other 8-character text is taken as
    // YYYYMMDD, and anything else fails.
    std::string digits;
    if (s.size() == 10 && s[4] == '-' && s[7] == '-')
        digits =
            std::string(s.substr(0, 4)) + std::string(s.substr(5, 2)) + std::string(s.substr(8, 2));
    else if (s.size() == 10 && s[2] == '.' && s[5] == '.')
        digits =
            std::string(s.substr(6, 4)) + std::string(s.substr(3, 2)) + std::string(s.substr(0, 2));
    else if (s.size() == 8)
        digits = std::string(s);
    else
        return false;
    if (!AllDigits(digits)) return false;
    // std::stoi cannot throw here, because all eight characters were checked to be digits.
    int y = std::stoi(digits.substr(0, 4)), m = std::stoi(digits.substr(4, 2)),
        d = std::stoi(digits.substr(6, 2));
    // February allows 29 here and the leap rule below narrows it; year 0 is refused.
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > days[m - 1]) return false;
    // Gregorian rule: a year divisible by 4, except centuries not divisible by 400.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (m == 2 && d == 29 && !leap) return false;
    std::memcpy(out, digits.data(), 8);
    return true;
}

// Number text of VALUE with DECIMALS decimals; false when VALUE is no number.
// Exact halves go to the even neighbour (the C library rounds exact binary
// ties that way), so 2.5 lei is written as 2 and 3.5 as 4.
bool NumberText(const Value& value, int decimals, std::string& out) {
    char buf[64];
    // Integers with no decimals are written exactly, without going through double.
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        if (decimals == 0) {
            out = std::to_string(*i);
            return true;
        }
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(*i));
        out = buf;
        return true;
    }
    double d = 0;
    if (const auto* r = std::get_if<double>(&value)) {
        d = *r;
    } else if (const auto* s = std::get_if<std::string>(&value)) {
        // std::from_chars does not accept a leading '+', so it is dropped, and the whole trimmed
        // text has to parse.
        std::string_view t = TrimBlanks(*s);
        if (!t.empty() && t.front() == '+') t.remove_prefix(1);
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
        if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return false;
    } else {
        return false;
    }
    // Infinity and NaN are refused.
    if (!std::isfinite(d)) return false;
    std::snprintf(buf, sizeof buf, "%.*f", decimals, d);
    out = buf;
    // A negative value that rounds to zero, such as -0.004 with 2 decimals, prints as "-0.00" and
    // is written as "0.00".
    if (out.find_first_not_of("-0.") == std::string::npos && out[0] == '-') out.erase(0, 1);
    return true;
}

}  // namespace

std::vector<FieldDef> Layout::fieldDefs() const {
    std::vector<FieldDef> defs;
    defs.reserve(fields.size());
    for (const auto& f : fields) defs.push_back(f.def);
    return defs;
}

// Compares names case-insensitively with a linear search; -1 when no field has the name.
int Layout::fieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& n = fields[i].def.name;
        if (n.size() == name.size() &&
            std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) ==
                       std::toupper(static_cast<unsigned char>(b));
            }))
            return static_cast<int>(i);
    }
    return -1;
}

Layout ParseLayout(std::string_view bytes, std::uint64_t fileSize, const std::string& file) {
    if (bytes.size() < kHeaderSize || fileSize < kHeaderSize)
        Corrupt(file, "antetul este trunchiat");
    Layout l;
    const char* h = bytes.data();
    l.version = static_cast<std::uint8_t>(h[0]);
    l.recordCount = Le32(h + 4);
    l.headerLength = Le16(h + 8);
    l.recordLength = Le16(h + 10);
    l.mdxFlag = static_cast<std::uint8_t>(h[kMdxFlagOffset]);
    l.languageDriver = static_cast<std::uint8_t>(h[29]);
    // dBase level 7 files have 48-byte descriptors starting at byte 68 with 32-character names;
    // the others have 32-byte descriptors starting at 32 with 11-character names.
    l.dbase7 = (l.version & 0x07) == 4;
    int level = l.version & 0x07;
    // Accepts only the level bits 2, 3 and 4 or the three listed version bytes.
    if (level != 2 && level != 3 && level != 4 && l.version != 0x30 && l.version != 0x31 &&
        l.version != 0x32)
        Corrupt(file, "nu este un tabel dBase (versiunea " + std::to_string(l.version) + ")");
    if (l.recordLength == 0) Corrupt(file, "lungimea inregistrarii este zero");
    const std::size_t descStart = l.dbase7 ? 68 : 32;
    const std::size_t descSize = l.dbase7 ? 48 : 32;
    // The header has to hold at least one byte past the descriptor start, for the terminator, and
    // may not be longer than the file.
    if (l.headerLength < descStart + 1 || l.headerLength > fileSize)
        Corrupt(file,
                "lungimea antetului (" + std::to_string(l.headerLength) + ") nu se potriveste");
    if (bytes.size() < l.headerLength) Corrupt(file, "antetul este trunchiat");

    std::size_t pos = descStart;
    std::size_t offset = 1;
    std::set<std::string> names;
    while (true) {
        // Each check comes before the read it guards, so a header without a 0x0D terminator or
        // with a cut-off descriptor fails instead of reading past headerLength.
        if (pos >= l.headerLength) Corrupt(file, "lipseste terminatorul listei de campuri");
        if (h[pos] == 0x0D) break;
        if (pos + descSize > l.headerLength) Corrupt(file, "descriptor de camp trunchiat");
        const char* d = h + pos;
        Field f;
        std::size_t nameLen = l.dbase7 ? 32 : 11;
        // strnlen stops at the first NUL or at the name length; names are uppercased so that the
        // duplicate check ignores case.
        f.def.name.assign(d, strnlen(d, nameLen));
        for (auto& c : f.def.name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        f.rawType = l.dbase7 ? d[32] : d[11];
        f.def.type = TypeOfLetter(f.rawType);
        unsigned len = static_cast<unsigned char>(l.dbase7 ? d[33] : d[16]);
        unsigned dec = static_cast<unsigned char>(l.dbase7 ? d[34] : d[17]);
        if (f.def.type == FieldType::Char) {
            // For a width of 300 the length byte is 44 and the decimals byte 1: 44 | (1 << 8) =
            // 300.
            len |= dec << 8;  // long character fields keep the high byte in the decimals
            dec = 0;
        }
        f.def.width = static_cast<int>(len);
        f.def.decimals = static_cast<int>(dec);
        // Offsets start at 1 because byte 0 of each record is the deletion flag.
        f.offset = offset;
        if (f.def.name.empty() || len == 0) Corrupt(file, "camp fara nume sau de lungime zero");
        if (!names.insert(f.def.name).second)
            Corrupt(file, "campul " + f.def.name + " apare de doua ori");
        offset += len;
        l.fields.push_back(std::move(f));
        pos += descSize;
    }
    if (l.fields.empty()) Corrupt(file, "tabelul nu are campuri");
    // The fields must fit the record; a record longer than its fields is accepted.
    if (offset > l.recordLength)
        Corrupt(file, "campurile (" + std::to_string(offset) +
                          " octeti) nu incap in inregistrare (" + std::to_string(l.recordLength) +
                          ")");
    // The message counts the whole records the file really holds; for header 97, record length 10
    // and file size 1000 that is (1000 − 97) / 10 = 90. std::min keeps the subtraction from
    // wrapping.
    if (l.recordsEnd() > fileSize)
        Corrupt(file,
                "anunta " + std::to_string(l.recordCount) + " inregistrari, dar contine doar " +
                    std::to_string((fileSize - std::min<std::uint64_t>(fileSize, l.headerLength)) /
                                   l.recordLength));
    // Points at the cached CodePage, which stays alive for the whole program.
    l.codePage = &CodePage::ForLanguageDriver(l.languageDriver);
    return l;
}

// SCRATCH is reused as the buffer for decoding character fields.
Value DecodeField(const Layout& layout, const Field& f, const char* record, std::string& scratch) {
    std::string_view raw(record + f.offset, static_cast<std::size_t>(f.def.width));
    switch (f.def.type) {
        case FieldType::Char: {
            // Only trailing spaces and NULs are removed; leading blanks stay part of the text.
            std::size_t e = raw.size();
            while (e > 0 && (raw[e - 1] == ' ' || raw[e - 1] == '\0')) --e;
            scratch.clear();
            layout.codePage->decode(raw.substr(0, e), scratch);
            return scratch;
        }
        case FieldType::Numeric:
        case FieldType::Float: {
            std::string_view t = TrimBlanks(raw);
            // A blank field or one containing '*' reads as Null.
            if (t.empty() || t.find('*') != std::string_view::npos) return Null{};
            if (!t.empty() && t.front() == '+') t.remove_prefix(1);
            // Whole numbers take the integer path; text that does not fit std::int64_t or has
            // extra characters falls through to the double parse.
            if (f.def.decimals == 0 && t.find_first_of(".eE") == std::string_view::npos) {
                std::int64_t i = 0;
                auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), i);
                if (ec == std::errc() && end == t.data() + t.size()) return i;
            }
            double d = 0;
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
            if (ec != std::errc()) return Null{};
            // In a field without decimals, "12.0" reads as the integer 12; the bound 9e15 stays
            // inside the range where double holds whole numbers exactly.
            if (f.def.decimals == 0 && d == std::trunc(d) && std::fabs(d) < 9e15)
                return static_cast<std::int64_t>(d);
            return d;
        }
        case FieldType::Date: {
            // Eight blanks read as Null; digits that are no calendar date also give Null, and a
            // valid date comes back as "YYYY-MM-DD".
            if (!AllDigits(raw)) return Null{};
            char digits[8];
            if (!ToDbfDate(raw, digits)) return Null{};
            std::string iso(10, '-');
            std::memcpy(&iso[0], digits, 4);
            std::memcpy(&iso[5], digits + 4, 2);
            std::memcpy(&iso[8], digits + 6, 2);
            return iso;
        }
        case FieldType::Logical: {
            // Only the first byte counts: T or Y gives 1, F or N gives 0, and '?' or a blank gives
            // Null.
            char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw[0])));
            if (c == 'T' || c == 'Y') return std::int64_t{1};
            if (c == 'F' || c == 'N') return std::int64_t{0};
            return Null{};
        }
        case FieldType::Memo:
            return std::string();
    }
    return Null{};
}

void EncodeField(const Layout& layout, const Field& f, const Value& value, char* record,
                 const std::string& table) {
    // Writes exactly the field's width at its offset in RECORD.
    char* out = record + f.offset;
    const auto width = static_cast<std::size_t>(f.def.width);
    switch (f.def.type) {
        case FieldType::Char: {
            std::string bytes = layout.codePage->encode(ToText(value));
            // The length limit is checked in code-page bytes after encoding, and shorter text is
            // padded with spaces on the right.
            if (bytes.size() > width) Refuse(table, f, value, "este prea lunga");
            std::memcpy(out, bytes.data(), bytes.size());
            std::memset(out + bytes.size(), ' ', width - bytes.size());
            return;
        }
        case FieldType::Numeric:
        case FieldType::Float: {
            // Blanked first, so a Null value or a blank string leaves the whole field blank.
            std::memset(out, ' ', width);
            if (IsNull(value)) return;
            if (const auto* s = std::get_if<std::string>(&value); s && TrimBlanks(*s).empty())
                return;
            // A value whose whole part needs the room of some declared
            // decimals is written with fewer of them in the same width, as
            // dBase readers accept; only a whole part wider than the field is
            // refused.
            std::string text;
            int decimals = f.def.decimals;
            if (!NumberText(value, decimals, text)) Refuse(table, f, value, "nu este un numar");
            while (text.size() > width && decimals > 0) NumberText(value, --decimals, text);
            if (text.size() > width) Refuse(table, f, value, "nu incape in camp");
            // Right-aligned: the unused places on the left stay blank.
            std::memcpy(out + (width - text.size()), text.data(), text.size());
            return;
        }
        case FieldType::Date: {
            std::memset(out, ' ', width);
            std::string text = ToText(value);
            // Blank text leaves the date blank; otherwise any of the three forms ToDbfDate accepts
            // is written as YYYYMMDD.
            if (TrimBlanks(text).empty()) return;
            char digits[8];
            if (!ToDbfDate(TrimBlanks(text), digits))
                Refuse(table, f, value, "nu este o data valida");
            std::memcpy(out, digits, 8);
            return;
        }
        case FieldType::Logical: {
            char c = '?';
            if (!IsNull(value)) {
                if (const auto* s = std::get_if<std::string>(&value)) {
                    std::string_view t = TrimBlanks(*s);
                    char first =
                        t.empty()
                            ? '?'
                            : static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
                    if (t == "DA" || first == 'T' || first == 'Y')
                        c = 'T';
                    else if (t == "NU" || first == 'F' || first == 'N')
                        c = 'F';
                    else if (!t.empty())
                        Refuse(table, f, value, "nu este o valoare logica");
                } else {
                    c = ToDouble(value) != 0 ? 'T' : 'F';
                }
            }
            out[0] = c;
            return;
        }
        case FieldType::Memo:
            return;  // the caller carries the old bytes over
    }
}

// One byte for the deletion flag plus every width: C(32) and N(6,0) give 1 + 32 + 6 = 39.
std::size_t RecordLength(const std::vector<FieldDef>& fields) {
    std::size_t n = 1;
    for (const auto& f : fields) n += static_cast<std::size_t>(f.width);
    return n;
}

void ValidateFieldDefs(const std::vector<FieldDef>& fields, const std::string& table) {
    // Names must be 1 to 10 letters, digits or underscores, so they fit the descriptor's name
    // bytes, and they must be distinct without regard to case.
    if (fields.empty()) throw StoreError("Tabela " + table + " nu are campuri.");
    std::set<std::string> names;
    for (const auto& f : fields) {
        bool okName = !f.name.empty() && f.name.size() <= 10 &&
                      std::all_of(f.name.begin(), f.name.end(), [](char c) {
                          return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                      });
        if (!okName)
            throw StoreError("Tabela " + table + ": nume de camp invalid \"" + f.name + "\".");
        std::string upper = f.name;
        for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!names.insert(upper).second)
            throw StoreError("Tabela " + table + ": campul " + f.name + " apare de doua ori.");
        bool okWidth = false;
        switch (f.type) {
            case FieldType::Char:
                okWidth = f.width >= 1 && f.width <= 254 && f.decimals == 0;
                break;
            case FieldType::Numeric:
            case FieldType::Float:
                // Any decimals must leave room for a digit and the point: N(8,4) passes, N(5,4) is
                // refused.
                okWidth = f.width >= 1 && f.width <= 20 && f.decimals >= 0 &&
                          (f.decimals == 0 || f.decimals <= f.width - 2);
                break;
            case FieldType::Date:
                okWidth = f.width == 8;
                break;
            case FieldType::Logical:
                okWidth = f.width == 1;
                break;
            case FieldType::Memo:
                // Memo fields are never accepted in a new definition.
                okWidth = false;
                break;
        }
        if (!okWidth)
            throw StoreError("Tabela " + table + ": campul " + f.name +
                             " are un tip sau o lungime invalida.");
    }
}

void StampHeaderDate(char* header, std::time_t now) {
    std::tm tm{};
    localtime_r(&now, &tm);
    // The header stores the years since 1900, modulo 256, then the month from 1 and the day;
    // localtime_r uses the local time zone.
    header[1] = static_cast<char>(tm.tm_year % 256);
    header[2] = static_cast<char>(tm.tm_mon + 1);
    header[3] = static_cast<char>(tm.tm_mday);
}

std::string HeaderBytes(const std::vector<FieldDef>& fields, std::uint32_t count,
                        std::uint8_t version, std::uint8_t languageDriver, std::time_t now) {
    // Header length: the fixed part, 32 bytes for each descriptor, and 1 for the 0x0D terminator;
    // every unwritten byte stays zero.
    std::string h(kHeaderSize + 32 * fields.size() + 1, '\0');
    h[0] = static_cast<char>(version);
    StampHeaderDate(h.data(), now);
    PutLe32(&h[4], count);
    PutLe16(&h[8], static_cast<std::uint16_t>(h.size()));
    PutLe16(&h[10], static_cast<std::uint16_t>(RecordLength(fields)));
    h[29] = static_cast<char>(languageDriver);
    std::size_t pos = kHeaderSize;
    for (const auto& f : fields) {
        std::string name = f.name;
        for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // At most 10 name bytes are copied, so the zero byte after them ends the name.
        std::memcpy(&h[pos], name.data(), std::min<std::size_t>(name.size(), 10));
        h[pos + 11] = static_cast<char>(f.type);
        h[pos + 16] = static_cast<char>(f.width & 0xFF);
        // A character field's high width byte goes into the decimals byte, as ParseLayout expects
        // when reading it back.
        h[pos + 17] = static_cast<char>(f.type == FieldType::Char ? (f.width >> 8) : f.decimals);
        pos += 32;
    }
    h[pos] = 0x0D;
    return h;
}

// A new table holds no records, uses version byte 0x03 and the cp1250 language driver, and ends in
// the 0x1A end-of-file byte right after the header.
std::string NewTableBytes(const std::vector<FieldDef>& fields, std::time_t now) {
    std::string bytes = HeaderBytes(fields, 0, 0x03, kLanguageDriverCp1250, now);
    bytes.push_back('\x1A');
    return bytes;
}

}  // namespace velmora::store::dbf
