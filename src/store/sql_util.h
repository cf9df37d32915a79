// Internal to the table store: SQL text and values shared by the mirror code.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "store/value.h"

namespace velmora::store {

// ID as an SQL identifier in double quotes.
inline std::string Quote(std::string_view id) {
    std::string out = "\"";
    for (char c : id) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Binds V to parameter COL of S (text is copied).
inline void BindValue(sqlite3_stmt* s, int col, const Value& v) {
    if (const auto* n = std::get_if<std::int64_t>(&v))
        sqlite3_bind_int64(s, col, *n);
    else if (const auto* d = std::get_if<double>(&v))
        sqlite3_bind_double(s, col, *d);
    else if (const auto* t = std::get_if<std::string>(&v))
        sqlite3_bind_text(s, col, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(s, col);
}

}  // namespace velmora::store
