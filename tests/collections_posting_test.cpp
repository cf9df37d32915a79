/*
 * Checks how typed payments become a posting. `ClassifyAmounts` picks the document kind from the
 * signs, and `AllocateAmounts` spreads each paid amount over arrears, stored increases, new
 * increases, current sums, reduction and deposit. The `PostingStoreTest` fixture goes further:
 * over a temporary data directory it computes a workspace, sets the paid amounts, builds a draft
 * with `PreparePosting`, and then checks or writes it. Text snapshots of every written table show
 * that a refused or failed write leaves no trace. The per-user receipt counter in the settings
 * file is checked after each write.
 */
#include "collections/receipt_posting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/counters.h"
#include "core/settings_file.h"
#include "store/catalogue.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using testing_support::TempDir;

// No check on the optional: only literal dates known to be valid may be passed.
CalendarDate D(const char* text) {
    return *ParseDisplayDate(text);
}

// Every row gets `idres` 1 and the buildings group. The reduction goes into both `reduc` and
// `red1`.
GroupLine Group(std::int64_t suma, std::int64_t rest, std::int64_t red1, std::int64_t dator,
                std::int64_t depoz, std::int64_t major, std::int64_t paid) {
    GroupLine g;
    g.idres = 1;
    g.grupa = "Impozit pe cladiri";
    g.suma = suma;
    g.rest = rest;
    g.reduc = red1;
    g.red1 = red1;
    g.dator = dator;
    g.depoz = depoz;
    g.major = major;
    g.achitat = paid;
    return g;
}

// The lines of one group row paid on DATE, grouped as the document shows them.
Allocation AllocateOne(const GroupLine& g, const char* date, bool exempt = false) {
    return AllocateAmounts({g}, {}, {}, DocumentKind::Receipt, exempt, D(date));
}

// Adds the six money components over all steps, so tests compare totals whether the allocation
// produced one line or several.
DocumentLine Sum(const std::vector<DocumentLine>& steps) {
    DocumentLine s;
    for (const auto& l : steps) {
        s.restanta += l.restanta;
        s.majorest += l.majorest;
        s.depozit += l.depozit;
        s.curent += l.curent;
        s.major += l.major;
        s.reducere += l.reducere;
    }
    return s;
}

// Judging by the cases: all positive gives a receipt, all negative a payment order, and mixed
// signs summing to zero a compensation note. Mixed signs not summing to zero are refused, and so
// are all zeros.
TEST(PostingClassifyTest, KindFollowsTheSignsOfTheAmounts) {
    auto fee = [](std::int64_t paid) {
        FeeLine f;
        f.achitat = paid;
        return f;
    };
    // Only fee lines are filled; groups and debits stay empty, so the signs alone decide.
    auto classify = [&](std::vector<std::int64_t> amounts) {
        std::vector<FeeLine> fees;
        for (auto a : amounts) fees.push_back(fee(a));
        return ClassifyAmounts({}, fees, {});
    };
    EXPECT_EQ(classify({50, 20}).kind, DocumentKind::Receipt);
    EXPECT_EQ(classify({-50}).kind, DocumentKind::PaymentOrder);
    EXPECT_EQ(classify({50, -50}).kind, DocumentKind::CompensationNote);
    for (const auto& c : {classify({50, -50}), classify({50}), classify({-50})})
        EXPECT_FALSE(c.refusal.has_value());
    const auto unbalanced = classify({50, -30});
    ASSERT_TRUE(unbalanced.refusal.has_value());
    EXPECT_EQ(unbalanced.refusal->text, "Nota contabila nu se inchide cu 0!");
    EXPECT_EQ(unbalanced.refusal->title, "Operare");
    const auto nothing = classify({0, 0});
    ASSERT_TRUE(nothing.refusal.has_value());
    EXPECT_EQ(nothing.refusal->text, "Nu aveti nimic operat!");
}

TEST(PostingAllocationTest, ArrearsWithStoredIncreasesPaidInPart) {
    // DATOR 100, MAJOR 20 on 10 January (no month crossed, no new increase),
    // 60 paid: Q = 60 / 120 = 0.5, MAJOREST 10, RESTANTA 50, line MAJOR 0.
    const auto a = AllocateOne(Group(0, 0, 0, 100, 0, 20, 60), "10.01.2011");
    const DocumentLine s = Sum(a.steps);
    EXPECT_EQ(s.majorest, 10);
    EXPECT_EQ(s.restanta, 50);
    EXPECT_EQ(s.major, 0);
    // Balances after payment: arrears 100 - 50 = 50 and stored increases 20 - 10 = 10.
    EXPECT_EQ(a.groups[0].dator, 50);
    EXPECT_EQ(a.groups[0].major, 10);
}

