// The assessment of a household's declaration pages: the lines of every group
// in their order, the exemption consumed category by category, the building
// surcharges and factors, the counts and started units of the vehicles, the
// roundings, and the early-payment reductions of natural and legal persons.
//
// Every expected amount is worked out by hand from the rates the test sets;
// the arithmetic is in the comment beside it. Amounts are written as decimal
// text ("150.0105") and compared as four-decimal values.
#include "register/assessment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/constants.h"
#include "admin/constants_catalogue.h"

namespace velmora {
namespace {

// Every input and expected value in these tests goes through this parser; the checks then compare
// Quantity with Quantity, so trailing zeros in the text ("10" against "10.0000") make no
// difference.
Quantity Q(const char* text) {
    return Quantity::Parse(text);
}

// A value-initialised context is the natural-person baseline. Each test copies it and switches on
// only the exemption or flag that the case is about.
AssessmentContext Natural() {
    return {};
}

// Only the two legal-person fields are set, so a legal person starts with the same empty
// exemptions as Natural().
AssessmentContext Legal(bool bonifPJ) {
    AssessmentContext c;
    c.legalPerson = true;
    c.bonifPJ = bonifPJ;
    return c;
}

// Every reduction rate at 10 % so a reduction is a tenth of its amount.
Constants TenPercentReductions() {
    // The five reduction-rate names all get 10, and each test adds the tax rates it needs to the
    // same object. A rate never Set acts as zero in these cases; the page-5 rate test at the end
    // relies on that.
    Constants rates;
    for (const char* name : {"ERED", "ICRED", "IARED", "IIRED", "NumericEdit3"})
        rates.Set(name, "10");
    return rates;
}

// This finds the first line with the given denum. When no line has that name it throws, so a
// renamed line fails the test with the missing name instead of reading past the vector.
const AssessmentLine& LineNamed(const std::vector<AssessmentLine>& lines,
                                const std::string& denum) {
    for (const AssessmentLine& line : lines)
        if (line.denum == denum) return line;
    throw std::out_of_range("no line " + denum);
}

// This collects the denum of each line in order, so one vector comparison checks both the names
// and their order.
std::vector<std::string> Names(const std::vector<AssessmentLine>& lines) {
    std::vector<std::string> out;
    for (const AssessmentLine& l : lines) out.push_back(l.denum);
    return out;
}

// --- land outside the built-up area ---------------------------------------------

TEST(AssessExtravilan, ExemptionIsConsumedCategoryByCategory) {
    // Each category has 1 ha in zone A only, so before the exemption the first three lines are
    // worth 60, 70 and 30.
    Constants rates = TenPercentReductions();
    rates.Set("EC1ZA", "60");
    rates.Set("EC2ZA", "70");
    rates.Set("EC3ZA", "30");
    Page1 page;
    page.arable[0] = Q("1");
    page.pastureHayfield[0] = Q("1");
    page.vineyardBearing[0] = Q("1");
    AssessmentContext context = Natural();
    // The exemption is in whole lei and is used up in the order of the lines, not split evenly
    // across them.
    context.extravilanExemption = 100;

    // AssessExtravilanLand returns the 11 category lines listed in the order test further down,
    // including those with no area.
    const auto lines = AssessExtravilanLand(page, rates, context);
    ASSERT_EQ(lines.size(), 11u);
    // 100 covers the 60 of the first category and 40 of the 70 of the second.
    EXPECT_EQ(lines[0].amount, Q("0"));
    // The third category keeps its whole 30 because the 100 was already used up by the first two.
    EXPECT_EQ(lines[1].amount, Q("30"));
    EXPECT_EQ(lines[2].amount, Q("30"));
    // The eight categories with no area still have lines, each with amount 0.
    for (std::size_t n = 3; n < lines.size(); ++n) EXPECT_EQ(lines[n].amount, Q("0")) << n;
    // 10 % of 0, 30, 30.
    EXPECT_EQ(lines[0].reduc, Q("0"));
    EXPECT_EQ(lines[1].reduc, Q("3"));
    EXPECT_EQ(lines[2].reduc, Q("3"));
    // The reduction rate stays at the full 10 even on a line that the exemption has partly
    // reduced.
    EXPECT_EQ(lines[1].reducp, Q("10"));
    // cant is the declared area. The exemption lowers only the amount.
    EXPECT_EQ(lines[0].cant, Q("1"));
}

TEST(AssessExtravilan, EachZoneIsRoundedBeforeTheCategorySum) {
    // The four rates pair with the first four zones of arable; the fifth zone has area 0 and no
    // rate.
    Constants rates = TenPercentReductions();
    rates.Set("EC1ZA", "0.5");
    rates.Set("EC1ZB", "0.5");
    rates.Set("EC1ZC", "40");
    rates.Set("EC1ZD", "37");
    Page1 page;
    page.arable = {Q("0.0001"), Q("0.0001"), Q("2.5"), Q("1.2345"), Q("0")};
    const auto lines = AssessExtravilanLand(page, rates, Natural());
    // Zones A and B: 0.5 × 0.0001 = 0.00005, half a ten-thousandth, rounds to
    // the even 0 each (summed first they would make 0.0001).
    // Zone C: 40 × 2.5 = 100; zone D: 37 × 1.2345 = 45.6765.
    EXPECT_EQ(lines[0].amount, Q("145.6765"));
    EXPECT_EQ(lines[0].cant, Q("3.7347"));  // 0.0001 + 0.0001 + 2.5 + 1.2345
    // Extravilan quantities are reported in hectares.
    EXPECT_EQ(lines[0].um, "ha");
    // 10 % of 145.6765 = 14.56765, a half: rounds to the even 14.5676.
    EXPECT_EQ(lines[0].reduc, Q("14.5676"));
}

TEST(AssessExtravilan, LegalPersonWithoutBonusLosesTheReductionOnlyWithAnExemption) {
    Constants rates = TenPercentReductions();
    rates.Set("EC1ZA", "100");
    Page1 page;
    page.arable[0] = Q("2");  // 200 lei
    // Each case holds a context, an exemption in lei and the expected amount, reduction rate and
    // reduction. The amount is always 200 less the exemption.
    struct Case {
        AssessmentContext context;
        std::int64_t exemption;
        const char* amount;
        const char* reducp;
        const char* reduc;
    };
    // The rule under test: a legal person without the bonus keeps the 10 % when nothing is
    // exempted, but both reducp and reduc drop to 0 as soon as any exemption applies. With the
    // bonus, or as a natural person, 10 % of the reduced 150 gives 15.
    const std::vector<Case> cases{
        {Legal(false), 0, "200", "10", "20"},
        {Legal(false), 50, "150", "0", "0"},
        {Legal(true), 50, "150", "10", "15"},
        {Natural(), 50, "150", "10", "15"},
    };
    for (const Case& c : cases) {
        // The table entry is copied so the exemption can be added per case without changing the
        // shared context.
        AssessmentContext context = c.context;
        context.extravilanExemption = c.exemption;
        const AssessmentLine line = AssessExtravilanLand(page, rates, context)[0];
        // The trace labels any failure with the three inputs, because the four cases share one set
        // of EXPECT lines.
        SCOPED_TRACE(testing::Message() << "legal " << context.legalPerson << " bonif "
                                        << context.bonifPJ << " SCTE " << c.exemption);
        EXPECT_EQ(line.amount, Q(c.amount));
        EXPECT_EQ(line.reducp, Q(c.reducp));
        EXPECT_EQ(line.reduc, Q(c.reduc));
    }
}

// --- buildings of natural persons ---------------------------------------------------

struct BuildingCase {
    // This is the label printed when a case fails.
    const char* what;
    // The area is text so that it can feed both the input and the expected cant.
    const char* area;
    // Year built. Year 0 and years after the fiscal year are special cases in the table below.
    std::int64_t year;
    // The ordinal of the dwelling (1 to 4) or kDwellingInherited.
    int dwelling;
    // The expected tax in lei, after the division by 1000 shown in the case comments.
    const char* amount;
};

TEST(AssessBuildings, NaturalPersonSurchargeAgeAndDwellingFactors) {
    Constants rates = TenPercentReductions();
    // With R = 1000, a plain 100 m² building gives 100000 before the division by 1000. The smaller
    // cases below are therefore easy to read.
    rates.Set("ICZAR4", "1000");  // R = 1000 lei per m²: class "1 SAU 2", zone A, rank IV
    // The surcharge cases fit 5 % of R on the part above 150 m², another 5 % on the part above 200
    // and a third on the part above 250. The age cases give factor 1 up to 30 years, 0.9 from 31
    // to 50 and 0.8 from 51. The dwelling factors are 1.65, 2.5 and 4 for the second, third and
    // fourth, applied after the age factor.
    const std::vector<BuildingCase> cases{
        // 100 × 1000 = 100000; tax 100000 / 1000.
        {"plain", "100", 2000, 1, "100"},
        // 260R + 0.05R × (110 + 60 + 10) = 260000 + 9000 = 269000.
        {"260 m2", "260", 2000, 1, "269"},
        {"150 m2 has no surcharge", "150", 2000, 1, "150"},
        // 150010 + 0.05 × 0.01 × 1000 = 150010.5; / 1000.
        {"150.01 m2", "150.01", 2000, 1, "150.0105"},
        // 200500 + 0.05 × 50.5 × 1000 + 0.05 × 0.5 × 1000 = 200500 + 2525 + 25.
        {"200.5 m2", "200.5", 2000, 1, "203.05"},
        {"30 years old", "100", 1981, 1, "100"},
        {"31 years old: 0.9", "100", 1980, 1, "90"},
        {"50 years old: 0.9", "100", 1961, 1, "90"},
        {"51 years old: 0.8", "100", 1960, 1, "80"},
        {"year 0 counts as very old: 0.8", "100", 0, 1, "80"},
        {"built after the fiscal year", "100", 2015, 1, "100"},
        {"inherited", "100", 2000, kDwellingInherited, "100"},
        // 100000 × 0.9 = 90000, then × 1.65 = 148500.
        {"second dwelling after the age factor", "100", 1970, 2, "148.5"},
        {"third dwelling", "100", 2000, 3, "250"},
        {"fourth dwelling", "100", 2000, 4, "400"},
        {"no area", "0", 2000, 4, "0"},
    };
    for (const BuildingCase& c : cases) {
        Page2 page;
        // The remaining fields stay empty or false here, so only area, year, class, zone, rank and
        // dwelling drive the natural-person tax.
        page.buildings[0] = {Q(c.area), c.year, kClassOneOrTwo, "A",       "IV",
                             {},        false,  false,          c.dwelling};
        // A single building line sums all four building slots; the three empty slots add nothing.
        const auto lines = AssessBuildings(page, rates, Natural());
        ASSERT_EQ(lines.size(), 1u);
        const AssessmentLine& line = lines[0];
        EXPECT_EQ(line.amount, Q(c.amount)) << c.what;
        // cant is the declared area, not the area with the surcharge added.
        EXPECT_EQ(line.cant, Q(c.area)) << c.what;
        EXPECT_EQ(line.um, "mp");
        // The reduction rate is 10 in every case, including the zero-area one where the reduction
        // itself is 0.
        EXPECT_EQ(line.reducp, Q("10")) << c.what;
    }
}

TEST(AssessBuildings, RateByClassZoneAndRankSummedOverTheFourBuildings) {
    Constants rates = TenPercentReductions();
    // Each building reads the rate for its own class, zone and rank. kClassOneOrTwo uses the ICZ…
    // names, kClassThreeFourFive uses the IC2Z… names, and rank "0" is read as R0.
    rates.Set("ICZBR1", "2000");
    rates.Set("IC2ZAR0", "500");
    rates.Set("IC2ZDR5", "300");
    // This rate is set only for building 3 (class one or two, zone D, rank V), which holds 0.5 m².
    rates.Set("ICZDR5", "7");
    Page2 page;
    page.buildings[0] = {Q("100"), 2000, kClassOneOrTwo, "B", "I", {}, false, false, 1};
    page.buildings[1] = {Q("100"), 2000, kClassThreeFourFive, "A", "0", {}, false, false, 1};
    page.buildings[2] = {Q("10"), 2000, kClassThreeFourFive, "D", "V", {}, false, false, 1};
    page.buildings[3] = {Q("0.5"), 2000, kClassOneOrTwo, "D", "V", {}, false, false, 1};
    // 100 × 2000 + 100 × 500 + 10 × 300 + 0.5 × 7 = 200000 + 50000 + 3000 + 3.5
    // = 253003.5; / 1000 = 253.0035; 10 % = 25.30035, a half: the even 25.3004.
    const AssessmentLine line = AssessBuildings(page, rates, Natural())[0];
    EXPECT_EQ(line.amount, Q("253.0035"));
    // 100 + 100 + 10 + 0.5, the plain sum of the four areas.
    EXPECT_EQ(line.cant, Q("210.5"));
    EXPECT_EQ(line.reduc, Q("25.3004"));
}

TEST(AssessBuildings, ExemptNaturalPersonKeepsTheLineAndTheReductionRate) {
    Constants rates = TenPercentReductions();
    rates.Set("ICZAR4", "1000");
    Page2 page;
    page.buildings[0] = {Q("100"), 2000, kClassOneOrTwo, "A", "IV", {}, false, false, 1};
    AssessmentContext context = Natural();
    context.exemptBuildings = true;
    // An exempt natural person still gets the building line with its area, so the layout of the
    // declaration does not change.
    const AssessmentLine line = AssessBuildings(page, rates, context)[0];
    EXPECT_EQ(line.amount, Q("0"));
    EXPECT_EQ(line.cant, Q("100"));
    // The 10 % rate is kept while the reduction is 10 % of 0. Compare the exempt legal person
    // below, whose rate drops to 0.
    EXPECT_EQ(line.reducp, Q("10"));
    EXPECT_EQ(line.reduc, Q("0"));
}

// --- buildings and annexes of legal persons -------------------------------------------

TEST(AssessBuildings, LegalPersonByInventoryValue) {
    Constants rates = TenPercentReductions();
    // NumericEdit1 acts as the percentage applied to inventory value: 1 gives 1000 on 100000.
    rates.Set("NumericEdit1", "1");
    rates.Set("CoefPJ3", "2.55555");  // / 100 = 0.0255555, kept as 0.0256
    Page2 page;
    page.buildings[0].inventoryValue = Q("100000");  // 1 % = 1000
    // The depreciated building pays 85 % of the ordinary tax.
    page.buildings[1].inventoryValue = Q("100000");  // 1 % = 1000, depreciated × 0.85 = 850
    page.buildings[1].depreciated = true;
    // A building that is not re-evaluated uses CoefPJ3 / 100 in place of NumericEdit1.
    page.buildings[2].inventoryValue = Q("10000");  // not re-evaluated: × 0.0256 = 256
    page.buildings[2].notReevaluated = true;
    page.buildings[3].inventoryValue = Q("10000");  // both boxes: 256, not lowered
    page.buildings[3].notReevaluated = true;
    page.buildings[3].depreciated = true;
    page.buildings[3].area = Q("500");  // the surface panel is not assessed

    // The context and exemption vary per case while the page stays the same, so cant is identical
    // in every case.
    struct Case {
        AssessmentContext context;
        bool exempt;
        const char* amount;
        const char* reducp;
        const char* reduc;
    };
    // 1000 + 850 + 256 + 256 = 2362.
    const std::vector<Case> cases{
        {Legal(true), false, "2362", "10", "236.2"},
        {Legal(false), false, "2362", "0", "0"},
        {Legal(true), true, "0", "0", "0"},
    };
    for (const Case& c : cases) {
        AssessmentContext context = c.context;
        context.exemptBuildings = c.exempt;
        // Only the line at index 0 is checked. The legal-person tax replaces the area-based one
        // entirely.
        const AssessmentLine line = AssessBuildings(page, rates, context)[0];
        SCOPED_TRACE(testing::Message() << "bonif " << context.bonifPJ << " exempt " << c.exempt);
        EXPECT_EQ(line.denum, "Cladiri");
        EXPECT_EQ(line.um, "Lei-Val.");
        // 100000 + 100000 + 10000 + 10000. The legal-person cant is the total inventory value, so
        // the 500 m² is not counted.
        EXPECT_EQ(line.cant, Q("220000"));
        EXPECT_EQ(line.amount, Q(c.amount));
        // Unlike the land lines, a legal person without the bonus gets reducp 0 here even though
        // nothing is exempted. An exempt legal person gets 0 as well, while an exempt natural
        // person keeps 10.
        EXPECT_EQ(line.reducp, Q(c.reducp));
        EXPECT_EQ(line.reduc, Q(c.reduc));
    }
}

TEST(AssessAnnexes, LegalPersonSecondTaxedAnnexPaysFifteenPercentMore) {
    Constants rates = TenPercentReductions();
    // NumericEdit2 is the annex percentage, so 1 gives 1 % of the inventory value.
    rates.Set("NumericEdit2", "1");
    struct Case {
        const char* what;
        const char* value1;
        const char* value2;
        const char* amount;
    };
    // The 15 % increase applies to the second annex that actually pays, counted over taxed annexes
    // only.
    const std::vector<Case> cases{
        // 1 % of 10000 = 100; 1 % of 20000 = 200, × 1.15 = 230.
        {"two annexes", "10000", "20000", "330"},
        // The first pays nothing, so the second is the first taxed one.
        {"only the second taxed", "0", "20000", "200"},
        {"only the first taxed", "10000", "0", "100"},
    };
    for (const Case& c : cases) {
        Page3 page;
        page.annexes[0].inventoryValue = Q(c.value1);
        page.annexes[1].inventoryValue = Q(c.value2);
        // All three cases use a legal person with the bonus, so reducp is expected to be 10.
        const AssessmentLine line = AssessAnnexes(page, rates, Legal(true))[0];
        EXPECT_EQ(line.amount, Q(c.amount)) << c.what;
        EXPECT_EQ(line.um, "Lei-Val.");
        EXPECT_EQ(line.reducp, Q("10"));
        // cant is the plain sum of the two inventory values, with no 15 % increase.
        EXPECT_EQ(line.cant, Q(c.value1) + Q(c.value2)) << c.what;
    }
    // Without the bonus, a legal person's annex loses both the rate and the reduction even with
    // nothing exempted.
    Page3 page;
    page.annexes[0].inventoryValue = Q("10000");
    EXPECT_EQ(AssessAnnexes(page, rates, Legal(false))[0].reducp, Q("0"));
    EXPECT_EQ(AssessAnnexes(page, rates, Legal(false))[0].reduc, Q("0"));
}

// --- annexes of natural persons ---------------------------------------------------------

TEST(AssessAnnexes, NaturalPersonRatePerThousandAndAge) {
    Constants rates = TenPercentReductions();
    // Annex rates are divided by 1000 and rounded to four decimals before they multiply the area.
    rates.Set("IA1ZAR4", "2000");       // 2 lei per m² once divided by 1000
    rates.Set("IA2ZCR2", "1234.5678");  // 1.2345678 kept as 1.2346
    struct Case {
        const char* what;
        Annex first;
        Annex second;
        const char* amount;
    };
    // A default annex with no area fills whichever slot a case leaves unused.
    const Annex none{};
    // The annex age bands are read from 1970 giving 41 years (0.9) and 1950 giving 61 years (0.8).
    // Unlike buildings, year 0 here means no age factor at all.
    const std::vector<Case> cases{
        {"50 m2 at 2", {Q("50"), 2000, kClassOneOrTwo, "A", "IV", {}, false, false}, none, "100"},
        {"year 0 has no age factor",
         {Q("50"), 0, kClassOneOrTwo, "A", "IV", {}, false, false},
         none,
         "100"},
        {"41 years: 0.9", {Q("50"), 1970, kClassOneOrTwo, "A", "IV", {}, false, false}, none, "90"},
        {"61 years: 0.8", {Q("50"), 1950, kClassOneOrTwo, "A", "IV", {}, false, false}, none, "80"},
        // 100 × 1.2346 = 123.46 (with the full 1.2345678: 123.4568).
        {"rate rounded before the product",
         none,
         {Q("100"), 2000, kClassThreeFourFive, "C", "II", {}, false, false},
         "123.46"},
        // 250 m² gets no surcharge on an annex: 250 × 2 = 500; plus 123.46.
        {"two annexes",
         {Q("250"), 2000, kClassOneOrTwo, "A", "IV", {}, false, false},
         {Q("100"), 2000, kClassThreeFourFive, "C", "II", {}, false, false},
         "623.46"},
    };
    for (const Case& c : cases) {
        Page3 page;
        // Both slots are replaced per case, so no annex carries over from a previous case.
        page.annexes = {c.first, c.second};
        const AssessmentLine line = AssessAnnexes(page, rates, Natural())[0];
        EXPECT_EQ(line.amount, Q(c.amount)) << c.what;
        // cant adds the two declared areas; the unused slot contributes 0.
        EXPECT_EQ(line.cant, c.first.area + c.second.area) << c.what;
        EXPECT_EQ(line.um, "mp");
    }
    Page3 page;
    page.annexes[0] = {Q("50"), 2000, kClassOneOrTwo, "A", "IV", {}, false, false};
    AssessmentContext exempt = Natural();
    exempt.exemptBuildings = true;
    // An exempt natural person's annex line keeps the rate of 10 while paying nothing, the same as
    // the building line.
    const AssessmentLine line = AssessAnnexes(page, rates, exempt)[0];
    EXPECT_EQ(line.amount, Q("0"));
    EXPECT_EQ(line.reducp, Q("10"));
}

// --- the "Val. impozab." displays -------------------------------------------------------

TEST(TaxableValue, AreaTimesTheFullRateOfClassZoneAndRank) {
    // No reduction rate is needed, because these displays produce no reduction.
    Constants rates;
    rates.Set("ICZAR4", "1000");
    rates.Set("IC2ZBR3", "12.5");
    rates.Set("IA1ZAR4", "2000");
    rates.Set("IA2ZDR0", "3");
    // No surcharge, age or dwelling factor: 260 × 1000.
    EXPECT_EQ(BuildingTaxableValue({Q("260"), 1900, kClassOneOrTwo, "A", "IV", {}, false, false, 3},
                                   rates),
              Q("260000"));
    // 10.01 × 12.5 = 125.125.
    EXPECT_EQ(BuildingTaxableValue(
                  {Q("10.01"), 2000, kClassThreeFourFive, "B", "III", {}, false, false, 1}, rates),
              Q("125.125"));
    // The annex display keeps the rate whole: 50 × 2000.
    EXPECT_EQ(
        AnnexTaxableValue({Q("50"), 2000, kClassOneOrTwo, "A", "IV", {}, false, false}, rates),
        Q("100000"));
    EXPECT_EQ(
        AnnexTaxableValue({Q("7"), 2000, kClassThreeFourFive, "D", "0", {}, false, false}, rates),
        Q("21"));
    // A zone or rank the lists do not offer has no rate.
    EXPECT_EQ(BuildingTaxableValue({Q("10"), 2000, kClassOneOrTwo, "E", "IV", {}, false, false, 1},
                                   rates),
              Q("0"));
    // An empty rank behaves like an unknown zone: there is no rate name to find, so the value is 0
    // and not an error.
    EXPECT_EQ(
        BuildingTaxableValue({Q("10"), 2000, kClassOneOrTwo, "A", "", {}, false, false, 1}, rates),
        Q("0"));
}

// --- land inside the built-up area --------------------------------------------------------

TEST(AssessIntravilan, FloatingAmountsAndRoundedReduction) {
    Constants rates = TenPercentReductions();
    // ICCA and ICCB price the first two zones of the yard in lei per m². IA11 pairs with the first
    // zone of arable and IA85 with the fifth zone of water.
    rates.Set("ICCA", "0.5");
    rates.Set("ICCB", "0.1234");
    rates.Set("IA11", "100");
    rates.Set("IA85", "3");
    Page4 page;
    page.yardAndBuildings = {Q("1000"), Q("100.5"), Q("0"), Q("0"), Q("0")};
    page.arable[0] = Q("2.5");
    page.water[4] = Q("0.3333");

    // The nine intravilan lines carry their amount as a double in floatingAmount, while reduc and
    // cant stay four-decimal Quantity values. The amounts are therefore checked with
    // EXPECT_DOUBLE_EQ.
    const auto lines = AssessIntravilanLand(page, rates, Natural());
    ASSERT_EQ(lines.size(), 9u);
    // 0.5 × 1000 + 0.1234 × 100.5 = 500 + 12.4017.
    const AssessmentLine& yard = lines[0];
    ASSERT_TRUE(yard.floatingAmount.has_value());
    EXPECT_DOUBLE_EQ(*yard.floatingAmount, 512.4017);
    // Amount() gives the floating value when one is present, so callers can read every line the
    // same way.
    EXPECT_DOUBLE_EQ(yard.Amount(), 512.4017);
    // 1000 + 100.5: cant adds the square metres of both yard zones.
    EXPECT_EQ(yard.cant, Q("1100.5"));
    // 10 × 512.4017 / 100 = 51.24017, kept to four decimals.
    EXPECT_EQ(yard.reduc, Q("51.2402"));
    EXPECT_EQ(yard.reducp, Q("10"));
    // 100 × 2.5 = 250 lei per ha.
    EXPECT_DOUBLE_EQ(lines[1].Amount(), 250.0);
    // 10 % of 250.
    EXPECT_EQ(lines[1].reduc, Q("25"));
    // 3 × 0.3333 = 0.9999; 10 % = 0.09999, kept as 0.1.
    EXPECT_DOUBLE_EQ(lines[8].Amount(), 0.9999);
    // The reduction is rounded to four decimals even though the amount it comes from is not.
    EXPECT_EQ(lines[8].reduc, Q("0.1"));
    // cant is the area of the one zone that has land.
    EXPECT_EQ(lines[8].cant, Q("0.3333"));
}

TEST(AssessIntravilan, ExemptionsAndLegalPersons) {
    // This case uses 200 lei of yard and 100 lei of arable, so each flag can be seen acting on its
    // own line.
    Constants rates = TenPercentReductions();
    rates.Set("ICCA", "1");
    rates.Set("IA11", "100");
    Page4 page;
    page.yardAndBuildings[0] = Q("200");  // 200 lei
    page.arable[0] = Q("1");              // 100 lei
    struct Case {
        const char* what;
        AssessmentContext context;
        bool yardExempt, landExempt;
        double yard, land;
        const char* yardReduc;
        const char* landReduc;
    };
    const std::vector<Case> cases{
        {"yard exempt", Natural(), true, false, 0, 100, "0", "10"},
        {"other land exempt", Natural(), false, true, 200, 0, "20", "0"},
        {"legal person without bonus", Legal(false), false, false, 200, 100, "0", "0"},
        {"legal person with bonus", Legal(true), false, false, 200, 100, "20", "10"},
    };
    for (const Case& c : cases) {
        AssessmentContext context = c.context;
        context.exemptYard = c.yardExempt;
        context.exemptIntravilan = c.landExempt;
        const auto lines = AssessIntravilanLand(page, rates, context);
        EXPECT_DOUBLE_EQ(lines[0].Amount(), c.yard) << c.what;
        EXPECT_DOUBLE_EQ(lines[1].Amount(), c.land) << c.what;
        EXPECT_EQ(lines[0].reduc, Q(c.yardReduc)) << c.what;
        EXPECT_EQ(lines[1].reduc, Q(c.landReduc)) << c.what;
        // reducp is 0 exactly where reduc is expected to be 0. So an exempt yard line loses its
        // rate, unlike the exempt natural person's building line, and so does a legal person
        // without the bonus.
        EXPECT_EQ(lines[0].reducp, Q(c.yardReduc) == Q("0") ? Q("0") : Q("10")) << c.what;
    }
}

// --- means of transport ---------------------------------------------------------------------

Constants TransportRates() {
    // In the cases below, AUTO11 prices other vehicles per unit of capacity, AUTO12 buses, AUTO13
    // tractors, AUTO17 the heaviest trailers and AUTO23 the smallest cars. APA3 prices motor boats
    // and APA10 ships.
    Constants rates = TenPercentReductions();
    rates.Set("AUTO1", "10");
    rates.Set("AUTO11", "20");
    rates.Set("AUTO12", "40");
    rates.Set("AUTO13", "30");
    rates.Set("AUTO17", "5");
    rates.Set("AUTO23", "3");
    rates.Set("APA3", "50");
    rates.Set("APA10", "1000");
    // The truck and combination rates are stored in their own groups. This is why they are Set
    // with a group argument and the others are not.
    rates.Set("G3A", "500", kHeavyVehiclesGroup);
    rates.Set("G3B", "600", kHeavyVehiclesGroup);
    rates.Set("GC24B", "700", kCombinationsGroup);
    return rates;
}

TEST(AssessTransport, CountsAndStartedUnits) {
    const Constants rates = TransportRates();
    struct Case {
        const char* what;
        // A plain function pointer holds the case's filler, and captureless lambdas convert to it.
        // A lambda that captured anything would not compile here.
        void (*fill)(Page5&, Page8&, Page9&, Page10&);
        const char* denum;
        const char* cant;
        const char* amount;
        // Reductions are 10 % of the amount because every reduction rate is set to 10.
        const char* reduc;  // 10 % of the amount
    };
    const std::vector<Case> cases{
        {"other vehicles 1000 cmc: 5 units of 20",
         [](Page5& p, Page8&, Page9&, Page10&) { p.otherVehiclesCapacity = Q("1000"); },
         "Alte autovehicule", "5", "100", "10"},
        {"other vehicles 1001 cmc: 6 units of 20",
         [](Page5& p, Page8&, Page9&, Page10&) { p.otherVehiclesCapacity = Q("1001"); },
         "Alte autovehicule", "6", "120", "12"},
        {"capacity truncated first: 1000.9 is 1000",
         [](Page5& p, Page8&, Page9&, Page10&) { p.otherVehiclesCapacity = Q("1000.9"); },
         "Alte autovehicule", "5", "100", "10"},
        // 201 cmc is 2 units of 200: 30 × 2 = 60 per tractor, 3 tractors.
        {"tractors of 201 cmc",
         [](Page5& p, Page8&, Page9&, Page10&) {
             // cant for tractors is capacity times count, here 201 × 3 = 603.
             p.tractorCapacity[0] = Q("201");
             p.tractorCount[0] = Q("3");
         },
         "Tractoare inmatriculate 1", "603", "180", "18"},
        {"tractors of 200 cmc",
         [](Page5& p, Page8&, Page9&, Page10&) {
             p.tractorCapacity[1] = Q("200");
             p.tractorCount[1] = Q("1");
         },
         "Tractoare inmatriculate 2", "200", "30", "3"},
        {"tractors of 0 cmc pay nothing",
         [](Page5& p, Page8&, Page9&, Page10&) { p.tractorCount[3] = Q("5"); },
         "Tractoare inmatriculate 4", "0", "0", "0"},
        {"a negative capacity counts as 0",
         [](Page5& p, Page8&, Page9&, Page10&) {
             // A negative capacity is clamped to 0, so both the cant and the amount are 0.
             p.tractorCapacity[2] = Q("-400");
             p.tractorCount[2] = Q("2");
         },
         "Tractoare inmatriculate 3", "0", "0", "0"},
        // 401 cmc is 3 units: 40 × 3 = 120 per bus, 2 buses.
        {"buses",
         [](Page5& p, Page8&, Page9&, Page10&) {
             p.busCapacity[1] = Q("401");
             // The count is taken whole: 2.9 buses are 2. This gives cant 401 × 2 = 802 and amount
             // 120 × 2 = 240.
             p.busCount[1] = Q("2.9");
         },
         "Autobuze,autocare,microbuze 2", "802", "240", "24"},
        {"cars counted whole: 2.7 is 2, 10 each",
         [](Page5& p, Page8&, Page9&, Page10&) { p.cars1201To3000[0] = Q("2.7"); },
         "Autoturisme cap.cil. 1201 - 1400 cmc", "2", "20", "2"},
        {"smallest cars at AUTO23",
         [](Page5& p, Page8&, Page9&, Page10&) { p.carsUpTo200 = Q("4"); },
         "Autoturisme cap.cil. pana in  200 cmc", "4", "12", "1.2"},
        {"heaviest trailers at AUTO17",
         [](Page5& p, Page8&, Page9&, Page10&) { p.trailers[3] = Q("3"); },
         "Remorci, rulote peste 5 tone", "3", "15", "1.5"},
        {"trucks with pneumatic suspension",
         [](Page5&, Page8& t, Page9&, Page10&) { t.pneumaticSuspension[2] = Q("2"); },
         "Vehicule 2 axe,14-15t,susp.pneum.", "2", "1000", "100"},
        {"trucks without pneumatic suspension",
         [](Page5&, Page8& t, Page9&, Page10&) { t.otherSuspension[2] = Q("1"); },
         "Vehicule 2 axe,14-15t,fara susp.pneum.", "1", "600", "60"},
        {"last combination without pneumatic suspension",
         [](Page5&, Page8&, Page9& c, Page10&) { c.drivingAxleOther[23] = Q("1"); },
         "Vehicule 3+3 axe,peste 40t,fara susp.pneum.", "1", "700", "70"},
        {"ships of 1500 tdw pay twice APA10",
         [](Page5&, Page8&, Page9&, Page10& w) { w.shipsTonnage = 1500; }, "Vapoare", "1500",
         "2000", "200"},
        {"ships of 1000 tdw pay once",
         [](Page5&, Page8&, Page9&, Page10& w) { w.shipsTonnage = 1000; }, "Vapoare", "1000",
         "1000", "100"},
        {"motor boats", [](Page5&, Page8&, Page9&, Page10& w) { w.motorBoats = 3; },
         "Barca cu motor", "3", "150", "15"},
    };
    for (const Case& c : cases) {
        Page5 cars;
        Page8 trucks;
        Page9 combinations;
        Page10 water;
        // Each case fills one field of fresh default pages, so every other line starts with
        // nothing to tax.
        c.fill(cars, trucks, combinations, water);
        const auto lines = AssessTransport(cars, trucks, combinations, water, rates, Natural());
        // Lines are found by name, so the check does not depend on the 118-line order that the
        // order test covers separately.
        const AssessmentLine& line = LineNamed(lines, c.denum);
        EXPECT_EQ(line.cant, Q(c.cant)) << c.what;
        EXPECT_EQ(line.amount, Q(c.amount)) << c.what;
        EXPECT_EQ(line.reduc, Q(c.reduc)) << c.what;
        // Every other line is still there, with nothing to pay.
        Quantity total;
        // The total of all amounts must equal the single case's amount. This catches a value that
        // leaks into a neighbouring line or a rate read from the wrong line.
        for (const AssessmentLine& l : lines) total = total + l.amount;
        EXPECT_EQ(total, Q(c.amount)) << c.what;
    }
}

TEST(AssessTransport, ReductionsOfExemptHouseholdsAndLegalPersons) {
    const Constants rates = TransportRates();
    Page5 cars;
    // This fills the first page-5 line, which is the one read at index 0 below.
    cars.cars1201To3000[0] = Q("3");  // 3 × 10 = 30
    struct Case {
        const char* what;
        AssessmentContext context;
        bool exempt;
        const char* amount;
        const char* reducp;
        const char* reduc;
    };
    const std::vector<Case> cases{
        {"natural person", Natural(), false, "30", "10", "3"},
        {"exempt", Natural(), true, "0", "0", "0"},
        {"legal person without bonus", Legal(false), false, "30", "0", "0"},
        {"legal person with bonus", Legal(true), false, "30", "10", "3"},
    };
    for (const Case& c : cases) {
        AssessmentContext context = c.context;
        // Transport has a single exemption flag that covers every vehicle line.
        context.exemptTransport = c.exempt;
        // The other three pages are passed as value-initialised pages with nothing declared.
        const auto lines = AssessTransport(cars, {}, {}, {}, rates, context);
        const AssessmentLine& line = lines[0];
        EXPECT_EQ(line.cant, Q("3")) << c.what;
        EXPECT_EQ(line.amount, Q(c.amount)) << c.what;
        // An exempt household loses the reduction rate as well, as does a legal person without the
        // bonus.
        EXPECT_EQ(line.reducp, Q(c.reducp)) << c.what;
        EXPECT_EQ(line.reduc, Q(c.reduc)) << c.what;
    }
}

// --- grazing and the other taxes ------------------------------------------------------------

TEST(AssessGrazing, WholeLeiWithHalvesToTheEvenNeighbour) {
    // PAS1 prices adult cattle and horses and PAS4 young sheep and goats. The amount is rounded
    // once to whole lei, with halves going to the even neighbour.
    struct Case {
        const char* what;
        const char* rate1;
        const char* heads1;
        const char* rate2;
        const char* heads2;
        const char* amount;
        const char* cant;
    };
    const std::vector<Case> cases{
        {"12.5 gives 12", "2.5", "5", "0", "0", "12", "5"},
        {"13.5 gives 14", "4.5", "3", "0", "0", "14", "3"},
        {"heads counted whole: 5.9 is 5", "2.5", "5.9", "0", "0", "12", "5"},
        // 0.5 + 0.5 = 1 (each half rounded alone would give 0).
        {"rounded once, after the sum", "0.5", "1", "0.5", "1", "1", "2"},
        {"12.6 gives 13", "4.2", "3", "0", "0", "13", "3"},
    };
    for (const Case& c : cases) {
        // These rates start fresh without any reduction rate, so reduc is expected to stay 0.
        Constants rates;
        rates.Set("PAS1", c.rate1);
        rates.Set("PAS4", c.rate2);
        Page6 page;
        page.adultCattleHorses = Q(c.heads1);
        // cant is the sum of the heads, each taken whole.
        page.youngSheepGoats = Q(c.heads2);
        const auto lines = AssessGrazing(page, rates, Natural());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].amount, Q(c.amount)) << c.what;
        EXPECT_EQ(lines[0].cant, Q(c.cant)) << c.what;
        EXPECT_EQ(lines[0].reduc, Q("0"));
    }
}

