// Names for the cases of a parameterised test, made from the case's own
// text, so a listing or a failure reads as what the case is about.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::testing_support {

// INDEX keeps names unique and never empty; TEXT is reduced to the
// characters a test name may hold.
inline std::string CaseName(std::size_t index, std::string_view text) {
    std::string out = std::to_string(index);
    if (!text.empty()) out += '_';
    for (char c : text) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

}  // namespace velmora::testing_support