TEST(PostingAllocationTest, CurrentYearAcrossTheCalendar) {
    struct Case {
        const char* what;
        GroupLine row;
        const char* date;
        // `rest`, `depoz` and `reduc` below are the group balances after allocation, not line
        // components.
        DocumentLine expected;  // summed components
        std::int64_t rest, depoz, reduc;
    };
    // Fills only the four components the cases compare; `restanta` and `majorest` stay at their
    // defaults.
    auto L = [](std::int64_t curent, std::int64_t major, std::int64_t depozit,
                std::int64_t reducere) {
        DocumentLine l;
        l.curent = curent;
        l.major = major;
        l.depozit = depozit;
        l.reducere = reducere;
        return l;
    };
    const std::vector<Case> cases = {
        // Paid in full with the reduction: 200 - 10 = 190.
        {"full payment on 20 March", Group(200, 200, 10, 0, 0, 0, 190), "20.03.2011",
         L(200, 0, 0, 10), 0, 0, 10},
        {"part payment on 20 March", Group(200, 200, 10, 0, 0, 0, 150), "20.03.2011",
         L(150, 0, 0, 0), 50, 0, 10},
        // 250 on 20 March: 190 due, 60 to the deposit.
        {"overpayment on 20 March", Group(200, 200, 10, 0, 0, 0, 250), "20.03.2011",
         L(200, 0, 60, 10), 0, 60, 10},
        // 15 April, U1 = U2 = 50, I1 = 1; 30 paid: T = 51, Q = 30 / 51 = 0.5882,
        // MAJOR 0.5882 -> 1, CURENT 29, REST 71.
        {"30 on 15 April", Group(100, 100, 0, 0, 0, 0, 30), "15.04.2011", L(29, 1, 0, 0), 71, 0, 0},
        {"101 on 15 April", Group(100, 100, 0, 0, 0, 0, 101), "15.04.2011", L(100, 1, 0, 0), 0, 0,
         0},
        // 1 October, U1 = U2 = 100 with I1 = 14 and I2 = 2; 150 pays U1 + 14,
        // then 36 of 102: Q = 0.3529, MAJOR 0.7058 -> 1, CURENT 35.
        {"150 on 1 October", Group(200, 200, 0, 0, 0, 0, 150), "01.10.2011", L(135, 15, 0, 0), 65,
         0, 0},
        // 300 on 1 October: 114 + 102, 84 to the deposit.
        {"300 on 1 October", Group(200, 200, 0, 0, 0, 0, 300), "01.10.2011", L(200, 16, 84, 0), 0,
         84, 0},
    };
    for (const auto& c : cases) {
        const auto a = AllocateOne(c.row, c.date);
        const DocumentLine s = Sum(a.steps);
        EXPECT_EQ(s.curent, c.expected.curent) << c.what;
        EXPECT_EQ(s.major, c.expected.major) << c.what;
        EXPECT_EQ(s.depozit, c.expected.depozit) << c.what;
        EXPECT_EQ(s.reducere, c.expected.reducere) << c.what;
        // In every case the components add up to the paid amount, so allocation neither loses nor
        // invents money.
        EXPECT_EQ(s.ComponentSum(), c.row.achitat) << c.what;
        EXPECT_EQ(a.groups[0].rest, c.rest) << c.what;
        EXPECT_EQ(a.groups[0].depoz, c.depoz) << c.what;
        EXPECT_EQ(a.groups[0].reduc, c.reduc) << c.what;
    }
}

TEST(PostingAllocationTest, AnExistingDepositPaysFirstWithoutALine) {
    // Deposit 60 against arrears 30 + increases 5, then 25 against REST 100
    // net of the reduction 10; nothing typed on the group: no line.
    const auto used = AllocateOne(Group(100, 100, 10, 30, 60, 5, 0), "20.03.2011");
    // Nothing was typed on the row, so no document line appears even though the balances move.
    EXPECT_TRUE(used.steps.empty());
    const GroupBalance b = used.groups[0];
    EXPECT_EQ(b.dator, 0);
    EXPECT_EQ(b.major, 0);
    EXPECT_EQ(b.depoz, 0);
    EXPECT_EQ(b.rest, 75);

    // Deposit 20 smaller than arrears 30 + increases 5: the arrears take it.
    const auto partial = AllocateOne(Group(0, 0, 0, 30, 20, 5, 0), "20.03.2011");
    // Arrears 30 - 20 = 10 while increases keep 5: the deposit goes to arrears before increases.
    EXPECT_EQ(partial.groups[0].dator, 10);
    EXPECT_EQ(partial.groups[0].major, 5);
    EXPECT_EQ(partial.groups[0].depoz, 0);

    // Deposit 500 covers arrears 110 and REST 100; a new 40 all goes to it.
    const auto covered = AllocateOne(Group(100, 100, 0, 100, 500, 10, 40), "15.04.2011");
    ASSERT_EQ(covered.steps.size(), 1u);
    // The only line is deposit 40; nothing is charged because the old deposit already paid
    // everything due.
    EXPECT_EQ(covered.steps[0].depozit, 40);
    EXPECT_EQ(covered.steps[0].ComponentSum(), 40);
    // 500 - 110 - 100 + 40.
    EXPECT_EQ(covered.groups[0].depoz, 330);
    EXPECT_EQ(covered.groups[0].rest, 0);
}

