// Whole numbers written out in Romanian words, as printed on documents
// ("unamiitreisutepatruzecisicinci").
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// DIGITS (a string of decimal digits, leading zeros allowed) in words joined
// without spaces; "zero" for no value. Throws std::invalid_argument when a
// character is not a digit.
std::string NumberInWords(std::string_view digits);

// The whole part of AMOUNT ("1,345.56": thousands separator ",", decimal
// point ".") in words; decimals are dropped and an empty amount reads "zero".
std::string AmountInWords(std::string_view amount);

}  // namespace velmora
