/*
 * Tests the checks and conversions for a debit entry. AcceptDebitEntry takes a typed
 * DebitEntryInput and a working year, and returns either values or a refusal naming a field and a
 * text. The values hold a signed amount, a start date, a page, an item name and field/value pairs.
 * The helper Input fills every item, so each case changes only the one it is about. DebitEntryOf
 * is checked to turn stored values back into the typed choices. The vehicle kinds table is checked
 * against the fields of the Pag5 catalogue table.
 */
#include "register/debit_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "store/catalogue.h"

namespace velmora {
namespace {

using namespace std::chrono;

// Builds an entry whose area, year, value, land area, capacity and count are all nonzero and dated
// 20 March 2011. With these values a "Cumparare" passes for every group tried here, so a refusal
// case must spoil exactly one item.
DebitEntryInput Input(const std::string& group, const std::string& category, double amount) {
    DebitEntryInput in;
    in.group = group;
    in.category = category;
    in.amount = amount;
    // With 2011 as the working year, this date makes every accepted entry start on 15 April 2011.
    in.date = 2011y / March / 20d;
    in.area = 80;
    in.year = 1990;
    in.value = 50000;
    in.landArea = 0.5;
    in.capacity = 1400;
    in.count = 1;
    return in;
}

TEST(DebitEntry, IncreasesRunFromTheNextFifteenth) {
    // A date before the 15th moves to the 15th of the same month (14 March gives 15 March). A date
    // on or after the 15th moves to the 15th of the next month. December 15 rolls over into
    // January of the next year.
    const std::vector<std::pair<CalendarDate, CalendarDate>> cases{
        {2011y / March / 20d, 2011y / April / 15d},
        {2011y / March / 14d, 2011y / March / 15d},
        {2011y / March / 15d, 2011y / April / 15d},
        {2011y / December / 15d, 2012y / January / 15d},
        {2011y / January / 1d, 2011y / January / 15d},
    };
    for (const auto& [date, expected] : cases) EXPECT_EQ(NextFifteenth(date), expected);
}

TEST(DebitEntry, SalesAndReductionsLowerTheDebt) {
    struct Case {
        const char* category;
        double typed;
        std::int64_t amount;
        const char* label;
    };
    // "Vanzare" and "Reducere" are stored as negative amounts. The other categories keep their
    // sign. The typed 20.9 for "Reducere" gives -20, so the fraction is dropped rather than
    // rounded. AmountLabel depends on the category alone: "Taxa" is positive yet labelled "BS".
    for (const Case& c : {Case{"Vanzare", 300, -300, "BS"}, Case{"Taxa", 50, 50, "BS"},
                          Case{"Reducere", 20.9, -20, "BS"}, Case{"Cumparare", 75, 75, "BD"},
                          Case{"Majorare", 10, 10, "BD"}}) {
        DebitEntryInput in = Input("Impozit pe cladiri", c.category, c.typed);
        const DebitEntryOutcome out = AcceptDebitEntry(in, 2011);
        ASSERT_TRUE(out.values) << c.category;
        EXPECT_EQ(out.values->amount, c.amount) << c.category;
        EXPECT_EQ(out.values->pendata, 2011y / April / 15d);
        EXPECT_EQ(AmountLabel(c.category), c.label);
    }
}

// Each case starts from the filled input and runs one spoiling lambda. It then expects a refusal
// with its field constant and text, or acceptance when field is "". Against working year 2011,
// years 999 and 2012 are refused and 2011 passes. The inventory value is only required when
// naturalPerson is false. Land area is not asked for a "Taxa" or for extravilan land. The count is
// not asked for a "Majorare".
TEST(DebitEntry, EachPanelRefusesAMissingItemUnlessTheCategoryLeavesItOut) {
    struct Case {
        const char* group;
        bool natural;
        const char* category;
        void (*spoil)(DebitEntryInput&);
        const char* field;  // "" when accepted
        const char* text;
    };
    const Case cases[] = {
        {"Impozit pe cladiri", true, "Cumparare", [](DebitEntryInput& i) { i.area = 0; },
         kDebitAreaField, "Lipseste Suprafata construita!"},
        {"Impozit pe cladiri", true, "Cumparare", [](DebitEntryInput& i) { i.year = 999; },
         kDebitYearField, "Anul construirii este incorect!"},
        {"Impozit pe cladiri", true, "Vanzare", [](DebitEntryInput& i) { i.year = 2012; },
         kDebitYearField, "Anul construirii este incorect!"},
        {"Impozit pe cladiri", true, "Cumparare", [](DebitEntryInput& i) { i.year = 2011; }, "",
         ""},
        {"Impozit pe cladiri", false, "Cumparare", [](DebitEntryInput& i) { i.value = 0; },
         kDebitValueField, "Lipseste Valoarea de inventar!"},
        {"Impozit pe teren intravilan", true, "Vanzare", [](DebitEntryInput& i) { i.landArea = 0; },
         kDebitLandAreaField, "Lipseste Suprafata!"},
        {"Impozit pe teren intravilan", true, "Taxa", [](DebitEntryInput& i) { i.landArea = 0; },
         "", ""},
        {"Impozit pe teren extravilan", true, "Cumparare",
         [](DebitEntryInput& i) { i.landArea = 0; }, "", ""},
        {"Impozit pe mijloace de transport", true, "Cumparare",
         [](DebitEntryInput& i) { i.vehicleKind = 0, i.capacity = 0; }, kDebitCapacityField,
         "Lipseste Capacitatea!"},
        {"Impozit pe mijloace de transport", true, "Cumparare",
         [](DebitEntryInput& i) { i.vehicleKind = 10, i.count = 0; }, kDebitCountField,
         "Lipseste Cantitatea (buc.)!"},
        {"Impozit pe mijloace de transport", true, "Majorare",
         [](DebitEntryInput& i) { i.vehicleKind = 10, i.count = 0; }, "", ""},
        {"Impozit pe cladiri", true, "Cumparare", [](DebitEntryInput& i) { i.amount = -1; },
         kDebitAmountField, "Valoarea Impozitului (Debitului) nu poate fi negativa!"},
    };
    for (const Case& c : cases) {
        DebitEntryInput in = Input(c.group, c.category, 100);
        in.naturalPerson = c.natural;
        c.spoil(in);
        const DebitEntryOutcome out = AcceptDebitEntry(in, 2011);
        // The field is a C string, so an empty field is found by its first character being the
        // terminator.
        if (*c.field == '\0') {
            EXPECT_TRUE(out.values) << c.group << " " << c.category;
            continue;
        }
        ASSERT_TRUE(out.refusal) << c.group << " " << c.category;
        EXPECT_EQ(*out.refusal, (Refusal{c.field, c.text}));
    }
}

// For a "Reducere" the area and year pairs come back as "0", even though the input still holds
// area 80. So year 0 is not refused. Zone and rank pass through unchanged at positions 3 and 4.
TEST(DebitEntry, AReductionOnBuildingsReturnsAreaAndYearZeroUnasked) {
    DebitEntryInput in = Input("Impozit pe cladiri", "Reducere", 40);
    in.year = 0;  // not filled in
    in.zone = "B";
    in.rank = "III";
    const DebitEntryOutcome out = AcceptDebitEntry(in, 2011);
    ASSERT_TRUE(out.values);
    EXPECT_EQ(out.values->fisier, "PAG2");
    EXPECT_EQ(out.values->denum, "Cladiri");
    EXPECT_EQ(out.values->pairs[0], (std::pair<std::string, std::string>{"C1S", "0"}));
    EXPECT_EQ(out.values->pairs[1], (std::pair<std::string, std::string>{"C1A", "0"}));
    EXPECT_EQ(out.values->pairs[3], (std::pair<std::string, std::string>{"C1Z", "B"}));
    EXPECT_EQ(out.values->pairs[4], (std::pair<std::string, std::string>{"C1R", "III"}));
    EXPECT_EQ(out.values->amount, -40);
}

// Each case sets the selectors of one item. The first pair must name the page field and carry the
// quantity for that item. Land area 1.23456 is written with four decimals as "1.2346". For the bus
// kind the capacity 1400 is stored, not the count 2. For kind 8 the count "1" is stored.
TEST(DebitEntry, TheItemNamesItsPageFieldAndComesBackWhenRefilled) {
    struct Case {
        const char* group;
        bool natural;
        void (*fill)(DebitEntryInput&);
        const char* denum;
        const char* fisier;
        const char* camp;
        const char* val;
    };
    const Case cases[] = {
        {"Impozit pe cladiri", true, [](DebitEntryInput& i) { i.annex = true; }, "Cladiri-Anexe",
         "PAG2", "CAS", "80"},
        {"Impozit pe cladiri", false, [](DebitEntryInput& i) { i.depreciated = true; }, "Cladiri",
         "PAG2", "V1", "50000"},
        {"Impozit pe teren intravilan", true,
         [](DebitEntryInput& i) { i.landCategory = 0, i.landZone = "B", i.landArea = 350; },
         "Curti-constructii", "PAG4", "CCB", "350"},
        {"Impozit pe teren intravilan", true,
         [](DebitEntryInput& i) { i.landCategory = 2, i.landZone = "E"; }, "Pasune", "PAG4", "AL2E",
         "0.5"},
        {"Impozit pe teren extravilan", true,
         [](DebitEntryInput& i) { i.landCategory = 2, i.landArea = 1.23456; }, "Vie pe rod", "PAG1",
         "L3A", "1.2346"},
        {"Impozit pe mijloace de transport", true,
         [](DebitEntryInput& i) { i.vehicleKind = 1, i.count = 2; },
         "Autobuze,autocare,microbuze 1", "PAG5", "ATB1", "1400"},
        {"Impozit pe mijloace de transport", true, [](DebitEntryInput& i) { i.vehicleKind = 8; },
         "Autoturisme cap.cil. 1401 - 1600 cmc", "PAG5", "AUTO2", "1"},
    };
    for (const Case& c : cases) {
        DebitEntryInput in = Input(c.group, "Cumparare", 100);
        in.naturalPerson = c.natural;
        c.fill(in);
        DebitEntryInput typed = in;
        const DebitEntryOutcome out = AcceptDebitEntry(in, 2011);
        ASSERT_TRUE(out.values) << c.denum;
        EXPECT_EQ(out.values->denum, c.denum);
        EXPECT_EQ(out.values->fisier, c.fisier);
        EXPECT_EQ(out.values->pairs[0].first, c.camp) << c.denum;
        EXPECT_EQ(out.values->pairs[0].second, c.val) << c.denum;

        // Only the stored values and the person kind are given back. The item name and page field
        // must therefore be enough to recover annex, depreciated, land category, land zone and
        // vehicle kind.
        const DebitEntryInput back = DebitEntryOf(*out.values, c.natural);
        EXPECT_EQ(back.annex, in.annex) << c.denum;
        EXPECT_EQ(back.depreciated, in.depreciated) << c.denum;
        EXPECT_EQ(back.landCategory, in.landCategory) << c.denum;
        EXPECT_EQ(back.landZone, in.landZone) << c.denum;
        EXPECT_EQ(back.vehicleKind, in.vehicleKind) << c.denum;
        EXPECT_EQ(back.amount, 100);
        EXPECT_EQ(back.category, "Cumparare");
    }
}

// The table holds 114 kinds. Kind 35 is the only one checked for a capacity unit. From index 36
// on, the heavy vehicles follow in text order.
TEST(DebitEntry, TheVehicleKindsCoverTheirPageFieldsOnce) {
    const std::vector<VehicleKind>& kinds = VehicleKinds();
    ASSERT_EQ(kinds.size(), 114u);
    EXPECT_EQ(kinds.front().text, "Alte autovehicule");
    EXPECT_EQ(kinds[34].text, "Tractoare inmatriculate 1           ");
    EXPECT_EQ(kinds[35].text, "Vapoare");
    EXPECT_EQ(kinds[35].capacityUnit(), "total tdw");
    EXPECT_EQ(kinds[36].text, "Vehicule 2 axe,12-13t,fara susp.pneum.");
    EXPECT_EQ(kinds.back().text, "Vehicule 4 axe,peste 31t,susp.pneum.");

    // The heavy vehicles are sorted by text; the first combination kind
    // carries ten blanks.
    for (std::size_t i = 37; i < kinds.size(); ++i)
        EXPECT_LE(kinds[i - 1].text, kinds[i].text) << i;
    // Trailing blanks count in the text comparison. The padded text of the GC1B kind must still
    // sit in its sorted place.
    const auto first = std::ranges::find(kinds, std::string("GC1B"), &VehicleKind::countField);
    EXPECT_EQ(first->text, "Vehicule 2+1 axe,12-14t,fara susp.pneum." + std::string(10, ' '));

    // Every nonempty capacity or count field must exist in the Pag5 catalogue and be used by only
    // one kind. It must also be at most six characters long.
    const store::TableDef& pag5 = store::CatalogueTable("Pag5");
    std::set<std::string> used;
    for (const VehicleKind& k : kinds)
        for (const std::string& f : {k.capacityField, k.countField}) {
            if (f.empty()) continue;
            EXPECT_NE(pag5.field(f), nullptr) << f;
            EXPECT_TRUE(used.insert(f).second) << f;
            EXPECT_LE(f.size(), 6u) << f;
        }
    // Every Pag5 field but the second bus and the tractors 2..4.
    EXPECT_EQ(used.size(), pag5.fields.size() - 1 - 8);
    // Every kind's text, blanks included, is at most 50 characters.
    for (const VehicleKind& k : kinds) EXPECT_LE(k.text.size(), 50u) << k.text;
}

}  // namespace
}  // namespace velmora
