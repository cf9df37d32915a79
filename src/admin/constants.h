// The administrator's rate constants in memory and their table Ini.dbf: one
// row per constant (FORMA group, NUME name, VALOARE text as entered).
//
// Invariants:
//  - A Constants value holds exactly the constants of ConstantDefinitions(),
//    each as text; reading or setting a name that is not a constant of its
//    group is a programming error and throws std::out_of_range.
//  - Loading changes only constants that have a row of their own group and
//    name; stray rows (unknown group or name) change nothing.
//  - Saving only updates rows that exist: a constant without a row is not
//    stored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "admin/constants_catalogue.h"
#include "store/store.h"

namespace velmora {

class Constants {
  public:
    // Every constant at its default.
    Constants();

    // The text of NAME in GROUP.
    const std::string& Text(std::string_view name,
                            std::string_view group = kConstantsScreenGroup) const;
    // The text trimmed and read as a number with "." as decimal point; 0 when
    // it is not a number.
    double Number(std::string_view name, std::string_view group = kConstantsScreenGroup) const;
    void Set(std::string_view name, std::string value,
             std::string_view group = kConstantsScreenGroup);

    // CoefPJ3 / 100 rounded to four decimals (ties to even): the rate the
    // assessment applies to buildings of legal persons not re-evaluated.
    double CoefPJ3Fraction() const;

    // The values in the order of ConstantDefinitions().
    const std::vector<std::string>& values() const { return values_; }

    bool operator==(const Constants&) const = default;

  private:
    std::size_t IndexOf(std::string_view group, std::string_view name) const;
    std::vector<std::string> values_;
};

// TEXT trimmed and read as a decimal number with "." as decimal point; 0 when
// it is not a number.
double ConstantNumber(std::string_view text);

// Deletes any Ini.dbf and creates it with one row per constant holding its
// default, in definition order.
void CreateConstantsTable(store::Store& store);

// The constants of Ini.dbf over the defaults. A number is kept trimmed; a
// list constant whose stored text is not one of its entries reads as ""
// (nothing selected).
Constants LoadConstants(store::Store& store);

// Writes every constant into its existing row of Ini.dbf, as one unit.
void SaveConstants(store::Store& store, const Constants& constants);

}  // namespace velmora
