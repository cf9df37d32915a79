// The yearly local taxes of one household, computed from its declaration
// pages, its type and exemptions and the administrator's rate constants.
//
// Invariants:
//  - Pure functions: nothing here reads or writes a table or a setting; the
//    caller loads each page just before computing its lines.
//  - Amounts are four-decimal fixed-point values (Quantity), every product and
//    percentage rounded to the nearest ten-thousandth with exact halves to the
//    even neighbour right after it is computed. The lines of the built-up
//    area's land are the exception: they are computed in double precision and
//    carry their amount in `floatingAmount`.
//  - Every line of a group is produced, also with a zero amount, in the order
//    the office's forms list them.
//  - Counts and capacities are taken whole; a capacity or tonnage below 0
//    counts as 0. A zone, rank or construction class outside the page's lists
//    has no rate.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "admin/constants.h"
#include "admin/tax_year.h"
#include "register/pages.h"
#include "register/quantity.h"

namespace velmora {

// Page 1's land categories in category order: the line names of the land
// outside the built-up area.
inline constexpr std::array<const char*, 11> kPage1Categories{
    "Teren arabil",
    "Pasuni - fanete",
    "Vie pe rod",
    "Vie pana la intrarea pe rod",
    "Livada pe rod",
    "Livada pana la intrarea pe rod",
    "Fond forestier sau alt teren",
    "Teren de constructii",
    "Teren neproductiv",
    "Teren cu apa, fara amenajari piscicole",
    "Teren cu amenajari piscicole",
};
// Page 4: the yard line, then the other land uses AL1..AL8 in order.
inline constexpr const char* kYardCategory = "Curti-constructii";
inline constexpr std::array<const char*, 8> kPage4OtherUses{
    "Teren arabil", "Pasune", "Faneata", "Vie", "Livada", "Neproductiv", "Padure", "Teren cu ape",
};
// The class texts of goods vehicles over 12 t (G1..G15) and of road-train
// combinations (GC1..GC24): "Vehicule 2 axe,12-13t,".
std::vector<std::string> GoodsVehicleClasses();
std::vector<std::string> CombinationClasses();

// One taxed item.
struct AssessmentLine {
    std::string grupa;
    std::string denum;
    std::string um;
    Quantity cant;    // quantity in the line's unit
    Quantity amount;  // the assessed amount A (a built-up-area land line: A to four decimals)
    std::optional<double> floatingAmount;  // A of a built-up-area land line, as computed
    Quantity reducp;                       // early-payment reduction, %
    Quantity reduc;                        // early-payment reduction, lei

    // A as a number: floatingAmount when set, else amount.
    double Amount() const { return floatingAmount ? *floatingAmount : amount.ToDouble(); }
    bool operator==(const AssessmentLine&) const = default;
};

// What the assessment needs of the household and of the settings.
struct AssessmentContext {
    bool legalPerson = false;              // TIP is "JURIDICA"
    bool exemptBuildings = false;          // SCCLAD "DA"
    bool exemptYard = false;               // SCCC "DA"
    bool exemptIntravilan = false;         // SCTI "DA"
    bool exemptTransport = false;          // SCAUTO "DA"
    std::int64_t extravilanExemption = 0;  // SCTE, whole lei
    bool bonifPJ = false;                  // "Acorda bonificatie la persoane juridice"
    int fiscalYear = kFiscalYear;
};

// The lines of each page (or group of pages), in the order of computation.
std::vector<AssessmentLine> AssessExtravilanLand(const Page1& page, const Constants& rates,
                                                 const AssessmentContext& context);
std::vector<AssessmentLine> AssessBuildings(const Page2& page, const Constants& rates,
                                            const AssessmentContext& context);
std::vector<AssessmentLine> AssessAnnexes(const Page3& page, const Constants& rates,
                                          const AssessmentContext& context);
std::vector<AssessmentLine> AssessIntravilanLand(const Page4& page, const Constants& rates,
                                                 const AssessmentContext& context);
std::vector<AssessmentLine> AssessTransport(const Page5& cars, const Page8& trucks,
                                            const Page9& combinations, const Page10& water,
                                            const Constants& rates,
                                            const AssessmentContext& context);
std::vector<AssessmentLine> AssessGrazing(const Page6& page, const Constants& rates,
                                          const AssessmentContext& context);
std::vector<AssessmentLine> AssessOtherTaxes(const Page7& page, const Constants& rates,
                                             const AssessmentContext& context);

// The "Val. impozab." shown beside a building of page 2 and an annex of page
// 3: area × the rate of its class, zone and rank, rounded.
Quantity BuildingTaxableValue(const Building& building, const Constants& rates);
Quantity AnnexTaxableValue(const Annex& annex, const Constants& rates);

}  // namespace velmora