TEST(PostingAllocationTest, MoneyComesOutOfADepositOnlyAsFarAsItGoes) {
    // A negative paid amount withdraws from the deposit. Below, deposit 30 against -50 and no
    // deposit against -10 are both refused, with no line.
    const auto out = AllocateOne(Group(0, 0, 0, 0, 50, 0, -50), "20.03.2011");
    ASSERT_FALSE(out.refusal.has_value());
    ASSERT_EQ(out.steps.size(), 1u);
    EXPECT_EQ(out.steps[0].depozit, -50);
    EXPECT_EQ(out.groups[0].depoz, 0);
    for (const GroupLine& g : {Group(0, 0, 0, 0, 30, 0, -50), Group(0, 0, 0, 0, 0, 0, -10)}) {
        const auto refused = AllocateOne(g, "20.03.2011");
        ASSERT_TRUE(refused.refusal.has_value());
        EXPECT_TRUE(refused.steps.empty());
    }
}

TEST(PostingAllocationTest, FeeAndDebitLines) {
    FeeLine fee;
    fee.iddat = 5;
    fee.grupa = "Taxa pe pasune";
    fee.docjus = "Decizia 4";
    fee.suma = 30;
    fee.rest = 5;
    fee.achitat = 20;
    DebitLine debit;
    debit.iddeb = 9;
    debit.grupa = "Amenzi";
    debit.docjus = "PV 12";
    debit.sumac = 100;
    debit.major = 6;
    debit.achitat = 53;
    const auto a =
        AllocateAmounts({}, {fee}, {debit}, DocumentKind::Receipt, false, D("20.03.2011"));
    ASSERT_EQ(a.steps.size(), 2u);
    // Fee: arrears 5 first, then 15 of the current 30.
    EXPECT_EQ(a.steps[0].restanta, 5);
    EXPECT_EQ(a.steps[0].curent, 15);
    EXPECT_EQ(a.steps[0].denum, "Decizia 4");
    EXPECT_EQ(a.fees[0].suma, 15);
    EXPECT_EQ(a.fees[0].rest, 0);
    // Debit 100 with increase 6, 53 paid: Q = 0.5, CURENT 50, MAJOR 3.
    EXPECT_EQ(a.steps[1].curent, 50);
    EXPECT_EQ(a.steps[1].major, 3);
    EXPECT_EQ(a.debits[0].sumac, 50);

    // 110 on the same debit: 4 over stays on it as a negative open amount.
    debit.achitat = 110;
    const auto over =
        AllocateAmounts({}, {}, {debit}, DocumentKind::Receipt, false, D("20.03.2011"));
    // 110 covers 100 + 6; the extra 4 is counted as current (104) and leaves `sumac` at -4.
    EXPECT_EQ(over.steps[0].major, 6);
    EXPECT_EQ(over.steps[0].curent, 104);
    EXPECT_EQ(over.debits[0].sumac, -4);
}

// --- posting over a data directory --------------------------------------------------------

class PostingStoreTest : public ::testing::Test {
  protected:
    // Seeds household 1 in village DEAL as 'FIZICA' with three group rows (10, 11, 12), fee 20 and
    // debit 30. It adds codes F101 to F105 in the order listed, and gives user ION receipt series
    // AB with next number 7. The taxpayer is then looked up through the store, so its exemption
    // flag comes from the seeded row.
    void SetUp() override {
        for (const char* t : {"Gospodar", "Datorii", "SoldCalc", "Debit", "Chitante", "UndelDat",
                              "UndelSold", "UndelDebit", "CodCL"})
            store.createTable(store::CatalogueTable(t));
        store.exec(
            "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, CNP, ADRESA, TIP, NOTAX, SCTE) "
            "VALUES (1, 'DEAL', '7', 'POP ION', '1800101000000', 'Str. Mare 1', 'FIZICA', 'DA', "
            "0)");
        // Buildings: 200 with reduction 10; land inside: arrears 100 with
        // increases 20 and a deposit of 50 on transport.
        AddGroup(10, "Impozit pe cladiri", 200, 200, 10, 0, 0, 0);
        AddGroup(11, "Impozit pe teren intravilan", 0, 0, 0, 100, 0, 20);
        AddGroup(12, "Impozit pe mijloace de transport", 0, 0, 0, 0, 50, 0);
        store.exec(
            "INSERT INTO Datorii (IDDAT, IDGOS, GRUPA, DENUM, DOCJUS, NR, SUMA, REST, REDUC, TIP, "
            "SUMA2, RESTINI) VALUES (20, 1, 'Taxa pe pasune', 'Vaca', 'Decizia 4', 0, 30, 5, 0, "
            "'A', 30, 5)");
        store.exec(
            "INSERT INTO Debit (IDDEB, IDGOS, GRUPA, DOCJUS, NR, CATEG, DENUM, PENDATA, SUMAINI, "
            "SUMAC) VALUES (30, 1, 'Amenzi', 'PV 12', 0, 'Amenda', 'x', '2011-01-01', 100, 100)");
        for (const char* g : {"Impozit pe cladiri", "Impozit pe teren intravilan",
                              "Impozit pe mijloace de transport", "Taxa pe pasune", "Amenzi"})
            AddCode(g);
        // Both settings are per user; tests read CHIT back to see whether a receipt number was
        // used.
        SettingsWrite(dir.path(), "ION", "SERIA", "AB");
        SettingsWrite(dir.path(), "ION", "CHIT", "7");
        taxpayer = TaxpayersOfVillage(store, "DEAL").at(0);
        user.name = "ION";
        user.role = Role::Casier;
        user.identity = "CI 123";
    }