// The other fees keep their decimals: 0.035 is neither rounded to whole lei nor truncated.
TEST(AssessOtherTaxes, RateTimesTheQuantityWithItsDecimal) {
    Constants rates;
    rates.Set("Alte5", "10");
    rates.Set("Alte1", "0.35");
    Page7 page;
    page.guarding = Q("2.5");     // 10 × 2.5 = 25
    page.concessions = Q("0.1");  // 0.35 × 0.1 = 0.035
    // The context does not change these two amounts; a legal person without the bonus is used.
    const auto lines = AssessOtherTaxes(page, rates, Legal(false));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4].grupa, "Paza");
    EXPECT_EQ(lines[4].amount, Q("25"));
    EXPECT_EQ(lines[4].cant, Q("2.5"));
    EXPECT_EQ(lines[0].amount, Q("0.035"));
    // Lighting was not declared, so its line is present with 0.
    EXPECT_EQ(lines[1].amount, Q("0"));
}

// --- the whole assessment -------------------------------------------------------------------

// A household with something on every page and every exemption.
struct FullDeclaration {
    Page1 p1;
    Page2 p2;
    Page3 p3;
    Page4 p4;
    Page5 p5;
    Page6 p6;
    Page7 p7;
    Page8 p8;
    Page9 p9;
    Page10 p10;

