// The printed receipt's content: the lines it joins, the eight slots, the
// totals over every line, the payer's person type and code, the notice on the
// back and a key that holds no receipt.
#include "collections/receipt_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/settings_file.h"
#include "support/fakes.h"
#include "support/receipt_rows.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using testing_support::InsertReceiptLine;
using testing_support::ReceiptAmounts;
using testing_support::ReceiptDataDir;
using testing_support::ReceiptHead;
using testing_support::RecordingMessages;
using testing_support::TempDir;

// Each test gets a fresh temporary directory, a receipt data directory inside it and a receipt
// head; tests change the head's key and payer fields before inserting lines under it.
class ReceiptFormTest : public ::testing::Test {
  protected:
    TempDir dir;
    // Members are built in declaration order, so dir must stay declared above data, which reads
    // dir.path() while it is being built.
    ReceiptDataDir data{dir.path()};
    ReceiptHead head;

    // Prepares the form for head.idchit and expects no message to be shown on the way; a missing
    // form fails the test here rather than leaving an empty result to be dereferenced.
    report::Report Form() {
        RecordingMessages messages;
        auto form = PrepareReceiptForm(data.state, head.idchit, messages);
        EXPECT_TRUE(messages.shown.empty());
        // ASSERT macros cannot be used in a function that returns a value, so a missing form is
        // reported by throwing, which gtest records as a failure of the running test.
        if (!form) throw std::runtime_error("no form");
        return *form;
    }
    // Every text printed on the page.
    static std::vector<std::string> Printed(const report::Report& form) {
        auto pages = report::PageTexts(form);
        // The form holds two copies of the receipt, and every text check below counts 2 only if
        // both copies land on this single page.
        EXPECT_EQ(pages.size(), 1u) << "both copies fit one page";
        // With no pages the result is empty, so Count then gives 0 instead of reading front() from
        // an empty vector.
        return pages.empty() ? std::vector<std::string>{} : pages.front();
    }
    static long Count(const std::vector<std::string>& texts, const std::string& text) {
        // Only whole texts equal to the given one are counted, so a text that appears inside a
        // longer printed string does not add to the count.
        return std::count(texts.begin(), texts.end(), text);
    }
};

// Nine stored lines but only eight slots, L1 to L8: the ninth line is not printed, yet its amounts
// still go into the totals.
TEST_F(ReceiptFormTest, NineLinesPrintEightAndTheTotalsCountTheNinth) {
    // Groups "G1".."G9" sort in that order; line k pays k lei current and
    // 10*k arrears, and line 9 also 4 lei increases and a 2 lei reduction.
    for (int k = 1; k <= 9; ++k) {
        ReceiptAmounts a;
        a.curent = k;
        a.restanta = 10 * k;
        if (k == 9) {
            a.majorest = 4;
            a.reducere = 2;
        }
        // Each line gets its own group, name and code, so no two of them join into one receipt
        // line.
        InsertReceiptLine(data.store(), head, "G" + std::to_string(k), "DEBIT " + std::to_string(k),
                          "0702" + std::to_string(k), a);
    }
    report::Report form = Form();
    for (int k = 1; k <= 8; ++k) {
        const std::string slot = "L" + std::to_string(k) + ".";
        // The name cell joins group and name with " - ".
        EXPECT_EQ(form.computed[slot + "NUME"],
                  "G" + std::to_string(k) + " - DEBIT " + std::to_string(k));
        EXPECT_EQ(form.computed[slot + "COD"], "0702" + std::to_string(k));
        EXPECT_EQ(form.computed[slot + "CURENTE"], std::to_string(k));
        EXPECT_EQ(form.computed[slot + "RESTANTE"], std::to_string(10 * k));
        // A slot's TOTAL adds its current and arrears amounts, for example slot 3: 3 + 30 = 33.
        EXPECT_EQ(form.computed[slot + "TOTAL"], std::to_string(11 * k));
    }
    // Curente 1+..+9 = 45, Restante 10+..+90 = 450, Majorari 4, Bonificatie
    // 2, TOTAL 45 + 450 + 4 - 2 = 497.
    EXPECT_EQ(form.computed["T.CURENTE"], "45");
    EXPECT_EQ(form.computed["T.RESTANTE"], "450");
    EXPECT_EQ(form.computed["T.MAJORARI"], "4");
    EXPECT_EQ(form.computed["T.BONIF"], "2");
    EXPECT_EQ(form.computed["T.TOTAL"], "497");

    const auto printed = Printed(form);
    // The eighth line is the last one printed.
    EXPECT_EQ(Count(printed, "G8 - DEBIT 8"), 2) << "one in each copy";
    EXPECT_THAT(printed, Not(Contains("G9 - DEBIT 9")));
    // The grand total is printed once per copy.
    EXPECT_EQ(Count(printed, "497"), 2);
}

