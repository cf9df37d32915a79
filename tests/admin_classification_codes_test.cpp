/*
 * Tests the administrator's classification codes (creante) against a store opened on a fresh
 * temporary folder: listing the seeded codes, the field-by-field checks, adding, modifying with
 * the change carried to receipt lines, deleting after a question, and the administrator-only rule.
 * The fixture's SetUp prepares the folder before each test, so every test starts from the same
 * twelve seeded codes and the same next IDCOD. Parameterised cases drive CheckClassificationCode,
 * and separate tests cover ValidateClassificationCode's complaints, the SQL-shaped name and the
 * persistence of each change in a freshly opened store.
 */
#include "admin/classification_codes.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/counters.h"
#include "core/startup.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using testing_support::RecordingMessages;
using testing_support::SilentStartupView;
using testing_support::TempDir;

// Keeps every complaint in the order it was made, so a test can compare the whole list with the
// refusals it expects.
class RecordedComplaint : public Complaint {
  public:
    std::vector<Refusal> complaints;
    void Complain(const std::string& field, const std::string& text) override {
        complaints.push_back({field, text});
    }
};

// Only the role changes between the users of these tests; the name is ION and the other fields are
// empty.
CurrentUser User(Role role) {
    return {"ION", "", role, ""};
}

class ClassificationCodesTest : public testing::Test {
  protected:
    // A silent startup view prepares the fresh folder, which gives the twelve seeded codes and
    // next IDCOD 13 that the tests below count on.
    void SetUp() override {
        SilentStartupView view;
        PrepareLocalDataDir(db, view);
    }
    // Reads one integer from a scalar query, for row counts.
    std::int64_t Count(const std::string& sql, const store::Params& params = {}) {
        return store::ToInt(db.scalar(sql, params));
    }
    // Every line gets IDCHIT 1 and TIP 'C'; the tests tell the lines apart by their rowid order,
    // not by IDCHIT.
    void AddReceiptLine(const std::string& group, const std::string& personKind,
                        const std::string& account) {
        db.exec("INSERT INTO Chitante (IDCHIT, GRUPA, TIPF, CODCLAS, TIP) VALUES (1, ?, ?, ?, 'C')",
                {group, personKind, account});
    }
    // Renders each receipt line as group/person kind/account in insertion order, for example
    // "Paza/F/old".
    std::vector<std::string> ReceiptAccounts() {
        std::vector<std::string> out;
        for (const auto& row :
             db.query("SELECT GRUPA, TIPF, CODCLAS FROM Chitante ORDER BY rowid").rows)
            out.push_back(store::ToText(row[0]) + "/" + store::ToText(row[1]) + "/" +
                          store::ToText(row[2]));
        return out;
    }

    // dir is declared before db because members are built in declaration order, and the store must
    // open on a folder that already exists.
    TempDir dir;
    store::Store db{dir.path()};
    CurrentUser admin = User(Role::Admin);
};

// The twelve seeded codes sorted by type and then by name: the first four are the tax entries, and
// the fifth starts the next type, so any change in the seeding or the sort order breaks these
// indexes.
TEST_F(ClassificationCodesTest, ListsTheSeededCodesByTypeThenName) {
    const store::ResultSet rows = ListClassificationCodes(db, admin);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(store::ToText(rows.at(0, "GRUPA")), "Impozit pe cladiri");
    EXPECT_EQ(store::ToText(rows.at(3, "GRUPA")), "Impozit pe teren intravilan");
    EXPECT_EQ(store::ToText(rows.at(4, "GRUPA")), "Apa potabila");
    EXPECT_EQ(store::ToText(rows.at(11, "GRUPA")), "Vehicule lente");
}

