// The confirmations of received debts and the taxpayer choice that feeds
// them: the checks of "Am ales" in order, the classification list and its
// split, the counters, the order of the register, deleting only the last
// confirmation, the search and the document's placeholders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/counters.h"
#include "documents/confirmations.h"
#include "documents/taxpayer_choice.h"
#include "support/case_names.h"
#include "support/documents_data.h"
#include "support/fakes.h"

namespace velmora {
namespace {

using namespace std::chrono;
using testing_support::DocumentsDataDir;
using testing_support::RecordingMessages;

// A complete panel that passes every check. The amount 1234.75 shows that only whole lei are
// stored. The classification joins group and code with the legal-person marker so it splits back
// into both.
ConfirmationInput Panel() {
    ConfirmationInput c;
    c.suma = 1234.75;
    c.dataConf = 2011y / March / 15;
    c.bordNr = 17;
    c.bordData = 2011y / March / 1;
    c.classification = std::string("Impozit pe cladiri") + kLegalPersonMarker + "21.02.01.02";
    c.numeDest = "PRIMARIA ORASULUI X";
    c.locDest = "ORASUL X";
    c.adrDest = "STR. MARE 1";
    c.adrNr = 450;
    c.adrData = 2011y / March / 2;
    return c;
}

// One check case: change breaks a valid input, and expected is the refusal (field, message) that
// CheckChoice should return, or none.
struct CheckCase {
    const char* name;
    void (*change)(ChoiceInput&);
    std::optional<Refusal> expected;
};

// The checks run in this order: locality, taxpayer, amount, bordereau number, address number,
// addressee. Cases that break two fields at once show which field is refused first.
const CheckCase kChecks[] = {
    {"complete", [](ChoiceInput&) {}, std::nullopt},
    {"no locality", [](ChoiceInput& in) { in.satul = "  "; },
     Refusal{"SatulX", "Nu ati ales Localitatea!"}},
    {"no locality before no taxpayer",
     [](ChoiceInput& in) {
         in.satul.clear();
         in.titular.clear();
     },
     Refusal{"SatulX", "Nu ati ales Localitatea!"}},
    {"no taxpayer", [](ChoiceInput& in) { in.titular.clear(); },
     Refusal{"TitularX", "Nu ati ales Titularul!"}},
    {"amount zero before bordereau",
     [](ChoiceInput& in) {
         // Both the amount and the bordereau number are zero here, and only the amount is
         // reported. A zero or a negative amount gives the same refusal.
         in.confirmation->suma = 0;
         in.confirmation->bordNr = 0;
     },
     Refusal{"Suma", "Mai trebuie si-o suma pe aici..."}},
    {"negative amount", [](ChoiceInput& in) { in.confirmation->suma = -5; },
     Refusal{"Suma", "Mai trebuie si-o suma pe aici..."}},
    {"bordereau number", [](ChoiceInput& in) { in.confirmation->bordNr = 0; },
     Refusal{"BordNr", "Numar borderou incorect!"}},
    {"address number before addressee",
     [](ChoiceInput& in) {
         // An address number of -1 is refused before the empty addressee is looked at.
         in.confirmation->adrNr = -1;
         in.confirmation->numeDest.clear();
     },
     Refusal{"AdrNr", "Numar adresa inaintata incorect!"}},
    {"addressee blank", [](ChoiceInput& in) { in.confirmation->numeDest = "   "; },
     Refusal{"NumeDest", "Lipseste Nume destinatar!"}},
    {"panel hidden ignores its fields", [](ChoiceInput& in) { in.confirmation.reset(); },
     std::nullopt},
};

class ChoiceChecks : public testing::TestWithParam<CheckCase> {};

// Each case starts from the locality "DEAL" and the shown text "POPESCU ION rol.12" with a full
// panel. CheckChoice is given only this input, with no store.
TEST_P(ChoiceChecks, RefuseTheFirstFailingFieldInOrder) {
    ChoiceInput in{"DEAL", "POPESCU ION rol.12", Panel()};
    GetParam().change(in);
    EXPECT_EQ(CheckChoice(in), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(AmAles, ChoiceChecks, testing::ValuesIn(kChecks),
                         [](const testing::TestParamInfo<CheckCase>& info) {
                             return testing_support::CaseName(info.index, info.param.name);
                         });

// The text before the marker is the group and the text after it is the code. With no marker the
// whole text is the group. A marker with nothing after it gives an empty code.
TEST(ClassificationChoice, SplitsGroupAndCodeAtTheMarker) {
    const std::string group = "Impozit pe cladiri";
    EXPECT_EQ(SplitClassification(group + kLegalPersonMarker + "21.02.01.02"),
              (ClassificationParts{group, "21.02.01.02"}));
    EXPECT_EQ(SplitClassification(group + kNaturalPersonMarker + "21.02.01.01"),
              (ClassificationParts{group, "21.02.01.01"}));
    EXPECT_EQ(SplitClassification(group + kNaturalPersonMarker), (ClassificationParts{group, ""}));
    EXPECT_EQ(SplitClassification("Taxa pe pasune"), (ClassificationParts{"Taxa pe pasune", ""}));
}

// Rows 2 and 3 repeat the same pair, yet each entry appears only once. "Taxa pe pasune" has equal
// PF and PJ codes, so it gets only its PF line. Entries come sorted by group, in the form "group
// >> PF >>  code".
TEST(ClassificationChoice, ListsTheLegalPersonCodeOnlyWhenItDiffers) {
    DocumentsDataDir d;
    d.store().exec("DELETE FROM CodCL");
    d.store().exec(
        "INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ) VALUES "
        "(1, 'Taxa pe pasune', '36.02.50', '36.02.50'), "
        "(2, 'Impozit pe cladiri', '07.02.01.01', '07.02.01.02'), "
        "(3, 'Impozit pe cladiri', '07.02.01.01', '07.02.01.02')");
    EXPECT_EQ(ClassificationEntries(d.store()),
              (std::vector<std::string>{"Impozit pe cladiri  >> PF >>  07.02.01.01",
                                        "Impozit pe cladiri  >> PJ >>  07.02.01.02",
                                        "Taxa pe pasune  >> PF >>  36.02.50"}));
}

// ChoiceLocalities lists each locality once, sorted. ChoiceTaxpayers for one locality orders by
// name, and NUMER is the shown text "name rol.N" that ShownTaxpayer builds. ConfirmChoice finds
// the household by locality plus that text, so the same name and roll in VALE is a different
// taxpayer.
TEST(TaxpayerChoice, FindsTheTaxpayerByLocalityAndShownText) {
    DocumentsDataDir d;
    d.AddTaxpayer(5, "DEAL", "12", "POPESCU ION", "1700101123456", "NR. 3");
    d.AddTaxpayer(6, "DEAL", "3", "ALBU ANA");
    d.AddTaxpayer(7, "VALE", "12", "POPESCU ION");
    EXPECT_EQ(ChoiceLocalities(d.store()), (std::vector<std::string>{"DEAL", "VALE"}));
    const store::ResultSet list = ChoiceTaxpayers(d.store(), "DEAL");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(store::ToText(list.at(0, "NUMER")), "ALBU ANA rol.3");
    EXPECT_EQ(store::ToText(list.at(1, "NUMER")), ShownTaxpayer("POPESCU ION", "12"));

    ChoiceOutcome found = ConfirmChoice(d.store(), {"DEAL", "POPESCU ION rol.12", Panel()});
    ASSERT_FALSE(found.refusal);
    ASSERT_TRUE(found.choice);
    EXPECT_EQ(found.choice->taxpayer, *ReadHousehold(d.store(), 5));
    EXPECT_EQ(found.choice->taxpayer.cnp, "1700101123456");
    EXPECT_EQ(found.choice->classification,
              (ClassificationParts{"Impozit pe cladiri", "21.02.01.02"}));

    // ALBU ANA exists only in DEAL, so choosing her in VALE is refused even though her shown text
    // is valid.
    const ChoiceOutcome missing = ConfirmChoice(d.store(), {"VALE", "ALBU ANA rol.3", {}});
    EXPECT_EQ(missing.refusal, (Refusal{"TitularX", "Nu exista Titularul in satul ales!"}));
    EXPECT_FALSE(missing.choice);
}

// Builds a Choice directly, without any store lookup. Only the confirmation date differs from
// Panel, which lets tests control the register's ordering.
Choice ChoiceFor(std::int64_t idgos, const std::string& rol, const std::string& numep,
                 CalendarDate date) {
    Choice choice;
    choice.taxpayer = testing_support::Taxpayer(idgos, "DEAL", rol, numep, "2800101", "STR. A 1");
    choice.confirmation = Panel();
    choice.confirmation->dataConf = date;
    choice.classification = SplitClassification(choice.confirmation->classification);
    return choice;
}

// The NRCONF of each row, in the order ConfirmationRows returned them.
std::vector<std::int64_t> Numbers(const store::ResultSet& rs) {
    std::vector<std::int64_t> out;
    for (std::size_t i = 0; i < rs.size(); ++i) out.push_back(store::ToInt(rs.at(i, "NRCONF")));
    return out;
}

// 0 is refused as a counter value. PeekConfirmationNumber does not use up the number, so 100 is
// still next after peeking. The two adds take 100 and 101, leaving 102.
TEST(Confirmations, SettingTheCounterTo100Gives100Then101) {
    DocumentsDataDir d;
    EXPECT_EQ(SetConfirmationNumber(d.store(), 0),
              (Refusal{"Numar", "Numar de Confirmare Debit incorect!"}));
    EXPECT_FALSE(SetConfirmationNumber(d.store(), 100));
    EXPECT_EQ(PeekConfirmationNumber(d.store()), 100);
    AddConfirmation(d.store(), ChoiceFor(5, "12", "POPESCU ION", 2011y / March / 15));
    AddConfirmation(d.store(), ChoiceFor(5, "12", "POPESCU ION", 2011y / March / 15));
    EXPECT_EQ(Numbers(ConfirmationRows(d.store())), (std::vector<std::int64_t>{100, 101}));
    EXPECT_EQ(PeekConfirmationNumber(d.store()), 102);
}

// SUMA keeps 1234 from 1234.75, so the fraction is dropped, not rounded. Group and code go to
// separate columns. Dates are stored as ISO text.
TEST(Confirmations, StoresTheChoiceWithGroupAndCodeApartAndTheWholeLei) {
    DocumentsDataDir d;
    const std::int64_t id =
        AddConfirmation(d.store(), ChoiceFor(5, "12", "POPESCU ION", 2011y / March / 15));
    const store::ResultSet rs = d.store().query("SELECT * FROM CONFIRM WHERE IDCONF = ?", {id});
    ASSERT_EQ(rs.size(), 1u);
    const auto text = [&](const char* f) { return store::ToText(rs.at(0, f)); };
    EXPECT_EQ(text("NATCL"), "Impozit pe cladiri");
    EXPECT_EQ(text("CODCL"), "21.02.01.02");
    EXPECT_EQ(text("SUMA"), "1234");
    EXPECT_EQ(text("DATACONF"), "2011-03-15");
    EXPECT_EQ(text("BORDNR"), "17");
    EXPECT_EQ(text("ADRDATA"), "2011-03-02");
    EXPECT_EQ(text("NUMEDEST"), "PRIMARIA ORASULUI X");
    EXPECT_EQ(text("IDGOS"), "5");
    EXPECT_EQ(text("SATUL"), "DEAL");
    // The row is in the file, not only in the mirror.
    d.store().forget("CONFIRM");
    // After forget, the scalar read has to go back to the file for the row.
    EXPECT_EQ(store::ToText(d.store().scalar("SELECT NUMEP FROM CONFIRM")), "POPESCU ION");
}

// With the counter at 7, the adds take 7, 8 and 9. Sorting by date then number gives 9, 7, 8. The
// "last" confirmation that may be deleted is therefore number 8, the last in this order, not the
// highest number.
TEST(Confirmations, SortByDateThenNumberAndOnlyTheLastCanBeDeleted) {
    DocumentsDataDir d;
    SetConfirmationNumber(d.store(), 7);
    const std::int64_t first =
        AddConfirmation(d.store(), ChoiceFor(5, "12", "POPESCU ION", 2011y / March / 15));
    const std::int64_t later =
        AddConfirmation(d.store(), ChoiceFor(6, "3", "ALBU ANA", 2011y / March / 15));
    // An earlier date entered afterwards sorts first.
    AddConfirmation(d.store(), ChoiceFor(6, "3", "ALBU ANA", 2011y / March / 1));
    EXPECT_EQ(Numbers(ConfirmationRows(d.store())), (std::vector<std::int64_t>{9, 7, 8}));

    // No answer is set, so the refusal is shown as a plain message and no question is asked. Lines
    // joins title and text with ": ".
    RecordingMessages refused;
    EXPECT_FALSE(DeleteConfirmation(d.store(), refused, first));
    EXPECT_EQ(refused.Lines(": "),
              (std::vector<std::string>{"Stergere Confirmare: Nu puteti sterge decat ultima "
                                        "Confirmare !"}));

    // Deleting asks a Da/Nu question that names the number and date. Answering Nu keeps the row.
    RecordingMessages declined(Answer::Nu);
    EXPECT_FALSE(DeleteConfirmation(d.store(), declined, later));
    ASSERT_EQ(declined.shown.size(), 1u);
    EXPECT_EQ(declined.shown[0].text, "Doriti sa stergeti Confirmarea nr.8 / 15.03.2011 ?");
    EXPECT_EQ(declined.shown[0].buttons, kButtonsDaNu);

    RecordingMessages agreed(Answer::Da);
    EXPECT_TRUE(DeleteConfirmation(d.store(), agreed, later));
    EXPECT_EQ(Numbers(ConfirmationRows(d.store())), (std::vector<std::int64_t>{9, 7}));
    // The deleted number is not handed out again.
    EXPECT_EQ(PeekConfirmationNumber(d.store()), 10);

    RecordingMessages empty;
    // With nothing selected, the message "Nu aveti ce sterge!" is shown and nothing is deleted.
    EXPECT_FALSE(DeleteConfirmation(d.store(), empty, std::nullopt));
    EXPECT_EQ(empty.Texts(), std::vector<std::string>{"Nu aveti ce sterge!"});
}

// Roll matches whole values only, so "1" does not find "12". The name matches as a case-sensitive
// prefix, so "POP" misses "ALBU POP" and "pop" finds nothing. "%" is taken literally, not as a
// wildcard. Blank filters are ignored. A fresh counter numbers the three rows 1, 2, 3.
TEST(Confirmations, SearchByRollAndNamePrefixTogether) {
    DocumentsDataDir d;
    AddConfirmation(d.store(), ChoiceFor(5, "12", "POPESCU ION", 2011y / March / 1));
    AddConfirmation(d.store(), ChoiceFor(6, "3", "POPA ANA", 2011y / March / 2));
    AddConfirmation(d.store(), ChoiceFor(7, "12", "ALBU POP", 2011y / March / 3));
    struct Case {
        ConfirmationFilter filter;
        std::vector<std::int64_t> numbers;
    };
    const Case cases[] = {
        {{"", ""}, {1, 2, 3}}, {{"  ", "   "}, {1, 2, 3}},
        {{"12", ""}, {1, 3}},  {{"", "POP"}, {1, 2}},
        {{"12", "POP"}, {1}},  {{"1", ""}, {}},
        {{"", "pop"}, {}},     {{"", "%"}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Numbers(ConfirmationRows(d.store(), c.filter)), c.numbers)
            << "'" << c.filter.rol << "' '" << c.filter.numep << "'";
}

// Dates appear as dd.mm.yyyy. "[SUMATEXT]" spells the stored whole amount, 1234. An id with no row
// gives no fields.
TEST(Confirmations, DocumentFieldsInTheirOrderWithTheAmountInWords) {
    DocumentsDataDir d;
    SetConfirmationNumber(d.store(), 41);
    const std::int64_t id =
        AddConfirmation(d.store(), ChoiceFor(5, "12", "POPESCU ION", 2011y / March / 15));
    const std::optional<MergeFields> fields = ConfirmationFields(d.store(), d.state.constants, id);
    ASSERT_TRUE(fields);
    const MergeFields expected = {
        {"[JUDET]", "Arges"},
        {"[LOCALITATEA]", "Valea Mare"},
        {"[CF]", "4122563"},
        {"[NRCONF]", "41"},
        {"[DATACONF]", "15.03.2011"},
        {"[BORDNR]", "17"},
        {"[BORDATA]", "01.03.2011"},
        {"[CODCL]", "21.02.01.02"},
        {"[NUMEDEST]", "PRIMARIA ORASULUI X"},
        {"[ADRDEST]", "STR. MARE 1"},
        {"[ROL]", "12"},
        {"[NUMEP]", "POPESCU ION"},
        {"[ADRESA]", "STR. A 1"},
        {"[LOCDEST]", "ORASUL X"},
        {"[SUMA]", "1234"},
        {"[SUMATEXT]", "unamiidouasutetreizecisipatru"},
        {"[ADRNR]", "450"},
        {"[ADRDATA]", "02.03.2011"},
        {"[NATCL]", "Impozit pe cladiri"},
        {"[SATUL]", "DEAL"},
    };
    EXPECT_EQ(*fields, expected);
    EXPECT_FALSE(ConfirmationFields(d.store(), d.state.constants, id + 1));
}

}  // namespace
}  // namespace velmora
