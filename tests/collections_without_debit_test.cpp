/*
 * Exercises NoDebitDocument, the receipt or payment order written without a taxpayer's debit, on a
 * fresh store whose CodCL rows supply the accounts and their codes. Lines go into the temporary
 * ChitTmp table and are checked for amount, account and one code per document. The payer is then
 * checked and normalized before Post writes a Chitante row and takes a number: receipts from the
 * cashier's CHIT counter, payment orders from the SERVER OP counter. Cancelling such a document
 * moves its lines into ChitAnul without touching balances, and a last test reads the debit details
 * of one taxpayer and year.
 */
#include "collections/without_debit.h"

#include <gtest/gtest.h>

#include <deque>

#include "collections/debit_details.h"
#include "collections/receipt_history.h"
#include "core/counters.h"
#include "core/settings_file.h"
#include "store/catalogue.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using namespace std::chrono;
using store::Value;
using testing_support::RecordingMessages;
using testing_support::TempDir;
using Rows = std::vector<std::vector<Value>>;

// The name ANA is also the section under which SetUp stores the series and receipt counter; it is
// written as INCANUME, and identity as LEGITIMA.
CurrentUser Cashier(Role role = Role::Casier) {
    CurrentUser u;
    u.name = "ANA";
    u.role = role;
    u.identity = "AB 123";
    return u;
}

constexpr CalendarDate kDay = 2011y / May / 2d;

class WithoutDebitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // CodCL gives one 'I' account and two 'T' accounts, and Accounts() is expected to list
        // only the two 'T' ones, by name.
        for (const char* t : {"Gospodar", "Datorii", "SoldCalc", "Debit", "Chitante", "ChitAnul",
                              "UndelDat", "UndelSold", "UndelDebit", "CodCL"})
            store.createTable(store::CatalogueTable(t));
        store.exec(
            "INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES (1, 'Impozit pe "
            "cladiri', '07.01', '07.02', 'I'), (2, 'Taxe extrajudiciare', '36.01', '36.02', 'T'), "
            "(3, 'Copii acte', '36.05', '36.05', 'T')");
        // Receipts are expected to take series VM and number 501 from the ANA section, payment
        // orders number 31 from the SERVER section.
        SettingsWrite(dir.path(), "ANA", "SERIA", "VM");
        SetNextId(dir.path(), "ANA", "CHIT", 501);
        SetNextId(dir.path(), "SERVER", "OP", 31);
    }

    // Fields in the order holder, code, address, payer; the doubled space, empty code and padded
    // address give Check something to normalize.
    NoDebitPayer Payer() const { return {"popa  ion", "", " Str. Morii 3 ", "popa ion"}; }

    Rows Lines() {
        return store.query("SELECT GRUPA, CODCLAS, TOTAL FROM temp.ChitTmp ORDER BY rowid").rows;
    }

    TempDir dir;
    store::Store store{dir.path()};
    CurrentUser user = Cashier();
};