// A named input with the refusal it must get, or nullopt when it is accepted; PrintTo makes gtest
// print the case name instead of the raw struct.
struct CheckCase {
    const char* name;
    CodeInput input;
    std::optional<Refusal> refusal;
    friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

class CodeChecks : public ClassificationCodesTest, public testing::WithParamInterface<CheckCase> {};

// Each case checks a new code, so there is no id to leave out of the duplicate search; only the
// first refusal in field order comes back.
TEST_P(CodeChecks, RefusesAtTheFieldInOrder) {
    CodeInput input = GetParam().input;
    EXPECT_EQ(CheckClassificationCode(db, admin, input, std::nullopt), GetParam().refusal);
}

// Each refusal is the field to point at and the text shown there.
const Refusal kNoName{"GRUPA", "Lipseste denumirea creantei!"};
const Refusal kNoNatural{"CODCLF", "Lipseste contul!"};
const Refusal kNoLegal{"CODCLJ", "Lipseste contul!"};
const Refusal kBadNatural{"CODCLF", "Cont incorect!"};
const Refusal kBadLegal{"CODCLJ", "Cont incorect!"};
const Refusal kTaken{"GRUPA", "Exista deja creanta in lista!!"};
// The two values differ only in their last digit, so the second fails the standard IBAN check
// digits that the first passes.
constexpr const char* kIban = "RO49AAAA1B31007593840000";
constexpr const char* kIbanWrongDigit = "RO49AAAA1B31007593840001";

// The cases fix the check order and its rules. Blank or all-space values count as missing. The
// natural account is checked before the legal one, and both accounts before the name. Values that
// do not start with upper-case RO skip the IBAN check ("ro12" passes). Names match existing ones
// without regard to case or to repeated spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodeChecks,
    testing::Values(
        CheckCase{"Accepted", {"Taxa salubrizare", kIban, "5678"}, std::nullopt},
        CheckCase{"BlankName", {"   ", "", ""}, kNoName},
        CheckCase{"NoNaturalAccount", {"Taxa", " ", "5678"}, kNoNatural},
        CheckCase{"NoLegalAccount", {"Taxa", "5678", ""}, kNoLegal},
        CheckCase{"WrongIbanNaturalFirst", {"Taxa", kIbanWrongDigit, kIbanWrongDigit}, kBadNatural},
        CheckCase{"WrongIbanLegal", {"Taxa", kIban, kIbanWrongDigit}, kBadLegal},
        CheckCase{"NotRoAcceptedAsTyped", {"Taxa", "RX49AAAA", "ro12"}, std::nullopt},
        CheckCase{"NameTakenWithoutRegardToCase", {"impozit pe  cladiri", "1", "2"}, kTaken},
        CheckCase{"AccountCheckedBeforeName", {"Paza", kIbanWrongDigit, "1"}, kBadNatural}),
    [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// Validation compacts the input in place: it trims each field and turns runs of spaces into one
// space. A refusal goes to Complain with its field, so "PAZA" lands on GRUPA because it matches
// the seeded "Paza".
TEST_F(ClassificationCodesTest, ChecksCompactSpacesAndComplainAtTheField) {
    CodeInput input{"  Taxa   de  salubrizare ", " 21.02 ", "21.03  "};
    RecordedComplaint complaint;
    EXPECT_TRUE(ValidateClassificationCode(db, admin, input, std::nullopt, complaint));
    EXPECT_EQ(input.group, "Taxa de salubrizare");
    EXPECT_EQ(input.naturalAccount, "21.02");
    EXPECT_EQ(input.legalAccount, "21.03");
    EXPECT_TRUE(complaint.complaints.empty());
    CodeInput taken{"PAZA", "1", "2"};
    EXPECT_FALSE(ValidateClassificationCode(db, admin, taken, std::nullopt, complaint));
    EXPECT_EQ(complaint.complaints, std::vector<Refusal>{kTaken});
}

// The name is shaped like an SQL condition but has to be stored and matched as plain text. The
// upper-case copy is refused as taken, yet it passes when the code's own id is excluded, which is
// what lets a code keep its name when it is edited.
TEST_F(ClassificationCodesTest, TheNameIsAValueNotSql) {
    CodeInput input{"x\" OR \"\"=\"", "1", "2"};
    EXPECT_EQ(CheckClassificationCode(db, admin, input, std::nullopt), std::nullopt);
    const std::int64_t id = AddClassificationCode(db, admin, input);
    CodeInput again{"X\" or \"\"=\"", "1", "2"};
    EXPECT_EQ(CheckClassificationCode(db, admin, again, std::nullopt), kTaken);
    EXPECT_EQ(CheckClassificationCode(db, admin, again, id), std::nullopt);
}

// PeekNextId reads the next IDCOD from the settings without using it up. Add must take exactly
// that id, store the compacted name and give the code type "T".
TEST_F(ClassificationCodesTest, AddTakesTheNextIdAndTypeT) {
    const std::int64_t expected = PeekNextId(dir.path(), "SERVER", "IDCOD");
    EXPECT_EQ(expected, 13);
    const std::int64_t id = AddClassificationCode(db, admin, {" Taxa  firma ", kIban, "5678"});
    EXPECT_EQ(id, expected);
    const auto code = FindClassificationCode(db, admin, id);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(code->group, "Taxa firma");
    EXPECT_EQ(code->naturalAccount, kIban);
    EXPECT_EQ(code->legalAccount, "5678");
    EXPECT_EQ(code->type, "T");
    // Written through: a fresh store over the folder sees it.
    store::Store reopened(dir.path());
    EXPECT_EQ(store::ToText(reopened.scalar("SELECT GRUPA FROM CodCL WHERE IDCOD=?", {id})),
              "Taxa firma");
    // A second add whose name differs only in case is refused by throwing CodeRefused rather than
    // by returning a value.
    EXPECT_THROW(AddClassificationCode(db, admin, {"TAXA FIRMA", "1", "2"}), CodeRefused);
}

// Modify keeps the stored name (the passed "ignored name" renames nothing) and writes the new
// accounts onto the receipt lines of the same group: F lines get the natural account and J lines
// the legal one. Lines of other groups keep "old".
TEST_F(ClassificationCodesTest, ModifyBringsReceiptLinesToTheAccountOfTheirPersonKind) {
    AddReceiptLine("Paza", "F", "old");
    AddReceiptLine("Paza", "J", "old");
    AddReceiptLine("Iluminat", "F", "old");
    const std::int64_t paza = store::ToInt(db.scalar("SELECT IDCOD FROM CodCL WHERE GRUPA='Paza'"));

    ModifyClassificationCode(db, admin, paza, {"ignored name", "F1", "J1"});
    EXPECT_EQ(ReceiptAccounts(),
              (std::vector<std::string>{"Paza/F/F1", "Paza/J/J1", "Iluminat/F/old"}));
    const auto code = FindClassificationCode(db, admin, paza);
    EXPECT_EQ(code->group, "Paza");
    EXPECT_EQ(code->naturalAccount, "F1");
    EXPECT_EQ(code->legalAccount, "J1");

    // Only the account that changed touches the lines of its kind.
    db.exec("UPDATE Chitante SET CODCLAS='hand' WHERE TIPF='J'");
    // Only the natural account changes here, so only the F line is rewritten and the hand-set J
    // line keeps "hand".
    ModifyClassificationCode(db, admin, paza, {"Paza", "F2", "J1"});
    EXPECT_EQ(ReceiptAccounts(),
              (std::vector<std::string>{"Paza/F/F2", "Paza/J/hand", "Iluminat/F/old"}));
}

// A refused modify throws CodeRefused before any receipt line is touched; an id that does not
// exist throws invalid_argument.
TEST_F(ClassificationCodesTest, ModifyRefusedLeavesEverythingAsItWas) {
    AddReceiptLine("Paza", "F", "old");
    const std::int64_t paza = store::ToInt(db.scalar("SELECT IDCOD FROM CodCL WHERE GRUPA='Paza'"));
    EXPECT_THROW(ModifyClassificationCode(db, admin, paza, {"Paza", kIbanWrongDigit, "J"}),
                 CodeRefused);
    EXPECT_EQ(ReceiptAccounts(), std::vector<std::string>{"Paza/F/old"});
    EXPECT_THROW(ModifyClassificationCode(db, admin, 999, {"Paza", "1", "2"}),
                 std::invalid_argument);
}

// Id 12 is a seeded code: deleting it shows one error box with only OK and asks nothing. For the
// added code 13 a Da/Nu question is asked; Nu keeps the row, Da deletes it, and a reopened store
// sees twelve rows.
TEST_F(ClassificationCodesTest, DeleteRefusesSeededCodesAndAsksForOthers) {
    const std::int64_t id = AddClassificationCode(db, admin, {"Taxa firma", "1", "2"});
    ASSERT_EQ(id, 13);
    // The recorder logs every message shown, and each test later sets the answer it gives to the
    // question.
    RecordingMessages messages{Answer::Da};

    EXPECT_FALSE(DeleteClassificationCode(db, admin, 12, messages));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Stergere creanta");
    EXPECT_EQ(messages.shown[0].text, "Nu aveti voie sa stergeti aceasta creanta!");
    EXPECT_EQ(messages.shown[0].buttons, kButtonsOk);
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Eroare);
    EXPECT_EQ(Count("SELECT Count(*) FROM CodCL"), 13);

    // From here on the recorder answers Nu, so the question is shown but nothing is deleted.
    messages.fallback = Answer::Nu;
    EXPECT_FALSE(DeleteClassificationCode(db, admin, id, messages));
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].title, "Stergere creanta");
    EXPECT_EQ(messages.shown[1].text, "Sunteti sigur ca vreti sa stergeti creanta?!");
    EXPECT_EQ(messages.shown[1].buttons, kButtonsDaNu);
    EXPECT_EQ(Count("SELECT Count(*) FROM CodCL"), 13);

    messages.fallback = Answer::Da;
    EXPECT_TRUE(DeleteClassificationCode(db, admin, id, messages));
    EXPECT_EQ(Count("SELECT Count(*) FROM CodCL WHERE IDCOD=?", {id}), 0);
    store::Store reopened(dir.path());
    EXPECT_EQ(store::ToInt(reopened.scalar("SELECT Count(*) FROM CodCL")), 12);
}

