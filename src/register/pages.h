// The eleven declaration pages of a household: what each page holds, how it
// is loaded from and saved to its page table, and the default rows of a new
// household.
//
// Invariants:
//  - A page is a plain struct; its fields map one to one onto columns of one
//    page table (page-table map in page_fields.h). Pages 2 and 3 share a row
//    of Pag2, pages 5, 8, 9 and 10 a row of Pag5.
//  - Saving a page updates only that page's columns of its row.
//  - Loading a page whose table has no row for the household inserts the
//    default row of that table and gives the page's defaults.
//  - A zone or rank that is not one of the items ("A".."D"; "0", "I".."V")
//    loads as the administrator's default zone or rank.
//  - No save is written while declaration pages are locked (ADMINBLOCAT).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "admin/constants.h"
#include "admin/options.h"
#include "core/refusal.h"
#include "register/quantity.h"
#include "store/store.h"

namespace velmora {

// Areas or values by land zone A..E (index 0..4).
using ByZone = std::array<Quantity, 5>;

// The administrator's default zone and rank ("Zona implicita" ComboBox2,
// "Rangul implicit" ComboBox3).
struct PageDefaults {
    std::string zone = "A";
    std::string rank = "IV";
    bool operator==(const PageDefaults&) const = default;
};

PageDefaults PageDefaultsOf(const Constants& constants);
// The defaults as Ini.dbf holds them now.
PageDefaults LoadPageDefaults(store::Store& store);

// Construction class items, stored as their index.
inline constexpr int kClassOneOrTwo = 0;       // "1 SAU 2"
inline constexpr int kClassThreeFourFive = 1;  // "3,4 SAU 5"
// Dwelling number items, stored as their index: 0 "MOSTENITA", 1..4 "1".."4".
inline constexpr int kDwellingInherited = 0;

// Page 1 "Teren Extravilan": areas in ha (four decimals) by zone, Pag1 L<n><z>.
struct Page1 {
    static constexpr int kNumber = 1;
    ByZone arable{};           // 1 "Teren arabil"
    ByZone pastureHayfield{};  // 2 "Pasuni - fanete"
    ByZone vineyardBearing{};  // 3 "Vie pe rod"
    ByZone vineyardYoung{};    // 4 "Vie pana la intrarea pe rod"
    ByZone orchardBearing{};   // 5 "Livada pe rod"
    ByZone orchardYoung{};     // 6 "Livada pana la intrarea pe rod"
    ByZone forest{};           // 7 "Fond forestier sau alt teren"
    ByZone buildingLand{};     // 8 "Teren de constructii"
    ByZone unproductive{};     // 9 "Teren neproductiv"
    ByZone water{};            // 10 "Teren cu apa, fara amenajari piscicole"
    ByZone fishFarm{};         // 11 "Teren cu amenajari piscicole"
    bool operator==(const Page1&) const = default;
};

// One building of page 2. The surface part is assessed for natural persons,
// the value part for legal persons; both are kept whatever the type.
struct Building {
    Quantity area;               // built area, m², two decimals
    std::int64_t yearInUse = 0;  // year it came into use
    int constructionClass = kClassThreeFourFive;
    std::string zone;                   // "A".."D"
    std::string rank;                   // "0", "I".."V"
    Quantity inventoryValue;            // lei
    bool depreciated = false;           // "Amortizata"
    bool notReevaluated = false;        // "Neevaluata"
    int dwelling = kDwellingInherited;  // "A cata casa este"
    bool operator==(const Building&) const = default;
};

// Page 2 "Impozit pe cladiri": four buildings, Pag2 C<k>S..NR<k>.
struct Page2 {
    static constexpr int kNumber = 2;
    std::array<Building, 4> buildings{};
    bool operator==(const Page2&) const = default;
};

// One annex of page 3.
struct Annex {
    Quantity area;  // m², two decimals
    std::int64_t yearInUse = 0;
    int constructionClass = kClassThreeFourFive;
    std::string zone;
    std::string rank;
    Quantity inventoryValue;  // lei
    bool depreciated = false;
    bool notReevaluated = false;
    bool operator==(const Annex&) const = default;
};

// Page 3 "Impozit pe cladiri anexe": two annexes, Pag2 CAS..INVA2.
struct Page3 {
    static constexpr int kNumber = 3;
    std::array<Annex, 2> annexes{};
    bool operator==(const Page3&) const = default;
};

// Page 4 "Teren intravilan", Pag4.
struct Page4 {
    static constexpr int kNumber = 4;
    ByZone yardAndBuildings{};  // "Curti - constructii", m², CC<z>
    // Other land uses in ha, AL<r><z>:
    ByZone arable{};        // 1 "Teren arabil"
    ByZone pasture{};       // 2 "Pasune"
    ByZone hayfield{};      // 3 "Faneata"
    ByZone vineyard{};      // 4 "Vie"
    ByZone orchard{};       // 5 "Livada"
    ByZone unproductive{};  // 6 "Neproductiv"
    ByZone forest{};        // 7 "Padure"
    ByZone water{};         // 8 "Teren cu ape"
    bool operator==(const Page4&) const = default;
};

// Page 5 "Mijloace de transport", Pag5: vehicle counts unless marked cmc.
struct Page5 {
    static constexpr int kNumber = 5;
    Quantity carsUpTo200;                      // AUTO16
    Quantity cars201To400;                     // AUTO15
    Quantity cars401To600;                     // AUTO14
    Quantity cars601To800;                     // AUTO13
    Quantity cars801To1000;                    // AUTO12
    Quantity cars1001To1200;                   // AUTO11
    std::array<Quantity, 9> cars1201To3000{};  // AUTO1..AUTO9, 200 cmc per step
    Quantity carsOver3000;                     // AUTO10
    Quantity otherVehiclesCapacity;            // ALTE, cmc
    // "pana la 1 tona inclusiv", "peste 1 tona - pana la 3 tone",
    // "peste 3 tone - pana la 5 tone", "peste 5 tone": REM1..REM4
    std::array<Quantity, 4> trailers{};
    std::array<Quantity, 4> tractorCapacity{};  // TRAC1..TRAC4, cmc
    std::array<Quantity, 4> tractorCount{};     // TBUC1..TBUC4
    std::array<Quantity, 2> busCapacity{};      // ATB1, ATB2, cmc
    std::array<Quantity, 2> busCount{};         // ATBNR1, ATBNR2
    bool operator==(const Page5&) const = default;
};

// Page 6 "Taxa de pasune": head counts, Pag6 LIN1..LIN4.
struct Page6 {
    static constexpr int kNumber = 6;
    Quantity adultCattleHorses;  // "Bovine si cabaline adulte"
    Quantity youngCattleHorses;  // "Bovine si cabaline tineret"
    Quantity adultSheepGoats;    // "Ovine si caprine adulte"
    Quantity youngSheepGoats;    // "Ovine si caprine tineret"
    bool operator==(const Page6&) const = default;
};

// Page 7 "Alte taxe": quantities, Pag7 LIN1..LIN6.
struct Page7 {
    static constexpr int kNumber = 7;
    Quantity concessions;     // "Concesionari"
    Quantity lighting;        // "Iluminat"
    Quantity drinkingWater;   // "Apa potabila"
    Quantity fireProtection;  // "PSI"
    Quantity guarding;        // "Paza"
    Quantity slowVehicles;    // "Vehicule lente"
    bool operator==(const Page7&) const = default;
};

// Page 8: goods vehicles over 12 t by mass class 1..15 (index 0..14):
// 1..4 two axles, 5..10 three axles, 11..15 four axles. Pag5 G<i>A, G<i>B.
struct Page8 {
    static constexpr int kNumber = 8;
    std::array<Quantity, 15> pneumaticSuspension{};  // G<i>A
    std::array<Quantity, 15> otherSuspension{};      // G<i>B
    bool operator==(const Page8&) const = default;
};

// Page 9: road-train combinations over 12 t by class 1..24 (index 0..23):
// 1..8 2+1 axles, 9..16 2+2, 17..18 2+3, 19..21 3+2, 22..24 3+3.
// Pag5 GC<i>A, GC<i>B.
struct Page9 {
    static constexpr int kNumber = 9;
    std::array<Quantity, 24> drivingAxlePneumatic{};  // GC<i>A
    std::array<Quantity, 24> drivingAxleOther{};      // GC<i>B
    bool operator==(const Page9&) const = default;
};

// Page 10 "Mijloace de transport pe apa": whole counts, Pag5 APA1..APA13.
struct Page10 {
    static constexpr int kNumber = 10;
    std::int64_t leisureBoats = 0;  // APA1 "1. Luntre, barci fara motor, ..."
    std::int64_t otherBoats = 0;    // APA2 "2. Barci fara motor, ..."
    std::int64_t motorBoats = 0;    // APA3 "3. Barci cu motor"
    std::int64_t sportBoats = 0;    // APA4 "4. Nave de sport si agrement"
    std::int64_t jetSkis = 0;       // APA5 "5. Scutere de apa"
    // "6. Remorchere si impingatoare": up to 500 CP, 500-2000, 2000-4000,
    // over 4000 CP: APA6..APA9
    std::array<std::int64_t, 4> tugsPushers{};
    std::int64_t shipsTonnage = 0;  // APA10 "7. Vapoare - total tdw"
    // "8. Ceamuri, slepuri si barje fluviale": up to 1500 t, 1500-3000 t,
    // over 3000 t: APA11..APA13
    std::array<std::int64_t, 3> barges{};
    bool operator==(const Page10&) const = default;
};

// One tax row of page 11, whole lei.
struct TaxArrears {
    Quantity credit;     // "Plus", SOLD<n>
    Quantity arrears;    // "Restanta", LIN<n>
    Quantity increases;  // "Majorari", PEN<n>
    bool operator==(const TaxArrears&) const = default;
};

// Page 11 "Restante din evidentele anterioare", Pag8, whole lei.
struct Page11 {
    static constexpr int kNumber = 11;
    // Extravilan land, buildings, intravilan land, means of transport.
    std::array<TaxArrears, 4> taxes{};
    // "Restante taxe", LIN5..LIN11:
    Quantity slowVehicles;    // "Vehicule lente"
    Quantity pasture;         // "Taxa pe pasune"
    Quantity concessions;     // "Concesionari"
    Quantity lighting;        // "Iluminat"
    Quantity drinkingWater;   // "Apa potabila"
    Quantity fireProtection;  // "PSI"
    Quantity guarding;        // "Paza"
    bool operator==(const Page11&) const = default;
};

// Any declaration page; the alternative at index N-1 is page N.
using DeclarationPage =
    std::variant<Page1, Page2, Page3, Page4, Page5, Page6, Page7, Page8, Page9, Page10, Page11>;

inline constexpr int kDeclarationPages = 11;

inline int PageNumber(const DeclarationPage& page) {
    return static_cast<int>(page.index()) + 1;
}

// The page table of page N (1..11): "Pag1", "Pag2", "Pag4", "Pag5", ...
const char* PageTable(int n);

// Page N (1..11) with every input at its default. Throws std::out_of_range
// for another N.
DeclarationPage ResetPage(int n, const PageDefaults& defaults);

// Page N (1..11) of household IDGOS. A missing row of its table is inserted
// with the table's defaults (the page is then its defaults). Throws
// std::out_of_range for another N and store::StoreError on store failures.
DeclarationPage LoadPage(store::Store& store, std::int64_t idgos, int n,
                         const PageDefaults& defaults);

template <class P>
P LoadPage(store::Store& store, std::int64_t idgos, const PageDefaults& defaults) {
    return std::get<P>(LoadPage(store, idgos, P::kNumber, defaults));
}

// What a save did: refused at a field, refused with a notice, or written.
struct SaveOutcome {
    std::optional<Refusal> refusal;
    std::optional<Notice> notice;
    bool written = false;  // the household's row was updated
};

// The notice of a save while declaration pages are locked.
Notice PagesLockedNotice();

// The refusal of page 11 when a tax row has both "Plus" and "Restanta" plus
// "Majorari" above 0: at "Sold<n>" of the first such row.
std::optional<Refusal> CheckPage11(const Page11& page);

// Writes PAGE's columns of household IDGOS's row of its table (one UPDATE),
// unless OPTIONS lock the pages (a notice, nothing written) or page 11 is
// refused (a refusal, nothing written).
SaveOutcome SavePage(store::Store& store, const Options& options, std::int64_t idgos,
                     const DeclarationPage& page);

// Inserts the default row of TABLE ("Pag1", "Pag2", "Pag4" .. "Pag8") for
// household IDGOS.
void InsertDefaultPageRow(store::Store& store, std::string_view table, std::int64_t idgos,
                          const PageDefaults& defaults);

// Inserts the default rows of Pag1, Pag2, Pag4, Pag5, Pag6, Pag7 and Pag8,
// in that order, for a new household.
void InsertDefaultPages(store::Store& store, std::int64_t idgos, const PageDefaults& defaults);
// The same with the defaults Ini.dbf holds now.
void InsertDefaultPages(store::Store& store, std::int64_t idgos);

}  // namespace velmora
