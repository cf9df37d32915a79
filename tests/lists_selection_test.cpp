// The selection of the lists: the dialogs' refusals, the locality entries
// and the roll-number ranges as rows and order.
#include "lists/list_selection.h"

#include <gtest/gtest.h>

#include "lists/list_taxpayers.h"
#include "support/list_fixture.h"

namespace velmora {
namespace {

using namespace std::chrono;

// The refusal checks are pure functions of their inputs, so no data folder is needed; today is
// fixed so that the rule against past dates gives the same answer on every run.
TEST(ListSelection, RefusalsOfTheDialogs) {
    const CalendarDate today = year{2011} / 5 / 10;
    // A reversed range, first 5 after last 3, is refused on the last-roll field; an equal range
    // and the all-zero range both pass.
    EXPECT_EQ(RangeRefusal(5, 3), (Refusal{kLastRolField, "Interval incorect!"}));
    EXPECT_EQ(RangeRefusal(3, 3), std::nullopt);
    EXPECT_EQ(RangeRefusal(0, 0), std::nullopt);

    struct Case {
        const char* entry;
        std::optional<CalendarDate> date;
        std::optional<Refusal> refusal;
    };
    // An empty entry is refused on the locality field even with a valid date. The day before today
    // and a missing date are both refused on the date field. Today and any later date pass, so
    // only dates strictly before today are refused.
    const Case cases[] = {
        {"", today, Refusal{kLocalityField, "Nu ati ales satul!"}},
        {" * indiferent *", year{2011} / 5 / 9,
         Refusal{kDateField, "Data aleasa nu poate fi din trecut!"}},
        {"Deal", std::nullopt, Refusal{kDateField, "Data aleasa nu poate fi din trecut!"}},
        {"Deal", today, std::nullopt},
        {" * indiferent *", year{2011} / 12 / 31, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToCollectRefusal(c.entry, c.date, today), c.refusal) << c.entry;

    // Both placeholder entries give the empty locality, which the selections below take as every
    // locality; a real name passes through unchanged.
    EXPECT_EQ(ChosenLocality(" * toate *"), "");
    EXPECT_EQ(ChosenLocality(" * indiferent *"), "");
    EXPECT_EQ(ChosenLocality("Deal"), "Deal");
}

// Turns each household into "locality/roll" so that one expectation checks both which rows came
// back and their order.
std::vector<std::string> Rows(const std::vector<Household>& taxpayers) {
    std::vector<std::string> rows;
    for (const Household& t : taxpayers) rows.push_back(t.satul + "/" + t.rol);
    return rows;
}

TEST(ListSelection, RangesCompareRollNumbersAsNumbersAndKeepRollsThatAreNone) {
    testing_support::ListDataDir d;
    d.Household(1, "Deal", "10", "A");
    d.Household(2, "Deal", "2", "B");
    d.Household(3, "Deal", "", "C");
    d.Household(4, "Vale", "3", "D");
    d.Household(5, "Deal", "7", "E");

    using Rows_ = std::vector<std::string>;
    // With no bounds, all five come back ordered by locality and then by roll number compared as a
    // number; the household with no roll number comes first in its locality.
    EXPECT_EQ(Rows(SelectTaxpayers(*d.store, {})),
              (Rows_{"Deal/", "Deal/2", "Deal/7", "Deal/10", "Vale/3"}));
    // The range 1 to 5 over every locality keeps rolls 2 and 3, drops 7 and 10, and still keeps
    // the empty roll.
    EXPECT_EQ(Rows(SelectTaxpayers(*d.store, {"", 1, 5})), (Rows_{"Deal/", "Deal/2", "Vale/3"}));
    EXPECT_EQ(Rows(SelectTaxpayers(*d.store, {"Deal", 2, 10})),
              (Rows_{"Deal/", "Deal/2", "Deal/7", "Deal/10"}));
    EXPECT_EQ(CountTaxpayers(*d.store, {"Vale", 4, 9}), 0);
    // The ROL register: from the first roll number on when no last one is
    // given, "10" included although it sorts before "5" as text.
    EXPECT_EQ(Rows(SelectRolRegisterTaxpayers(*d.store, {"Deal", 5, 0})),
              (Rows_{"Deal/", "Deal/7", "Deal/10"}));
    // The range 3 to 7 keeps Vale's 3 and Deal's 7 together with Deal's empty roll; Deal's 2 and
    // 10 fall outside it.
    EXPECT_EQ(Rows(SelectRolRegisterTaxpayers(*d.store, {"", 3, 7})),
              (Rows_{"Deal/", "Deal/7", "Vale/3"}));
}

}  // namespace
}  // namespace velmora