    // The DATORI/DEPOZI/MAJORI columns get the same values as DATOR/DEPOZ/MAJOR.
    void AddGroup(std::int64_t idres, const char* grupa, std::int64_t suma, std::int64_t rest,
                  std::int64_t reduc, std::int64_t dator, std::int64_t depoz, std::int64_t major) {
        store.exec(
            "INSERT INTO SoldCalc (IDRES, IDGOS, SATUL, ROL, GRUPA, SUMA, REST, REDUC, SCUTIRE, "
            "DATOR, DEPOZ, MAJOR, DATORI, DEPOZI, MAJORI, TIP) "
            "VALUES (?, 1, 'DEAL', '7', ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, 'A')",
            {idres, grupa, suma, rest, reduc, dator, depoz, major, dator, depoz, major});
    }
    // Codes F101, F102, ... (J for legal persons) in the order added.
    void AddCode(const char* grupa) {
        // `lastCode` starts at 100, so the first code added is F101, which the receipt test
        // expects on the buildings line.
        ++lastCode;
        store.exec(
            "INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES (?, ?, ?, ?, 'I')",
            {lastCode, grupa, "F" + std::to_string(lastCode), "J" + std::to_string(lastCode)});
    }

    // The workspace of taxpayer 1 on DATE with AMOUNTS typed, then the draft.
    DraftOutcome Prepare(
        const char* date,
        const std::vector<std::tuple<WorkTable, std::int64_t, std::int64_t>>& amounts) {
        // The workspace is recomputed on each call, so repeated `Prepare` calls inside one test
        // start from the stored tables, not from the last draft.
        workspace.Compute(1, D(date), taxpayer.exemptFromIncreases(), true, options);
        for (const auto& [table, key, amount] : amounts) workspace.SetPaid(table, key, amount);
        return PreparePosting(workspace, taxpayer, user, options);
    }

    PostingConfirmation Confirm(const PostingDraft& draft,
                                DocumentKind kind = DocumentKind::Receipt,
                                std::int64_t number = 0) const {
        // The date is fixed at 20 March 2011. A zero number means the draft's peeked receipt
        // number. The payer has stray spaces and lower case so tests can check how it is
        // normalised.
        return {D("20.03.2011"), kind, number ? number : draft.peekedNumber, "  pop   ion "};
    }

    // Every row of the tables a posting writes, as text.
    std::string Snapshot() {
        // Rows are taken in rowid order with '|' between values, so two snapshots compare equal
        // only if every row and value is unchanged.
        std::string out;
        for (const char* t :
             {"SoldCalc", "Datorii", "Debit", "Chitante", "UndelSold", "UndelDat", "UndelDebit"}) {
            auto rs = store.query(std::string("SELECT * FROM ") + t + " ORDER BY rowid");
            out += t;
            for (const auto& row : rs.rows) {
                out += "\n";
                for (const auto& v : row) out += store::ToText(v) + "|";
            }
            out += "\n";
        }
        return out;
    }

    std::int64_t Int(const char* sql) { return store::ToInt(store.scalar(sql)); }

    // Members are built in declaration order: `dir` must come before `store`, which uses its path,
    // and `store` before `workspace`.
    TempDir dir;
    store::Store store{dir.path()};
    Options options;
    Workspace workspace{store};
    Household taxpayer;
    CurrentUser user;
    std::int64_t lastCode = 100;
};

