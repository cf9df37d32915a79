/*
 * Checks TaxGroupRank, which ranks the four property-tax group names 1 to 4 regardless of letter
 * case but otherwise exactly (a trailing space already gives 5) and gives every other name 5. Also
 * checks CalculationDateRefusal, which refuses only dates before 01.01.2011, with a fixed message.
 */
#include "admin/tax_year.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(TaxGroupRank, RanksThePropertyTaxesFirst) {
    EXPECT_EQ(TaxGroupRank("Impozit pe cladiri"), 1);
    EXPECT_EQ(TaxGroupRank("IMPOZIT PE TEREN INTRAVILAN"), 2);
    EXPECT_EQ(TaxGroupRank("impozit pe teren extravilan"), 3);
    EXPECT_EQ(TaxGroupRank("Impozit pe Mijloace de Transport"), 4);
    EXPECT_EQ(TaxGroupRank("Taxa pe pasune"), 5);
    EXPECT_EQ(TaxGroupRank("Impozit pe cladiri "), 5);
    EXPECT_EQ(TaxGroupRank(""), 5);
}

TEST(CalculationDateRefusal, RefusesOnlyDatesBeforeTheYearStarts) {
    struct Case {
        const char* date;
        bool refused;
    };
    for (const Case& c :
         {Case{"31.12.2010", true}, Case{"01.01.2000", true}, Case{"01.01.2011", false},
          Case{"02.01.2011", false}, Case{"31.12.2012", false}}) {
        const std::optional<std::string> refusal =
            CalculationDateRefusal(*ParseDisplayDate(c.date));
        EXPECT_EQ(refusal.has_value(), c.refused) << c.date;
        if (refusal) {
            EXPECT_EQ(*refusal, "Data de calcul nu poate fi inainte de 01.01.2011");
        }
    }
}

}  // namespace
}  // namespace velmora