    FullDeclaration() {
        // The second zone of three extravilan categories gets 1.5 ha each, so the forest line
        // tested below has land.
        for (ByZone* z : {&p1.arable, &p1.forest, &p1.fishFarm}) (*z)[1] = Q("1.5");
        p2.buildings[0] = {Q("120"), 1990, kClassOneOrTwo, "A", "IV", {}, false, false, 1};
        p3.annexes[0] = {Q("30"), 1990, kClassOneOrTwo, "A", "IV", {}, false, false};
        p4.yardAndBuildings[0] = Q("500");
        p4.forest[2] = Q("1");
        p5.cars1201To3000[3] = Q("1");
        p5.trailers[0] = Q("1");
        p5.tractorCapacity[0] = Q("2500");
        p5.tractorCount[0] = Q("1");
        p8.otherSuspension[0] = Q("1");
        p9.drivingAxlePneumatic[0] = Q("1");
        // 800 tdw is one started unit of 1000.
        p10.shipsTonnage = 800;
        p6.adultSheepGoats = Q("10");
        p7.lighting = Q("1");
    }
    // This concatenates the seven assessments in the fixed group order, so the lines can be
    // compared index by index between two contexts.
    std::vector<AssessmentLine> All(const Constants& rates, const AssessmentContext& c) const {
        std::vector<AssessmentLine> all;
        for (auto&& lines : {AssessExtravilanLand(p1, rates, c), AssessBuildings(p2, rates, c),
                             AssessAnnexes(p3, rates, c), AssessIntravilanLand(p4, rates, c),
                             AssessTransport(p5, p8, p9, p10, rates, c),
                             AssessGrazing(p6, rates, c), AssessOtherTaxes(p7, rates, c)})
            all.insert(all.end(), lines.begin(), lines.end());
        return all;
    }
};