TEST_F(ReceiptFormTest, OneGroupJoinsItsLinesAndPrintsAbsoluteAmounts) {
    // Two stored lines of the property tax: deposit 15 + current 40 print as
    // Curente 55; increases on arrears 3 + on current 2 print as Majorari 5.
    ReceiptAmounts first;
    first.restanta = 20;
    first.majorest = 3;
    first.curent = 40;
    ReceiptAmounts second;
    second.depozit = 15;
    second.major = 2;
    // Both rows share group and code, so they join into a single receipt line; the four rows below
    // make three lines.
    InsertReceiptLine(data.store(), head, "Impozit pe cladiri", "", "07020101", first);
    InsertReceiptLine(data.store(), head, "Impozit pe cladiri", "", "07020101", second);
    // A deposit-only line prints under Curente.
    ReceiptAmounts deposit;
    deposit.depozit = 70;
    InsertReceiptLine(data.store(), head, "Impozit pe teren intravilan", "", "07020201", deposit);
    // A fee returned (negative current amount, stored as posting writes it)
    // prints its absolute value.
    ReceiptAmounts returned;
    returned.curent = -30;
    InsertReceiptLine(data.store(), head, "Taxa pe pasune", "DOC 5", "36020501", returned);

    // Reads the joined lines straight from the store, before any formatting into slots.
    auto receipt = LoadReceipt(data.store(), head.idchit);
    ASSERT_TRUE(receipt);
    ASSERT_EQ(receipt->lines.size(), 3u);
    const ReceiptLine& cladiri = receipt->lines[0];
    EXPECT_EQ(cladiri.grupa, "Impozit pe cladiri");
    EXPECT_EQ(cladiri.curente, 55);  // 40 + 15
    EXPECT_EQ(cladiri.restante, 20);
    EXPECT_EQ(cladiri.majorari, 5);  // 3 + 2
    EXPECT_EQ(cladiri.total(), 80);  // 20 + 55 + 5
    EXPECT_EQ(receipt->lines[1].curente, 70);
    EXPECT_EQ(receipt->lines[1].total(), 70);
    EXPECT_EQ(receipt->lines[2].curente, 30);
    // The receipt date comes from the head, in day.month.year form.
    EXPECT_EQ(receipt->datai, "15.03.2011");

    report::Report form = Form();
    // The separator stays even when the line's name is empty.
    EXPECT_EQ(form.computed["L2.NUME"], "Impozit pe teren intravilan - ");
    EXPECT_EQ(form.computed["L2.CURENTE"], "70");
    // A zero amount on a used slot prints "0", while unused slots print " - ".
    EXPECT_EQ(form.computed["L2.RESTANTE"], "0");
    EXPECT_EQ(form.computed["L3.CURENTE"], "30");
    // Totals: Curente 55 + 70 + 30 = 155, TOTAL 155 + 20 + 5 = 180.
    EXPECT_EQ(form.computed["T.CURENTE"], "155");
    EXPECT_EQ(form.computed["T.TOTAL"], "180");
    // Slots 4 to 8 show " - " in every cell.
    for (int k = 4; k <= 8; ++k)
        for (const char* cell :
             {"NUME", "COD", "CURENTE", "RESTANTE", "MAJORARI", "BONIF", "TOTAL"})
            EXPECT_EQ(form.computed["L" + std::to_string(k) + "." + cell], " - ") << k << cell;
}

TEST_F(ReceiptFormTest, BlankAmountsCountAsZeroNotAsAMissingLine) {
    // A line whose other amounts were left blank: a blank deposit must not
    // swallow the 40 lei current amount printed beside it.
    data.store().exec(
        "INSERT INTO Chitante (IDCHIT, TIP, SERIA, NR, GRUPA, DENUM, TIPF, CURENT, MAJOR) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {head.idchit, std::string("C"), std::string("AB"), std::int64_t{5},
         std::string("Impozit pe cladiri"), std::string(""), std::string("F"), std::int64_t{40},
         std::int64_t{3}});
    auto receipt = LoadReceipt(data.store(), head.idchit);
    ASSERT_TRUE(receipt);
    ASSERT_EQ(receipt->lines.size(), 1u);
    // The blank deposit adds nothing, and the 40 lei line is still loaded.
    EXPECT_EQ(receipt->lines[0].curente, 40);
    EXPECT_EQ(receipt->lines[0].majorari, 3);
    EXPECT_EQ(receipt->lines[0].total(), 43);  // 40 + 3
}

