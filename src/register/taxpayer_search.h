// The taxpayer search of the collection workspace: the households of
// Gospodar listed by the parts of a filter that apply (locality, a piece of
// the name, the start of the personal code, the roll number), ordered by a
// chosen column.
//
// Every typed text reaches the store as a bound value; in the name and code
// patterns the LIKE wildcards "%" and "_" are taken literally.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/store.h"

namespace velmora {

// The locality entry that leaves the locality out of the filter.
inline constexpr const char* kAnyLocality = "* indiferent *";
inline constexpr const char* kNothingChosen = "Nu ati ales nimic!";

// The columns of the list, in their order.
inline constexpr std::string_view kTaxpayerSearchColumns =
    "IDGOS, SATUL, ROL, NUMEP, CNP, ADRESA, TIP";

struct TaxpayerSearchFilter {
    std::string locality;  // kAnyLocality or empty: any
    std::string name;      // a piece of NUMEP (trimmed; upper case does not matter)
    std::string cnp;       // the start of CNP
    std::string rol;       // the roll number, whole
};

// The entries of the locality chooser: kAnyLocality, then the distinct
// non-blank localities of the households in ascending order.
std::vector<std::string> SearchLocalities(store::Store& store);

// The condition and its values for FILTER ("" when nothing applies).
struct SearchCondition {
    std::string where;  // "(A) AND (B)" without "WHERE"
    store::Params params;
};
SearchCondition TaxpayerSearchCondition(const TaxpayerSearchFilter& filter);

// True when FIELD is one of the list's columns (the only ones it can be
// ordered by).
bool IsTaxpayerSearchColumn(std::string_view field);

// The households under FILTER ordered by ORDER_BY (one of the list's
// columns; NUMEP otherwise), then by IDGOS so the order is stable.
store::ResultSet SearchTaxpayers(store::Store& store, const TaxpayerSearchFilter& filter,
                                 std::string_view orderBy = "NUMEP");

// The chosen taxpayer: locality and roll number.
struct ChosenTaxpayer {
    std::string satul;
    std::string rol;
    bool operator==(const ChosenTaxpayer&) const = default;
};

}  // namespace velmora