// Every operation, for each of the three non-administrator roles, must throw AccessDenied before
// it does anything. No message may be shown, and the table must still hold exactly the twelve
// seeded codes.
TEST_F(ClassificationCodesTest, EveryEntryPointRequiresTheAdministrator) {
    RecordingMessages messages{Answer::Da};
    for (Role role : {Role::OperatorDeRol, Role::Casier, Role::Necunoscut}) {
        const CurrentUser user = User(role);
        CodeInput input{"Taxa", "1", "2"};
        EXPECT_THROW(ListClassificationCodes(db, user), AccessDenied);
        EXPECT_THROW(FindClassificationCode(db, user, 1), AccessDenied);
        EXPECT_THROW(CheckClassificationCode(db, user, input, std::nullopt), AccessDenied);
        EXPECT_THROW(AddClassificationCode(db, user, input), AccessDenied);
        EXPECT_THROW(ModifyClassificationCode(db, user, 5, input), AccessDenied);
        EXPECT_THROW(DeleteClassificationCode(db, user, 13, messages), AccessDenied);
    }
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(Count("SELECT Count(*) FROM CodCL"), 12);
}

// The selected code is nullopt when the list is empty; the refusal then points at the list field.
// Any selected id passes.
TEST(ClassificationCodeSelection, AnEmptyListHasNothingToModifyOrDelete) {
    EXPECT_EQ(CheckCodeToModify(std::nullopt), (Refusal{kCodeListField, "Nu aveti ce modifica!"}));
    EXPECT_EQ(CheckCodeToDelete(std::nullopt), (Refusal{kCodeListField, "Nu aveti ce sterge!"}));
    EXPECT_EQ(CheckCodeToModify(3), std::nullopt);
    EXPECT_EQ(CheckCodeToDelete(3), std::nullopt);
}

}  // namespace
}  // namespace velmora
