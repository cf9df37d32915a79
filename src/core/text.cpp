/*
 * Byte-level string helpers: trimming, joining parenthesised filter conditions, collapsing spaces,
 * joining lines, ASCII case-insensitive comparison, and upper-casing that also handles a fixed set
 * of two-byte Romanian letters. Trim is the first step of JoinFilters and CompactSpaces. The other
 * helpers work on their input directly. Each returns a new string and leaves its input untouched.
 */
#include "core/text.h"

#include <array>

namespace velmora {
namespace {

// Every byte up to and including the space counts as blank, so tabs, newlines and other control
// bytes are trimmed too. The cast to unsigned makes bytes of UTF-8 sequences (above 0x7F) never
// count as blank.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// Only A-Z and a-z change, so bytes of multi-byte UTF-8 letters pass through as they are.
char ToLowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char ToUpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// UTF-8 lower-case Romanian letters and their upper-case forms.
struct CasePair {
    std::string_view lower;
    std::string_view upper;
};
// Each entry maps one lower-case byte sequence to its upper-case sequence. ToUpperRo tries the
// entries in this order at every position of the text.
constexpr std::array<CasePair, 7> kRomanianLetters = {{
    {"\xC4\x83", "\xC4\x82"},  // a-breve
    {"\xC3\xA2", "\xC3\x82"},  // a-circumflex
    {"\xC3\xAE", "\xC3\x8E"},  // i-circumflex
    {"\xC8\x99", "\xC8\x98"},  // s-comma
    {"\xC8\x9B", "\xC8\x9A"},  // t-comma
    {"\xC5\x9F", "\xC5\x9E"},  // s-cedilla
    {"\xC5\xA3", "\xC5\xA2"},  // t-cedilla
}};

}  // namespace

std::string Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string JoinFilters(std::string_view filter) {
    const std::string trimmed = Trim(filter);
    std::string joined;
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        joined += trimmed[i];
        // Only a directly adjacent ")(" pair is joined, so ") (" with a space between stays as it
        // is. Example: "(A)(B)(C)" gives "(A) AND (B) AND (C)".
        if (trimmed[i] == ')' && i + 1 < trimmed.size() && trimmed[i + 1] == '(') joined += " AND ";
    }
    return joined;
}

std::string CompactSpaces(std::string_view text) {
    const std::string trimmed = Trim(text);
    std::string compact;
    for (char c : trimmed) {
        // Only the space character is collapsed and tabs are kept. Because the text was trimmed
        // first, no run is left at either end. Example: "a   b" becomes "a b".
        if (c == ' ' && !compact.empty() && compact.back() == ' ') continue;
        compact += c;
    }
    return compact;
}

std::string JoinLines(std::string_view text) {
    std::string joined;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // A carriage return is dropped only where a newline follows it, so a "\r" at the end of an
        // unterminated last line is kept. Example: "ab\r\ncd" gives "abcd".
        if (!last && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        joined += line;
        start = end + 1;
    }
    return joined;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Strings of different lengths can never match. The size check also keeps the indexed loop
    // inside both views.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
    }
    return true;
}

std::string ToUpperRo(std::string_view text) {
    std::string upper;
    upper.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        for (const CasePair& letter : kRomanianLetters) {
            // substr is clipped at the end of the text, so a lone lead byte at the very end
            // compares shorter and falls through to the ASCII path.
            if (text.substr(i, letter.lower.size()) == letter.lower) {
                upper += letter.upper;
                i += letter.lower.size();
                replaced = true;
                break;
            }
        }
        // A byte that matches no pair is copied through the ASCII mapping. This includes bytes of
        // other UTF-8 sequences, which the mapping leaves unchanged.
        if (!replaced) upper += ToUpperAscii(text[i++]);
    }
    return upper;
}

}  // namespace velmora
