/*
 * Converts text between UTF-8 and the single-byte code page a dBase language-driver byte selects.
 * The constructor asks iconv once for each byte from 0x80 to 0xFF and keeps a 256-entry
 * byte-to-UTF-8 table, then inverts it into a code-point-to-byte map for encoding.
 * ForLanguageDriver maps the driver byte to an iconv name and keeps one CodePage per name behind a
 * mutex, so drivers that share a page share one object for the life of the program. decode and
 * encode then only read those tables.
 */
#include "store/codepage.h"

#include <iconv.h>

#include <map>
#include <memory>
#include <mutex>

#include "store/store.h"

namespace velmora::store {
namespace {

// Several driver bytes map to the same iconv name and thus to one cached CodePage; any byte not
// listed falls to CP1250 instead of failing.
const char* CodePageName(std::uint8_t driver) {
    switch (driver) {
        case 0x01:
        case 0x09:
        case 0x0B:
        case 0x0D:
        case 0x0F:
        case 0x11:
        case 0x15:
        case 0x18:
        case 0x19:
        case 0x1B:
            return "CP437";
        case 0x02:
        case 0x0A:
        case 0x0E:
        case 0x10:
        case 0x12:
        case 0x14:
        case 0x16:
        case 0x1A:
        case 0x1D:
        case 0x25:
        case 0x37:
            return "CP850";
        case 0x03:
        case 0x57:
        case 0x58:
        case 0x59:
            return "CP1252";
        case 0x1F:
        case 0x22:
        case 0x23:
        case 0x40:
        case 0x64:
        case 0x87:
            return "CP852";
        case 0x24:
            return "CP860";
        case 0x26:
        case 0x65:
            return "CP866";
        case 0x08:
        case 0x17:
        case 0x66:
            return "CP865";
        case 0x67:
            return "CP861";
        case 0x1C:
        case 0x6C:
            return "CP863";
        case 0x6A:
        case 0x86:
            return "CP737";
        case 0x6B:
        case 0x88:
            return "CP857";
        case 0x7D:
            return "CP1255";
        case 0x7E:
            return "CP1256";
        case 0xC9:
            return "CP1251";
        case 0xCA:
            return "CP1254";
        case 0xCB:
            return "CP1253";
        case 0xCC:
            return "CP1257";
        default:
            return "CP1250";  // 0x00 (unset), 0xC8 and drivers we do not know
    }
}

// Decodes one UTF-8 sequence at S[i]; advances I. Invalid bytes give U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    // The lead byte sets the number of continuation bytes: 0xxxxxxx 0, 110xxxxx 1, 1110xxxx 2,
    // 11110xxx 3; a stray continuation byte or anything higher gives -1.
    auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // For a multi-byte lead all its continuation bytes must lie inside S; a lone "\xC3" at the end
    // (i = 0, extra = 1, 1 >= 1) gives U+FFFD and moves on one byte. For ASCII the test is never
    // true.
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead: masks 0x1F, 0x0F and 0x07 for 1, 2 and 3 extra bytes.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 2) {
            i += k;
            return 0xFFFD;
        }
        // For C3 A2: cp = 0x03, then (0x03 << 6) | 0x22 = 0xE2.
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += extra + 1;
    return cp;
}

}  // namespace

CodePage::CodePage(std::string name) : name_(std::move(name)) {
    iconv_t cd = iconv_open("UTF-8", name_.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw StoreError("Sistemul nu poate converti pagina de cod " + name_);
    for (int b = 0; b < 256; ++b) {
        // ASCII bytes map to themselves without asking iconv.
        if (b < 0x80) {
            toUtf8_[b] = std::string(1, static_cast<char>(b));
            continue;
        }
        char in = static_cast<char>(b);
        char outBuf[8];
        char* inPtr = &in;
        char* outPtr = outBuf;
        std::size_t inLeft = 1, outLeft = sizeof outBuf;
        // Resets the conversion state so each byte is converted on its own.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
            toUtf8_[b] = "\xEF\xBF\xBD";  // U+FFFD: the byte has no character here
        else
            toUtf8_[b].assign(outBuf, outPtr);
    }
    iconv_close(cd);
    // Inverts the table for encode; emplace keeps the first byte when two bytes decode to one code
    // point, and bytes without a character are skipped, so their characters encode as '?'.
    for (int b = 0x80; b < 256; ++b) {
        if (toUtf8_[b] == "\xEF\xBF\xBD") continue;
        std::size_t i = 0;
        fromUnicode_.emplace(NextCodePoint(toUtf8_[b], i), static_cast<char>(b));
    }
    // Romanian letters with a comma below are kept as their cedilla forms.
    const std::pair<char32_t, char32_t> commaToCedilla[] = {
        {0x0218, 0x015E}, {0x0219, 0x015F}, {0x021A, 0x0162}, {0x021B, 0x0163}};
    // A page that maps the cedilla letter gets the comma letter on the same byte; emplace leaves a
    // direct mapping of the comma letter in place.
    for (auto [comma, cedilla] : commaToCedilla) {
        auto it = fromUnicode_.find(cedilla);
        if (it != fromUnicode_.end()) fromUnicode_.emplace(comma, it->second);
    }
}

// The lock covers both the lookup and the construction. A constructor that throws leaves the slot
// empty, so a later call tries again; the map holds unique_ptrs, so returned references stay valid
// as entries are added.
const CodePage& CodePage::ForLanguageDriver(std::uint8_t driver) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<CodePage>> pages;
    std::lock_guard lock(mutex);
    std::string name = CodePageName(driver);
    auto& slot = pages[name];
    if (!slot) slot = std::make_unique<CodePage>(name);
    return *slot;
}

const CodePage& CodePage::Cp1250() {
    // 0xC8 is not listed in CodePageName and falls to CP1250.
    return ForLanguageDriver(0xC8);
}

// Appends without clearing OUT; ASCII bytes are copied as they are.
void CodePage::decode(std::string_view bytes, std::string& out) const {
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out.push_back(c);
        else
            out += toUtf8_[b];
    }
}

// Each code point becomes one byte, so the output is at most as long as the input. Invalid UTF-8
// decodes to U+FFFD, which has no byte here, and is written as '?'.
std::string CodePage::encode(std::string_view utf8) const {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out.push_back(utf8[i++]);
            continue;
        }
        char32_t cp = NextCodePoint(utf8, i);
        auto it = fromUnicode_.find(cp);
        out.push_back(it == fromUnicode_.end() ? '?' : it->second);
    }
    return out;
}

}  // namespace velmora::store