// Every rate 10, so every line of the declaration above has a tax.
Constants EveryRateTen() {
    // Every constant of kind Number is set to 10 in its own group. This makes the truck and
    // combination rates visible and sets the reduction rates to 10 as well.
    Constants rates;
    for (const ConstantDef& d : ConstantDefinitions())
        if (d.kind == ConstantKind::Number) rates.Set(d.name, "10", d.group);
    return rates;
}

TEST(Assessment, ExemptHouseholdKeepsEveryLineOfItsExemptGroupsWithZero) {
    const Constants rates = EveryRateTen();
    const FullDeclaration declaration;
    AssessmentContext exempt = Natural();
    // The chained assignment sets all three building and land flags to true.
    exempt.exemptBuildings = exempt.exemptYard = exempt.exemptIntravilan = true;
    exempt.exemptTransport = true;
    // The exemption is large enough to use up every extravilan amount this declaration produces.
    exempt.extravilanExemption = 99999;
    const auto taxed = declaration.All(rates, Natural());
    const auto lines = declaration.All(rates, exempt);
    // An exemption never removes lines: both runs must produce the same names and quantities at
    // every index.
    ASSERT_EQ(lines.size(), taxed.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const AssessmentLine& l = lines[i];
        SCOPED_TRACE(l.grupa + " / " + l.denum);
        EXPECT_EQ(l.denum, taxed[i].denum);
        EXPECT_EQ(l.cant, taxed[i].cant);
        // Grazing and lighting are covered by no exemption flag, so only these keep a positive
        // amount. The other fees have no quantity here and fall in the zero branch without being
        // exempt.
        const bool alwaysTaxed = l.grupa == kGroupGrazing || l.grupa == "Iluminat";
        if (alwaysTaxed) {
            EXPECT_GT(l.amount, Q("0"));
        } else {
            EXPECT_EQ(l.amount, Q("0"));
            // Amount() also covers the intravilan lines, whose value lives in floatingAmount.
            EXPECT_EQ(l.Amount(), 0.0);
            EXPECT_EQ(l.reduc, Q("0"));
        }
    }
    // The declaration has something taxed in every exempt group.
    EXPECT_GT(LineNamed(taxed, "Fond forestier sau alt teren").amount, Q("0"));
    EXPECT_GT(LineNamed(taxed, "Cladiri").amount, Q("0"));
    EXPECT_GT(LineNamed(taxed, "Cladiri-Anexe").amount, Q("0"));
    EXPECT_GT(LineNamed(taxed, "Curti-constructii").Amount(), 0.0);
    EXPECT_GT(LineNamed(taxed, "Vapoare").amount, Q("0"));
}

