/*
 * Checks a Romanian fiscal code by its weighted control digit and a Romanian IBAN by the mod-97
 * rule. The account check normalises the text, moves the first four characters to the end and
 * turns letters into two-digit numbers. It then reduces the long decimal string by 97 step by
 * step, without big-integer arithmetic.
 */
#include "core/validation.h"

#include <string>

namespace velmora {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsUpperLetter(char c) {
    return c >= 'A' && c <= 'Z';
}

char ToUpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The account reduced to its upper-case letters and digits.
std::string AccountCharacters(std::string_view account) {
    std::string kept;
    for (char c : account) {
        const char upper = ToUpperAscii(c);
        // Spaces, dashes and every other separator are dropped, and lower-case letters count as
        // upper-case.
        if (IsDigit(upper) || IsUpperLetter(upper)) kept += upper;
    }
    return kept;
}

// Letters become their numbers (A = 10 ... Z = 35), digits stay.
std::string LettersToDigits(std::string_view text) {
    std::string digits;
    // Each letter becomes two digits (A gives 10, Z gives 35), so the string grows by one
    // character for each letter.
    for (char c : text) {
        if (IsUpperLetter(c))
            digits += std::to_string(c - 'A' + 10);
        else
            digits += c;
    }
    return digits;
}

// Remainder of a long decimal number by 97, two digits at a time.
int Mod97(std::string_view digits) {
    int r = 0;
    std::size_t i = 0;
    // Taking two digits per step keeps r below 97*100+99, well inside int. An odd last digit is
    // folded in on its own. Example "123": 12 % 97 = 12, then (12*10+3) % 97 = 26.
    for (; i + 1 < digits.size(); i += 2)
        r = (r * 100 + (digits[i] - '0') * 10 + (digits[i + 1] - '0')) % 97;
    if (i < digits.size()) r = (r * 10 + (digits[i] - '0')) % 97;
    return r;
}

}  // namespace

bool IsValidFiscalCode(std::string_view code) {
    if (code.size() < 3 || code.size() > 10) return false;
    for (char c : code) {
        if (!IsDigit(c)) return false;
    }
    // A shorter code is left-padded with zeros, so "123" is checked as "0000000123". The weights
    // then cover the first nine digits, and the tenth digit is the control.
    const std::string padded = std::string(10 - code.size(), '0') + std::string(code);
    constexpr std::string_view kWeights = "753217532";
    int sum = 0;
    for (std::size_t i = 0; i < kWeights.size(); ++i)
        sum += (padded[i] - '0') * (kWeights[i] - '0');
    const int control = padded[9] - '0';
    // A remainder of 10 from sum*10 % 11 maps to control digit 0 through the final % 10.
    return control == (sum * 10 % 11) % 10;
}

bool IsValidAccount(std::string_view account) {
    const std::string kept = AccountCharacters(account);
    // Only the prefix and the two check digits are checked for form. The other 20 characters may
    // be letters or digits.
    if (kept.size() != 24 || kept.compare(0, 2, "RO") != 0 || !IsDigit(kept[2]) ||
        !IsDigit(kept[3]))
        return false;
    // With the country code and check digits moved to the end, a valid account leaves remainder 1
    // when divided by 97.
    const std::string rotated = kept.substr(4) + kept.substr(0, 4);
    return Mod97(LettersToDigits(rotated)) == 1;
}

}  // namespace velmora
