// The yearly local taxes of one household: the lines of each declaration page
// computed from its fields and the rate constants.
#include "register/assessment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "admin/constants_catalogue.h"

namespace velmora {

namespace {

// The units per whole as a long double, so that the helpers below multiply and divide raw unit
// counts in extended precision, never in integer arithmetic that would truncate or overflow an
// int64 product.
constexpr long double kScale = static_cast<long double>(Quantity::kScale);

// Plain factors as ten-thousandths.
constexpr std::int64_t kDepreciated = 8500;      // 0.85
// Used only for legal persons, in AssessAnnexes.
constexpr std::int64_t kSecondAnnex = 11500;     // 1.15
// AgeFactor picks these: 0.9 from 31 to 50 years, 0.8 beyond 50.
constexpr std::int64_t kAgeOver30 = 9000;        // 0.9
constexpr std::int64_t kAgeOver50 = 8000;        // 0.8
// AssessBuildings applies these to a building whose dwelling field is 2, 3 or 4, and only when its
// tax is positive. Any other value leaves the tax unchanged.
constexpr std::int64_t kSecondDwelling = 16500;  // 1.65
constexpr std::int64_t kThirdDwelling = 25000;   // 2.5
constexpr std::int64_t kFourthDwelling = 40000;  // 4

// Buildings above this area pay the large-dwelling surcharge, by started
// step of the excess.
constexpr std::int64_t kLargeDwellingUnits = 150 * Quantity::kScale;
// The excess over 150 m² is walked down in 50 m² steps. For example, 230 m² gives an excess of 80,
// so steps run at 80 and 30 m², which makes two surcharge rounds.
constexpr std::int64_t kLargeDwellingStepUnits = 50 * Quantity::kScale;

// The nearest whole number to VALUE, exact halves to the even neighbour (the
// processor's default rounding).
std::int64_t Nearest(long double value) {
    // rintl follows the current rounding mode, which by default goes to nearest with halves to
    // even. For example, 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int64_t>(std::rintl(value));
}

// Wraps a raw count of ten-thousandths without rescaling it.
Quantity Units(std::int64_t units) {
    return Quantity::FromUnits(units);
}

// round(A × B) on the counts of ten-thousandths, in extended precision.
Quantity Times(Quantity a, Quantity b) {
    // Both operands are in ten-thousandths, so one kScale is divided back out. For example, 2.5 ×
    // 1.5 is 25000 × 15000 / 10000, which is 37500 units, or 3.75.
    return Units(Nearest(static_cast<long double>(a.units()) * b.units() / kScale));
}

// X multiplied by a plain factor given in ten-thousandths, rounded.
Quantity Scaled(Quantity x, std::int64_t factor) {
    // For example, Scaled(100, kDepreciated) is 1000000 × 8500 / 10000 units, which is 850000
    // units, or 85.
    return Times(x, Units(factor));
}

// P % of X, rounded.
Quantity PercentOf(Quantity p, Quantity x) {
    // For example, 5 % of 200 is 50000 × 2000000 / 100 / 10000, which is 100000 units, or 10.
    return Units(Nearest(static_cast<long double>(p.units()) * x.units() / 100.0L / kScale));
}

// X / DIVISOR, rounded.
Quantity DividedBy(Quantity x, std::int64_t divisor) {
    // DIVISOR is a plain integer, not a Quantity. AssessBuildings uses DividedBy(total, 1000) to
    // take 0.1 %, and AssessAnnexes uses it to turn a per-thousand rate into a per-m² tax.
    return Units(Nearest(static_cast<long double>(x.units()) / divisor));
}

// X rounded to whole lei.
Quantity WholeLei(Quantity x) {
    // Halves go to even here too. For example, 12.5 lei gives 12 and 13.5 lei gives 14.
    return Quantity::Whole(Nearest(static_cast<long double>(x.units()) / kScale));
}

// --- rates ------------------------------------------------------------------------

// Where each rate constant sits among Constants::values(), found by name once
// for the whole program so a household's assessment reads its rates directly.
using Slot = std::size_t;

// A negative index from ConstantIndex means the name is not in GROUP. That name is then a logic
// error, and it surfaces the first time Slots() is built.
Slot SlotOf(const std::string& name, std::string_view group = kConstantsScreenGroup) {
    const int index = ConstantIndex(group, name);
    if (index < 0) throw std::logic_error("Constanta necunoscuta: " + name);
    return static_cast<Slot>(index);
}

// Gives the slots PREFIX1SUFFIX .. PREFIXnSUFFIX, numbered from 1. For example, Numbered<4>("PAS")
// gives PAS1..PAS4, and Numbered<15>("G", "A", …) gives G1A..G15A.
template <std::size_t N>
std::array<Slot, N> Numbered(const std::string& prefix, const std::string& suffix = "",
                             std::string_view group = kConstantsScreenGroup) {
    std::array<Slot, N> slots{};
    for (std::size_t i = 0; i < N; ++i)
        slots[i] = SlotOf(prefix + std::to_string(i + 1) + suffix, group);
    return slots;
}

constexpr std::size_t kZones = 5;          // land zones A..E
constexpr std::size_t kBuildingZones = 4;  // building zones A..D
// The rank index is the position in Ranks(). SurfaceSlots names a slot by that index (R0..R5), not
// by the rank text.
constexpr std::size_t kRankCount = 6;      // ranks "0", "I" .. "V"
using SurfaceTable = std::array<std::array<Slot, kRankCount>, kBuildingZones>;

// The catalogue index of every rate the assessment reads, grouped by page. The array lengths match
// the line lists they are paired with by index: 11 extravilan categories, 8 intravilan uses, 23
// AUTO rates, 15 goods-vehicle classes, 24 combination classes, 13 water lines, 4 grazing and 6
// other taxes.
struct RateSlots {
    std::array<std::array<Slot, kZones>, 11> extravilan{};  // EC<n>Z<z>
    std::array<SurfaceTable, 2> buildings{};                // ICZ, IC2Z by class
    std::array<SurfaceTable, 2> annexes{};                  // IA1Z, IA2Z by class
    std::array<Slot, kZones> yard{};                        // ICCA..ICCE
    std::array<std::array<Slot, kZones>, 8> intravilan{};   // IA<c><zi>
    std::array<Slot, 23> autos{};                           // AUTO1..AUTO23
    std::array<Slot, 15> trucksA{}, trucksB{};              // G<i>A, G<i>B
    std::array<Slot, 24> combinationsA{}, combinationsB{};  // GC<i>A, GC<i>B
    std::array<Slot, 13> water{};                           // APA1..APA13
    std::array<Slot, 4> grazing{};                          // PAS1..PAS4
    std::array<Slot, 6> other{};                            // Alte1..Alte6
    Slot ered = 0, icred = 0, iared = 0, iired = 0, transportReduction = 0;
    Slot buildingValueRate = 0, annexValueRate = 0;  // NumericEdit1, NumericEdit2
};

// Builds one building-zone × rank table from constants named PREFIX + zone + "R" + rank index,
// with zones taken in BuildingZones() order.
SurfaceTable SurfaceSlots(const std::string& prefix) {
    SurfaceTable t{};
    for (std::size_t z = 0; z < kBuildingZones; ++z)
        for (std::size_t r = 0; r < kRankCount; ++r)
            t[z][r] = SlotOf(prefix + BuildingZones()[z] + "R" + std::to_string(r));
    return t;
}

// Every name is looked up once. A single unknown name throws, so no partial slot set is ever kept.
RateSlots FindRateSlots() {
    RateSlots s;
    for (std::size_t n = 0; n < s.extravilan.size(); ++n)
        for (std::size_t z = 0; z < kZones; ++z)
            s.extravilan[n][z] = SlotOf("EC" + std::to_string(n + 1) + "Z" + LandZones()[z]);
    // Index 0 holds the class-one-or-two table and index 1 the class-three-four-five table, as
    // SurfaceRate selects them.
    s.buildings = {SurfaceSlots("ICZ"), SurfaceSlots("IC2Z")};
    s.annexes = {SurfaceSlots("IA1Z"), SurfaceSlots("IA2Z")};
    for (std::size_t z = 0; z < kZones; ++z) s.yard[z] = SlotOf("ICC" + LandZones()[z]);
    for (std::size_t c = 0; c < s.intravilan.size(); ++c)
        s.intravilan[c] = Numbered<kZones>("IA" + std::to_string(c + 1));
    s.autos = Numbered<23>("AUTO");
    s.trucksA = Numbered<15>("G", "A", kHeavyVehiclesGroup);
    s.trucksB = Numbered<15>("G", "B", kHeavyVehiclesGroup);
    s.combinationsA = Numbered<24>("GC", "A", kCombinationsGroup);
    s.combinationsB = Numbered<24>("GC", "B", kCombinationsGroup);
    s.water = Numbered<13>("APA");
    s.grazing = Numbered<4>("PAS");
    s.other = Numbered<6>("Alte");
    s.ered = SlotOf("ERED");
    s.icred = SlotOf("ICRED");
    s.iared = SlotOf("IARED");
    s.iired = SlotOf("IIRED");
    s.transportReduction = SlotOf("NumericEdit3");
    s.buildingValueRate = SlotOf("NumericEdit1");
    s.annexValueRate = SlotOf("NumericEdit2");
    return s;
}

// A function-local static, built on the first call and then shared read-only. If FindRateSlots
// throws, the initialisation is retried on the next call.
const RateSlots& Slots() {
    static const RateSlots slots = FindRateSlots();
    return slots;
}

// The rate in SLOT read as the number controls read it.
double RateNumber(const Constants& rates, Slot slot) {
    // values() is indexed without a bounds check, so RATES must hold the full catalogue that the
    // slots were found in.
    return ConstantNumber(rates.values()[slot]);
}

// The rate in SLOT as a four-decimal value.
Quantity Rate(const Constants& rates, Slot slot) {
    return Quantity::FromDouble(RateNumber(rates, slot));
}

// ⌈VALUE / STEP⌉ for a capacity or a tonnage; one below zero counts as 0.
std::int64_t StartedSteps(std::int64_t value, std::int64_t step) {
    // For example, with a step of 200, 1601 cmc gives (1601 + 199) / 200, which is 9 steps, while
    // exactly 1600 gives 8.
    return value <= 0 ? 0 : (value + step - 1) / step;
}

// Only the group, name and unit are set here. Quantity, amount and reduction are filled in by the
// callers.
AssessmentLine MakeLine(const char* grupa, std::string denum, const char* um) {
    AssessmentLine line;
    line.grupa = grupa;
    line.denum = std::move(denum);
    line.um = um;
    return line;
}

// The early-payment reduction RATE % of the line's amount, or none.
void Reduce(AssessmentLine& line, bool granted, Quantity rate) {
    // Must run after line.amount is final, because the reduction is taken from it. For example, a
    // rate of 10 on an amount of 150 gives a reduc of 15. When the reduction is not granted,
    // reducp and reduc are left untouched.
    if (!granted) return;
    line.reducp = rate;
    line.reduc = PercentOf(rate, line.amount);
}

// A legal person gets a reduction only when the office grants it to them.
bool LegalPersonWithoutReduction(const AssessmentContext& context) {
    // A natural person is always eligible. A legal person is eligible only when bonifPJ is set.
    return context.legalPerson && !context.bonifPJ;
}

// Gives the position of the first equal item, or -1 when there is none.
int IndexOf(const std::vector<std::string>& items, const std::string& item) {
    const auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

// The value per m² of class CLS (0 → the first table, 1 → the second), zone
// and rank. A class, zone or rank the page's lists do not offer has no rate
// (0).
Quantity SurfaceRate(const Constants& rates, const std::array<SurfaceTable, 2>& tables, int cls,
                     const std::string& zone, const std::string& rank) {
    // Any other class value, such as an unset one, yields a zero rate and therefore a zero tax.
    if (cls != kClassOneOrTwo && cls != kClassThreeFourFive) return {};
    const int z = IndexOf(BuildingZones(), zone);
    const int r = IndexOf(Ranks(), rank);
    if (z < 0 || r < 0) return {};
    return Rate(rates, tables[cls == kClassOneOrTwo ? 0 : 1][static_cast<std::size_t>(z)]
                             [static_cast<std::size_t>(r)]);
}

Quantity BuildingRate(const Building& b, const Constants& rates) {
    return SurfaceRate(rates, Slots().buildings, b.constructionClass, b.zone, b.rank);
}

Quantity AnnexRate(const Annex& a, const Constants& rates) {
    return SurfaceRate(rates, Slots().annexes, a.constructionClass, a.zone, a.rank);
}

// S after the age factor of a building AGE years old: 0.9 above 30 years,
// 0.8 above 50.
Quantity AgeFactor(Quantity s, std::int64_t age) {
    // The bounds are inclusive. Age 30 is unchanged, 31 to 50 takes 0.9 and 51 or more takes 0.8.
    // A negative age, where the year in use is after the fiscal year, is unchanged.
    if (age <= 30) return s;
    return Scaled(s, age <= 50 ? kAgeOver30 : kAgeOver50);
}

// The tax on a building or annex of a legal person from its inventory value:
// CoefPJ3 when not re-evaluated, else RATE % lowered by 15 % when fully
// depreciated.
Quantity ValueTax(Quantity value, bool notReevaluated, bool depreciated, Quantity rate,
                  Quantity coefPJ3) {
    // For example, with a value of 10000 and a rate of 1.5, the tax is 150, or 127.5 after the
    // 0.85 factor when depreciated. When not re-evaluated, the value is multiplied by the CoefPJ3
    // fraction instead and the depreciation factor is ignored.
    if (notReevaluated) return Times(value, coefPJ3);
    const Quantity s = PercentOf(rate, value);
    return depreciated ? Scaled(s, kDepreciated) : s;
}

// --- line names -----------------------------------------------------------------

constexpr const auto& kExtravilanCategories = kPage1Categories;
// The line names are the pages' own category lists, so each line lines up by index with its page
// input and its rate row.
constexpr const char* kYard = kYardCategory;
constexpr const auto& kIntravilanUses = kPage4OtherUses;

// Each text serves as both the group and the name of its line. The order matches the Page7 fields
// and Alte1..Alte6 in AssessOtherTaxes.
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
    // For example, {"2", {12, 13, 14, 15}} gives "Vehicule 2 axe,12-13t,", "…13-14t,", "…14-15t,"
    // and "…peste 15t,". That is one text per bound, and a single bound gives only the "peste"
    // text.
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

// How the tax of a transport line is reckoned from its page input.
enum class Reckoning {
    PerVehicle,    // rate × count
    // The quantity shown for this line is the number of started 200-unit steps, not the capacity.
    PerCapacity,   // rate × ⌈capacity / 200⌉ units (other vehicles up to 12 t)
    PerVehicleCc,  // rate × ⌈capacity / 200⌉ per vehicle × count (tractors, buses)
    PerTonnage,    // rate × ⌈tdw / 1000⌉ (ships)
};

// One line of the transport group: its name, unit, rate and reckoning.
struct TransportItem {
    std::string denum;
    const char* um;
    Slot rate;
    Reckoning reckoning;
};

// Every transport line in the order of the office's forms: the page-5
// inputs AUTO1..AUTO23 except 12 and 13, the tractors, the buses, the
// goods vehicles and the combinations (pneumatic suspension first), the
// water transport.
std::vector<TransportItem> BuildTransportItems() {
    // The order of the pushes below is a contract. AssessTransport pairs item i with
    // TransportInputs()[i] purely by position, so reordering either list misprices lines.
    const RateSlots& slots = Slots();
    const std::string cars = "Autoturisme cap.cil. ";
    std::vector<TransportItem> items;
    const auto add = [&items](std::string denum, const char* um, Slot rate, Reckoning r) {
        items.push_back({std::move(denum), um, rate, r});
    };
    // Nine classes from 1201-1400 up to 2801-3000 cmc, taken from AUTO1..AUTO9.
    for (int i = 0; i < 9; ++i) {
        const int lower = 1201 + i * 200;
        add(cars + std::to_string(lower) + " - " + std::to_string(lower + 199) + " cmc", "buc",
            slots.autos[static_cast<std::size_t>(i)], Reckoning::PerVehicle);
    }
    add(cars + "peste 3000 cmc", "buc", slots.autos[9], Reckoning::PerVehicle);
    // AUTO11 is the only line reckoned by capacity alone. Its input carries no count.
    add("Alte autovehicule", "unit", slots.autos[10], Reckoning::PerCapacity);
    const std::array<const char*, 4> trailers{"pana la 1 tona inclusiv",
                                              "peste 1 tona - pana la 3 tone",
                                              "peste 3 tone - pana la 5 tone", "peste 5 tone"};
    // The four trailer classes use AUTO14..AUTO17.
    for (std::size_t i = 0; i < trailers.size(); ++i)
        add(std::string("Remorci, rulote ") + trailers[i], "buc", slots.autos[13 + i],
            Reckoning::PerVehicle);
    const std::array<const char*, 6> smallCars{"1001 - 1200 cmc",   "  801 - 1000 cmc",
                                               "  601 -   800 cmc", "  401 -   600 cmc",
                                               "  201 -   400 cmc", "pana in  200 cmc"};
    // The six classes up to 1200 cmc, listed from the largest down, use AUTO18..AUTO23.
    for (std::size_t i = 0; i < smallCars.size(); ++i)
        add(cars + smallCars[i], "buc", slots.autos[17 + i], Reckoning::PerVehicle);
    // All four tractor lines share AUTO13, and the two bus lines below share AUTO12.
    for (int k = 1; k <= 4; ++k)
        add("Tractoare inmatriculate " + std::to_string(k), "cmc", slots.autos[12],
            Reckoning::PerVehicleCc);
    for (int k = 1; k <= 2; ++k)
        add("Autobuze,autocare,microbuze " + std::to_string(k), "cmc", slots.autos[11],
            Reckoning::PerVehicleCc);

    // All pneumatic-suspension lines come first, then all the others. The rate arrays are indexed
    // by class position, so the class lists must not be longer than them (15 and 24).
    const auto table = [&add](const std::vector<std::string>& classes, const auto& pneumatic,
                              const auto& other) {
        for (std::size_t i = 0; i < classes.size(); ++i)
            add(classes[i] + "susp.pneum.", "buc", pneumatic[i], Reckoning::PerVehicle);
        for (std::size_t i = 0; i < classes.size(); ++i)
            add(classes[i] + "fara susp.pneum.", "buc", other[i], Reckoning::PerVehicle);
    };
    table(GoodsVehicleClasses(), slots.trucksA, slots.trucksB);
    table(CombinationClasses(), slots.combinationsA, slots.combinationsB);

    const std::array<const char*, 13> water{"Luntre,barca,scuter,uz personal",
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
                                            "Ceam,slep,barja peste 3000to"};
    // Only index 9 (APA10, ships) is priced by tonnage. All other water lines are per vehicle.
    for (std::size_t k = 0; k < water.size(); ++k) {
        const bool ships = k == 9;  // APA10, in tdw
        add(water[k], ships ? "tdw" : "buc", slots.water[k],
            ships ? Reckoning::PerTonnage : Reckoning::PerVehicle);
    }
    return items;
}

// Built once, on first use, because the names and slots never change.
const std::vector<TransportItem>& TransportItems() {
    static const std::vector<TransportItem> items = BuildTransportItems();
    return items;
}

// The page inputs of a transport line: a count, a capacity or both.
struct TransportInput {
    Quantity count;
    Quantity capacity;
};

// The inputs of every transport line, in the order of TransportItems().
std::vector<TransportInput> TransportInputs(const Page5& cars, const Page8& trucks,
                                            const Page9& combinations, const Page10& water) {
    // A count-only line gets a zero capacity and a capacity-only line gets a zero count. The
    // tractor and bus lines carry both.
    std::vector<TransportInput> in;
    in.reserve(TransportItems().size());
    const auto count = [&in](Quantity q) { in.push_back({q, {}}); };
    for (const Quantity& q : cars.cars1201To3000) count(q);
    count(cars.carsOver3000);
    in.push_back({{}, cars.otherVehiclesCapacity});
    for (const Quantity& q : cars.trailers) count(q);
    // This order, from 1001-1200 down to 200 cmc, must match the order of the small-car names in
    // BuildTransportItems.
    for (const Quantity& q : {cars.cars1001To1200, cars.cars801To1000, cars.cars601To800,
                              cars.cars401To600, cars.cars201To400, cars.carsUpTo200})
        count(q);
    // These loops run over the page's arrays, so their lengths must equal the four tractor lines
    // and the two bus lines for later positions to stay aligned.
    for (std::size_t k = 0; k < cars.tractorCount.size(); ++k)
        in.push_back({cars.tractorCount[k], cars.tractorCapacity[k]});
    for (std::size_t k = 0; k < cars.busCount.size(); ++k)
        in.push_back({cars.busCount[k], cars.busCapacity[k]});
    for (const auto* column : {&trucks.pneumaticSuspension, &trucks.otherSuspension})
        for (const Quantity& q : *column) count(q);
    for (const auto* column : {&combinations.drivingAxlePneumatic, &combinations.drivingAxleOther})
        for (const Quantity& q : *column) count(q);
    const std::array<std::int64_t, 13> boats{
        water.leisureBoats,   water.otherBoats,     water.motorBoats,     water.sportBoats,
        water.jetSkis,        water.tugsPushers[0], water.tugsPushers[1], water.tugsPushers[2],
        water.tugsPushers[3], water.shipsTonnage,   water.barges[0],      water.barges[1],
        water.barges[2]};
    for (std::size_t k = 0; k < boats.size(); ++k) {
        // The ships' tonnage goes in as a capacity so that PerTonnage reads it. Every other boat
        // figure is a count.
        if (k == 9)
            in.push_back({{}, Quantity::Whole(boats[k])});
        else
            count(Quantity::Whole(boats[k]));
    }
    return in;
}

}  // namespace

// --- page 1 ---------------------------------------------------------------------

std::vector<AssessmentLine> AssessExtravilanLand(const Page1& page, const Constants& rates,
                                                 const AssessmentContext& context) {
    // This order must match kPage1Categories and the EC1..EC11 rate rows.
    const std::array<const ByZone*, 11> categories{
        &page.arable,         &page.pastureHayfield, &page.vineyardBearing, &page.vineyardYoung,
        &page.orchardBearing, &page.orchardYoung,    &page.forest,          &page.buildingLand,
        &page.unproductive,   &page.water,           &page.fishFarm};
    const RateSlots& slots = Slots();
    const Quantity reduction = Rate(rates, slots.ered);
    // The reduction is withheld only from a legal person without bonifPJ that also has a non-zero
    // exemption. Without an exemption, such a person still gets it.
    const bool noReduction =
        LegalPersonWithoutReduction(context) && context.extravilanExemption != 0;
    // The exemption is consumed category by category, in category order.
    std::int64_t remaining = Quantity::Whole(context.extravilanExemption).units();

    std::vector<AssessmentLine> lines;
    lines.reserve(categories.size());
    for (std::size_t n = 0; n < categories.size(); ++n) {
        AssessmentLine line = MakeLine(kGroupExtravilan, kExtravilanCategories[n], "ha");
        Quantity tax;
        for (std::size_t z = 0; z < kZones; ++z) {
            const Quantity area = (*categories[n])[z];
            // Each zone's rate × area is rounded on its own before summing. The line's quantity is
            // the total area over all five zones.
            tax = tax + Times(Rate(rates, slots.extravilan[n][z]), area);
            line.cant = line.cant + area;
        }
        // For example, with an exemption of 100 lei, a first category taxed 60 keeps 40 lei
        // remaining and pays 0. A second category taxed 70 leaves -30, so it pays 30 and the
        // exemption is spent. Later categories pay in full.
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
        // The reduction is applied after the exemption, so it is taken only from the tax left to
        // pay.
        Reduce(line, !noReduction, reduction);
        lines.push_back(std::move(line));
    }
    return lines;
}

// --- pages 2 and 3 ------------------------------------------------------------------

Quantity BuildingTaxableValue(const Building& building, const Constants& rates) {
    // Area × rate for the building's class, zone and rank. A combination with no rate gives 0.
    return Times(building.area, BuildingRate(building, rates));
}

Quantity AnnexTaxableValue(const Annex& annex, const Constants& rates) {
    return Times(annex.area, AnnexRate(annex, rates));
}

std::vector<AssessmentLine> AssessBuildings(const Page2& page, const Constants& rates,
                                            const AssessmentContext& context) {
    AssessmentLine line = MakeLine(kGroupBuildings, "Cladiri", "mp");
    const Quantity reduction = Rate(rates, Slots().icred);
    Quantity total;
    // A legal person is taxed on inventory value. The line's quantity becomes the summed value and
    // its unit a value in lei.
    if (context.legalPerson) {
        line.um = "Lei-Val.";
        const Quantity rate = Rate(rates, Slots().buildingValueRate);
        const Quantity coefPJ3 = Quantity::FromDouble(rates.CoefPJ3Fraction());
        for (const Building& b : page.buildings) {
            line.cant = line.cant + b.inventoryValue;
            total =
                total + ValueTax(b.inventoryValue, b.notReevaluated, b.depreciated, rate, coefPJ3);
        }
        line.amount = context.exemptBuildings ? Quantity() : total;
        // Unlike the natural-person path, the reduction needs bonifPJ and is skipped entirely when
        // buildings are exempt.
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
            // The surcharge is in units² (x and rate are both scaled). Adding s × kScale and
            // dividing back keeps one rounding per step. For example, 230 m² at a rate of 10 gives
            // 2300, plus 5 % × 80 × 10 = 40, plus 5 % × 30 × 10 = 15, which is 2355.
            const long double surcharge = 5.0L * x * rate.units() / 100.0L;
            s = Units(Nearest((surcharge + static_cast<long double>(s.units()) * kScale) / kScale));
        }
        s = AgeFactor(s, context.fiscalYear - b.yearInUse);
        // The dwelling factor is applied only to a positive tax, after the age factor.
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
    // The reduction is always granted here. When exempt, the amount is 0, so reduc is 0 but reducp
    // still records the rate.
    Reduce(line, true, reduction);
    return {std::move(line)};
}

std::vector<AssessmentLine> AssessAnnexes(const Page3& page, const Constants& rates,
                                          const AssessmentContext& context) {
    AssessmentLine line = MakeLine(kGroupBuildings, "Cladiri-Anexe", "mp");
    const Quantity reduction = Rate(rates, Slots().iared);
    Quantity total;
    if (context.legalPerson) {
        line.um = "Lei-Val.";
        const Quantity rate = Rate(rates, Slots().annexValueRate);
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
        // For example, a rate of 500 per thousand gives 0.5 per m², so 20 m² pays 10.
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
    const RateSlots& slots = Slots();
    // Page 4 works in doubles, unlike the other pages, so the reduction is read as a plain number.
    const double reduction = RateNumber(rates, slots.iired);
    const auto line = [&](const char* denum, const char* um, const ByZone& areas,
                          const std::array<Slot, kZones>& zoneRates, bool exempt) {
        AssessmentLine l = MakeLine(kGroupIntravilan, denum, um);
        // In floating point: the areas as numbers, the rates as the number
        // controls read them, summed in extended precision zone by zone.
        long double t = 0;
        for (std::size_t z = 0; z < kZones; ++z) {
            // The rate and area are multiplied unrounded per zone, and only the final sum is
            // converted back to four decimals.
            t += static_cast<long double>(RateNumber(rates, zoneRates[z])) * areas[z].ToDouble();
            l.cant = l.cant + areas[z];
        }
        const double a = exempt ? 0.0 : static_cast<double>(t);
        // The unrounded double is kept next to the four-decimal amount.
        l.floatingAmount = a;
        l.amount = Quantity::FromDouble(a);
        // No reduction is recorded for an exempt line, even for a natural person.
        if (!LegalPersonWithoutReduction(context) && !exempt) {
            l.reducp = Quantity::FromDouble(reduction);
            // For example, a reduction of 10 on 12.3456 gives 1.23456, which is 12345.6 units,
            // rounded to 12346, or 1.2346.
            l.reduc = Units(Nearest(static_cast<long double>(reduction) * a / 100.0L * kScale));
        }
        return l;
    };

    const std::array<const ByZone*, 8> uses{&page.arable,   &page.pasture, &page.hayfield,
                                            &page.vineyard, &page.orchard, &page.unproductive,
                                            &page.forest,   &page.water};
    std::vector<AssessmentLine> lines;
    lines.reserve(1 + uses.size());
    // The yard line comes first, in m² with the ICC rates and its own exemption. The eight uses
    // follow in ha, all under the intravilan exemption.
    lines.push_back(line(kYard, "mp", page.yardAndBuildings, slots.yard, context.exemptYard));
    for (std::size_t c = 0; c < uses.size(); ++c)
        lines.push_back(line(kIntravilanUses[c], "ha", *uses[c], slots.intravilan[c],
                             context.exemptIntravilan));
    return lines;
}

// --- pages 5, 8, 9 and 10 -----------------------------------------------------------

std::vector<AssessmentLine> AssessTransport(const Page5& cars, const Page8& trucks,
                                            const Page9& combinations, const Page10& water,
                                            const Constants& rates,
                                            const AssessmentContext& context) {
    const std::vector<TransportItem>& items = TransportItems();
    // The inputs are built fresh for each call, in TransportItems() order, and the loop below
    // pairs them by index.
    const std::vector<TransportInput> inputs = TransportInputs(cars, trucks, combinations, water);
    const Quantity reduction = Rate(rates, Slots().transportReduction);
    // Exemption or a legal person without bonifPJ removes the reduction from every transport line.
    const bool reduced = !LegalPersonWithoutReduction(context) && !context.exemptTransport;

    std::vector<AssessmentLine> lines;
    lines.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TransportItem& item = items[i];
        const Quantity rate = Rate(rates, item.rate);
        // Counts and capacities are taken whole; a capacity below 0 counts
        // as 0.
        const std::int64_t count = inputs[i].count.WholePart();
        const std::int64_t capacity = std::max<std::int64_t>(inputs[i].capacity.WholePart(), 0);
        std::int64_t cant = count;
        Quantity amount;
        switch (item.reckoning) {
            case Reckoning::PerVehicle:
                amount = Times(rate, Quantity::Whole(count));
                break;
            case Reckoning::PerCapacity:
                // For example, a capacity of 450 gives 3 started steps. Those 3 become both the
                // line's quantity and the multiplier of the rate.
                cant = StartedSteps(capacity, 200);
                amount = Times(rate, Quantity::Whole(cant));
                break;
            case Reckoning::PerVehicleCc: {
                const Quantity perVehicle =
                    Times(rate, Quantity::Whole(StartedSteps(capacity, 200)));
                amount = Times(perVehicle, Quantity::Whole(count));
                cant = capacity * count;
                break;
            }
            case Reckoning::PerTonnage:
                // For example, 2500 tdw gives 3 started thousands. The quantity shown is the
                // tonnage itself.
                amount = Times(rate, Quantity::Whole(StartedSteps(capacity, 1000)));
                cant = capacity;
                break;
        }
        AssessmentLine line = MakeLine(kGroupTransport, item.denum, item.um);
        line.cant = Quantity::Whole(cant);
        // An exempt household keeps the quantity but pays 0.
        line.amount = context.exemptTransport ? Quantity() : amount;
        Reduce(line, reduced, reduction);
        lines.push_back(std::move(line));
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
        // Heads are counted whole before they are multiplied.
        const Quantity count = Quantity::Whole(heads[k].WholePart());
        total = total + Times(Rate(rates, Slots().grazing[k]), count);
        line.cant = line.cant + count;
    }
    // Only the grazing total is rounded to whole lei, and no early-payment reduction applies to
    // it.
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
        // Quantities here are used as entered, not truncated, and no reduction is applied.
        line.amount = Times(Rate(rates, Slots().other[k]), quantities[k]);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> GoodsVehicleClasses() {
    // 4 + 6 + 5 bounds give 15 classes, one for each G<i>A/G<i>B rate.
    return MassClassTexts(
        {{"2", {12, 13, 14, 15}}, {"3", {15, 17, 19, 21, 23, 25}}, {"4", {23, 25, 27, 29, 31}}});
}

std::vector<std::string> CombinationClasses() {
    // 8 + 8 + 2 + 3 + 3 bounds give 24 classes, one for each GC<i>A/GC<i>B rate.
    return MassClassTexts({{"2+1", {12, 14, 16, 18, 20, 22, 23, 25}},
                           {"2+2", {23, 25, 26, 28, 29, 31, 33, 36}},
                           {"2+3", {36, 38}},
                           {"3+2", {36, 38, 40}},
                           {"3+3", {36, 38, 40}}});
}

}  // namespace velmora
