/*
 * Tests the taxpayer search against a prepared local data directory. SetUp seeds five Gospodar
 * rows. Ids runs SearchTaxpayers and keeps only the IDGOS column, in result order, so each
 * expectation checks both which rows match and how they are ordered. The cases cover the locality
 * list, each filter input, literal wildcards and quotes, the allowed order columns, and the WHERE
 * text and bound values that TaxpayerSearchCondition builds without a store.
 */
#include "register/taxpayer_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/startup.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using testing_support::SilentStartupView;
using testing_support::TempDir;

class TaxpayerSearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SilentStartupView view;
        // The tables must exist before Seed inserts, so the data directory is prepared first, with
        // the splash output discarded.
        PrepareLocalDataDir(store, view);
        // IDGOS, SATUL, ROL, NUMEP, CNP
        Seed(1, "VALEA", "10", "POPESCU ION", "1800101123456");
        Seed(2, "VALEA", "11", "ANDREI POP", "2800101123456");
        Seed(3, "DEAL", "10", "POPA MARIA", "1790101123456");
        Seed(4, "DEAL", "12", "IONESCU DAN", "1810101123456");
        // Row 5 has a blank locality, which SearchLocalities must leave out, and a name holding
        // `_` and `%`, which lets the wildcard test tell literal matching from pattern matching.
        Seed(5, "", "13", "POP_X 100%", "5000000000000");
    }
    void Seed(int id, const char* satul, const char* rol, const char* numep, const char* cnp) {
        store.exec("INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, CNP, TIP) VALUES (?,?,?,?,?,?)",
                   {id, satul, rol, numep, cnp, "FIZICA"});
    }
    // The default order "NUMEP" gives the name order that most expectations list.
    std::vector<std::int64_t> Ids(const TaxpayerSearchFilter& filter,
                                  std::string_view order = "NUMEP") {
        const store::ResultSet rows = SearchTaxpayers(store, filter, order);
        std::vector<std::int64_t> ids;
        for (std::size_t r = 0; r < rows.size(); ++r)
            ids.push_back(store::ToInt(rows.at(r, "IDGOS")));
        return ids;
    }

    TempDir dir;
    store::Store store{dir.path()};
};

TEST_F(TaxpayerSearchTest, LocalitiesStartWithAnyAndLeaveBlanksOut) {
    // kAnyLocality comes first, then the distinct non-blank localities, sorted; row 5's blank one
    // never appears.
    EXPECT_EQ(SearchLocalities(store), (std::vector<std::string>{kAnyLocality, "DEAL", "VALEA"}));
}

TEST_F(TaxpayerSearchTest, EachInputNarrowsTheListOrderedByName) {
    struct Case {
        TaxpayerSearchFilter filter;
        std::vector<std::int64_t> ids;
    };
    // As a trace of the prefix rule, "18" starts the CNP of row 1 (1800…) and row 4 (1810…), and
    // name order puts IONESCU before POPESCU, giving {4, 1}. "0101" occurs inside every CNP but
    // starts none, so nothing matches.
    const std::vector<Case> cases = {
        // Nothing typed: everyone, by name (ANDREI, IONESCU, POPA, POPESCU, POP_X).
        {{kAnyLocality, "", "", ""}, {2, 4, 3, 1, 5}},
        // A name piece anywhere in the name, any locality.
        {{kAnyLocality, "POP", "", ""}, {2, 3, 1, 5}},
        // Typed in lower case and with blanks around it.
        {{kAnyLocality, "  pop ", "", ""}, {2, 3, 1, 5}},
        {{"VALEA", "POP", "", ""}, {2, 1}},
        // The locality compared without regard to case.
        {{"deal", "", "", ""}, {4, 3}},
        // The code is a prefix, not a piece.
        {{kAnyLocality, "", "18", ""}, {4, 1}},
        {{kAnyLocality, "", "0101", ""}, {}},
        // The roll number is whole.
        {{kAnyLocality, "", "", "10"}, {3, 1}},
        {{kAnyLocality, "", "", "1"}, {}},
        {{"DEAL", "POPA", "179", "10"}, {3}},
    };
    // The filter fields are streamed so that a failure names the case that broke.
    for (const Case& c : cases)
        EXPECT_EQ(Ids(c.filter), c.ids) << c.filter.locality << "|" << c.filter.name << "|"
                                        << c.filter.cnp << "|" << c.filter.rol;
}

