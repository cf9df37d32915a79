// Field and table definitions shared by the dBase codec, the table store and
// the catalogue. A field's type is its dBase letter.
#pragma once

#include <string>
#include <vector>

namespace velmora::store {

enum class FieldType : char {
    Char = 'C',     // fixed-width text, blank padded
    Numeric = 'N',  // number written as text, right aligned
    Float = 'F',    // same layout as Numeric
    Date = 'D',     // YYYYMMDD
    Logical = 'L',  // T/F/Y/N/?
    Memo = 'M',     // pointer into a memo file; read as empty
};

struct FieldDef {
    std::string name;  // upper case, at most ten characters
    FieldType type = FieldType::Char;
    int width = 0;
    int decimals = 0;

    static FieldDef Char(std::string n, int w) { return {std::move(n), FieldType::Char, w, 0}; }
    static FieldDef Decimal(std::string n, int p, int s) {
        return {std::move(n), FieldType::Numeric, p, s};
    }
    static FieldDef Date(std::string n) { return {std::move(n), FieldType::Date, 8, 0}; }
    bool operator==(const FieldDef&) const = default;
};

struct TableDef {
    std::string file;  // file name as written in the catalogue, e.g. "Gospodar.dbf"
    std::vector<FieldDef> fields;

    // The table's name in SQL: the file name without its extension.
    std::string sqlName() const;
    const FieldDef* field(const std::string& name) const;
};

}  // namespace velmora::store
