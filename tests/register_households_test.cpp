/*
 * Tests the household register. ApplyRegisterFilter and RegisterQuery are checked as pure
 * functions. RefreshRegister, ReopenRegister and SelectionRefresh are then run over a real data
 * directory. The editor checks CheckHousehold and IsValidPersonalCode are covered, as are
 * AddHousehold, ModifyHousehold and DeleteHousehold with their cascades over the page, obligation,
 * balance and receipt tables. HouseholdsTest prepares a data directory in a TempDir, opens a Store
 * on it and inserts rows directly with its own id counters, so cases know every id. Tests of
 * refused or failing operations snapshot the bytes of every file first, then compare them
 * afterwards to prove nothing was written.
 */
#include "register/households.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "admin/localities.h"
#include "core/counters.h"
#include "core/startup.h"
#include "store/catalogue.h"
#include "support/fakes.h"
#include "support/store_fixture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using testing_support::ReadFileBytes;
using testing_support::RecordingMessages;
using testing_support::SilentStartupView;
using testing_support::TempDir;

// Keeps the caption and maximum from Start and the running position after each Step. The whole
// sequence of steps can then be compared at once. SetCaption is ignored.
class RecordingProgress : public Progress {
  public:
    void Start(const std::string& caption, int maximum) override {
        this->caption = caption;
        this->maximum = maximum;
    }
    void SetCaption(const std::string&) override {}
    void Step(int by) override {
        position += by;
        marks.push_back(position);
    }
    void Finish() override { finished = true; }
    std::string caption;
    int maximum = 0;
    int position = 0;
    std::vector<int> marks;
    bool finished = false;
};

// Sets only locality, ROL, name and personal code, as typed in the editor. The code defaults to
// empty, which the checks accept.
Household Typed(std::string satul, std::string rol, std::string numep, std::string cnp = "") {
    Household h;
    h.satul = std::move(satul);
    h.rol = std::move(rol);
    h.numep = std::move(numep);
    h.cnp = std::move(cnp);
    return h;
}

// --- the filter as a pure function -------------------------------------------------

struct FilterCase {
    const char* what;
    RegisterFilterInput input;
    RegisterFilterStep expected;
};

// Each case gives the box that changed, the locality, name and ROL texts, and the filter in force.
// It expects the new filter, whether the list is queried again, the name and ROL texts to show,
// and an optional name to position on.
TEST(RegisterFilterTest, EachFilterFieldActsAsTheRegisterDoes) {
    const RegisterFilter none;
    const RegisterFilter deal{"DEAL", std::nullopt};
    const RegisterFilter dealRol{"DEAL", "12"};
    const std::vector<FilterCase> cases = {
        {"locality box narrows to the locality and empties name and ROL",
         {FilterSender::Locality, "DEAL", "POP", "12", none},
         {deal, true, "", "", std::nullopt}},
        {"locality box emptied lifts the filter",
         {FilterSender::Locality, "", "POP", "12", deal},
         {none, true, "", "", std::nullopt}},
        {"ROL field narrows on locality and ROL together",
         {FilterSender::Rol, "DEAL", "POP", "12", deal},
         {dealRol, true, "POP", "12", std::nullopt}},
        {"ROL field without a locality narrows on the ROL alone",
         {FilterSender::Rol, "", "", "12", none},
         {RegisterFilter{std::nullopt, "12"}, true, "", "12", std::nullopt}},
        {"blank ROL keeps the locality filter only",
         {FilterSender::Rol, "DEAL", "", "  ", dealRol},
         {deal, true, "", "  ", std::nullopt}},
        {"same ROL again does not refilter",
         {FilterSender::Rol, "DEAL", "", "12", dealRol},
         {dealRol, false, "", "12", std::nullopt}},
        {"name field keeps the locality filter and only positions",
         {FilterSender::Name, "DEAL", "Pop", "12", deal},
         {deal, false, "Pop", "12", std::string("Pop")}},
        {"name field drops a ROL condition typed before",
         {FilterSender::Name, "DEAL", "POP", "12", dealRol},
         {deal, true, "POP", "12", std::string("POP")}},
        {"emptied name field empties the ROL field",
         {FilterSender::Name, "DEAL", " ", "12", deal},
         {deal, false, " ", "", std::nullopt}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ApplyRegisterFilter(c.input), c.expected);
    }
}