TEST(Assessment, GroupsLinesNamesAndUnitsInTheirOrder) {
    const Constants rates = EveryRateTen();
    const FullDeclaration d;
    const AssessmentContext c = Natural();

    const auto extravilan = AssessExtravilanLand(d.p1, rates, c);
    EXPECT_EQ(Names(extravilan),
              (std::vector<std::string>{
                  "Teren arabil", "Pasuni - fanete", "Vie pe rod", "Vie pana la intrarea pe rod",
                  "Livada pe rod", "Livada pana la intrarea pe rod", "Fond forestier sau alt teren",
                  "Teren de constructii", "Teren neproductiv",
                  "Teren cu apa, fara amenajari piscicole", "Teren cu amenajari piscicole"}));
    for (const AssessmentLine& l : extravilan) {
        EXPECT_EQ(l.grupa, "Impozit pe teren extravilan");
        EXPECT_EQ(l.um, "ha");
    }

    const AssessmentLine building = AssessBuildings(d.p2, rates, c)[0];
    const AssessmentLine annex = AssessAnnexes(d.p3, rates, c)[0];
    EXPECT_EQ(building.grupa, "Impozit pe cladiri");
    EXPECT_EQ(building.denum, "Cladiri");
    EXPECT_EQ(annex.grupa, "Impozit pe cladiri");
    EXPECT_EQ(annex.denum, "Cladiri-Anexe");

    const auto intravilan = AssessIntravilanLand(d.p4, rates, c);
    EXPECT_EQ(Names(intravilan),
              (std::vector<std::string>{"Curti-constructii", "Teren arabil", "Pasune", "Faneata",
                                        "Vie", "Livada", "Neproductiv", "Padure", "Teren cu ape"}));
    for (std::size_t i = 0; i < intravilan.size(); ++i) {
        EXPECT_EQ(intravilan[i].grupa, "Impozit pe teren intravilan");
        // Only the yard line is in square metres; the other intravilan lines are in hectares, and
        // every one carries a floating amount.
        EXPECT_EQ(intravilan[i].um, i == 0 ? "mp" : "ha");
        EXPECT_TRUE(intravilan[i].floatingAmount.has_value());
    }

    const auto transport = AssessTransport(d.p5, d.p8, d.p9, d.p10, rates, c);
    std::vector<std::pair<std::string, std::string>> expected;
    // Each entry pairs a line name with its unit, in the order the transport lines must appear.
    const auto add = [&](const std::string& denum, const char* um) {
        expected.emplace_back(denum, um);
    };
    for (const char* band :
         {"1201 - 1400 cmc", "1401 - 1600 cmc", "1601 - 1800 cmc", "1801 - 2000 cmc",
          "2001 - 2200 cmc", "2201 - 2400 cmc", "2401 - 2600 cmc", "2601 - 2800 cmc",
          "2801 - 3000 cmc", "peste 3000 cmc"})
        add(std::string("Autoturisme cap.cil. ") + band, "buc");
    // Other vehicles come between the ten larger car bands and the trailers.
    add("Alte autovehicule", "unit");
    for (const char* mass : {"pana la 1 tona inclusiv", "peste 1 tona - pana la 3 tone",
                             "peste 3 tone - pana la 5 tone", "peste 5 tone"})
        add(std::string("Remorci, rulote ") + mass, "buc");
    // The padding spaces are part of the names and must match exactly.
    for (const char* band : {"1001 - 1200 cmc", "  801 - 1000 cmc", "  601 -   800 cmc",
                             "  401 -   600 cmc", "  201 -   400 cmc", "pana in  200 cmc"})
        add(std::string("Autoturisme cap.cil. ") + band, "buc");
    for (int k = 1; k <= 4; ++k) add("Tractoare inmatriculate " + std::to_string(k), "cmc");
    for (int k = 1; k <= 2; ++k) add("Autobuze,autocare,microbuze " + std::to_string(k), "cmc");
    const std::vector<std::string> trucks{
        "Vehicule 2 axe,12-13t,",    "Vehicule 2 axe,13-14t,", "Vehicule 2 axe,14-15t,",
        "Vehicule 2 axe,peste 15t,", "Vehicule 3 axe,15-17t,", "Vehicule 3 axe,17-19t,",
        "Vehicule 3 axe,19-21t,",    "Vehicule 3 axe,21-23t,", "Vehicule 3 axe,23-25t,",
        "Vehicule 3 axe,peste 25t,", "Vehicule 4 axe,23-25t,", "Vehicule 4 axe,25-27t,",
        "Vehicule 4 axe,27-29t,",    "Vehicule 4 axe,29-31t,", "Vehicule 4 axe,peste 31t,"};
    const std::vector<std::string> combinations{
        "Vehicule 2+1 axe,12-14t,",    "Vehicule 2+1 axe,14-16t,",
        "Vehicule 2+1 axe,16-18t,",    "Vehicule 2+1 axe,18-20t,",
        "Vehicule 2+1 axe,20-22t,",    "Vehicule 2+1 axe,22-23t,",
        "Vehicule 2+1 axe,23-25t,",    "Vehicule 2+1 axe,peste 25t,",
        "Vehicule 2+2 axe,23-25t,",    "Vehicule 2+2 axe,25-26t,",
        "Vehicule 2+2 axe,26-28t,",    "Vehicule 2+2 axe,28-29t,",
        "Vehicule 2+2 axe,29-31t,",    "Vehicule 2+2 axe,31-33t,",
        "Vehicule 2+2 axe,33-36t,",    "Vehicule 2+2 axe,peste 36t,",
        "Vehicule 2+3 axe,36-38t,",    "Vehicule 2+3 axe,peste 38t,",
        "Vehicule 3+2 axe,36-38t,",    "Vehicule 3+2 axe,38-40t,",
        "Vehicule 3+2 axe,peste 40t,", "Vehicule 3+3 axe,36-38t,",
        "Vehicule 3+3 axe,38-40t,",    "Vehicule 3+3 axe,peste 40t,"};
    // Each table lists all its pneumatic-suspension lines first and then all the others: 15 × 2 =
    // 30 truck lines and 24 × 2 = 48 combination lines.
    for (const auto* table : {&trucks, &combinations}) {
        for (const std::string& cls : *table) add(cls + "susp.pneum.", "buc");
        for (const std::string& cls : *table) add(cls + "fara susp.pneum.", "buc");
    }
    for (const char* boat :
         {"Luntre,barca,scuter,uz personal", "Barca fara motor", "Barca cu motor",
          "Nave de sport si agrement", "Scutere de apa", "Remorcher pana la 500CP",
          "Remorcher pana la 2000CP", "Remorcher pana la 4000CP", "Remorcher peste 4000CP"})
        add(boat, "buc");
    add("Vapoare", "tdw");
    for (const char* boat : {"Ceam,slep,barja pana la 1500to", "Ceam,slep,barja 1500-3000to",
                             "Ceam,slep,barja peste 3000to"})
        add(boat, "buc");
    ASSERT_EQ(transport.size(), 118u);  // 21 of page 5, 4 tractors, 2 buses, 30 + 48 + 13
    ASSERT_EQ(expected.size(), transport.size());
    for (std::size_t i = 0; i < transport.size(); ++i) {
        EXPECT_EQ(transport[i].grupa, "Impozit pe mijloace de transport");
        EXPECT_EQ(transport[i].denum, expected[i].first) << i;
        EXPECT_EQ(transport[i].um, expected[i].second) << i;
    }

    const auto grazing = AssessGrazing(d.p6, rates, c);
    ASSERT_EQ(grazing.size(), 1u);
    EXPECT_EQ(grazing[0].grupa, "Taxa pe pasune");
    EXPECT_EQ(grazing[0].denum, "Taxa pe pasune");
    EXPECT_EQ(grazing[0].um, "capete");

    const auto other = AssessOtherTaxes(d.p7, rates, c);
    const std::vector<std::string> fees{"Concesionari", "Iluminat", "Apa potabila",
                                        "PSI",          "Paza",     "Vehicule lente"};
    EXPECT_EQ(Names(other), fees);
    for (const AssessmentLine& l : other) {
        // Each fee is its own group, so the group equals the name.
        EXPECT_EQ(l.grupa, l.denum);
        EXPECT_EQ(l.um, "buc");
    }
}