TEST_F(PostingStoreTest, AReceiptWritesSnapshotBalancesAndLinesWithOneNumber) {
    // 20 March: buildings 190 (paid in full with the reduction), the fee 35.
    auto outcome =
        Prepare("20.03.2011", {{WorkTable::Impozite, 10, 190}, {WorkTable::Taxe, 20, 35}});
    ASSERT_TRUE(outcome.draft.has_value());
    PostingDraft& draft = *outcome.draft;
    EXPECT_EQ(draft.kind, DocumentKind::Receipt);
    EXPECT_EQ(draft.seria, "AB");
    EXPECT_EQ(draft.peekedNumber, 7);
    // 190 on buildings plus 35 on the fee.
    EXPECT_EQ(draft.total, 225);
    ASSERT_EQ(draft.lines.size(), 2u);
    // Ordered by DENUM: the group line (no DENUM) first.
    EXPECT_EQ(draft.lines[0].grupa, "Impozit pe cladiri");
    // The group line's document name is CHITANTA; its code F101 is the first code added in
    // `SetUp`.
    EXPECT_EQ(draft.lines[0].docjus, "CHITANTA");
    EXPECT_EQ(draft.lines[0].codclas, "F101");
    EXPECT_EQ(draft.lines[0].curent, 200);
    EXPECT_EQ(draft.lines[0].reducere, 10);
    EXPECT_EQ(draft.lines[0].total, 190);
    EXPECT_EQ(draft.lines[1].denum, "Decizia 4");
    EXPECT_EQ(draft.lines[1].total, 35);

    PostingConfirmation c = Confirm(draft);
    const std::int64_t idchit = WritePosting(store, draft, c, user);
    EXPECT_EQ(idchit, 1);

    auto lines = store.query(
        "SELECT IDCHIT, IDANUL, SERIA, NR, DATAI, GRUPA, PLATNUME, INCANUME, LEGITIMA, TIPF, "
        "CURENT, REDUCERE, TOTAL, TIP, SATUL, ROL, CODCLAS FROM Chitante ORDER BY rowid");
    ASSERT_EQ(lines.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(store::ToInt(lines.at(i, "IDCHIT")), 1);
        // The first posting gets identifier 1 both as `IDCHIT` and as `IDANUL`, on every line.
        EXPECT_EQ(store::ToInt(lines.at(i, "IDANUL")), 1);
        EXPECT_EQ(store::ToText(lines.at(i, "SERIA")), "AB");
        EXPECT_EQ(store::ToInt(lines.at(i, "NR")), 7);
        EXPECT_EQ(store::ToText(lines.at(i, "DATAI")), "2011-03-20");
        EXPECT_EQ(store::ToText(lines.at(i, "PLATNUME")), "POP ION");
        EXPECT_EQ(store::ToText(lines.at(i, "INCANUME")), "ION");
        EXPECT_EQ(store::ToText(lines.at(i, "LEGITIMA")), "CI 123");
        // TIPF 'F' matches the household type 'FIZICA'; TIP 'C' marks a receipt.
        EXPECT_EQ(store::ToText(lines.at(i, "TIPF")), "F");
        EXPECT_EQ(store::ToText(lines.at(i, "TIP")), "C");
        EXPECT_EQ(store::ToText(lines.at(i, "SATUL")), "DEAL");
    }
    EXPECT_EQ(store::ToInt(lines.at(0, "TOTAL")), 190);
    EXPECT_EQ(store::ToInt(lines.at(1, "TOTAL")), 35);
    // Writing a receipt moves the user's counter from 7 to 8.
    EXPECT_EQ(SettingsRead(dir.path(), "ION", "CHIT"), "8");

    // Snapshot: every group row (3) and the fee line, with their old values.
    EXPECT_EQ(Int("SELECT COUNT(*) FROM UndelSold WHERE IDANUL = 1"), 3);
    EXPECT_EQ(Int("SELECT REST FROM UndelSold WHERE IDRES = 10"), 200);
    EXPECT_EQ(Int("SELECT REST FROM UndelDat WHERE IDDAT = 20"), 5);
    EXPECT_EQ(Int("SELECT COUNT(*) FROM UndelDebit"), 0);
    // New balances.
    EXPECT_EQ(Int("SELECT REST FROM SoldCalc WHERE IDRES = 10"), 0);
    EXPECT_EQ(Int("SELECT REDUC FROM SoldCalc WHERE IDRES = 10"), 10);
    // SUMA + REST = 0: the 35 cleared the fee's arrears 5 and current 30.
    EXPECT_EQ(Int("SELECT SUMA + REST FROM Datorii WHERE IDDAT = 20"), 0);
    // The transport deposit 50 was not touched by this receipt.
    EXPECT_EQ(Int("SELECT DEPOZ FROM SoldCalc WHERE IDRES = 12"), 50);

    // A second receipt takes the next number, whatever its line count.
    auto second = Prepare("20.03.2011", {{WorkTable::Debite, 30, 40}});
    ASSERT_TRUE(second.draft.has_value());
    EXPECT_EQ(second.draft->peekedNumber, 8);
    EXPECT_EQ(WritePosting(store, *second.draft, Confirm(*second.draft), user), 2);
    EXPECT_EQ(Int("SELECT NR FROM Chitante WHERE IDCHIT = 2"), 8);
    EXPECT_EQ(Int("SELECT IDANUL FROM Chitante WHERE IDCHIT = 2"), 2);
    EXPECT_EQ(Int("SELECT SUMAC FROM Debit WHERE IDDEB = 30"), 60);
    EXPECT_EQ(Int("SELECT SUMAC FROM UndelDebit WHERE IDANUL = 2"), 100);
    EXPECT_EQ(SettingsRead(dir.path(), "ION", "CHIT"), "9");
}