TEST_F(WithoutDebitTest, TheLinesOfOneCodeAndTheirRemoval) {
    NoDebitDocument doc(store, user);
    EXPECT_EQ(doc.Accounts(), (std::vector<std::string>{"Copii acte", "Taxe extrajudiciare"}));
    // A zero amount and an account of only spaces are each refused with the field to point at and
    // its message.
    EXPECT_EQ(doc.AddLine(NoDebitKind::Receipt, kDay, {0, "Copii acte", "", true}),
              (Refusal{kNoDebitAmountField, "Nu ati trecut suma!"}));
    EXPECT_EQ(doc.AddLine(NoDebitKind::Receipt, kDay, {5, " ", "", true}),
              (Refusal{kNoDebitAccountField, "Nu ales grupa!"}));

    // The last field picks the code: true takes CODCLF and false CODCLJ, so 'Taxe extrajudiciare'
    // gives 36.01 here and 36.02 below. An empty result means the line was accepted.
    EXPECT_FALSE(doc.AddLine(NoDebitKind::Receipt, kDay, {10, "Taxe extrajudiciare", "", true}));
    EXPECT_FALSE(doc.AddLine(NoDebitKind::Receipt, kDay, {7, "Copii acte", "", true}));
    // One code per document: the natural and the legal account of "Copii
    // acte" are the same code.
    EXPECT_EQ(doc.AddLine(NoDebitKind::Receipt, kDay, {3, "Copii acte", "", false}),
              (Refusal{kNoDebitAccountField, "Ati adaugat deja operatiunea pe chitanta!"}));
    // Two codes of one account make two lines.
    EXPECT_FALSE(doc.AddLine(NoDebitKind::Receipt, kDay, {4, "Taxe extrajudiciare", "", false}));
    EXPECT_EQ(Lines(), (Rows{{"Taxe extrajudiciare", "36.01", 10},
                             {"Copii acte", "36.05", 7},
                             {"Taxe extrajudiciare", "36.02", 4}}));
    EXPECT_EQ(doc.Total(), 21);

    // Removing a line removes every line of its account.
    EXPECT_FALSE(doc.RemoveLine(3));
    // Removing the second 'Taxe extrajudiciare' line also took the first, leaving 'Copii acte'
    // alone with total 7.
    EXPECT_EQ(Lines(), (Rows{{"Copii acte", "36.05", 7}}));
    EXPECT_EQ(doc.Total(), 7);
    // With no line selected the refusal names the lines field.
    EXPECT_EQ(doc.RemoveLine(std::nullopt), (Refusal{kNoDebitLinesField, "Nu aveti ce sterge!"}));
}

TEST_F(WithoutDebitTest, TheChecksOfOpereazaInOrder) {
    NoDebitDocument doc(store, user);
    struct Case {
        void (*spoil)(NoDebitPayer&);
        const char* field;
        const char* text;
    };
    NoDebitPayer empty = Payer();
    // Without any line the refusal is about the lines, not about the payer.
    EXPECT_EQ(doc.Check(empty), (Refusal{kNoDebitLinesField, "Nu aveti nimic pe chitanta!"}));
    ASSERT_FALSE(doc.AddLine(NoDebitKind::Receipt, kDay, {10, "Copii acte", "", true}));
    // Each case spoils one field of a fresh Payer() and expects the refusal for that field. The
    // 13-digit code is refused, while a 7-digit fiscal code passes below.
    const Case cases[] = {
        {[](NoDebitPayer& p) { p.holder = "   "; }, kNoDebitHolderField,
         "Nu ati specificat Titularul!"},
        {[](NoDebitPayer& p) { p.code = "1234567890123"; }, kNoDebitCodeField, "C.N.P. incorect!"},
        {[](NoDebitPayer& p) { p.address = ""; }, kNoDebitAddressField, "Lipseste adresa!"},
        {[](NoDebitPayer& p) { p.payer = " "; }, kNoDebitPayerField,
         "Lipseste numele platitorului!"},
    };
    for (const Case& c : cases) {
        NoDebitPayer p = Payer();
        c.spoil(p);
        EXPECT_EQ(doc.Check(p), (Refusal{c.field, c.text}));
    }
    NoDebitPayer good = Payer();
    good.code = "4122566";  // a fiscal code
    // A passing Check rewrites the payer in place: the holder is uppercased with its doubled space
    // collapsed, and the address is trimmed.
    EXPECT_FALSE(doc.Check(good));
    EXPECT_EQ(good.holder, "POPA ION");
    EXPECT_EQ(good.address, "Str. Morii 3");
}