// The apostrophe in the locality must not appear in the SQL, which proves values are bound.
// Parameters come in locality, ROL order. An empty filter binds nothing.
TEST(RegisterFilterTest, QueryBindsEveryValueAndOrdersByLocalityNameRol) {
    const BoundQuery q = RegisterQuery({"O'NEIL", "7"});
    EXPECT_EQ(q.sql.find("O'NEIL"), std::string::npos);
    EXPECT_NE(q.sql.find("ORDER BY SATUL, NUMEP, ROL"), std::string::npos);
    EXPECT_EQ(q.params, (store::Params{std::string("O'NEIL"), std::string("7")}));
    EXPECT_TRUE(RegisterQuery({}).params.empty());
}

// --- the register over a data directory -------------------------------------------

class HouseholdsTest : public testing::Test {
  protected:
    // The startup view shows nothing, so the tables are created without any prompt before each
    // test inserts rows.
    void SetUp() override {
        SilentStartupView view;
        PrepareLocalDataDir(db, view);
    }

    // Ids come from lastId starting at 1, so the first Insert in a test gets id 1. The ordering
    // test relies on this for its literal 5.
    std::int64_t Insert(const std::string& satul, const std::string& rol, const std::string& name,
                        const std::string& obs = "") {
        const std::int64_t id = ++lastId;
        db.exec(
            "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, TIP, OBS) VALUES (?, ?, ?, ?, "
            "'FIZICA', ?)",
            {id, satul, rol, name, obs});
        return id;
    }
    // Obligations, balances and receipts share lastRow, so no key value repeats across the three
    // tables.
    void AddObligation(std::int64_t id, const std::string& satul, const std::string& rol) {
        db.exec(
            "INSERT INTO Datorii (IDDAT, IDGOS, SATUL, ROL, GRUPA, SUMA) VALUES (?, ?, ?, ?, "
            "'Iluminat', 10)",
            {++lastRow, id, satul, rol});
    }
    void AddBalance(std::int64_t id, const std::string& satul, const std::string& rol) {
        db.exec(
            "INSERT INTO SoldCalc (IDRES, IDGOS, SATUL, ROL, GRUPA, SUMA) VALUES (?, ?, ?, ?, "
            "'Impozit pe cladiri', 20)",
            {++lastRow, id, satul, rol});
    }
    void AddReceipt(std::int64_t id, const std::string& satul, const std::string& rol) {
        db.exec(
            "INSERT INTO Chitante (IDCHIT, IDGOS, SATUL, ROL, GRUPA, TOTAL) VALUES (?, ?, ?, "
            "?, 'Iluminat', 10)",
            {++lastRow, id, satul, rol});
    }
    // "SATUL/ROL" of every row of TABLE, in record order.
    std::vector<std::string> Pairs(const std::string& table) {
        std::vector<std::string> out;
        db.forEach("SELECT SATUL, ROL FROM " + table + " ORDER BY rowid", {},
                   [&](const store::Row& r) { out.push_back(r.text(0) + "/" + r.text(1)); });
        return out;
    }
    std::int64_t Count(const std::string& table, std::int64_t id) {
        return store::ToInt(db.scalar("SELECT COUNT(*) FROM " + table + " WHERE IDGOS = ?", {id}));
    }
    // Maps each file name in the data directory to its bytes. Equal maps before and after an
    // operation mean no file was changed.
    std::map<std::string, std::string> FileBytes() {
        std::map<std::string, std::string> bytes;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            bytes[entry.path().filename().string()] = ReadFileBytes(entry.path());
        return bytes;
    }

    // dir is declared before db so the directory exists when the Store opens on it. It is also
    // destroyed only after the Store.
    TempDir dir;
    store::Store db{dir.path()};
    std::int64_t lastId = 0;
    std::int64_t lastRow = 0;
};

