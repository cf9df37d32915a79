/*
 * These tests cover the in-year entries of one household: fee lines kept in Datorii and debits
 * kept in Debit, each added, read back, modified and deleted through free functions over a
 * store::Store in a temporary directory. SetUp creates the four catalogue tables and inserts one
 * household and three CodCL claim groups, so every test starts from the same rows. Fee entries
 * pass through CheckFeeEntry before they reach the store. Pay imitates a receipt by lowering SUMA
 * directly. Each delete takes a RecordingMessages whose queued answers are listed in the order the
 * tests expect the messages to be shown.
 */
#include "register/in_year_entries.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "core/counters.h"
#include "store/catalogue.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using namespace std::chrono;
using store::Value;
using testing_support::RecordingMessages;
using testing_support::TempDir;

// IDGOS of the only household SetUp inserts; every add, list and delete call in these tests passes
// it.
constexpr std::int64_t kHousehold = 4;

class InYearEntriesTest : public ::testing::Test {
  protected:
    // The tables come from their catalogue definitions, so the columns match those the code under
    // test reads. The Gospodar row is where FeeLines gets SATUL 'DEAL' and ROL '12', which
    // ArrearsOnlyAreStoredAsArrears checks.
    void SetUp() override {
        for (const char* t : {"Gospodar", "Datorii", "Debit", "CodCL"})
            store.createTable(store::CatalogueTable(t));
        store.exec(
            "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, TIP) VALUES (?, 'DEAL', '12', "
            "'POPA ION', 'FIZICA')",
            {kHousehold});
        store.exec(
            "INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES (1, 'Impozit pe "
            "cladiri', '07.01', '07.02', 'I'), (2, 'Amenzi', '35.01', '35.02', 'T'), (3, 'Taxe "
            "extrajudiciare', '36.01', '36.02', 'T')");
    }

    // Fixed date, a fractional number and a padded explanation let the tests see how an accepted
    // check normalises the entry: 77.9 becomes 77 and "  proces   verbal " becomes "proces
    // verbal".
    FeeEntry Entry(const std::string& claim, double current, double arrears = 0) const {
        FeeEntry e;
        e.claim = claim;
        e.date = 2011y / March / 3d;
        e.current = current;
        e.arrears = arrears;
        e.number = 77.9;
        e.explanation = "  proces   verbal ";
        return e;
    }

    // SUMA, SUMA2, REST, RESTINI of line IDDAT.
    std::vector<Value> Amounts(std::int64_t iddat) {
        // rows.at(0) throws when no line has this IDDAT, so a missing line fails the test instead
        // of yielding an empty vector.
        return store
            .query("SELECT SUMA, SUMA2, REST, RESTINI FROM Datorii WHERE IDDAT = ?", {iddat})
            .rows.at(0);
    }

    // A receipt took PAID of the current amount of line IDDAT.
    void Pay(std::int64_t iddat, std::int64_t paid) {
        // Only SUMA drops. SUMA2 keeps the amount first entered, so the gap between the two is
        // what later calls treat as paid.
        store.exec("UPDATE Datorii SET SUMA = SUMA - ? WHERE IDDAT = ?", {paid, iddat});
    }

    // The file and field pairs name catalogue tables and columns, which AddDebit checks (see
    // ADebitNamesOnlyFieldsOfTheCatalogue).
    DebitValues Debit(std::int64_t amount) const {
        DebitValues v;
        v.grupa = "Impozit pe mijloace de transport";
        v.categ = "Cumparare";
        v.dindata = 2011y / March / 20d;
        v.pendata = 2011y / April / 15d;
        v.denum = "Vapoare";
        v.fisier = "PAG5";
        v.pairs[0] = {"APA10", "1200"};
        v.amount = amount;
        return v;
    }

    TempDir dir;
    store::Store store{dir.path()};
};

