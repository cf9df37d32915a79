#include "store/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace velmora::store {

std::string ToText(const Value& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&v)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.10g", *d);
        return buf;
    }
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

double ToDouble(const Value& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* s = std::get_if<std::string>(&v)) {
        std::size_t b = s->find_first_not_of(' ');
        if (b == std::string::npos) return 0;
        double out = 0;
        // Parsing stops at the first character it cannot use, so " 12.5kg" gives 12.5. If nothing
        // parses, out keeps its 0.
        std::from_chars(s->data() + b, s->data() + s->size(), out);
        return out;
    }
    return 0;
}

std::int64_t ToInt(const Value& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    return static_cast<std::int64_t>(std::trunc(ToDouble(v)));
}

}  // namespace velmora::store