TEST_F(WithoutDebitTest, AReceiptTakesTheCashiersNumberAndAPaymentOrderTheOfficesOne) {
    {
        NoDebitDocument doc(store, user);
        EXPECT_EQ(doc.Heading(NoDebitKind::Receipt).series, "VM");
        EXPECT_EQ(doc.Heading(NoDebitKind::Receipt).number, 501);
        ASSERT_FALSE(doc.AddLine(NoDebitKind::Receipt, kDay, {10, "Copii acte", "copie", true}));
        const std::int64_t receipt = doc.Post(NoDebitKind::Receipt, kDay, Payer());
        const store::ResultSet r =
            store.query("SELECT * FROM Chitante WHERE IDCHIT = ?", {receipt});
        ASSERT_EQ(r.size(), 1u);
        // IDANUL and IDGOS are -1, and NUMEP is the normalized holder. PLATNUME is the payer
        // uppercased, DENUM comes from the line, CODCLAS is the natural code 36.05, and TIP 'C'
        // marks a receipt.
        for (auto [field, value] :
             std::initializer_list<std::pair<const char*, Value>>{{"IDANUL", -1},
                                                                  {"IDGOS", -1},
                                                                  {"SERIA", "VM"},
                                                                  {"NR", 501},
                                                                  {"DATAI", "2011-05-02"},
                                                                  {"TIP", "C"},
                                                                  {"NUMEP", "POPA ION"},
                                                                  {"PLATNUME", "POPA ION"},
                                                                  {"INCANUME", "ANA"},
                                                                  {"LEGITIMA", "AB 123"},
                                                                  {"CURENT", 10},
                                                                  {"TOTAL", 10},
                                                                  {"DENUM", "copie"},
                                                                  {"CODCLAS", "36.05"},
                                                                  {"TIPF", "F"}})
            EXPECT_EQ(r.at(0, field), value) << field;
    }
    EXPECT_EQ(PeekNextId(dir.path(), "ANA", "CHIT"), 502);
    EXPECT_EQ(PeekNextId(dir.path(), "SERVER", "OP"), 31);

    NoDebitDocument doc(store, user);
    EXPECT_EQ(doc.Heading(NoDebitKind::PaymentOrder).caption, "O.P. seria");
    ASSERT_FALSE(doc.AddLine(NoDebitKind::PaymentOrder, kDay, {8, "Copii acte", "", true}));
    const std::int64_t order = doc.Post(NoDebitKind::PaymentOrder, kDay, Payer());
    // The payment order takes the SERVER OP number 31 with no series and TIP 'O'; only the OP
    // counter moves.
    EXPECT_EQ(store.query("SELECT NR, TIP, SERIA FROM Chitante WHERE IDCHIT = ?", {order}).rows,
              (Rows{{31, "O", ""}}));
    EXPECT_EQ(PeekNextId(dir.path(), "ANA", "CHIT"), 502);
    EXPECT_EQ(PeekNextId(dir.path(), "SERVER", "OP"), 32);
}

TEST_F(WithoutDebitTest, ARefusedPostTakesNoNumber) {
    NoDebitDocument doc(store, user);
    NoDebitPayer payer = Payer();
    payer.address = "";
    // The empty address is refused inside Post, which throws before a number is taken or a
    // Chitante row written.
    EXPECT_THROW(doc.Post(NoDebitKind::Receipt, kDay, payer), Refused<Refusal>);
    EXPECT_EQ(PeekNextId(dir.path(), "ANA", "CHIT"), 501);
    EXPECT_TRUE(store.query("SELECT * FROM Chitante").empty());
}