// Ids are VALE 1, POPA ION ROL 9 as 2, POPA ION ROL 10 as 3, POP VASILE 4 and ZAHARIA 5. In the
// order by locality, name and ROL, "POP VASILE" comes before "POPA ION".
TEST_F(HouseholdsTest, ListIsOrderedAndNameOnlyPositionsOnTheFirstMatchCaseAsTyped) {
    Insert("VALE", "3", "ANA");
    const std::int64_t popB = Insert("DEAL", "9", "POPA ION");
    const std::int64_t popA = Insert("DEAL", "10", "POPA ION");
    const std::int64_t pop = Insert("DEAL", "4", "POP VASILE");
    Insert("DEAL", "1", "ZAHARIA");

    RegisterView view = RefreshRegister(db, {FilterSender::Locality, "DEAL", "", "", {}}, {});
    ASSERT_EQ(view.count(), 4u);
    std::vector<std::int64_t> order;
    for (const Household& h : view.rows) order.push_back(h.idgos);
    // ROL is text: "10" sorts before "9".
    EXPECT_EQ(order, (std::vector<std::int64_t>{pop, popA, popB, 5}));
    // With no current household given, the first row becomes current and its ROL fills the ROL
    // box.
    EXPECT_EQ(view.rol, "4");

    // A name only moves to the first row whose name starts with the typed text. The count stays 4,
    // and the ROL box follows the new current row.
    view = RefreshRegister(db, {FilterSender::Name, "DEAL", "POPA", view.rol, view.filter}, pop);
    EXPECT_EQ(view.count(), 4u);
    EXPECT_EQ(view.currentHousehold()->idgos, popA);
    EXPECT_EQ(view.rol, "10");
    EXPECT_EQ(view.name, "POPA");

    // Lower-case text matches nothing: the current household stays.
    view = RefreshRegister(db, {FilterSender::Name, "DEAL", "popa", view.rol, view.filter}, popA);
    EXPECT_EQ(view.currentHousehold()->idgos, popA);

    // ROL "9" within DEAL leaves one row, which becomes current.
    view = RefreshRegister(db, {FilterSender::Rol, "DEAL", "", "9", view.filter}, popA);
    ASSERT_EQ(view.count(), 1u);
    EXPECT_EQ(view.currentHousehold()->idgos, popB);
    EXPECT_EQ(SelectionRefresh(view).count, "1");

    // A ROL with no match keeps the typed text in the box and gives an empty selection.
    view = RefreshRegister(db, {FilterSender::Rol, "DEAL", "", "77", view.filter}, popB);
    EXPECT_EQ(view.count(), 0u);
    EXPECT_EQ(view.rol, "77");
    EXPECT_EQ(SelectionRefresh(view), SelectionInfo{});
}

TEST_F(HouseholdsTest, SelectionShowsRemarksCountAndTheHouseholdsFields) {
    Insert("DEAL", "1", "ANA", "fara acte");
    const std::int64_t b = Insert("VALE", "2", "BOGDAN", "mutat");
    // The empty filter shows both households. The count text is "2", and the view's locality, name
    // and ROL follow the current row b.
    const RegisterView view = ReopenRegister(db, {}, b);
    const SelectionInfo info = SelectionRefresh(view);
    EXPECT_EQ(info.remarks, "mutat");
    EXPECT_EQ(info.count, "2");
    ASSERT_TRUE(info.shown);
    EXPECT_EQ(info.shown->satul, "VALE");
    EXPECT_EQ(view.locality, "VALE");
    EXPECT_EQ(view.name, "BOGDAN");
    EXPECT_EQ(view.rol, "2");
}

// --- the editor's checks ----------------------------------------------------------

TEST(PersonalCodeTest, DigitsFirstDigitRealDateAndControlKey) {
    // A code passes only with thirteen digits, an accepted first digit and a real date whose
    // century depends on that digit. Its control digit must also be right, with remainder 10
    // counting as 1.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"1800101221144", true},                              // 01.01.1980
        {"2801231045676", true},                              // 31.12.1980
        {"5000229123453", true},                              // 29.02.2000 (2000s for 5)
        {"7040229123451", true},                              // 29.02.1904 (1900s for 7)
        {"1900101100061", true},                              // remainder 10 counts as 1
        {"1800101221145", false},                             // wrong control digit
        {"0000000000000", false},  {"3800101221148", false},  // first digit 3 (control digit right)
        {"1800230123458", false},                             // 30 February
        {"1000229123456", false},                             // 29.02.1900 is not a date
        {"7000229123457", false},  // 29.02.1900 again, century by first digit 7
        {"1800001221140", false},  // month 00
        {"180010122114", false},   // twelve digits
        {"18001012211441", false}, {"18001O1221144", false},
    };
    for (const auto& [code, valid] : cases) EXPECT_EQ(IsValidPersonalCode(code), valid) << code;
}