TEST_F(InYearEntriesTest, TheFeeDialogTakesExactlyOneAmount) {
    struct Case {
        double current, arrears, reduction;
        bool refused, notice;
    };
    // More than one nonzero among current, arrears and reduction is refused on the reduction
    // field, as in 100/50 and 0/20/5. All three at zero gives only a notice. A single nonzero
    // amount is accepted.
    for (const Case& c :
         {Case{100, 50, 0, true, false}, Case{0, 20, 5, true, false}, Case{0, 0, 0, false, true},
          Case{0, 20, 0, false, false}, Case{35, 0, 0, false, false}}) {
        FeeEntry e = Entry("Amenzi", c.current, c.arrears);
        e.reduction = c.reduction;
        const FeeEntryCheck check = CheckFeeEntry(e);
        EXPECT_EQ(check.refusal.has_value(), c.refused) << c.current << "/" << c.arrears;
        if (check.refusal) {
            EXPECT_EQ(check.refusal->field, kFeeReductionField);
            EXPECT_EQ(check.refusal->text, "Nu puteti avea mai mult de-o operatie simultan!");
        }
        EXPECT_EQ(check.notice.has_value(), c.notice);
        if (check.notice) {
            EXPECT_EQ(check.notice->text, "Nu ati trecut nici o suma!");
        }
        // CheckFeeEntry took e by reference, so on acceptance the normalised number and
        // explanation can be read back from e itself.
        if (check.accepted()) {
            EXPECT_EQ(e.number, 77);
            EXPECT_EQ(e.explanation, "proces verbal");
        }
    }
}

// Arrears alone leave both current columns at 0, and 20.7 is stored in REST and RESTINI as 20,
// with the fraction dropped.
TEST_F(InYearEntriesTest, ArrearsOnlyAreStoredAsArrears) {
    FeeEntry e = Entry("Amenzi", 0, 20.7);
    ASSERT_TRUE(CheckFeeEntry(e).accepted());
    const std::int64_t iddat = AddFeeLine(store, kHousehold, e);
    EXPECT_EQ(Amounts(iddat), (std::vector<Value>{0, 0, 20, 20}));
    const store::ResultSet r = FeeLines(store, kHousehold);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.at(0, "SATUL"), Value("DEAL"));
    EXPECT_EQ(r.at(0, "ROL"), Value("12"));
    EXPECT_EQ(r.at(0, "GRUPA"), Value("Amenzi"));
    EXPECT_EQ(r.at(0, "DENUM"), Value("Amenzi"));
    EXPECT_EQ(r.at(0, "TIP"), Value("M"));
    EXPECT_EQ(r.at(0, "NR"), Value(77));
    EXPECT_EQ(r.at(0, "DINDATA"), Value("2011-03-03"));
    // The next IDDAT is read from a counter kept under the store directory, and that counter has
    // moved one past the id just used.
    EXPECT_EQ(PeekNextId(dir.path(), "SERVER", "IDDAT"), iddat + 1);
}

TEST_F(InYearEntriesTest, AModifiedLineKeepsWhatWasPaid) {
    const std::int64_t iddat = AddFeeLine(store, kHousehold, Entry("Amenzi", 100, 30));
    Pay(iddat, 40);
    store.exec("UPDATE Datorii SET REST = 10 WHERE IDDAT = ?", {iddat});
    const std::optional<FeeEntry> shown = FeeEntryOfLine(store, kHousehold, iddat);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->current, 100);
    EXPECT_EQ(shown->arrears, 30);
    // Worked example: added as 100/30, paid 40 (SUMA 60), REST set to 10, which means 20 of the
    // arrears are paid. The modification to 150/25 keeps both payments: SUMA 150-40=110, SUMA2
    // 150, REST 25-20=5, RESTINI 25. No notice is returned.
    EXPECT_FALSE(ModifyFeeLine(store, kHousehold, iddat, Entry("Amenzi", 150, 25)));
    EXPECT_EQ(Amounts(iddat), (std::vector<Value>{110, 150, 5, 25}));
}