// The rate constant of every page-5 line: a rate set alone taxes only its
// own line.
TEST(AssessTransport, EachCarOrTrailerLineUsesItsOwnRate) {
    Page5 cars;
    // One car or trailer in every band, so every page-5 rate has something to price.
    for (Quantity& q : cars.cars1201To3000) q = Q("1");
    cars.carsOver3000 = cars.cars1001To1200 = cars.cars801To1000 = cars.cars601To800 = Q("1");
    cars.cars401To600 = cars.cars201To400 = cars.carsUpTo200 = Q("1");
    for (Quantity& q : cars.trailers) q = Q("1");
    // Lines 0..9 are AUTO1..AUTO10, 10 is AUTO11 (no capacity here), 11..14
    // AUTO14..AUTO17, 15..20 AUTO18..AUTO23.
    std::vector<int> rateOfLine;
    for (int n = 1; n <= 11; ++n) rateOfLine.push_back(n);
    for (int n = 14; n <= 23; ++n) rateOfLine.push_back(n);
    // One AUTO rate is set to 7 on its own in each pass; only the line mapped to it may show 7.
    for (std::size_t line = 0; line < rateOfLine.size(); ++line) {
        Constants rates;
        rates.Set("AUTO" + std::to_string(rateOfLine[line]), "7");
        const auto lines = AssessTransport(cars, {}, {}, {}, rates, Natural());
        for (std::size_t i = 0; i < rateOfLine.size(); ++i)
            EXPECT_EQ(lines[i].amount, Q(i == line && rateOfLine[line] != 11 ? "7" : "0"))
                << "AUTO" << rateOfLine[line] << " line " << i;
    }
}

}  // namespace
}  // namespace velmora
