// The yearly local taxes of one household: the lines of each declaration page
// computed from its fields and the rate constants.
#include "register/assessment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "core/constants_catalogue.h"

namespace velmora {

namespace {

constexpr long double kScale = static_cast<long double>(Quantity::kScale);

// Plain factors as ten-thousandths.
constexpr std::int64_t kDepreciated = 8500;      // 0.85
constexpr std::int64_t kSecondAnnex = 11500;     // 1.15
constexpr std::int64_t kAgeOver30 = 9000;        // 0.9
constexpr std::int64_t kAgeOver50 = 8000;        // 0.8
constexpr std::int64_t kSecondDwelling = 16500;  // 1.65
constexpr std::int64_t kThirdDwelling = 25000;   // 2.5
constexpr std::int64_t kFourthDwelling = 40000;  // 4

// Buildings above this area pay the large-dwelling surcharge, by started
// step of the excess.
constexpr std::int64_t kLargeDwellingUnits = 150 * Quantity::kScale;
constexpr std::int64_t kLargeDwellingStepUnits = 50 * Quantity::kScale;

// The nearest whole number to VALUE, exact halves to the even neighbour (the
// processor's default rounding).
std::int64_t Nearest(long double value) {
    return static_cast<std::int64_t>(std::nearbyintl(value));
}

Quantity Units(std::int64_t units) {
    return Quantity::FromUnits(units);
}

// round(A × B) on the counts of ten-thousandths, in extended precision.
Quantity Times(Quantity a, Quantity b) {
    return Units(Nearest(static_cast<long double>(a.units()) * b.units() / kScale));
}

// X multiplied by a plain factor given in ten-thousandths, rounded.
Quantity Scaled(Quantity x, std::int64_t factor) {
    return Times(x, Units(factor));
}

// P % of X, rounded.
Quantity PercentOf(Quantity p, Quantity x) {
    return Units(Nearest(static_cast<long double>(p.units()) * x.units() / 100.0L / kScale));
}

// X / DIVISOR, rounded.
Quantity DividedBy(Quantity x, std::int64_t divisor) {
    return Units(Nearest(static_cast<long double>(x.units()) / divisor));
}

// X rounded to whole lei.
Quantity WholeLei(Quantity x) {
    return Quantity::Whole(Nearest(static_cast<long double>(x.units()) / kScale));
}

// The rate constant NAME of GROUP as a four-decimal value.
Quantity Rate(const Constants& rates, std::string_view name,
              std::string_view group = kConstantsScreenGroup) {
    return Quantity::FromDouble(rates.Number(name, group));
}

// ⌈VALUE / STEP⌉ for a capacity or a tonnage; one below zero counts as 0.
std::int64_t StartedSteps(std::int64_t value, std::int64_t step) {
    return value <= 0 ? 0 : (value + step - 1) / step;
}

AssessmentLine MakeLine(const char* grupa, std::string denum, const char* um) {
    AssessmentLine line;
    line.grupa = grupa;
    line.denum = std::move(denum);
    line.um = um;
    return line;
}

// The early-payment reduction RATE % of the line's amount, or none.
void Reduce(AssessmentLine& line, bool granted, Quantity rate) {
    if (!granted) return;
    line.reducp = rate;
    line.reduc = PercentOf(rate, line.amount);
}

// A legal person gets a reduction only when the office grants it to them.
bool LegalPersonWithoutReduction(const AssessmentContext& context) {
    return context.legalPerson && !context.bonifPJ;
}

int IndexOf(const std::vector<std::string>& items, const std::string& item) {
    const auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

// The value per m² of the class CLS (0 → PREFIX0, 1 → PREFIX1), zone and
// rank: "<prefix><zone>R<rank index>". A class, zone or rank the page lists
// do not offer has no rate (0).
Quantity SurfaceRate(const Constants& rates, const char* prefix0, const char* prefix1, int cls,
                     const std::string& zone, const std::string& rank) {
    if (cls != kClassOneOrTwo && cls != kClassThreeFourFive) return {};
    const int rankIndex = IndexOf(Ranks(), rank);
    if (rankIndex < 0 || IndexOf(BuildingZones(), zone) < 0) return {};
    const std::string name = std::string(cls == kClassOneOrTwo ? prefix0 : prefix1) + zone + "R" +
                             std::to_string(rankIndex);
    return Rate(rates, name);
}

Quantity BuildingRate(const Building& b, const Constants& rates) {
    return SurfaceRate(rates, "ICZ", "IC2Z", b.constructionClass, b.zone, b.rank);
}

Quantity AnnexRate(const Annex& a, const Constants& rates) {
    return SurfaceRate(rates, "IA1Z", "IA2Z", a.constructionClass, a.zone, a.rank);
}

// S after the age factor of a building AGE years old: 0.9 above 30 years,
// 0.8 above 50.
Quantity AgeFactor(Quantity s, std::int64_t age) {
    if (age <= 30) return s;
    return Scaled(s, age <= 50 ? kAgeOver30 : kAgeOver50);
}

// The tax on a building or annex of a legal person from its inventory value:
// CoefPJ3 when not re-evaluated, else RATE % lowered by 15 % when fully
// depreciated.
Quantity ValueTax(Quantity value, bool notReevaluated, bool depreciated, Quantity rate,
                  Quantity coefPJ3) {
    if (notReevaluated) return Times(value, coefPJ3);
    const Quantity s = PercentOf(rate, value);
    return depreciated ? Scaled(s, kDepreciated) : s;
}

// --- line names -----------------------------------------------------------------

// Page 1's category captions, in category order.
constexpr std::array<const char*, 11> kExtravilanCategories{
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

constexpr const char* kYard = "Curti-constructii";
constexpr std::array<const char*, 8> kIntravilanUses{
    "Teren arabil", "Pasune", "Faneata", "Vie", "Livada", "Neproductiv", "Padure", "Teren cu ape",
};

constexpr const char* kCars = "Autoturisme cap.cil. ";
constexpr const char* kTrailers = "Remorci, rulote ";
constexpr std::array<const char*, 4> kTrailerClasses{
    "pana la 1 tona inclusiv",
    "peste 1 tona - pana la 3 tone",
    "peste 3 tone - pana la 5 tone",
    "peste 5 tone",
};

constexpr std::array<const char*, 13> kWaterVehicles{
    "Luntre,barca,scuter,uz personal",
    "Barca fara motor",
    "Barca cu motor",
    "Nave de sport si agrement",
    "Scutere de apa",
    "Remorcher pana la 500CP",
    "Remorcher pana la 2000CP",
    "Remorcher pana la 4000CP",
    "Remorcher peste 4000CP",
    "Vapoare",
    "Ceam,slep,barja pana la 1500to",
    "Ceam,slep,barja 1500-3000to",
    "Ceam,slep,barja peste 3000to",
};
constexpr int kShips = 10;  // water line measured in tdw

constexpr std::array<const char*, 6> kOtherTaxes{
    "Concesionari", "Iluminat", "Apa potabila", "PSI", "Paza", "Vehicule lente",
};

struct AxleGroup {
    const char* axles;
    std::vector<int> bounds;  // tonnes; the last class is "peste <last>t,"
};

// The class texts of a mass table: "Vehicule <axles> axe,<a>-<b>t," for
// each pair of neighbouring bounds, then "Vehicule <axles> axe,peste <last>t,".
std::vector<std::string> MassClassTexts(const std::vector<AxleGroup>& groups) {
    std::vector<std::string> out;
    for (const AxleGroup& g : groups) {
        const std::string prefix = std::string("Vehicule ") + g.axles + " axe,";
        for (std::size_t i = 0; i + 1 < g.bounds.size(); ++i)
            out.push_back(prefix + std::to_string(g.bounds[i]) + "-" +
                          std::to_string(g.bounds[i + 1]) + "t,");
        out.push_back(prefix + "peste " + std::to_string(g.bounds.back()) + "t,");
    }
    return out;
}

const std::vector<std::string>& TruckClasses() {
    static const std::vector<std::string> classes = MassClassTexts({
        {"2", {12, 13, 14, 15}},
        {"3", {15, 17, 19, 21, 23, 25}},
        {"4", {23, 25, 27, 29, 31}},
    });
    return classes;
}

const std::vector<std::string>& CombinationClasses() {
    static const std::vector<std::string> classes = MassClassTexts({
        {"2+1", {12, 14, 16, 18, 20, 22, 23, 25}},
        {"2+2", {23, 25, 26, 28, 29, 31, 33, 36}},
        {"2+3", {36, 38}},
        {"3+2", {36, 38, 40}},
        {"3+3", {36, 38, 40}},
    });
    return classes;
}

// --- transport ------------------------------------------------------------------

struct TransportLines {
    const Constants& rates;
    const AssessmentContext& context;
    std::vector<AssessmentLine>& out;
    Quantity reduction = Rate(rates, "NumericEdit3");

    void Add(std::string denum, const char* um, Quantity cant, Quantity amount) {
        AssessmentLine line = MakeLine(kGroupTransport, std::move(denum), um);
        line.cant = cant;
        line.amount = context.exemptTransport ? Quantity() : amount;
        Reduce(line, !LegalPersonWithoutReduction(context) && !context.exemptTransport, reduction);
        out.push_back(std::move(line));
    }
    // COUNT vehicles at the rate NAME each.
    void PerVehicle(std::string denum, std::string_view name, std::int64_t count,
                    std::string_view group = kConstantsScreenGroup) {
        Add(std::move(denum), "buc", Quantity::Whole(count),
            Times(Rate(rates, name, group), Quantity::Whole(count)));
    }
    // COUNT vehicles of CAPACITY cmc each at the rate NAME per started 200
    // cmc.
    void ByCapacity(std::string denum, std::string_view name, Quantity capacity, Quantity count) {
        const std::int64_t c = std::max<std::int64_t>(capacity.WholePart(), 0);
        const std::int64_t n = count.WholePart();
        const Quantity perVehicle = Times(Rate(rates, name), Quantity::Whole(StartedSteps(c, 200)));
        Add(std::move(denum), "cmc", Quantity::Whole(c * n), Times(perVehicle, Quantity::Whole(n)));
    }
};

}  // namespace

// --- page 1 ---------------------------------------------------------------------

std::vector<AssessmentLine> AssessExtravilanLand(const Page1& page, const Constants& rates,
                                                 const AssessmentContext& context) {
    const std::array<const ByZone*, 11> categories{
        &page.arable,         &page.pastureHayfield, &page.vineyardBearing, &page.vineyardYoung,
        &page.orchardBearing, &page.orchardYoung,    &page.forest,          &page.buildingLand,
        &page.unproductive,   &page.water,           &page.fishFarm};
    const Quantity reduction = Rate(rates, "ERED");
    const bool noReduction =
        LegalPersonWithoutReduction(context) && context.extravilanExemption != 0;
    // The exemption is consumed category by category, in category order.
    std::int64_t remaining = Quantity::Whole(context.extravilanExemption).units();

    std::vector<AssessmentLine> lines;
    lines.reserve(categories.size());
    for (std::size_t n = 0; n < categories.size(); ++n) {
        AssessmentLine line = MakeLine(kGroupExtravilan, kExtravilanCategories[n], "ha");
        Quantity tax;
        for (std::size_t z = 0; z < 5; ++z) {
            const Quantity area = (*categories[n])[z];
            const std::string name = "EC" + std::to_string(n + 1) + "Z" + LandZones()[z];
            tax = tax + Times(Rate(rates, name), area);
            line.cant = line.cant + area;
        }
        if (remaining > 0) {
            const std::int64_t left = remaining - tax.units();
            if (left >= 0) {
                remaining = left;
                tax = Quantity();
            } else {
                remaining = 0;
                tax = Units(-left);
            }
        }
        line.amount = tax;
        Reduce(line, !noReduction, reduction);
        lines.push_back(std::move(line));
    }
    return lines;
}

// --- pages 2 and 3 ------------------------------------------------------------------

Quantity BuildingTaxableValue(const Building& building, const Constants& rates) {
    return Times(building.area, BuildingRate(building, rates));
}

Quantity AnnexTaxableValue(const Annex& annex, const Constants& rates) {
    return Times(annex.area, AnnexRate(annex, rates));
}

std::vector<AssessmentLine> AssessBuildings(const Page2& page, const Constants& rates,
                                            const AssessmentContext& context) {
    AssessmentLine line = MakeLine(kGroupBuildings, "Cladiri", "mp");
    const Quantity reduction = Rate(rates, "ICRED");
    Quantity total;
    if (context.legalPerson) {
        line.um = "Lei-Val.";
        const Quantity rate = Rate(rates, "NumericEdit1");
        const Quantity coefPJ3 = Quantity::FromDouble(rates.CoefPJ3Fraction());
        for (const Building& b : page.buildings) {
            line.cant = line.cant + b.inventoryValue;
            total =
                total + ValueTax(b.inventoryValue, b.notReevaluated, b.depreciated, rate, coefPJ3);
        }
        line.amount = context.exemptBuildings ? Quantity() : total;
        Reduce(line, context.bonifPJ && !context.exemptBuildings, reduction);
        return {std::move(line)};
    }

    for (const Building& b : page.buildings) {
        line.cant = line.cant + b.area;
        const Quantity rate = BuildingRate(b, rates);
        Quantity s = Times(b.area, rate);
        // Every started 50 m² above 150 m² adds 5 % of the rate times the
        // whole excess left at that step.
        for (std::int64_t x = b.area.units() - kLargeDwellingUnits; x > 0;
             x -= kLargeDwellingStepUnits) {
            const long double surcharge = 5.0L * x * rate.units() / 100.0L;
            s = Units(Nearest((surcharge + static_cast<long double>(s.units()) * kScale) / kScale));
        }
        s = AgeFactor(s, context.fiscalYear - b.yearInUse);
        if (s.units() > 0) {
            switch (b.dwelling) {
                case 2:
                    s = Scaled(s, kSecondDwelling);
                    break;
                case 3:
                    s = Scaled(s, kThirdDwelling);
                    break;
                case 4:
                    s = Scaled(s, kFourthDwelling);
                    break;
                default:
                    break;
            }
        }
        total = total + s;
    }
    // The tax is 0.1 % of the taxable value.
    line.amount = context.exemptBuildings ? Quantity() : DividedBy(total, 1000);
    Reduce(line, true, reduction);
    return {std::move(line)};
}

std::vector<AssessmentLine> AssessAnnexes(const Page3& page, const Constants& rates,
                                          const AssessmentContext& context) {
    AssessmentLine line = MakeLine(kGroupBuildings, "Cladiri-Anexe", "mp");
    const Quantity reduction = Rate(rates, "IARED");
    Quantity total;
    if (context.legalPerson) {
        line.um = "Lei-Val.";
        const Quantity rate = Rate(rates, "NumericEdit2");
        const Quantity coefPJ3 = Quantity::FromDouble(rates.CoefPJ3Fraction());
        int taxed = 0;
        for (const Annex& a : page.annexes) {
            line.cant = line.cant + a.inventoryValue;
            Quantity s = ValueTax(a.inventoryValue, a.notReevaluated, a.depreciated, rate, coefPJ3);
            // The second annex that pays anything pays 15 % more.
            if (s.units() > 0 && ++taxed == 2) s = Scaled(s, kSecondAnnex);
            total = total + s;
        }
        line.amount = context.exemptBuildings ? Quantity() : total;
        Reduce(line, context.bonifPJ && !context.exemptBuildings, reduction);
        return {std::move(line)};
    }

    for (const Annex& a : page.annexes) {
        line.cant = line.cant + a.area;
        // The annex rates are per thousand of value: the tax per m².
        const Quantity perSquareMetre = DividedBy(AnnexRate(a, rates), 1000);
        const Quantity s = Times(a.area, perSquareMetre);
        // A year left at 0 (or below) gives no age.
        total = total + AgeFactor(s, a.yearInUse <= 0 ? 0 : context.fiscalYear - a.yearInUse);
    }
    line.amount = context.exemptBuildings ? Quantity() : total;
    Reduce(line, true, reduction);
    return {std::move(line)};
}

// --- page 4 ---------------------------------------------------------------------

std::vector<AssessmentLine> AssessIntravilanLand(const Page4& page, const Constants& rates,
                                                 const AssessmentContext& context) {
    const double reduction = rates.Number("IIRED");
    const auto line = [&](const char* denum, const char* um, const ByZone& areas,
                          const auto& rateName, bool exempt) {
        AssessmentLine l = MakeLine(kGroupIntravilan, denum, um);
        long double t = 0;
        for (std::size_t z = 0; z < areas.size(); ++z) {
            t += static_cast<long double>(rates.Number(rateName(z))) * areas[z].ToDouble();
            l.cant = l.cant + areas[z];
        }
        const double a = exempt ? 0.0 : static_cast<double>(t);
        l.floatingAmount = a;
        l.amount = Quantity::FromDouble(a);
        if (!LegalPersonWithoutReduction(context) && !exempt) {
            l.reducp = Quantity::FromDouble(reduction);
            l.reduc = Units(Nearest(static_cast<long double>(reduction) * a / 100.0L * kScale));
        }
        return l;
    };

    std::vector<AssessmentLine> lines;
    lines.reserve(1 + kIntravilanUses.size());
    lines.push_back(line(
        kYard, "mp", page.yardAndBuildings, [](std::size_t z) { return "ICC" + LandZones()[z]; },
        context.exemptYard));
    const std::array<const ByZone*, 8> uses{&page.arable,   &page.pasture, &page.hayfield,
                                            &page.vineyard, &page.orchard, &page.unproductive,
                                            &page.forest,   &page.water};
    for (std::size_t c = 0; c < uses.size(); ++c)
        lines.push_back(line(
            kIntravilanUses[c], "ha", *uses[c],
            [c](std::size_t z) { return "IA" + std::to_string(c + 1) + std::to_string(z + 1); },
            context.exemptIntravilan));
    return lines;
}

// --- pages 5, 8, 9 and 10 -----------------------------------------------------------

std::vector<AssessmentLine> AssessTransport(const Page5& cars, const Page8& trucks,
                                            const Page9& combinations, const Page10& water,
                                            const Constants& rates,
                                            const AssessmentContext& context) {
    std::vector<AssessmentLine> lines;
    lines.reserve(21 + 4 + 2 + 30 + 48 + 13);
    TransportLines t{rates, context, lines};

    // Page 5, by the number of its rate: AUTO1..AUTO10 cars from 1201 cmc up,
    // AUTO11 other vehicles by capacity, AUTO14..AUTO17 trailers, AUTO18..
    // AUTO23 cars from 1200 cmc down.
    for (std::size_t i = 0; i < cars.cars1201To3000.size(); ++i) {
        const int lower = 1201 + static_cast<int>(i) * 200;
        t.PerVehicle(kCars + std::to_string(lower) + " - " + std::to_string(lower + 199) + " cmc",
                     "AUTO" + std::to_string(i + 1), cars.cars1201To3000[i].WholePart());
    }
    t.PerVehicle(std::string(kCars) + "peste 3000 cmc", "AUTO10", cars.carsOver3000.WholePart());
    {
        const std::int64_t units = StartedSteps(cars.otherVehiclesCapacity.WholePart(), 200);
        t.Add("Alte autovehicule", "unit", Quantity::Whole(units),
              Times(Rate(rates, "AUTO11"), Quantity::Whole(units)));
    }
    for (std::size_t i = 0; i < cars.trailers.size(); ++i)
        t.PerVehicle(kTrailers + std::string(kTrailerClasses[i]), "AUTO" + std::to_string(14 + i),
                     cars.trailers[i].WholePart());
    const std::array<std::pair<const char*, Quantity>, 6> smallCars{{
        {"1001 - 1200 cmc", cars.cars1001To1200},
        {"  801 - 1000 cmc", cars.cars801To1000},
        {"  601 -   800 cmc", cars.cars601To800},
        {"  401 -   600 cmc", cars.cars401To600},
        {"  201 -   400 cmc", cars.cars201To400},
        {"pana in  200 cmc", cars.carsUpTo200},
    }};
    for (std::size_t i = 0; i < smallCars.size(); ++i)
        t.PerVehicle(kCars + std::string(smallCars[i].first), "AUTO" + std::to_string(18 + i),
                     smallCars[i].second.WholePart());

    for (std::size_t k = 0; k < cars.tractorCapacity.size(); ++k)
        t.ByCapacity("Tractoare inmatriculate " + std::to_string(k + 1), "AUTO13",
                     cars.tractorCapacity[k], cars.tractorCount[k]);
    for (std::size_t k = 0; k < cars.busCapacity.size(); ++k)
        t.ByCapacity("Autobuze,autocare,microbuze " + std::to_string(k + 1), "AUTO12",
                     cars.busCapacity[k], cars.busCount[k]);

    // The heavy tables: every class with pneumatic suspension, then every
    // class without.
    const auto table = [&t](const std::vector<std::string>& classes, const std::string& prefix,
                            const auto& pneumatic, const auto& other, const char* group) {
        for (std::size_t i = 0; i < classes.size(); ++i)
            t.PerVehicle(classes[i] + "susp.pneum.", prefix + std::to_string(i + 1) + "A",
                         pneumatic[i].WholePart(), group);
        for (std::size_t i = 0; i < classes.size(); ++i)
            t.PerVehicle(classes[i] + "fara susp.pneum.", prefix + std::to_string(i + 1) + "B",
                         other[i].WholePart(), group);
    };
    table(TruckClasses(), "G", trucks.pneumaticSuspension, trucks.otherSuspension,
          kHeavyVehiclesGroup);
    table(CombinationClasses(), "GC", combinations.drivingAxlePneumatic,
          combinations.drivingAxleOther, kCombinationsGroup);

    const std::array<std::int64_t, 13> boats{
        water.leisureBoats,   water.otherBoats,     water.motorBoats,     water.sportBoats,
        water.jetSkis,        water.tugsPushers[0], water.tugsPushers[1], water.tugsPushers[2],
        water.tugsPushers[3], water.shipsTonnage,   water.barges[0],      water.barges[1],
        water.barges[2]};
    for (std::size_t k = 0; k < boats.size(); ++k) {
        const std::string name = "APA" + std::to_string(k + 1);
        if (static_cast<int>(k) + 1 == kShips) {
            // Ships pay per started 1000 tdw.
            t.Add(kWaterVehicles[k], "tdw", Quantity::Whole(boats[k]),
                  Times(Rate(rates, name), Quantity::Whole(StartedSteps(boats[k], 1000))));
        } else {
            t.PerVehicle(kWaterVehicles[k], name, boats[k]);
        }
    }
    return lines;
}

// --- pages 6 and 7 ------------------------------------------------------------------

std::vector<AssessmentLine> AssessGrazing(const Page6& page, const Constants& rates,
                                          const AssessmentContext&) {
    const std::array<Quantity, 4> heads{page.adultCattleHorses, page.youngCattleHorses,
                                        page.adultSheepGoats, page.youngSheepGoats};
    AssessmentLine line = MakeLine(kGroupGrazing, kGroupGrazing, "capete");
    Quantity total;
    for (std::size_t k = 0; k < heads.size(); ++k) {
        const Quantity count = Quantity::Whole(heads[k].WholePart());
        total = total + Times(Rate(rates, "PAS" + std::to_string(k + 1)), count);
        line.cant = line.cant + count;
    }
    line.amount = WholeLei(total);
    return {std::move(line)};
}

std::vector<AssessmentLine> AssessOtherTaxes(const Page7& page, const Constants& rates,
                                             const AssessmentContext&) {
    const std::array<Quantity, 6> quantities{page.concessions,    page.lighting, page.drinkingWater,
                                             page.fireProtection, page.guarding, page.slowVehicles};
    std::vector<AssessmentLine> lines;
    lines.reserve(quantities.size());
    for (std::size_t k = 0; k < quantities.size(); ++k) {
        AssessmentLine line = MakeLine(kOtherTaxes[k], kOtherTaxes[k], "buc");
        line.cant = quantities[k];
        line.amount = Times(Rate(rates, "Alte" + std::to_string(k + 1)), quantities[k]);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace velmora