// Checks run in a fixed order: locality, ROL, personal code, name, then ROL uniqueness. That is
// why a bad code is reported before a missing name. Lower-case "deal" collides with the stored
// "DEAL", so normalising comes before the uniqueness check. The same ROL in another locality
// passes. An empty code passes, a seven-digit code is refused and an eight-digit one passes.
TEST_F(HouseholdsTest, EditorChecksRunInOrderWithTheirTextsAndFields) {
    struct Case {
        Household typed;
        std::optional<Refusal> expected;
    };
    Insert("DEAL", "12", "EXISTENT");
    const std::vector<Case> cases = {
        {Typed("  ", "", "", "0000000000000"), Refusal{"SATUL", "Lipseste Localitatea!"}},
        {Typed("DEAL", " ", "", "0000000000000"), Refusal{"ROL", "Numar de ROL incorect!"}},
        {Typed("DEAL", "5", "", "0000000000000"), Refusal{"CNP", "CNP / CUI incorect!"}},
        {Typed("DEAL", "5", "ION", "1800230123458"), Refusal{"CNP", "CNP / CUI incorect!"}},
        {Typed("DEAL", "5", "ION", "1800101221145"), Refusal{"CNP", "CNP / CUI incorect!"}},
        {Typed("DEAL", "5", "ION", "1234567"), Refusal{"CNP", "CNP / CUI incorect!"}},
        {Typed("DEAL", "5", "  ", ""), Refusal{"NUMEP", "Lipseste Capul de gospodarie!"}},
        {Typed("deal", "12", "ION", ""),
         Refusal{"ROL", "Numarul de ROL exista deja in localitatea aleasa!"}},
        {Typed("DEAL", "5", "ION", ""), std::nullopt},
        {Typed("DEAL", "5", "ION", " 1800101221144 "), std::nullopt},
        {Typed("DEAL", "5", "SC ALFA SRL", "18547290"), std::nullopt},
        {Typed("VALE", "12", "ION", ""), std::nullopt},
    };
    for (const Case& c : cases) {
        Household h = c.typed;
        // Works on a copy, because CheckHousehold normalises the household it is given. nullopt
        // excludes no household from the uniqueness check.
        EXPECT_EQ(CheckHousehold(db, h, std::nullopt), c.expected)
            << c.typed.satul << "|" << c.typed.rol << "|" << c.typed.numep << "|" << c.typed.cnp;
    }
}

// Locality and name are trimmed, inner blanks collapsed and upper-cased. ROL and code are only
// trimmed. The address is trimmed and collapsed but keeps its case. Remarks lose CR and LF.
TEST_F(HouseholdsTest, CheckNormalisesWhatIsStored) {
    Household h = Typed("  deal   mare ", " 7 ", " pop   ion ", " 1800101221144 ");
    h.adresa = "  str.  Lunga  3 ";
    h.obs = "vine\r\nlunar";
    ASSERT_EQ(CheckHousehold(db, h, std::nullopt), std::nullopt);
    EXPECT_EQ(h.satul, "DEAL MARE");
    EXPECT_EQ(h.rol, "7");
    EXPECT_EQ(h.numep, "POP ION");
    EXPECT_EQ(h.cnp, "1800101221144");
    EXPECT_EQ(h.adresa, "str. Lunga 3");
    EXPECT_EQ(h.obs, "vinelunar");
}

// The id passed to RolTaken is left out of the search. A household keeps its own ROL without a
// clash, but another id with that ROL collides. A refused modify leaves the stored ROL as it was.
TEST_F(HouseholdsTest, RolIsUniquePerLocalityAndAHouseholdDoesNotCollideWithItself) {
    const std::int64_t own = Insert("DEAL", "12", "ION");
    const std::int64_t other = Insert("DEAL", "13", "ANA");
    EXPECT_TRUE(RolTaken(db, "DEAL", "12", std::nullopt));
    EXPECT_FALSE(RolTaken(db, "VALE", "12", std::nullopt));
    EXPECT_FALSE(RolTaken(db, "DEAL", "12", own));
    EXPECT_TRUE(RolTaken(db, "DEAL", "12", other));

    std::vector<std::string> localities{"DEAL"};
    Household same = *ReadHousehold(db, own);
    same.numep = "ION NOU";
    EXPECT_EQ(ModifyHousehold(db, own, same, localities).refusal, std::nullopt);
    Household clash = *ReadHousehold(db, other);
    clash.rol = "12";
    EXPECT_EQ(ModifyHousehold(db, other, clash, localities).refusal,
              (Refusal{"ROL", "Numarul de ROL exista deja in localitatea aleasa!"}));
    EXPECT_EQ(ReadHousehold(db, other)->rol, "13");
}

