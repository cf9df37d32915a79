// Names of a table definition: its SQL name and the lookup of its fields.
#include "store/table_def.h"

#include <algorithm>
#include <cctype>

namespace velmora::store {

namespace {

bool SameNameNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::toupper(x) == std::toupper(y); });
}

}  // namespace

std::string TableDef::sqlName() const {
    const auto dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

// Field names are matched without regard to case, as dBase and SQL do.
const FieldDef* TableDef::field(const std::string& name) const {
    const auto it = std::ranges::find_if(
        fields, [&](const FieldDef& f) { return SameNameNoCase(f.name, name); });
    return it == fields.end() ? nullptr : &*it;
}

}  // namespace velmora::store