TEST_F(TaxpayerSearchTest, WildcardsAndQuotesAreTakenLiterally) {
    // "%" would match every name if it acted as a wildcard; only row 5 holds a literal percent
    // sign. Likewise "P_P" would match every POP name if `_` were a wildcard.
    EXPECT_EQ(Ids({kAnyLocality, "%", "", ""}), (std::vector<std::int64_t>{5}));
    EXPECT_EQ(Ids({kAnyLocality, "P_P", "", ""}), (std::vector<std::int64_t>{}));
    EXPECT_EQ(Ids({kAnyLocality, "POP_", "", ""}), (std::vector<std::int64_t>{5}));
    EXPECT_EQ(Ids({kAnyLocality, "", "_", ""}), (std::vector<std::int64_t>{}));
    // Quote characters and SQL text are bound as plain values, so they match no row instead of
    // widening the query.
    EXPECT_EQ(Ids({"\" OR 1=1 --", "", "", ""}), (std::vector<std::int64_t>{}));
    EXPECT_EQ(Ids({kAnyLocality, "", "", "' OR ''='"}), (std::vector<std::int64_t>{}));
}

TEST_F(TaxpayerSearchTest, OrderedByAColumnOfTheListOnly) {
    // ROL order is 10 (rows 1 and 3), 11, 12, 13. CNP order, compared without regard to case of
    // the column name, is 179… (3), 180… (1), 181… (4), 280… (2), 500… (5).
    EXPECT_EQ(Ids({kAnyLocality, "", "", ""}, "ROL"), (std::vector<std::int64_t>{1, 3, 2, 4, 5}));
    EXPECT_EQ(Ids({kAnyLocality, "", "", ""}, "cnp"), (std::vector<std::int64_t>{3, 1, 4, 2, 5}));
    // Anything else orders by name.
    EXPECT_EQ(Ids({kAnyLocality, "", "", ""}, "NUMEP; DROP TABLE Gospodar"),
              (std::vector<std::int64_t>{2, 4, 3, 1, 5}));
    // The column check ignores case; OBS is not one of the list's columns and is refused.
    EXPECT_TRUE(IsTaxpayerSearchColumn("satul"));
    EXPECT_FALSE(IsTaxpayerSearchColumn("OBS"));
}

TEST(TaxpayerSearchConditionTest, OnlyThePartsThatApplyEachWithItsBoundValue) {
    // Whitespace-only name and kAnyLocality add no part: the WHERE text is empty and there are no
    // parameters.
    const SearchCondition none = TaxpayerSearchCondition({kAnyLocality, "  ", "", ""});
    EXPECT_EQ(none.where, "");
    EXPECT_TRUE(none.params.empty());
    // The locality is bound as typed and upper-cased in SQL. The name is upper-cased and wrapped
    // as %ION%. The CNP gets only a trailing % (prefix). The roll number is compared whole. The
    // backslash ESCAPE is what keeps `_` and `%` literal.
    const SearchCondition all = TaxpayerSearchCondition({"VALEA", "ion", "18", "7"});
    EXPECT_EQ(all.where,
              "(UPPER(SATUL) = UPPER(?)) AND (UPPER(NUMEP) LIKE ? ESCAPE '\\') AND "
              "(CNP LIKE ? ESCAPE '\\') AND (ROL = ?)");
    EXPECT_EQ(all.params, (store::Params{"VALEA", "%ION%", "18%", "7"}));
}

}  // namespace
}  // namespace velmora