// --- add ---------------------------------------------------------------------------

TEST_F(HouseholdsTest, AddTakesTheCounterInsertsPagesAndGrowsTheLocalityFile) {
    // The IDGOS counter under "SERVER" is set to 41, so the add takes 41 and leaves 42 for the
    // next one.
    SetNextId(dir.path(), "SERVER", "IDGOS", 41);
    std::vector<std::string> localities{"DEAL"};
    RewriteLocalityFile(dir.path(), localities);

    Household typed = Typed("vale", "3", "pop ion", "1800101221144");
    typed.scclad = true;
    typed.scte = 150;
    typed.obs = "ok";
    // localities is passed by reference and gains "VALE", because the typed "vale" is upper-cased
    // first.
    const HouseholdOutcome added = AddHousehold(db, typed, localities);
    ASSERT_EQ(added.refusal, std::nullopt);
    EXPECT_EQ(added.idgos, 41);
    EXPECT_EQ(PeekNextId(dir.path(), "SERVER", "IDGOS"), 42);

    const Household stored = *ReadHousehold(db, 41);
    EXPECT_EQ(stored.satul, "VALE");
    EXPECT_EQ(stored.numep, "POP ION");
    EXPECT_TRUE(stored.scclad);
    EXPECT_FALSE(stored.sccc);
    EXPECT_EQ(stored.scte, 150);
    EXPECT_EQ(stored.tip, "FIZICA");
    // Flags left false are stored as the text "NU", like the default notax. The default type is
    // "FIZICA".
    EXPECT_EQ(stored.notax, "NU");
    EXPECT_EQ(store::ToText(db.scalar("SELECT SCCC FROM Gospodar WHERE IDGOS = 41")), "NU");

    // Every page table gets exactly one row for the new household, with the defaults read back
    // below.
    for (const char* table : {"Pag1", "Pag2", "Pag4", "Pag5", "Pag6", "Pag7", "Pag8"})
        EXPECT_EQ(Count(table, 41), 1) << table;
    const store::ResultSet pag2 = db.query(
        "SELECT C1C, C3Z, C4R, NR2, NR4, AM1, INVA2, CAC2, CAS, VA1 FROM Pag2 WHERE IDGOS = 41");
    std::vector<std::string> texts;
    for (const store::Value& v : pag2.rows.at(0)) texts.push_back(store::ToText(v));
    EXPECT_EQ(texts,
              (std::vector<std::string>{"1", "A", "IV", "2", "4", "NU", "NU", "1", "0", "0"}));
    EXPECT_EQ(store::ToInt(db.scalar("SELECT L11E FROM Pag1 WHERE IDGOS = 41")), 0);

    EXPECT_EQ(ReadLocalityFile(dir.path()), (std::vector<std::string>{"DEAL", "VALE"}));
    // The new locality is appended to Sate.lst, with each line ended by CR LF.
    EXPECT_EQ(ReadFileBytes(dir.path() / "Sate.lst"), "DEAL\r\nVALE\r\n");

    // A known locality leaves the file as it is.
    ASSERT_EQ(AddHousehold(db, Typed("DEAL", "3", "ANA"), localities).refusal, std::nullopt);
    EXPECT_EQ(ReadFileBytes(dir.path() / "Sate.lst"), "DEAL\r\nVALE\r\n");
}

TEST_F(HouseholdsTest, RefusedAddWritesNothing) {
    // An empty ROL is refused before any counter or file is touched. The locality list is also
    // left as it was.
    const auto before = FileBytes();
    std::vector<std::string> localities;
    const HouseholdOutcome outcome = AddHousehold(db, Typed("DEAL", "", "ION"), localities);
    EXPECT_EQ(outcome.refusal, (Refusal{"ROL", "Numar de ROL incorect!"}));
    EXPECT_TRUE(localities.empty());
    EXPECT_EQ(FileBytes(), before);
}

