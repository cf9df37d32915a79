// The administrator's rate constants: their values in memory and the rows of
// Ini.dbf they are created from, loaded from and saved to.
#include "admin/constants.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "core/text.h"
#include "store/catalogue.h"

namespace velmora {

namespace {

constexpr const char* kIniTable = "Ini";

// The value a control of kind KIND holds after it is given TEXT: a number
// control trims it, a list selects the equal entry or none.
std::string AsControlValue(const ConstantDef& def, const std::string& text) {
    switch (def.kind) {
        case ConstantKind::Number:
            return Trim(text);
        case ConstantKind::List:
            for (const std::string& entry : def.entries)
                if (entry == text) return entry;
            return "";
        case ConstantKind::Text:
            break;
    }
    return text;
}

}  // namespace

Constants::Constants() {
    const auto& all = ConstantDefinitions();
    values_.reserve(all.size());
    for (const ConstantDef& d : all) values_.push_back(d.defaultValue);
}

std::size_t Constants::IndexOf(std::string_view group, std::string_view name) const {
    const int i = ConstantIndex(group, name);
    if (i < 0)
        throw std::out_of_range("Constanta necunoscuta: " + std::string(group) + " " +
                                std::string(name));
    return static_cast<std::size_t>(i);
}

const std::string& Constants::Text(std::string_view name, std::string_view group) const {
    return values_[IndexOf(group, name)];
}

double Constants::Number(std::string_view name, std::string_view group) const {
    return ConstantNumber(Text(name, group));
}

void Constants::Set(std::string_view name, std::string value, std::string_view group) {
    values_[IndexOf(group, name)] = std::move(value);
}

double Constants::CoefPJ3Fraction() const {
    // The rate as a count of ten-thousandths, then divided by 100 with the
    // result rounded to the nearest ten-thousandth, ties to even.
    const double rate = std::nearbyint(Number("CoefPJ3") * 10000.0);
    return std::nearbyint(rate / 100.0) / 10000.0;
}

double ConstantNumber(std::string_view text) {
    const std::string t = Trim(text);
    double value = 0;
    const char* end = t.data() + t.size();
    const auto [ptr, ec] = std::from_chars(t.data(), end, value, std::chars_format::fixed);
    if (t.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return 0;
    return value;
}

void CreateConstantsTable(store::Store& store) {
    if (store.tableExists(kIniTable)) store.deleteTable(kIniTable);
    store.createTable(store::CatalogueTable(kIniTable));
    store.unit([&] {
        for (const ConstantDef& c : ConstantDefinitions())
            store.exec("INSERT INTO Ini (FORMA, NUME, VALOARE) VALUES (?, ?, ?)",
                       {c.group, c.name, c.defaultValue});
    });
}

Constants LoadConstants(store::Store& store) {
    Constants constants;
    const auto& all = ConstantDefinitions();
    // Record order breaks ties, so of two rows of one constant the later wins.
    store.forEach("SELECT FORMA, NUME, VALOARE FROM Ini ORDER BY FORMA, NUME, rowid", {},
                  [&](const store::Row& row) {
                      const int i = ConstantIndex(row.text(0), row.text(1));
                      if (i < 0) return;
                      const ConstantDef& def = all[static_cast<std::size_t>(i)];
                      constants.Set(def.name, AsControlValue(def, row.text(2)), def.group);
                  });
    return constants;
}

void SaveConstants(store::Store& store, const Constants& constants) {
    const auto& all = ConstantDefinitions();
    store.unit([&] {
        for (std::size_t i = 0; i < all.size(); ++i)
            store.exec("UPDATE Ini SET VALOARE = ? WHERE FORMA = ? AND NUME = ?",
                       {constants.values()[i], all[i].group, all[i].name});
    });
}

}  // namespace velmora