TEST_F(ReceiptFormTest, PersonTypeDecidesWhereTheCodeGoes) {
    struct Case {
        std::string tipf, code, type, personal, registration;
    };
    // Each case gives the person type, the payer code, the expected PF or PJ and which of the two
    // code cells holds the code.
    const Case cases[] = {
        {"F", "1700101123456", "PF", "1700101123456", " - "},
        {"J", "RO4122563", "PJ", " - ", "RO4122563"},
        {"", "998877", "PJ", " - ", "998877"},  // anything but "F" is a legal person
    };
    // Every case uses a new key, 101, 102, 103, so its line does not join the receipts of the
    // cases before it.
    std::int64_t key = 100;
    for (const Case& c : cases) {
        head.idchit = ++key;
        head.tipf = c.tipf;
        head.cnp = c.code;
        ReceiptAmounts a;
        a.curent = 10;
        InsertReceiptLine(data.store(), head, "Impozit pe cladiri", "", "07020101", a);
        report::Report form = Form();
        EXPECT_EQ(form.computed["TIPPERS"], c.type) << c.tipf;
        EXPECT_EQ(form.computed["CNP_PF"], c.personal) << c.tipf;
        EXPECT_EQ(form.computed["CNP_PJ"], c.registration) << c.tipf;
        // The person type must appear in both copies.
        EXPECT_EQ(Count(Printed(form), c.type), 2) << c.tipf;
    }
}

TEST_F(ReceiptFormTest, HeaderComesFromTheOfficeConstantsAndTheFirstLine) {
    ReceiptAmounts a;
    a.curent = 10;
    InsertReceiptLine(data.store(), head, "Impozit pe cladiri", "", "07020101", a);
    const auto printed = Printed(Form());
    // Office constants, receipt series and number, the payer and the first line's data; each one
    // is printed once per copy.
    for (const char* text :
         {"Judetul Arges", "Primaria comunei Valea Mare", "4122563", "VALEA MARE", "AB", "1234",
          "CHITANTA", "PENTRU CREANTE ALE BUGETELOR LOCALE", "POPESCU ION", "STR. MORII NR. 3",
          "POPESCU MARIA", "125", "15.03.2011", "SX 123456", "IONESCU ANA", "T O T A L "})
        EXPECT_EQ(Count(printed, text), 2) << text;
}

TEST_F(ReceiptFormTest, MissingVersoSettingIsWrittenDaAndTheNoticePrinted) {
    ReceiptAmounts a;
    a.curent = 10;
    InsertReceiptLine(data.store(), head, "Impozit pe cladiri", "", "07020101", a);
    const std::string notice = "Chitantele sunt valabile numai daca au aplicat pe verso";
    // The setting starts absent.
    ASSERT_EQ(SettingsRead(dir.path(), "SERVER", "PE_VERSO"), "");

    EXPECT_EQ(Count(Printed(Form()), notice), 2);
    // Preparing the form writes the missing setting as "DA".
    EXPECT_EQ(SettingsRead(dir.path(), "SERVER", "PE_VERSO"), "DA");

    SettingsWrite(dir.path(), "SERVER", "PE_VERSO", "NU");
    // With "NU" the notice is left off both copies.
    EXPECT_EQ(Count(Printed(Form()), notice), 0);
    EXPECT_EQ(SettingsRead(dir.path(), "SERVER", "PE_VERSO"), "NU") << "a set value stays";

    // A lowercase "da" still prints the notice, so the value is read without regard to case.
    SettingsWrite(dir.path(), "SERVER", "PE_VERSO", "da");
    const auto printed = Printed(Form());
    EXPECT_EQ(Count(printed, notice), 2);
    // The notice runs on to this second printed text.
    EXPECT_EQ(Count(printed, "sigiliul autoritatii administratiei publice locale."), 2);
}

TEST_F(ReceiptFormTest, KeyWithoutReceiptLinesSaysTheReceiptIsEmpty) {
    // A compensation note, a payment order and a bank transfer have no
    // printed form; neither has a key nobody used.
    std::int64_t key = 200;
    // Receipt types "N", "O" and "V" go under keys 201 to 203; each has a stored line, yet none of
    // them yields a form.
    for (const char* tip : {"N", "O", "V"}) {
        head.idchit = ++key;
        head.tip = tip;
        ReceiptAmounts a;
        a.curent = 50;
        InsertReceiptLine(data.store(), head, "Impozit pe cladiri", "", "07020101", a);
    }
    // Key 999 has no stored line at all and gets the same result as the three types above.
    for (std::int64_t k : {201, 202, 203, 999}) {
        RecordingMessages messages;
        EXPECT_FALSE(PrepareReceiptForm(data.state, k, messages)) << k;
        // The recorded message's title and text are joined with "|"; exactly one message is
        // expected.
        EXPECT_THAT(messages.Lines("|"), ElementsAre("Listare chitanta|Chitanta nu contine nimic!"))
            << k;
    }
}

}  // namespace
}  // namespace velmora