// --- modify ------------------------------------------------------------------------

TEST_F(HouseholdsTest, ModifyMovesObligationsAndBalancesButNotReceipts) {
    // Both households use ROL 12 in different localities, so the cascade must pick rows by
    // household id. The VALE rows stay untouched.
    const std::int64_t id = Insert("DEAL", "12", "ION");
    const std::int64_t neighbour = Insert("VALE", "12", "ANA");
    AddObligation(id, "DEAL", "12");
    AddObligation(neighbour, "VALE", "12");
    AddObligation(id, "DEAL", "12");
    AddBalance(id, "DEAL", "12");
    AddBalance(neighbour, "VALE", "12");
    AddReceipt(id, "DEAL", "12");
    db.exec("INSERT INTO Pag6 (IDGOS, LIN1) VALUES (?, 3)", {id});

    std::vector<std::string> localities{"DEAL", "VALE"};
    RewriteLocalityFile(dir.path(), localities);
    const std::string sateBefore = ReadFileBytes(dir.path() / "Sate.lst");

    Household changed = *ReadHousehold(db, id);
    changed.satul = "Lunca";
    changed.rol = "40";
    changed.scauto = true;
    const HouseholdOutcome outcome = ModifyHousehold(db, id, changed, localities);
    ASSERT_EQ(outcome.refusal, std::nullopt);

    const Household stored = *ReadHousehold(db, id);
    EXPECT_EQ(stored.satul, "LUNCA");
    EXPECT_EQ(stored.rol, "40");
    EXPECT_TRUE(stored.scauto);
    // Obligations and balances of the household move to the new locality and ROL in place, keeping
    // record order. Receipts keep the old pair, and page rows are untouched.
    EXPECT_EQ(Pairs("Datorii"), (std::vector<std::string>{"LUNCA/40", "VALE/12", "LUNCA/40"}));
    EXPECT_EQ(Pairs("SoldCalc"), (std::vector<std::string>{"LUNCA/40", "VALE/12"}));
    EXPECT_EQ(Pairs("Chitante"), (std::vector<std::string>{"DEAL/12"}));
    EXPECT_EQ(store::ToInt(db.scalar("SELECT LIN1 FROM Pag6 WHERE IDGOS = ?", {id})), 3);

    // The list learns the locality; Sate.lst is not rewritten.
    EXPECT_EQ(localities, (std::vector<std::string>{"DEAL", "VALE", "LUNCA"}));
    EXPECT_EQ(ReadFileBytes(dir.path() / "Sate.lst"), sateBefore);

    // What the files hold, not only the mirror.
    store::Store reopened{dir.path()};
    // Two obligation rows must carry the new pair when read through a second Store.
    EXPECT_EQ(store::ToInt(reopened.scalar(
                  "SELECT COUNT(*) FROM Datorii WHERE SATUL = 'LUNCA' AND ROL = '40'")),
              2);
}

TEST_F(HouseholdsTest, ModifyRefusesWhenNothingIsCurrentOrTheHouseholdIsGone) {
    // An empty view and an id with no stored row (99) both give the same refusal on the list
    // field.
    EXPECT_EQ(CheckHouseholdToModify(RegisterView{}),
              (Refusal{"ListaGospodarii", "Nu aveti ce modifica!"}));
    std::vector<std::string> localities;
    EXPECT_EQ(ModifyHousehold(db, 99, Typed("DEAL", "1", "ION"), localities).refusal,
              (Refusal{"ListaGospodarii", "Nu aveti ce modifica!"}));
}

