// A single SQL value as the table store hands it in and out.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace velmora::store {

struct Null {
    bool operator==(const Null&) const = default;
};

// NULL, whole number, real number or UTF-8 text.
using Value = std::variant<Null, std::int64_t, double, std::string>;
using Params = std::vector<Value>;

inline bool IsNull(const Value& v) {
    return std::holds_alternative<Null>(v);
}
// Text of a value as a clerk would read it ("" for NULL, numbers without
// trailing zeros).
std::string ToText(const Value& v);
// Whole number of a value (0 for NULL, text parsed leniently).
std::int64_t ToInt(const Value& v);
double ToDouble(const Value& v);

}  // namespace velmora::store