TEST_F(WithoutDebitTest, CancellingMovesTheLinesAndTouchesNoBalance) {
    // The seeded rows carry IDGOS -1, the value the receipt stores, and the Datorii row shares the
    // group 'Copii acte'. The final comparison shows that cancelling left them, and SoldCalc,
    // unchanged.
    store.exec(
        "INSERT INTO Datorii (IDDAT, IDGOS, GRUPA, SUMA, REST, SUMA2, RESTINI) VALUES (1, -1, "
        "'Copii acte', 5, 0, 5, 0)");
    store.exec("INSERT INTO Debit (IDDEB, IDGOS, GRUPA, SUMAINI, SUMAC) VALUES (1, -1, 'x', 9, 9)");
    const auto balances = [&] {
        return std::vector<Rows>{store.query("SELECT * FROM Datorii").rows,
                                 store.query("SELECT * FROM SoldCalc").rows,
                                 store.query("SELECT * FROM Debit").rows};
    };
    const std::vector<Rows> before = balances();
    std::int64_t idchit = 0;
    {
        NoDebitDocument doc(store, user);
        ASSERT_FALSE(doc.AddLine(NoDebitKind::Receipt, kDay, {10, "Copii acte", "", true}));
        ASSERT_FALSE(doc.AddLine(NoDebitKind::Receipt, kDay, {4, "Taxe extrajudiciare", "", true}));
        idchit = doc.Post(NoDebitKind::Receipt, kDay, Payer());
    }
    EXPECT_EQ(HistoryDocuments(store, std::nullopt).size(), 1u);

    // The message sink answers Da to any question, and the cancelling user is an administrator.
    RecordingMessages messages(Answer::Da);
    SilentProgress progress;
    ASSERT_TRUE(
        CancelDocument(store, Cashier(Role::Admin), idchit, std::nullopt, messages, progress)
            .deleted);
    EXPECT_TRUE(store.query("SELECT * FROM Chitante").empty());
    // Both lines reach ChitAnul under the cancelled IDCHIT, in the order they were added.
    EXPECT_EQ(store.query("SELECT IDCHIT, GRUPA, TOTAL FROM ChitAnul ORDER BY rowid").rows,
              (Rows{{idchit, "Copii acte", 10}, {idchit, "Taxe extrajudiciare", 4}}));
    EXPECT_EQ(balances(), before);
}

TEST_F(WithoutDebitTest, DebitDetailsShowTheArrearsBroughtInPerGroup) {
    // Taxpayer 9 owes DATORI 200 less DEPOZI 50 on buildings and 30 less 30 on land; the third row
    // is taxpayer 8's.
    store.exec(
        "INSERT INTO SoldCalc (IDRES, IDGOS, GRUPA, SUMA, DATORI, DEPOZI, SCUTIRE, DATOR) VALUES "
        "(1, 9, 'Impozit pe cladiri', 120, 200, 50, 0, 10), (2, 9, 'Impozit pe teren "
        "intravilan', 40, 30, 30, 0, 0), (3, 8, 'Impozit pe cladiri', 0, 70, 0, 0, 0)");
    store.exec(
        "INSERT INTO Datorii (IDDAT, IDGOS, DINDATA, GRUPA, DENUM, SUMA, REST, SUMA2, RESTINI, "
        "CANT, UM) VALUES (1, 9, '2011-02-01', 'Iluminat', 'Iluminat', 0, 0, 25, 0, 0, 'buc'), "
        "(2, 9, '2011-02-01', 'Paza', 'Paza', 0, 0, 0, 0, 1, 'buc')");
    store.exec(
        "INSERT INTO Debit (IDDEB, IDGOS, DINDATA, GRUPA, DENUM, SUMAINI, SUMAC) VALUES (1, 9, "
        "'2011-03-20', 'Impozit pe cladiri', 'Cladiri', -300, -300)");
    FillDebitDetails(store, 9, 2011);
    // Iluminat shows CANT 1.0 though stored as 0, and Paza, with SUMA2 0, is absent. The buildings
    // arrears become one row dated 1 January with RESTINI 200 - 50 = 150, while SUMA and DATOR
    // play no part. The land group nets to zero and is absent, as is taxpayer 8. The Debit row
    // keeps SUMA2 -300 with RESTINI 0.
    EXPECT_EQ(store
                  .query("SELECT DINDATA, GRUPA, DENUM, SUMA2, RESTINI, CANT, UM FROM (" +
                         DebitDetailsSql() + ")")
                  .rows,
              (Rows{{"2011-02-01", "Iluminat", "Iluminat", 25, 0, 1.0, "buc"},
                    {"2011-01-01", "Impozit pe cladiri", "*** Lista Ramasite", 0, 150, 1.0, "-"},
                    {"2011-03-20", "Impozit pe cladiri", "Cladiri", -300, 0, 1.0, "-"}}));
    DropDebitDetails(store);
}

}  // namespace
}  // namespace velmora