// "VALEA LUNGA" has eleven characters and does not fit the narrowed width of 8. The balance update
// therefore throws after the household and obligation rows have been written. Every file and the
// locality list must still be as before.
TEST_F(HouseholdsTest, ACascadeFailingOnItsLastTableLeavesEveryFileAsItWas) {
    // A balances table whose locality field is narrower than the new name.
    store::TableDef narrow = store::CatalogueTable("SoldCalc");
    for (store::FieldDef& f : narrow.fields)
        if (f.name == "SATUL") f.width = 8;
    db.deleteTable("SoldCalc");
    db.createTable(narrow);

    const std::int64_t id = Insert("DEAL", "12", "ION");
    AddObligation(id, "DEAL", "12");
    AddBalance(id, "DEAL", "12");
    std::vector<std::string> localities{"DEAL"};
    const auto before = FileBytes();

    Household changed = *ReadHousehold(db, id);
    changed.satul = "VALEA LUNGA";
    EXPECT_THROW(ModifyHousehold(db, id, changed, localities), store::StoreError);

    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(ReadHousehold(db, id)->satul, "DEAL");
    EXPECT_EQ(Pairs("Datorii"), (std::vector<std::string>{"DEAL/12"}));
    EXPECT_EQ(localities, (std::vector<std::string>{"DEAL"}));
}

// --- delete ------------------------------------------------------------------------

class HouseholdDeleteTest : public HouseholdsTest {
  protected:
    // Seeds DEAL households ANA ROL 1 (id 1), ION ROL 12 (id 2) and ZOE ROL 3 (id 3), plus id 50
    // in VALE that also has ROL 12. The DEAL view is in name order, so current index 1 selects the
    // victim.
    void SetUp() override {
        HouseholdsTest::SetUp();
        first = Insert("DEAL", "1", "ANA");
        victim = Insert("DEAL", "12", "ION");
        last = Insert("DEAL", "3", "ZOE");
        db.exec("INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP) VALUES (50, 'VALE', '12', 'X')");
        for (const char* table : {"Pag1", "Pag2", "Pag4", "Pag5", "Pag6", "Pag7", "Pag8"})
            db.exec(std::string("INSERT INTO ") + table + " (IDGOS) VALUES (?), (?)",
                    {victim, last});
        AddObligation(victim, "DEAL", "12");
        AddObligation(50, "VALE", "12");
        AddBalance(victim, "DEAL", "12");
        AddBalance(last, "DEAL", "3");
        AddReceipt(victim, "DEAL", "12");
        view = RefreshRegister(db, {FilterSender::Locality, "DEAL", "", "", {}}, {});
        view.current = 1;
    }
    std::int64_t first = 0, victim = 0, last = 0;
    RegisterView view;
    RecordingProgress progress;
};

// Four "Da" answers run the whole delete. Only the first question is a Confirmare, and the other
// three are Atentie. The victim's page rows, obligations and balances go, but its receipt stays.
// The next household is the previous row, first. The repeated 30 in the marks means one Step of
// zero.
TEST_F(HouseholdDeleteTest, FourQuestionsInOrderThenTheWholeCascade) {
    RecordingMessages messages({Answer::Da, Answer::Da, Answer::Da, Answer::Da});
    const HouseholdDeleteOutcome outcome = DeleteHousehold(db, view, messages, progress);
    ASSERT_TRUE(outcome.deleted);
    EXPECT_EQ(outcome.next, first);

    ASSERT_EQ(messages.shown.size(), 4u);
    const std::vector<std::string> texts = {
        "Doriti sa stergeti gospodaria cu \rnr.ROL 12 din DEAL?",
        "Stergem toata istoria omului din calculator ?!",
        "Se sterg toate chitantele omului de-a lungul vremii !!!\rVa dati seama ca se modifica "
        "toate soldurile ?!",
        "Deci va asumati riscul sa schimbati toate rapoartele de pana acum ?!"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(messages.shown[i].title, "Stergere gospodarie");
        EXPECT_EQ(messages.shown[i].text, texts[i]);
        EXPECT_EQ(messages.shown[i].kind, i == 0 ? MessageKind::Confirmare : MessageKind::Atentie);
    }

    EXPECT_FALSE(ReadHousehold(db, victim));
    for (const char* table : {"Pag1", "Pag2", "Pag4", "Pag5", "Pag6", "Pag7", "Pag8"}) {
        EXPECT_EQ(Count(table, victim), 0) << table;
        EXPECT_EQ(Count(table, last), 1) << table;
    }
    EXPECT_EQ(Pairs("Datorii"), (std::vector<std::string>{"VALE/12"}));
    EXPECT_EQ(Pairs("SoldCalc"), (std::vector<std::string>{"DEAL/3"}));
    EXPECT_EQ(Pairs("Chitante"), (std::vector<std::string>{"DEAL/12"}));

    EXPECT_EQ(progress.caption, "Sterg gospodaria...");
    EXPECT_EQ(progress.maximum, 100);
    EXPECT_EQ(progress.marks, (std::vector<int>{10, 20, 30, 30, 40, 50, 60, 70, 80, 85}));
    EXPECT_TRUE(progress.finished);

    store::Store reopened{dir.path()};
    EXPECT_EQ(store::ToInt(reopened.scalar("SELECT COUNT(*) FROM Gospodar")), 3);
}