// For non-receipt kinds the series is " -", NR is the typed number, and CHIT stays at 7. A bank
// transfer is classified as a receipt but written as the kind chosen in the dialog, with TIP 'V'.
TEST_F(PostingStoreTest, OtherKindsTakeTheTypedNumberAndNoReceiptNumber) {
    struct Case {
        const char* what;
        std::vector<std::tuple<WorkTable, std::int64_t, std::int64_t>> amounts;
        DocumentKind classified;
        DocumentKind chosen;
        const char* tip;
    };
    const std::vector<Case> cases = {
        {"bank transfer",
         {{WorkTable::Debite, 30, 40}},
         DocumentKind::Receipt,
         DocumentKind::BankTransfer,
         "V"},
        // 35 out of the transport deposit onto the fee.
        {"compensation note",
         {{WorkTable::Taxe, 20, 35}, {WorkTable::Impozite, 12, -35}},
         DocumentKind::CompensationNote,
         DocumentKind::CompensationNote,
         "N"},
        {"payment order",
         {{WorkTable::Impozite, 12, -15}},
         DocumentKind::PaymentOrder,
         DocumentKind::PaymentOrder,
         "O"},
    };
    // `++number` gives 501, 502 and 503, one per case.
    std::int64_t number = 500;
    for (const auto& c : cases) {
        auto outcome = Prepare("20.03.2011", c.amounts);
        ASSERT_TRUE(outcome.draft.has_value()) << c.what;
        EXPECT_EQ(outcome.draft->kind, c.classified) << c.what;
        const std::int64_t idchit =
            WritePosting(store, *outcome.draft, Confirm(*outcome.draft, c.chosen, ++number), user);
        auto rs = store.query(
            "SELECT SERIA, NR, TIP, SUM(TOTAL) AS T FROM Chitante WHERE IDCHIT = ?", {idchit});
        EXPECT_EQ(store::ToText(rs.at(0, "SERIA")), " -") << c.what;
        EXPECT_EQ(store::ToInt(rs.at(0, "NR")), number) << c.what;
        EXPECT_EQ(store::ToText(rs.at(0, "TIP")), c.tip) << c.what;
        EXPECT_EQ(SettingsRead(dir.path(), "ION", "CHIT"), "7") << c.what;
    }
    // The note took 35 out of the deposit 50 and the order 15 more.
    EXPECT_EQ(Int("SELECT DEPOZ FROM SoldCalc WHERE IDRES = 12"), 0);
    EXPECT_EQ(Int("SELECT SUMAC FROM Debit WHERE IDDEB = 30"), 60);
    EXPECT_EQ(Int("SELECT SUMA + REST FROM Datorii WHERE IDDAT = 20"), 0);
}

