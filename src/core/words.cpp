/*
 * Spells a string of decimal digits as Romanian words with no spaces between them. NumberInWords
 * left-pads the digits to whole groups of three. It spells each non-zero group as hundreds plus
 * tens-and-units and appends the scale word for the group's position. Last, it turns a closing
 * "una" or "doua" into "unu" or "doi". AmountInWords removes thousands separators and the decimal
 * part before calling it.
 */
#include "core/words.h"

#include <array>
#include <stdexcept>

namespace velmora {
namespace {

constexpr std::array<std::string_view, 10> kDigitWords = {"zero",  "una",  "doua",  "trei", "patru",
                                                          "cinci", "sase", "sapte", "opt",  "noua"};

std::string_view DigitWord(char digit) {
    // Indexes by digit value, so only '0' to '9' may be passed. NumberInWords checks this before
    // it spells any group.
    return kDigitWords[static_cast<std::size_t>(digit - '0')];
}

std::string HundredsWords(char h) {
    if (h == '0') return "";
    if (h == '1') return "unasuta";
    // One hundred has its own fixed form. Other hundreds join the digit word with "sute": '3'
    // gives "treisute".
    return std::string(DigitWord(h)) + "sute";
}

std::string TensAndUnitsWords(char t, char u) {
    const int tu = (t - '0') * 10 + (u - '0');
    if (tu == 0) return "";
    if (tu < 10) return std::string(DigitWord(u));
    if (tu == 10) return "zece";
    if (tu == 11) return "unsprezece";
    if (tu == 12) return "doisprezece";
    // 13 to 19 join the unit word with "sprezece": 15 gives "cincisprezece". 11 and 12 are handled
    // above because their forms differ.
    if (tu < 20) return std::string(DigitWord(u)) + "sprezece";
    std::string words = std::string(DigitWord(t)) + "zeci";
    // A non-zero unit is joined with "si": 45 gives "patruzecisicinci", and 40 stays "patruzeci".
    if (u != '0') words += "si" + std::string(DigitWord(u));
    return words;
}

// Words of one group of three digits; empty for "000".
std::string GroupWords(std::string_view group) {
    return HundredsWords(group[0]) + TensAndUnitsWords(group[1], group[2]);
}

// Scale word of a group with GROUPS_LEFT groups still to write (this one
// included): only thousands, millions and billions have one.
std::string_view ScaleWord(std::size_t groupsLeft) {
    // Example: "1345" is padded to "001345". Its first group has two groups left, so it gets "mii"
    // and reads "unamii".
    switch (groupsLeft) {
        case 2:
            return "mii";
        case 3:
            return "milioane";
        case 4:
            return "miliarde";
        default:
            return "";
    }
}

bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A number that ends in one or two is said "unu" / "doi", not "una" / "doua".
void FixFinalOneOrTwo(std::string& words) {
    // Only the end of the whole result is changed. 21 gives "douazecisiuna", which becomes
    // "douazecisiunu", and 2 becomes "doi". Inner forms such as the "una" in "unamii" stay as they
    // are.
    if (EndsWith(words, "una")) {
        words.back() = 'u';
    } else if (words.size() > 3 && EndsWith(words, "doua")) {
        words.pop_back();
        words.back() = 'i';
    }
}

}  // namespace

std::string NumberInWords(std::string_view digits) {
    for (char c : digits) {
        // Checked before padding, so a string with any non-digit never reaches DigitWord.
        if (c < '0' || c > '9')
            throw std::invalid_argument("Numarul \"" + std::string(digits) + "\" nu este valid");
    }
    std::string padded(digits);
    while (padded.size() % 3 != 0) padded.insert(padded.begin(), '0');

    std::string result;
    const std::size_t groups = padded.size() / 3;
    for (std::size_t i = 0; i < groups; ++i) {
        std::string words = GroupWords(std::string_view(padded).substr(i * 3, 3));
        // An all-zero group adds no words and no scale word. Example: 1000000 gives "unamilioane",
        // with no "mii".
        if (words.empty()) continue;
        words += ScaleWord(groups - i);
        result += words;
    }
    // An empty or all-zero input spells "zero".
    if (result.empty()) result = "zero";
    FixFinalOneOrTwo(result);
    return result;
}

std::string AmountInWords(std::string_view amount) {
    std::string text;
    for (char c : amount) {
        if (c != ',') text += c;
    }
    if (text.empty()) text = "0";
    // A leading point gets a zero before it. Everything from the point on is dropped, so
    // "1,345.56" is read as "1345" and ".5" as "0".
    if (text.front() == '.') text.insert(text.begin(), '0');
    const std::size_t point = text.find('.');
    return NumberInWords(std::string_view(text).substr(0, point));
}

}  // namespace velmora