TEST_F(InYearEntriesTest, ATouchedLineKeepsItsClaimAndCannotBeDeleted) {
    const std::int64_t touched = AddFeeLine(store, kHousehold, Entry("Amenzi", 100));
    const std::int64_t untouched = AddFeeLine(store, kHousehold, Entry("Amenzi", 60));
    Pay(touched, 40);

    // Once part of the line is paid, a change of claim is refused with a notice, and the amounts
    // stay at 60/100/0/0.
    const std::optional<Notice> refused =
        ModifyFeeLine(store, kHousehold, touched, Entry("Taxe extrajudiciare", 100));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->title, "Modificare taxa");
    EXPECT_EQ(Amounts(touched), (std::vector<Value>{60, 100, 0, 0}));
    // The claim of an untouched line is not rewritten either.
    EXPECT_FALSE(ModifyFeeLine(store, kHousehold, untouched, Entry("Taxe extrajudiciare", 70)));
    EXPECT_EQ(store.scalar("SELECT GRUPA FROM Datorii WHERE IDDAT = ?", {untouched}),
              Value("Amenzi"));

    // Ok answers the refusal shown for the paid line. Da confirms the deletion of the unpaid one.
    // The paid line gets only the refusal and is never asked for confirmation.
    RecordingMessages messages(std::deque<Answer>{Answer::Ok, Answer::Da});
    EXPECT_FALSE(DeleteFeeLine(store, kHousehold, touched, messages).deleted);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "Aveti taiata chitanta pe aceasta taxa/amenda!\rNu puteti s-o stergeti!");
    EXPECT_TRUE(DeleteFeeLine(store, kHousehold, untouched, messages).deleted);
    EXPECT_EQ(messages.shown.back().text, "Sunteti sigur ca vreti sa stergeti taxa/amenda?");
    EXPECT_EQ(FeeLines(store, kHousehold).size(), 1u);

    // No selected line gives a refusal result rather than a shown message.
    const DeleteOutcome none = DeleteFeeLine(store, kHousehold, std::nullopt, messages);
    ASSERT_TRUE(none.refusal);
    EXPECT_EQ(none.refusal->text, "Nu aveti ce sterge!");
}

TEST_F(InYearEntriesTest, AChangedDebitKeepsWhatWasPaid) {
    const std::int64_t iddeb = AddDebit(store, kHousehold, Debit(100));
    // ReadDebit returns exactly the values that were written. The lambda just builds an identical
    // Debit(100) to compare against.
    EXPECT_EQ(ReadDebit(store, iddeb), [&] {
        DebitValues v = Debit(100);
        return v;
    }());
    store.exec("UPDATE Debit SET SUMAC = 70 WHERE IDDEB = ?", {iddeb});
    // SUMAC 70 of an initial 100 means 30 was paid. Changing the amount to 150 sets SUMAINI to 150
    // and SUMAC to 150-30=120.
    ModifyDebit(store, iddeb, Debit(150));
    EXPECT_EQ(store.query("SELECT SUMAINI, SUMAC FROM Debit WHERE IDDEB = ?", {iddeb}).rows.at(0),
              (std::vector<Value>{150, 120}));
}

TEST_F(InYearEntriesTest, ADebitIsDeletedOnlyWhileNothingOfItIsPaid) {
    const std::int64_t paid = AddDebit(store, kHousehold, Debit(100));
    const std::int64_t open = AddDebit(store, kHousehold, Debit(50));
    store.exec("UPDATE Debit SET SUMAC = 70 WHERE IDDEB = ?", {paid});

    // Answers in call order: Ok for the paid debit's refusal, Nu to decline the first deletion of
    // the open debit, and Da to confirm the second.
    RecordingMessages messages(std::deque<Answer>{Answer::Ok, Answer::Nu, Answer::Da});
    EXPECT_FALSE(DeleteDebit(store, paid, messages).deleted);
    EXPECT_EQ(messages.shown.at(0).title, "Stergere Debit");
    EXPECT_EQ(messages.shown.at(0).text,
              "La debitul selectat s-a operat o incasare!\rAnulati mai intai chitanta sau N.C.!");
    EXPECT_FALSE(DeleteDebit(store, open, messages).deleted);  // answered NU
    EXPECT_TRUE(DeleteDebit(store, open, messages).deleted);
    EXPECT_EQ(messages.shown.back().text, "Doriti sa stergem debitul selectat?");
    EXPECT_EQ(DebitRows(store, kHousehold).size(), 1u);
    EXPECT_EQ(DeleteDebit(store, std::nullopt, messages).refusal->text, "Nu aveti ce sterge!");
}

TEST_F(InYearEntriesTest, ADebitNamesOnlyFieldsOfTheCatalogue) {
    DebitValues table = Debit(10);
    table.fisier = "Gospodar;";
    DebitValues field = Debit(10);
    field.pairs[1] = {"NUMEP", "x"};
    // Each bad debit must throw: one because the file name is "Gospodar;" and one because a pair
    // names NUMEP. The check below shows neither attempt left a row behind.
    for (const DebitValues& bad : {table, field})
        EXPECT_ANY_THROW(AddDebit(store, kHousehold, bad));
    EXPECT_TRUE(DebitRows(store, kHousehold).empty());
}

}  // namespace
}  // namespace velmora