TEST_F(PostingStoreTest, TheDialogChecksInOrder) {
    auto outcome = Prepare("20.03.2011", {{WorkTable::Taxe, 20, 35}});
    ASSERT_TRUE(outcome.draft.has_value());
    PostingDraft& draft = *outcome.draft;

    PostingConfirmation c = Confirm(draft);
    // A passing check still rewrites `c.payer`: "  pop   ion " becomes "POP ION".
    EXPECT_FALSE(CheckConfirmation(dir.path(), draft, c).has_value());
    EXPECT_EQ(c.payer, "POP ION");

    // With ANINCHIS set to 2011, the check refuses and `WritePosting` itself throws
    // `PostingRefused`, with tables and counter unchanged. With ANINCHIS at 2010, work in 2011
    // passes again.
    SettingsWrite(dir.path(), "VARIABILE", "ANINCHIS", "2011");
    auto closed = CheckConfirmation(dir.path(), draft, c);
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(closed->title, "Memorare chitanta");
    EXPECT_EQ(closed->text, "Anul 2011 este inchis!\rNu mai puteti lucra in el! Adios...");
    const std::string before = Snapshot();
    EXPECT_THROW(WritePosting(store, draft, c, user), PostingRefused);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(SettingsRead(dir.path(), "ION", "CHIT"), "7");
    SettingsWrite(dir.path(), "VARIABILE", "ANINCHIS", "2010");
    EXPECT_FALSE(CheckConfirmation(dir.path(), draft, c).has_value());

    // `ParseDocumentNumber` trims spaces (" 12 " gives 12); "abc" yields a number the check
    // refuses.
    c.number = ParseDocumentNumber("abc");
    EXPECT_EQ(CheckConfirmation(dir.path(), draft, c)->text, "Numar incorect!");
    c.number = ParseDocumentNumber(" 12 ");
    EXPECT_EQ(c.number, 12);
    c.payer = "   ";
    EXPECT_EQ(CheckConfirmation(dir.path(), draft, c)->text, "Nu ati scris Platitorul!");

    c.payer = "X";
    // With the fee's code deleted, `RefillClassificationCodes` leaves that line without a code and
    // the check names the group. Adding the code (F106) and refilling clears the refusal.
    store.exec("DELETE FROM CodCL WHERE GRUPA = 'Taxa pe pasune'");
    RefillClassificationCodes(store, draft);
    auto missing = CheckConfirmation(dir.path(), draft, c);
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->text,
              "Nu aveti Contul la Taxa pe pasune!\rApasati pe butonul Coduri clasificare si "
              "adaugati-l!");
    AddCode("Taxa pe pasune");
    RefillClassificationCodes(store, draft);
    EXPECT_FALSE(CheckConfirmation(dir.path(), draft, c).has_value());
}

TEST_F(PostingStoreTest, LineEditorOpensOnTaxGroupsAndKeepsTheTotal) {
    auto outcome =
        Prepare("20.03.2011", {{WorkTable::Impozite, 10, 190}, {WorkTable::Taxe, 20, 35}});
    ASSERT_TRUE(outcome.draft.has_value());
    const PostingDraft& draft = *outcome.draft;
    EXPECT_FALSE(CheckLineEditorOpen(store, draft, 0).has_value());
    auto fee = CheckLineEditorOpen(store, draft, 1);
    ASSERT_TRUE(fee.has_value());
    EXPECT_EQ(fee->text.rfind("De aici puteti modifica numai impozitele!\r", 0), 0u);
    EXPECT_EQ(CheckLineEditorOpen(store, draft, 9)->text, "Nu aveti ce modifica!");
    EXPECT_EQ(LinesOfGroup(draft, "Impozit pe cladiri"), (std::vector<std::size_t>{0}));

    // An edit must keep the line total: 150 + 50 - 10 = 190 passes, while 150 + 40 - 10 = 180 is
    // refused with both totals in the text.
    DocumentLine edited = draft.lines[0];  // 200 - 10 = 190
    edited.curent = 150;
    edited.restanta = 50;
    EXPECT_FALSE(CheckLineEdit(edited).has_value());
    edited.restanta = 40;
    EXPECT_EQ(CheckLineEdit(edited)->text,
              "Suma totala incasata trebuie sa fie 190!\rAcum aveti suma 180. Mai studiati "
              "problema...");
}

TEST_F(PostingStoreTest, AnExemptTaxpayerStoresNoIncreasesButTheFullTotal) {
    // The "DA" option makes the taxpayer exempt during posting; with "NU" the same household is
    // not exempt.
    options.faraMajorari = "DA";
    // 15 February: arrears 100 with stored increases 20; exempt, so no new
    // increase: 120 pays both.
    auto outcome = Prepare("15.02.2011", {{WorkTable::Impozite, 11, 120}});
    ASSERT_TRUE(outcome.draft.has_value());
    ASSERT_TRUE(outcome.draft->exempt);
    // The draft shows stored increases 20, yet the written line stores 0 in MAJOREST and MAJOR
    // while TOTAL keeps the full 120.
    EXPECT_EQ(outcome.draft->lines[0].majorest, 20);
    const std::int64_t idchit = WritePosting(store, *outcome.draft, Confirm(*outcome.draft), user);
    auto rs = store.query("SELECT RESTANTA, MAJOREST, MAJOR, TOTAL FROM Chitante WHERE IDCHIT = ?",
                          {idchit});
    EXPECT_EQ(store::ToInt(rs.at(0, "RESTANTA")), 100);
    EXPECT_EQ(store::ToInt(rs.at(0, "MAJOREST")), 0);
    EXPECT_EQ(store::ToInt(rs.at(0, "MAJOR")), 0);
    EXPECT_EQ(store::ToInt(rs.at(0, "TOTAL")), 120);

    // Without FARAMAJORARI the same taxpayer is not exempt in posting.
    options.faraMajorari = "NU";
    auto plain = Prepare("15.02.2011", {{WorkTable::Impozite, 10, 10}});
    EXPECT_FALSE(plain.draft->exempt);
}

