// Small text helpers shared by the screens and services.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// TEXT without leading and trailing blanks and control characters.
std::string Trim(std::string_view text);

// Trims a filter built of parenthesised conditions and joins every ")("
// with " AND ": "(A)(B)" becomes "(A) AND (B)".
std::string JoinFilters(std::string_view filter);

// Trims TEXT and replaces every run of spaces by one space.
std::string CompactSpaces(std::string_view text);

// The lines of TEXT (ended by "\n" or "\r\n") concatenated with no separator.
std::string JoinLines(std::string_view text);

// UTF-8 TEXT in upper case: ASCII letters and the Romanian letters
// a-breve, a-circumflex, i-circumflex, s/t with comma or cedilla.
// Every other byte is kept as it is.
std::string ToUpperRo(std::string_view text);

// True when A and B are equal without regard to the case of ASCII letters.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace velmora
