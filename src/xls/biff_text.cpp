/*
 * Converts the character data of spreadsheet text between its stored form and UTF-8. The stored
 * form is either one byte per character, read as Latin-1 code points, or 16-bit units read with
 * Get16, where surrogate pairs join into one code point. EncodeBiffChars picks the one-byte form
 * only when every code point fits in a byte, and it reports the number of stored units, with a
 * pair counting as two.
 */
#include "xls/biff_text.h"

#include <vector>

#include "xls/le_bytes.h"

namespace velmora::xls {

namespace {

// UTF-8 by range: one byte below 0x80, two below 0x800, three below 0x10000, and four otherwise;
// for example, U+0103 becomes C4 83.
void AppendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The code points of UTF8; a byte that starts no valid sequence stands for
// itself (as Latin-1).
std::vector<char32_t> CodePoints(std::string_view utf8) {
    std::vector<char32_t> out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte's top bits give the number of continuation bytes, and the mask keeps its
        // payload bits; for example, 0xC4 gives extra 1 and payload 4.
        const std::size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t cp = c & (0x3F >> extra);
        // The last continuation byte must lie inside the string, so a sequence cut off at the end
        // falls back to its lead byte alone.
        bool valid = extra > 0 && i + extra < utf8.size();
        for (std::size_t k = 1; valid && k <= extra; ++k) {
            const unsigned char d = static_cast<unsigned char>(utf8[i + k]);
            valid = (d & 0xC0) == 0x80;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (valid) {
            out.push_back(cp);
            i += extra + 1;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

}  // namespace

void AppendBiffChars(std::string_view data, bool wide, std::string& out) {
    if (!wide) {
        for (char ch : data) AppendUtf8(static_cast<unsigned char>(ch), out);
        return;
    }
    // Only whole 16-bit units are read, so an odd trailing byte is ignored.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        char32_t unit = Get16(data, i);
        // A high surrogate followed by a low one joins into one code point: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Any other unit is written as its own value.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < data.size()) {
            const char32_t low = Get16(data, i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(unit, out);
    }
}

std::string EncodeBiffChars(std::string_view utf8, bool& wide, std::size_t& count) {
    const std::vector<char32_t> cps = CodePoints(utf8);
    wide = false;
    // One code point above 0xFF makes the whole string wide.
    for (char32_t cp : cps)
        if (cp > 0xFF) wide = true;
    std::string out;
    count = 0;
    for (char32_t cp : cps) {
        if (!wide) {
            out.push_back(static_cast<char>(cp));
            ++count;
        } else if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            Put16(out, 0xD800 + (v >> 10));
            Put16(out, 0xDC00 + (v & 0x3FF));
            count += 2;
        } else {
            Put16(out, cp);
            ++count;
        }
    }
    return out;
}

}  // namespace velmora::xls
