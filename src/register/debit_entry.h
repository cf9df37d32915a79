// The debit entry ("Impozite"): a purchase, sale, reduction, increase or
// fee on one taxed item, described by the page-table fields it changes, and
// the amount raised. The lists it offers (tax groups, categories, land
// categories, the 114 vehicle kinds with their page-5 fields), its checks
// and the 24 values it returns.
//
// Invariants:
//  - FISIER is a page table and every CAMP<i> a field of it, both from the
//    catalogue; the values are the item's inputs as text.
//  - The amount returned is negative for "Vanzare" and "Reducere".
//  - PENDATA is the first 15th after DINDATA.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "admin/tax_year.h"
#include "core/dates.h"
#include "core/refusal.h"
#include "register/in_year_entries.h"

namespace velmora {

// The groups a debit is raised on: the four property taxes.
inline constexpr const auto& kDebitGroups = kPropertyTaxGroups;
inline constexpr std::array<const char*, 5> kDebitCategories{"Cumparare", "Vanzare", "Reducere",
                                                             "Majorare", "Taxa"};
inline constexpr std::array<const char*, 2> kBuildingKinds{"Cladiri", "Cladiri anexe"};
inline constexpr std::array<const char*, 2> kConstructionClasses{"1 SAU 2", "3,4 SAU 5"};
inline constexpr std::array<const char*, 4> kBuildingZones{"A", "B", "C", "D"};
inline constexpr std::array<const char*, 5> kIntravilanZones{"A", "B", "C", "D", "E"};
inline constexpr std::array<const char*, 6> kRanks{"0", "I", "II", "III", "IV", "V"};

// The inputs the refusals point at.
inline constexpr const char* kDebitAreaField = "Suprafata";
inline constexpr const char* kDebitYearField = "Anul";
inline constexpr const char* kDebitValueField = "Valoare";
inline constexpr const char* kDebitLandAreaField = "SuprafataTeren";
inline constexpr const char* kDebitCapacityField = "Capacitatea";
inline constexpr const char* kDebitCountField = "Bucati";
inline constexpr const char* kDebitAmountField = "SUMA";

// The detail panel a group shows.
enum class DebitPanel { BuildingsNatural, BuildingsLegal, Intravilan, Extravilan, Transport };
DebitPanel PanelOfGroup(std::string_view group, bool naturalPerson);

// "BD" for "Cumparare" and "Majorare", "BS" for the other categories.
std::string AmountLabel(std::string_view category);
// The first date after DATE whose day is 15.
CalendarDate NextFifteenth(CalendarDate date);

// A vehicle kind of the transport panel and the Pag5 fields it fills with
// its capacity and its count ("" when it has none).
struct VehicleKind {
    std::string text;
    std::string capacityField;
    std::string countField;
    bool showsCapacity() const { return !capacityField.empty(); }
    bool showsCount() const { return !countField.empty(); }
    // "total tdw" for ships, "cmc" otherwise.
    std::string capacityUnit() const;
};
// The 114 kinds in list order.
const std::vector<VehicleKind>& VehicleKinds();

// The land categories of the intravilan panel: "Curti-constructii", then the
// eight other uses.
std::vector<std::string> IntravilanCategories();

// What the dialog holds when "&Memoreaza" is pressed. The item inputs of the
// panels not shown are ignored.
struct DebitEntryInput {
    std::string group = kDebitGroups[0];
    bool naturalPerson = true;
    CalendarDate date{};
    std::string docjus;
    double number = 0;
    std::string category = kDebitCategories[0];
    double amount = 0;
    // buildings
    bool annex = false;
    double area = 0;  // m²
    double year = 0;
    int constructionClass = 1;
    std::string zone = "A";
    std::string rank = "IV";
    double value = 0;  // inventory value, legal persons
    bool depreciated = false;
    bool notReevaluated = false;
    // land: the category's index in its panel's list, area and zone
    int landCategory = 0;
    double landArea = 0;
    std::string landZone = "A";
    // transport
    int vehicleKind = 0;
    double capacity = 0;
    double count = 0;
};

// "&Memoreaza": the panel's checks (amounts that a reduction, increase or
// fee does not need are set to 0 in INPUT first), then the amount. The
// values to store, or the refusal at its input.
struct DebitEntryOutcome {
    std::optional<Refusal> refusal;
    std::optional<DebitValues> values;
};
DebitEntryOutcome AcceptDebitEntry(DebitEntryInput& input, int fiscalYear);

// The dialog refilled from a stored debit: the common fields, |amount| and
// the panel's inputs read back from DENUM and the VAL fields.
DebitEntryInput DebitEntryOf(const DebitValues& values, bool naturalPerson);

}  // namespace velmora