TEST_F(PostingStoreTest, AFailureInsideTheWriteLeavesEveryTableAsItWas) {
    // 999999 open on buildings; 1000000 paid before 31 March: CURENT 999999 and
    // DEPOZIT 1 fit the balances, but the document line's TOTAL 1000000 does
    // not fit its field, so the last write fails.
    store.exec("UPDATE SoldCalc SET SUMA = 999999, REST = 999999, REDUC = 0 WHERE IDRES = 10");
    auto outcome = Prepare("20.03.2011", {{WorkTable::Impozite, 10, 1000000}});
    ASSERT_TRUE(outcome.draft.has_value());
    // Taken after `Prepare`, so it also shows that preparing writes nothing.
    const std::string before = Snapshot();
    EXPECT_THROW(WritePosting(store, *outcome.draft, Confirm(*outcome.draft), user),
                 store::StoreError);
    EXPECT_EQ(Snapshot(), before);
    // The files say the same as the mirror.
    store.forget("SoldCalc");
    store.forget("UndelSold");
    EXPECT_EQ(Int("SELECT REST FROM SoldCalc WHERE IDRES = 10"), 999999);
    EXPECT_EQ(Int("SELECT COUNT(*) FROM UndelSold"), 0);
    // The receipt number went back; the identifiers are skipped.
    EXPECT_EQ(SettingsRead(dir.path(), "ION", "CHIT"), "7");
    // IDANUL 1 was used up by the failed write, so the next identifier is 2 and the failed one is
    // never reused.
    EXPECT_EQ(PeekNextId(dir.path(), "SERVER", "IDANUL"), 2);
}

// Each case changes one row after `Prepare` and before writing. Even the transport row, not paid
// here, makes the write refuse with `kChangedMeanwhile`. The tables keep that change and no
// receipt number is used.
TEST_F(PostingStoreTest, APostingMadeMeanwhileElsewhereIsNeverOverwritten) {
    struct Case {
        const char* what;
        const char* change;
    };
    const std::vector<Case> cases = {
        {"a group row", "UPDATE SoldCalc SET REST = 150 WHERE IDRES = 10"},
        {"a group row not paid here", "UPDATE SoldCalc SET DEPOZ = 10 WHERE IDRES = 12"},
        {"the fee line", "UPDATE Datorii SET REST = 0 WHERE IDDAT = 20"},
        {"the debit", "UPDATE Debit SET SUMAC = 60 WHERE IDDEB = 30"},
    };
    for (const auto& c : cases) {
        auto outcome = Prepare("20.03.2011", {{WorkTable::Impozite, 10, 190},
                                              {WorkTable::Taxe, 20, 35},
                                              {WorkTable::Debite, 30, 40}});
        ASSERT_TRUE(outcome.draft.has_value()) << c.what;
        const std::string original = Snapshot();
        store.exec(c.change);
        const std::string changed = Snapshot();
        try {
            WritePosting(store, *outcome.draft, Confirm(*outcome.draft), user);
            ADD_FAILURE() << c.what << ": written over a change";
        } catch (const PostingRefused& e) {
            EXPECT_EQ(e.refusal().text, kChangedMeanwhile) << c.what;
            EXPECT_EQ(e.refusal().reason, PostingReason::ChangedMeanwhile) << c.what;
        }
        EXPECT_EQ(Snapshot(), changed) << c.what;
        EXPECT_EQ(SettingsRead(dir.path(), "ION", "CHIT"), "7") << c.what;
        // Put the row back for the next case.
        store.exec("UPDATE SoldCalc SET REST = 200 WHERE IDRES = 10");
        store.exec("UPDATE SoldCalc SET DEPOZ = 50 WHERE IDRES = 12");
        store.exec("UPDATE Datorii SET REST = 5 WHERE IDDAT = 20");
        store.exec("UPDATE Debit SET SUMAC = 100 WHERE IDDEB = 30");
        EXPECT_EQ(Snapshot(), original) << c.what;
    }
}

TEST_F(PostingStoreTest, NothingToPostOrANoteThatDoesNotBalanceStopsBeforeTheDialog) {
    // With nothing typed, `Prepare` refuses before any draft or dialog. A note with 35 against -30
    // does not sum to zero and is refused likewise.
    auto nothing = Prepare("20.03.2011", {});
    ASSERT_TRUE(nothing.refusal.has_value());
    EXPECT_EQ(nothing.refusal->text, "Nu aveti nimic operat!");
    auto unbalanced =
        Prepare("20.03.2011", {{WorkTable::Taxe, 20, 35}, {WorkTable::Impozite, 12, -30}});
    EXPECT_EQ(unbalanced.refusal->text, "Nota contabila nu se inchide cu 0!");
}

}  // namespace
}  // namespace velmora
