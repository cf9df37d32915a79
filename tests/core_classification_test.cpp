/*
 * Checks two store lookups against a fresh store in a temporary directory. ClassificationAccount
 * picks a classification account from the CodCL catalogue for a group and a kind of person.
 * DistinctValues lists the distinct non-blank values of one column. Each fixture creates its table
 * in SetUp, and rows go in through bound parameters, so quoted text reaches the table unchanged.
 * The tests also show that group names and condition values are bound as values. Table and column
 * names must be plain identifiers, or the call throws std::invalid_argument.
 */
#include "core/classification.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "store/catalogue.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using store::FieldDef;
using testing_support::TempDir;

// Each test gets its own directory and store, so rows added by one test never reach another.
class ClassificationTest : public testing::Test {
  protected:
    TempDir dir;
    // Declared after dir because members are built in declaration order, and the store needs the
    // directory's path when it is constructed.
    store::Store db{dir.path()};

    // CODCLF holds the account for natural persons and CODCLJ the one for legal persons; TIP is
    // fixed to 'I' for every row added here.
    void AddCode(std::int64_t id, const std::string& group, const std::string& natural,
                 const std::string& legal) {
        db.exec("INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES (?, ?, ?, ?, 'I')",
                {id, group, natural, legal});
    }
    void SetUp() override { db.createTable(store::CatalogueTable("CodCL")); }
};

// Two rows share the first group, and the codes of the row added first are expected, not those of
// IDCOD 2. A group with no rows gives an empty string.
TEST_F(ClassificationTest, AccountOfTheGroupsFirstRowByKindOfPerson) {
    AddCode(1, "Impozit pe cladiri", "07.02.01.01", "07.02.01.02");
    AddCode(2, "Impozit pe cladiri", "99.99", "99.98");
    AddCode(3, "Taxa pe pasune", "36.02.50", "36.02.51");
    EXPECT_EQ(ClassificationAccount(db, "Impozit pe cladiri", true), "07.02.01.01");
    EXPECT_EQ(ClassificationAccount(db, "Impozit pe cladiri", false), "07.02.01.02");
    EXPECT_EQ(ClassificationAccount(db, "Taxa pe pasune", false), "36.02.51");
    EXPECT_EQ(ClassificationAccount(db, "Amenzi", true), "");
}

// The first group holds both kinds of quote and an OR clause, yet it matches only its own row. A
// string shaped like an always-true condition matches nothing.
TEST_F(ClassificationTest, GroupIsAValueNotSql) {
    AddCode(1, "Taxa \"locala\" ' OR 1=1", "11", "12");
    AddCode(2, "Iluminat", "21", "22");
    EXPECT_EQ(ClassificationAccount(db, "Taxa \"locala\" ' OR 1=1", true), "11");
    EXPECT_EQ(ClassificationAccount(db, "\" OR \"\"=\"", true), "");
}

// Six rows, one empty and one all spaces, with Valea Mare repeated, so the tests can see blanks
// dropped, duplicates merged and the result sorted.
class DistinctValuesTest : public testing::Test {
  protected:
    TempDir dir;
    store::Store db{dir.path()};

    void SetUp() override {
        db.createTable({"Locuri.dbf", {FieldDef::Char("SATUL", 32), FieldDef::Char("TIP", 8)}});
        for (const auto& [satul, tip] :
             std::vector<std::pair<std::string, std::string>>{{"Valea Mare", "FIZICA"},
                                                              {"Albesti", "JURIDICA"},
                                                              {"Valea Mare", "JURIDICA"},
                                                              {"", "FIZICA"},
                                                              {"   ", "FIZICA"},
                                                              {"Zorile", "FIZICA"}})
            db.exec("INSERT INTO Locuri (SATUL, TIP) VALUES (?, ?)", {satul, tip});
    }
};

// The fourth argument is the condition; one made only of spaces is expected to act as if there
// were no condition.
TEST_F(DistinctValuesTest, DistinctNonBlankValuesInOrder) {
    EXPECT_EQ(DistinctValues(db, "Locuri", "SATUL"),
              (std::vector<std::string>{"Albesti", "Valea Mare", "Zorile"}));
    EXPECT_EQ(DistinctValues(db, "Locuri", "SATUL", "   "),
              (std::vector<std::string>{"Albesti", "Valea Mare", "Zorile"}));
}

// The ? is filled from the vector of values. Only JURIDICA rows pass, so Zorile and the blank rows
// drop out.
TEST_F(DistinctValuesTest, ConditionWithBoundValues) {
    EXPECT_EQ(DistinctValues(db, "Locuri", "SATUL", "TIP=?", {std::string("JURIDICA")}),
              (std::vector<std::string>{"Albesti", "Valea Mare"}));
}

// A statement separator, trailing SQL text, an empty name and a dotted qualified name each fail
// the plain-identifier rule.
TEST_F(DistinctValuesTest, NamesMustBePlainIdentifiers) {
    EXPECT_THROW(DistinctValues(db, "Locuri; DROP TABLE Locuri", "SATUL"), std::invalid_argument);
    EXPECT_THROW(DistinctValues(db, "Locuri", "SATUL FROM Locuri --"), std::invalid_argument);
    EXPECT_THROW(DistinctValues(db, "Locuri", ""), std::invalid_argument);
    EXPECT_THROW(DistinctValues(db, "ra.Cap2A", "SATUL"), std::invalid_argument);
}

}  // namespace
}  // namespace velmora
