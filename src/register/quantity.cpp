/*
 * Converts page quantities between typed text, doubles and the exact count of ten-thousandths that
 * Quantity holds. Parse checks the text, builds the count digit by digit and rounds any digits
 * past the fourth decimal half to even. Text prints the count back as plain decimal text.
 */
#include "register/quantity.h"

#include <cmath>

#include "core/text.h"

namespace velmora {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// More integer digits than this cannot be held in ten-thousandths.
constexpr std::size_t kMaxWholeDigits = 14;

// Rounds UNITS up when the digits dropped after the fourth decimal (REST) are
// more than half a unit, or exactly half and UNITS is odd.
std::int64_t RoundHalfEven(std::int64_t units, std::string_view rest) {
    // Worked cases: units 0 with rest "5" is an exact half of an even count and stays 0; units 1
    // with rest "5" becomes 2; any rest such as "51" or "6" rounds up whatever the parity.
    if (rest.empty() || rest.front() < '5') return units;
    const bool exactHalf = rest.front() == '5' && rest.find_first_not_of('0', 1) == rest.npos;
    if (exactHalf && units % 2 == 0) return units;
    return units + 1;
}

}  // namespace

Quantity Quantity::FromDouble(double value) {
    // std::nearbyint rounds in the current floating-point mode, which by default sends exact
    // halves to the even neighbour.
    return FromUnits(static_cast<std::int64_t>(std::nearbyint(value * kScale)));
}

Quantity Quantity::Parse(std::string_view text) {
    const std::string trimmed = Trim(text);
    std::string_view t = trimmed;
    bool negative = false;
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    const std::size_t point = t.find('.');
    const std::string_view whole = t.substr(0, point);
    const std::string_view fraction = point == t.npos ? std::string_view{} : t.substr(point + 1);
    // A lone sign or a lone "." gives 0. Fourteen whole digits plus four decimals is at most 18
    // digits, which always fits in int64, so longer whole parts are refused as not a number.
    if ((whole.empty() && fraction.empty()) || whole.size() > kMaxWholeDigits) return {};
    for (char c : whole)
        if (!IsDigit(c)) return {};
    for (char c : fraction)
        if (!IsDigit(c)) return {};

    std::int64_t units = 0;
    for (char c : whole) units = units * 10 + (c - '0');
    // The first four decimals are appended, missing ones as zeros: "1.5" gives 15000.
    for (std::size_t i = 0; i < 4; ++i)
        units = units * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    if (fraction.size() > 4) units = RoundHalfEven(units, fraction.substr(4));
    return FromUnits(negative ? -units : units);
}

std::string Quantity::Text() const {
    const std::int64_t magnitude = units_ < 0 ? -units_ : units_;
    std::string text = (units_ < 0 ? "-" : "") + std::to_string(magnitude / kScale);
    std::int64_t fraction = magnitude % kScale;
    if (fraction == 0) return text;
    std::string digits = std::to_string(fraction);
    // Pads the fraction to four digits before the trailing zeros go: -30001 units prints
    // "-3.0001", 5000 units prints ".5".
    digits.insert(0, 4 - digits.size(), '0');
    digits.erase(digits.find_last_not_of('0') + 1);
    return text + "." + digits;
}

}  // namespace velmora
