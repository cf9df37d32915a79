// The page-table map: every field of every declaration page with the column
// of its page table that holds it. A visitor V is called once per field with
// the column name and the field:
//   V.Number(column, Quantity&)     a decimal quantity
//   V.Whole(column, std::int64_t&)  a whole number (years, water counts)
//   V.Index(column, int&)           a list choice stored as its item index
//   V.Zone(column, std::string&)    a building zone letter "A".."D"
//   V.Rank(column, std::string&)    a locality rank "0", "I".."V"
//   V.YesNo(column, bool&)          "DA"/"NU"
// Load, save, reset and the default rows all walk this map, so a field is
// named in one place only.
#pragma once

#include <array>
#include <string>
#include <type_traits>

#include "register/pages.h"

namespace velmora::page_fields {

inline constexpr char kZoneLetters[] = "ABCDE";

// PREFIX + zone letter for each zone A..E.
template <class V>
void Zones(V& v, const std::string& prefix, ByZone& areas) {
    for (std::size_t z = 0; z < areas.size(); ++z) v.Number(prefix + kZoneLetters[z], areas[z]);
}

// PREFIX + i + SUFFIX for i = FIRST, FIRST+1, ... over VALUES.
template <class V, class T, std::size_t N>
void Numbered(V& v, const std::string& prefix, int first, std::array<T, N>& values,
              const std::string& suffix = "") {
    for (std::size_t i = 0; i < N; ++i) {
        const std::string column = prefix + std::to_string(first + static_cast<int>(i)) + suffix;
        if constexpr (std::is_same_v<T, Quantity>)
            v.Number(column, values[i]);
        else
            v.Whole(column, values[i]);
    }
}

// Pag1: L<n><z>, n = 1..11 in category order.
template <class V>
void Visit(Page1& p, V& v) {
    ByZone* lines[] = {&p.arable,         &p.pastureHayfield, &p.vineyardBearing, &p.vineyardYoung,
                       &p.orchardBearing, &p.orchardYoung,    &p.forest,          &p.buildingLand,
                       &p.unproductive,   &p.water,           &p.fishFarm};
    int n = 1;
    for (ByZone* line : lines) Zones(v, "L" + std::to_string(n++), *line);
}

// Pag2: C<k>S, C<k>A, C<k>C, C<k>Z, C<k>R, V<k>, AM<k>, INV<k>, NR<k>.
template <class V>
void Visit(Page2& p, V& v) {
    for (std::size_t i = 0; i < p.buildings.size(); ++i) {
        Building& b = p.buildings[i];
        const std::string k = std::to_string(i + 1);
        v.Number("C" + k + "S", b.area);
        v.Whole("C" + k + "A", b.yearInUse);
        v.Index("C" + k + "C", b.constructionClass);
        v.Zone("C" + k + "Z", b.zone);
        v.Rank("C" + k + "R", b.rank);
        v.Number("V" + k, b.inventoryValue);
        v.YesNo("AM" + k, b.depreciated);
        v.YesNo("INV" + k, b.notReevaluated);
        v.Index("NR" + k, b.dwelling);
    }
}

// Pag2: CAS, CAA, CAC, CAZ, CAR (suffix "2" for the second annex), then
// VA<k>, AMA<k>, INVA<k>.
template <class V>
void Visit(Page3& p, V& v) {
    for (std::size_t i = 0; i < p.annexes.size(); ++i) {
        Annex& a = p.annexes[i];
        const std::string s = i == 0 ? "" : "2";
        const std::string k = std::to_string(i + 1);
        v.Number("CAS" + s, a.area);
        v.Whole("CAA" + s, a.yearInUse);
        v.Index("CAC" + s, a.constructionClass);
        v.Zone("CAZ" + s, a.zone);
        v.Rank("CAR" + s, a.rank);
        v.Number("VA" + k, a.inventoryValue);
        v.YesNo("AMA" + k, a.depreciated);
        v.YesNo("INVA" + k, a.notReevaluated);
    }
}

// Pag4: CC<z>, then AL<r><z>, r = 1..8 in row order.
template <class V>
void Visit(Page4& p, V& v) {
    Zones(v, "CC", p.yardAndBuildings);
    ByZone* rows[] = {&p.arable,  &p.pasture,      &p.hayfield, &p.vineyard,
                      &p.orchard, &p.unproductive, &p.forest,   &p.water};
    int r = 1;
    for (ByZone* row : rows) Zones(v, "AL" + std::to_string(r++), *row);
}

// Pag5: AUTO1..AUTO16, ALTE, ATB1, ATB2, ATBNR1, ATBNR2, REM1..REM4,
// TRAC1..TRAC4, TBUC1..TBUC4.
template <class V>
void Visit(Page5& p, V& v) {
    Numbered(v, "AUTO", 1, p.cars1201To3000);
    v.Number("AUTO10", p.carsOver3000);
    v.Number("AUTO11", p.cars1001To1200);
    v.Number("AUTO12", p.cars801To1000);
    v.Number("AUTO13", p.cars601To800);
    v.Number("AUTO14", p.cars401To600);
    v.Number("AUTO15", p.cars201To400);
    v.Number("AUTO16", p.carsUpTo200);
    v.Number("ALTE", p.otherVehiclesCapacity);
    Numbered(v, "ATB", 1, p.busCapacity);
    Numbered(v, "ATBNR", 1, p.busCount);
    Numbered(v, "REM", 1, p.trailers);
    Numbered(v, "TRAC", 1, p.tractorCapacity);
    Numbered(v, "TBUC", 1, p.tractorCount);
}

// Pag6: LIN1..LIN4.
template <class V>
void Visit(Page6& p, V& v) {
    v.Number("LIN1", p.adultCattleHorses);
    v.Number("LIN2", p.youngCattleHorses);
    v.Number("LIN3", p.adultSheepGoats);
    v.Number("LIN4", p.youngSheepGoats);
}

// Pag7: LIN1..LIN6.
template <class V>
void Visit(Page7& p, V& v) {
    v.Number("LIN1", p.concessions);
    v.Number("LIN2", p.lighting);
    v.Number("LIN3", p.drinkingWater);
    v.Number("LIN4", p.fireProtection);
    v.Number("LIN5", p.guarding);
    v.Number("LIN6", p.slowVehicles);
}

// Pag5: G<i>A, G<i>B, i = 1..15.
template <class V>
void Visit(Page8& p, V& v) {
    Numbered(v, "G", 1, p.pneumaticSuspension, "A");
    Numbered(v, "G", 1, p.otherSuspension, "B");
}

// Pag5: GC<i>A, GC<i>B, i = 1..24.
template <class V>
void Visit(Page9& p, V& v) {
    Numbered(v, "GC", 1, p.drivingAxlePneumatic, "A");
    Numbered(v, "GC", 1, p.drivingAxleOther, "B");
}

// Pag5: APA1..APA13.
template <class V>
void Visit(Page10& p, V& v) {
    v.Whole("APA1", p.leisureBoats);
    v.Whole("APA2", p.otherBoats);
    v.Whole("APA3", p.motorBoats);
    v.Whole("APA4", p.sportBoats);
    v.Whole("APA5", p.jetSkis);
    Numbered(v, "APA", 6, p.tugsPushers);
    v.Whole("APA10", p.shipsTonnage);
    Numbered(v, "APA", 11, p.barges);
}

// Pag8: SOLD<n>, LIN<n>, PEN<n> for the tax rows n = 1..4, then LIN5..LIN11.
template <class V>
void Visit(Page11& p, V& v) {
    for (std::size_t i = 0; i < p.taxes.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        v.Number("SOLD" + n, p.taxes[i].credit);
        v.Number("LIN" + n, p.taxes[i].arrears);
        v.Number("PEN" + n, p.taxes[i].increases);
    }
    v.Number("LIN5", p.slowVehicles);
    v.Number("LIN6", p.pasture);
    v.Number("LIN7", p.concessions);
    v.Number("LIN8", p.lighting);
    v.Number("LIN9", p.drinkingWater);
    v.Number("LIN10", p.fireProtection);
    v.Number("LIN11", p.guarding);
}

// Any page.
template <class V>
void Visit(DeclarationPage& page, V& v) {
    std::visit([&v](auto& p) { Visit(p, v); }, page);
}

}  // namespace velmora::page_fields