// For each declined position, earlier questions get "Da" and that one gets "Nu". Nothing is
// written, and only the questions up to the refusal are shown. Refusing the fourth shows a fifth,
// Informatie message. The same progress object is reused and never gets a step.
TEST_F(HouseholdDeleteTest, ANuStopsWithoutWritingAndOnlyTheLastOneIsAnswered) {
    for (int declined = 0; declined < 4; ++declined) {
        SCOPED_TRACE(declined);
        std::deque<Answer> answers(static_cast<std::size_t>(declined), Answer::Da);
        answers.push_back(Answer::Nu);
        RecordingMessages messages(answers);
        const auto before = FileBytes();
        const HouseholdDeleteOutcome outcome = DeleteHousehold(db, view, messages, progress);
        EXPECT_FALSE(outcome.deleted);
        EXPECT_EQ(FileBytes(), before);
        if (declined < 3) {
            EXPECT_EQ(messages.shown.size(), static_cast<std::size_t>(declined + 1));
        } else {
            ASSERT_EQ(messages.shown.size(), 5u);
            EXPECT_EQ(messages.shown[4].title, "Emotii mari");
            EXPECT_EQ(messages.shown[4].text, "Bine ati revenit cu picioarele pe pamant !");
            EXPECT_EQ(messages.shown[4].kind, MessageKind::Informatie);
        }
    }
    EXPECT_TRUE(progress.marks.empty());
}

TEST_F(HouseholdDeleteTest, TheNeighbourIsThePreviousOneOrTheNextForTheFirst) {
    // The previous row is chosen, or the next one when the deleted row is first. A list of one row
    // gives no neighbour.
    EXPECT_EQ(NeighbourAfterDelete(view.rows, victim), first);
    EXPECT_EQ(NeighbourAfterDelete(view.rows, first), victim);
    EXPECT_EQ(NeighbourAfterDelete(view.rows, last), victim);
    EXPECT_EQ(NeighbourAfterDelete({view.rows[0]}, first), std::nullopt);
}

TEST_F(HouseholdDeleteTest, DeletingTheOnlyHouseholdOfTheSetLeavesItEmpty) {
    // ROL 12 within DEAL leaves only the victim, since the VALE household with ROL 12 is filtered
    // out by locality. No neighbour remains, and a second delete on the now-empty view is refused
    // on the list field.
    view = RefreshRegister(db, {FilterSender::Rol, "DEAL", "", "12", view.filter}, {});
    ASSERT_EQ(view.count(), 1u);
    RecordingMessages messages({Answer::Da, Answer::Da, Answer::Da, Answer::Da});
    const HouseholdDeleteOutcome outcome = DeleteHousehold(db, view, messages, progress);
    ASSERT_TRUE(outcome.deleted);
    EXPECT_EQ(outcome.next, std::nullopt);
    const RegisterView after = ReopenRegister(db, view.filter, outcome.next);
    EXPECT_EQ(SelectionRefresh(after).count, "0");

    EXPECT_EQ(DeleteHousehold(db, after, messages, progress).refusal,
              (Refusal{"ListaGospodarii", "Nu aveti ce sterge!"}));
}

TEST_F(HouseholdDeleteTest, ACascadeFailingPartWayLeavesEveryFileAsItWas) {
    // The balances table is unreadable as a table: the last delete fails.
    const auto path = db.tablePath("SoldCalc");
    db.forget("SoldCalc");
    testing_support::WriteFileBytes(path, "not a table");
    const auto before = FileBytes();
    RecordingMessages messages({Answer::Da, Answer::Da, Answer::Da, Answer::Da});
    EXPECT_ANY_THROW(DeleteHousehold(db, view, messages, progress));
    EXPECT_EQ(FileBytes(), before);
    EXPECT_TRUE(ReadHousehold(db, victim));
    EXPECT_TRUE(progress.finished);
}

}  // namespace
}  // namespace velmora
