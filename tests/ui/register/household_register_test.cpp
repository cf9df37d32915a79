/*
 * Exercises the household register screen through Qt Test, from the list and its filters to the
 * editor dialog, deletion and the declaration page host. Each test gets a fresh store in a
 * temporary folder, with its local data and localities prepared before the register is built.
 * Households are seeded straight through AddHousehold, and then the screen is driven by clicks,
 * keys and direct calls. Modal dialogs are reached by queuing a zero-delay timer before the call
 * that opens them, so the checks run inside the dialog's own event loop. Message boxes are
 * answered from `messages.answers`, and what was shown is read back from `messages.shown`.
 */
#include "ui/register/household_register.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

#include "admin/localities.h"
#include "admin/locality_zones.h"
#include "admin/users.h"
#include "core/startup.h"
#include "register/pages.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/register/declaration_pages.h"
#include "ui/register/household_editor.h"
#include "ui/shell/main_window.h"

namespace velmora {
namespace {

using testing_support::RecordingMessages;
using testing_support::SilentStartupView;

class HouseholdsScreenTest : public ::testing::Test {
  protected:
    // The order matters: the store and the localities must be in `state` before the register is
    // constructed from it.
    void SetUp() override {
        state.paths.dataDir = dir.path();
        state.store = std::make_unique<store::Store>(dir.path());
        SilentStartupView view;
        state.localities = PrepareLocalDataDir(*state.store, view);
        screen = std::make_unique<HouseholdRegister>(state, messages, progress);
    }
    // The remarks are set to "obs " plus the name so a test can tell from the remarks label which
    // household is current. The message dereferences `refusal` only when the assertion fails, that
    // is, only when it is set. A failed ASSERT leaves this helper, not the calling test.
    void Seed(const char* satul, const char* rol, const char* numep) {
        Household h;
        h.satul = satul;
        h.rol = rol;
        h.numep = numep;
        h.obs = std::string("obs ") + numep;
        const HouseholdOutcome outcome = AddHousehold(*state.store, h, state.localities);
        ASSERT_FALSE(outcome.refusal) << outcome.refusal->text;
    }
    // The register is prepared before it is shown, and the wait ensures the window is exposed
    // before keys or clicks are sent to it.
    void Open() {
        screen->PrepareRegister();
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    }
    // Runs BODY on the editor once OPEN has shown it; the editor is closed
    // afterwards in any case.
    void WithEditor(const std::function<void(HouseholdEditor&)>& body,
                    const std::function<void()>& open) {
        bool ran = false;
        // The timer is posted before `open()` runs. It therefore fires inside the modal loop that
        // `open()` starts, and it finishes before `open()` returns and `ran` is read.
        QTimer::singleShot(0, screen.get(), [&] {
            HouseholdEditor& editor = *screen->editor();
            ran = editor.isVisible();
            if (ran) {
                editor.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
                body(editor);
            }
            // Rejecting a dialog that the body left open, such as after a refused save, lets
            // `open()` return instead of blocking the test.
            if (editor.isVisible()) editor.reject();
        });
        open();
        EXPECT_TRUE(ran) << "the editor was not shown";
    }
    // The names are read from the view's rows, which is the register's model, in list order.
    std::vector<std::string> ListedNames() const {
        std::vector<std::string> out;
        for (const Household& h : screen->view().rows) out.push_back(h.numep);
        return out;
    }
    // Returns an empty string when the view has no current household, for example after the last
    // one is deleted.
    std::string CurrentName() const {
        const Household* h = screen->view().currentHousehold();
        return h ? h->numep : std::string();
    }
    std::int64_t StoredCount(const std::string& sql, store::Params params = {}) {
        return store::ToInt(state.store->scalar(sql, params));
    }

    testing_support::TempDir dir;
    AppState state;
    RecordingMessages messages;
    SilentProgress progress;
    std::unique_ptr<HouseholdRegister> screen;
};

// LUNCA is seeded first so that the new locality is appended after an existing one in the locality
// file.
TEST_F(HouseholdsScreenTest, AddsAHouseholdWithANewLocalityThroughTheEditor) {
    Seed("LUNCA", "1", "ANDREI ANA");
    Open();
    WithEditor(
        [](HouseholdEditor& editor) {
            EXPECT_EQ(editor.windowTitle(), "Adaugare gospodarie");
            EXPECT_EQ(editor.typeBox()->currentText(), "FIZICA");
            EXPECT_EQ(editor.extravilanEdit()->text(), "0");
            QLineEdit* locality = editor.localityBox()->lineEdit();
            locality->setFocus();
            locality->selectAll();
            QTest::keyClicks(locality, "valea  mare ");
            QTest::keyClick(locality, Qt::Key_Return);  // on to "Nr.ROL unic"
            // Each Return moves focus to the next field, so the typing goes to whatever widget now
            // has focus rather than to a named one.
            QTest::keyClicks(editor.focusWidget(), "12a");
            QTest::keyClick(editor.focusWidget(), Qt::Key_Return);
            QTest::keyClicks(editor.focusWidget(), "popescu ion");
            EXPECT_EQ(editor.nameEdit()->text(), "POPESCU ION");
            editor.extravilanEdit()->selectAll();
            QTest::keyClicks(editor.extravilanEdit(), "1234567x");  // six digits at most
            // A checked yard box shows up as "DA" in exemption label 1 and as SCCC='DA' in the
            // stored row.
            editor.yardBox()->setChecked(true);
            QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
        },
        [&] { QTest::mouseClick(screen->addButton(), Qt::LeftButton); });

    // After the save, the register switches to the new household's locality, so the list holds
    // only that household and it is selected.
    EXPECT_EQ(screen->localityBox()->currentText(), "VALEA MARE");
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"POPESCU ION"}));
    EXPECT_EQ(screen->householdList()->currentItem()->text(), "POPESCU ION");
    EXPECT_EQ(screen->rolEdit()->text(), "12A");
    EXPECT_EQ(screen->countLabel()->text(), "1");
    EXPECT_EQ(screen->exemptionLabel(1)->text(), "DA");
    EXPECT_EQ(screen->extravilanLabel()->text(), "123456");
    EXPECT_EQ(ReadLocalityFile(dir.path()), (std::vector<std::string>{"LUNCA", "VALEA MARE"}));
    EXPECT_EQ(StoredCount("SELECT COUNT(*) FROM Gospodar WHERE SATUL='VALEA MARE' AND ROL='12A' "
                          "AND SCCC='DA' AND SCTE=123456"),
              1);
}

// A locality the administrator adds, here or at another workstation, is
// offered at once by the register and by the household editor.
TEST_F(HouseholdsScreenTest, LocalitiesAddedByTheAdministratorAreOfferedWithoutARestart) {
    Seed("LUNCA", "1", "ANDREI ANA");
    Open();
    const auto offered = [](const QComboBox* box) {
        std::vector<std::string> out;
        for (int i = 0; i < box->count(); ++i) out.push_back(box->itemText(i).toStdString());
        return out;
    };
    EXPECT_EQ(offered(screen->localityBox()), (std::vector<std::string>{"LUNCA"}));

    // Adding a locality needs an administrator; both additions below must come back without a
    // refusal.
    const CurrentUser admin{"ADMIN", "", Role::Admin, ""};
    ASSERT_FALSE(AddLocality(admin, *state.store, {0, "PADURENI", "A", "IV"}).refusal);
    {
        // This second store on the same folder is closed at the end of the block, before the
        // register is opened again.
        store::Store other(dir.path());  // another workstation on the same folder
        ASSERT_FALSE(AddLocality(admin, other, {0, "ARINI", "B", "III"}).refusal);
    }
    // The screen is hidden and prepared anew through `Open()`, and that is when the localities are
    // read again.
    screen->hide();
    Open();
    // LUNCA comes first and ARINI comes before PADURENI, even though PADURENI was added first.
    const std::vector<std::string> expected = {"LUNCA", "ARINI", "PADURENI"};
    EXPECT_EQ(offered(screen->localityBox()), expected);
    WithEditor([&](HouseholdEditor& editor) { EXPECT_EQ(offered(editor.localityBox()), expected); },
               [&] { QTest::mouseClick(screen->addButton(), Qt::LeftButton); });
}

TEST_F(HouseholdsScreenTest, FilterFieldsNarrowAndPosition) {
    Seed("LUNCA", "1", "ANDREI ANA");
    Seed("LUNCA", "2", "BOGDAN BARBU");
    Seed("LUNCA", "3", "BOGDAN CIOBANU");
    Seed("DEALU", "1", "ZAHARIA ZOE");
    Open();
    // With no locality chosen, all four households from both localities are listed.
    EXPECT_EQ(screen->countLabel()->text(), "4");

    // The locality narrows the list and empties the name; ROL shows the current one.
    screen->localityBox()->setCurrentIndex(screen->localityBox()->findText("LUNCA"));
    EXPECT_EQ(ListedNames(),
              (std::vector<std::string>{"ANDREI ANA", "BOGDAN BARBU", "BOGDAN CIOBANU"}));
    EXPECT_EQ(screen->nameEdit()->text(), "");
    EXPECT_EQ(screen->rolEdit()->text(), "1");
    EXPECT_EQ(screen->countLabel()->text(), "3");

    // The name only positions: the list keeps its three rows.
    QTest::keyClicks(screen->nameEdit(), "BOG");
    EXPECT_EQ(screen->countLabel()->text(), "3");
    EXPECT_EQ(CurrentName(), "BOGDAN BARBU");
    EXPECT_EQ(screen->rolEdit()->text(), "2");
    EXPECT_EQ(screen->remarksLabel()->text(), "obs BOGDAN BARBU");
    EXPECT_EQ(screen->nameEdit()->text(), "BOG");

    // The ROL narrows to the locality and the ROL together.
    screen->rolEdit()->selectAll();
    QTest::keyClicks(screen->rolEdit(), "3");
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"BOGDAN CIOBANU"}));
    EXPECT_EQ(screen->countLabel()->text(), "1");

    // Switching locality drops the ROL filter of "3", because ZAHARIA ZOE (ROL 1) is listed. The
    // ROL field is then refilled from the current household.
    screen->localityBox()->setCurrentIndex(screen->localityBox()->findText("DEALU"));
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"ZAHARIA ZOE"}));
    screen->rolEdit()->selectAll();
    // ROL "1" also exists in LUNCA, but only the DEALU household is listed, since the ROL is
    // matched within the chosen locality.
    QTest::keyClicks(screen->rolEdit(), "1");
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"ZAHARIA ZOE"}));
}

TEST_F(HouseholdsScreenTest, NavigationButtonsMoveTheCurrentHousehold) {
    Seed("LUNCA", "1", "ANDREI ANA");
    Seed("LUNCA", "2", "BOGDAN BARBU");
    Seed("LUNCA", "3", "CALIN CARP");
    Open();
    QTest::mouseClick(screen->lastButton(), Qt::LeftButton);
    EXPECT_EQ(CurrentName(), "CALIN CARP");
    // Navigation also refills the name and ROL fields from the new current household.
    EXPECT_EQ(screen->nameEdit()->text(), "CALIN CARP");
    EXPECT_EQ(screen->rolEdit()->text(), "3");
    QTest::mouseClick(screen->previousButton(), Qt::LeftButton);
    EXPECT_EQ(CurrentName(), "BOGDAN BARBU");
    QTest::mouseClick(screen->firstButton(), Qt::LeftButton);
    // Previous on the first row stays on the first row; it does not wrap to the last.
    QTest::mouseClick(screen->previousButton(), Qt::LeftButton);
    EXPECT_EQ(CurrentName(), "ANDREI ANA");
    QTest::mouseClick(screen->nextButton(), Qt::LeftButton);
    EXPECT_EQ(CurrentName(), "BOGDAN BARBU");
    EXPECT_EQ(screen->countLabel()->text(), "3");
}

// Each case is one refused save. `field` returns the editor widget that should get focus. It is a
// plain function pointer, so only captureless lambdas fit it.
struct RefusalCase {
    const char* locality;
    const char* rol;
    const char* name;
    const char* code;
    const char* text;
    QWidget* (*field)(const HouseholdEditor&);
};

TEST_F(HouseholdsScreenTest, EditorRefusalsShowAtTheirFieldAndKeepTheDialogOpen) {
    // ROL 7 is seeded so that the last case hits a ROL that already exists in LUNCA.
    Seed("LUNCA", "7", "ANDREI ANA");
    Open();
    // Every case sets all four fields, so values from the previous case carry nothing over. The
    // third case has both an empty name and an all-zero code, and the code refusal is expected, so
    // the code is checked before the name.
    const RefusalCase cases[] = {
        {"", "1", "X", "", "Lipseste Localitatea!",
         [](const HouseholdEditor& e) -> QWidget* { return e.localityBox(); }},
        {"LUNCA", " ", "X", "", "Numar de ROL incorect!",
         [](const HouseholdEditor& e) -> QWidget* { return e.rolEdit(); }},
        {"LUNCA", "1", "", "0000000000000", "CNP / CUI incorect!",
         [](const HouseholdEditor& e) -> QWidget* { return e.codeEdit(); }},
        {"LUNCA", "1", " ", "", "Lipseste Capul de gospodarie!",
         [](const HouseholdEditor& e) -> QWidget* { return e.nameEdit(); }},
        {"LUNCA", "7", "X", "", "Numarul de ROL exista deja in localitatea aleasa!",
         [](const HouseholdEditor& e) -> QWidget* { return e.rolEdit(); }},
    };
    WithEditor(
        [&](HouseholdEditor& editor) {
            for (const RefusalCase& c : cases) {
                SCOPED_TRACE(c.text);
                editor.localityBox()->setEditText(QString::fromLatin1(c.locality));
                editor.rolEdit()->setText(QString::fromLatin1(c.rol));
                editor.nameEdit()->setText(QString::fromLatin1(c.name));
                editor.codeEdit()->setText(QString::fromLatin1(c.code));
                QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
                ASSERT_NE(Balloon::current(), nullptr);
                EXPECT_EQ(Balloon::current()->text(), QString::fromLatin1(c.text));
                QWidget* field = c.field(editor);
                QWidget* focus = editor.focusWidget();
                // Focus may land on a child of the field, such as the line edit inside the
                // locality combo box, hence the ancestor check.
                EXPECT_TRUE(focus == field || field->isAncestorOf(focus));
                EXPECT_TRUE(editor.isVisible());
                // Closing the balloon makes sure the next case reads its own balloon.
                Balloon::current()->close();
            }
        },
        [&] { screen->AddGospodarie(); });
    // Only the seeded household is stored, because every save in the loop was refused.
    EXPECT_EQ(StoredCount("SELECT COUNT(*) FROM Gospodar"), 1);
}

TEST_F(HouseholdsScreenTest, ModifyingKeepsItsOwnRolAndMovesTheObligations) {
    Seed("LUNCA", "7", "ANDREI ANA");
    // This obligation is tied to the household only by SATUL and ROL. The second edit below must
    // carry it over to the new ROL.
    state.store->exec(
        "INSERT INTO Datorii (IDDAT, SATUL, ROL, GRUPA, SUMA) VALUES (900, 'LUNCA', "
        "'7', 'X', 10)");
    Open();
    WithEditor(
        [](HouseholdEditor& editor) {
            EXPECT_EQ(editor.windowTitle(), "Modificare gospodarie");
            EXPECT_EQ(editor.rolEdit()->text(), "7");
            editor.nameEdit()->setText("ANDREI MARIA");
            QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
            EXPECT_FALSE(editor.isVisible()) << "its own ROL must not count against it";
            if (editor.isVisible()) return;
        },
        [&] { screen->ModifyGospodarie(); });
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"ANDREI MARIA"}));

    // The editor opens again on the renamed household, and only the ROL is changed, from 7 to 8.
    WithEditor(
        [](HouseholdEditor& editor) {
            editor.rolEdit()->setText("8");
            QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
        },
        [&] { screen->ModifyGospodarie(); });
    EXPECT_EQ(screen->rolEdit()->text(), "8");
    // The obligation inserted for ROL 7 is now found under ROL 8.
    EXPECT_EQ(StoredCount("SELECT COUNT(*) FROM Datorii WHERE SATUL='LUNCA' AND ROL='8'"), 1);
}

TEST_F(HouseholdsScreenTest, DeleteAsksFourQuestionsThenRemovesTheHousehold) {
    Seed("LUNCA", "1", "ANDREI ANA");
    Seed("LUNCA", "2", "BOGDAN BARBU");
    Open();
    screen->localityBox()->setCurrentIndex(screen->localityBox()->findText("LUNCA"));
    // After choosing LUNCA and going to the last row, the current household is BOGDAN BARBU with
    // ROL 2, the one named in the first question.
    QTest::mouseClick(screen->lastButton(), Qt::LeftButton);

    // A NU to the last question keeps the household.
    messages.answers = {Answer::Da, Answer::Da, Answer::Da, Answer::Nu};
    QTest::mouseClick(screen->deleteButton(), Qt::LeftButton);
    // Four questions plus one more titled "Emotii mari" after the final NU make five messages.
    ASSERT_EQ(messages.shown.size(), 5u);
    EXPECT_EQ(messages.shown[0].title, "Stergere gospodarie");
    EXPECT_EQ(messages.shown[0].text, "Doriti sa stergeti gospodaria cu \rnr.ROL 2 din LUNCA?");
    EXPECT_EQ(messages.shown[4].title, "Emotii mari");
    EXPECT_EQ(ListedNames().size(), 2u);

    messages.shown.clear();
    // With four DA answers, exactly the four questions are shown. The household is deleted, and
    // the remaining one becomes current.
    messages.answers = {Answer::Da, Answer::Da, Answer::Da, Answer::Da};
    QTest::mouseClick(screen->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(messages.shown.size(), 4u);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"ANDREI ANA"}));
    EXPECT_EQ(CurrentName(), "ANDREI ANA");
    EXPECT_EQ(StoredCount("SELECT COUNT(*) FROM Gospodar WHERE ROL='2'"), 0);

    // The last one of the set: the list is left empty and the count "0".
    messages.answers = {Answer::Da, Answer::Da, Answer::Da, Answer::Da};
    QTest::mouseClick(screen->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(ListedNames().empty());
    EXPECT_EQ(screen->countLabel()->text(), "0");
    EXPECT_EQ(screen->householdList()->count(), 0);

    messages.shown.clear();
    // On an empty list no question is asked; the refusal is shown as a balloon instead.
    QTest::mouseClick(screen->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_NE(Balloon::current(), nullptr);
    EXPECT_EQ(Balloon::current()->text(), "Nu aveti ce sterge!");
    Balloon::current()->close();
}

TEST_F(HouseholdsScreenTest, PageListSwitchesPagesAndTheHeadingDoesNothing) {
    Seed("LUNCA", "4", "ANDREI ANA");
    Open();
    QSignalSpy requested(screen.get(), &HouseholdRegister::pageRequested);
    ASSERT_EQ(screen->pageList()->count(), kPageListEntries);
    EXPECT_EQ(screen->pageList()->item(1)->text(), "   Categorii de taxe");

    // Choosing the heading entry changes nothing: the identification page stays active, the row
    // returns to 0 and no page is requested.
    screen->ChoosePageEntry(kPageListHeading);
    EXPECT_EQ(screen->activePage(), kIdentificationPage);
    EXPECT_EQ(screen->pageList()->currentRow(), 0);
    EXPECT_TRUE(requested.isEmpty());

    // List entries and page numbers differ: entry 3 requests page 2, and the signal carries the
    // page number.
    screen->ChoosePageEntry(3);  // "- cladiri"
    EXPECT_EQ(screen->activePage(), 2);
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested.at(0).at(0).toInt(), 2);
    // On a declaration page the header shows the locality and "name, nr.ROL: rol" of the current
    // household.
    EXPECT_TRUE(screen->header()->isVisible());
    EXPECT_EQ(screen->headerLocality()->text(), "LUNCA");
    EXPECT_EQ(screen->headerName()->text(), "ANDREI ANA, nr.ROL: 4");

    // Going back to entry 0 hides the header and emits no further `pageRequested`.
    screen->ChoosePageEntry(0);
    EXPECT_EQ(screen->activePage(), kIdentificationPage);
    EXPECT_FALSE(screen->header()->isVisible());
    EXPECT_EQ(requested.size(), 1);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST_F(HouseholdsScreenTest, PageHostShowsThePagesAndGuardsLeavingAndClosing) {
    Seed("LUNCA", "4", "ANDREI ANA");
    std::vector<std::pair<int, std::int64_t>> shown;
    bool accept = true;
    bool mayClose = false;
    auto* hostWidget = new QLabel(QStringLiteral("pagini"));
    // The page host is a widget, a callback asked to show page n for a household that returns
    // whether that is allowed, and a callback asked whether the screen may close.
    screen->SetPageHost({hostWidget,
                         [&](int n, std::int64_t idgos) {
                             shown.emplace_back(n, idgos);
                             return accept;
                         },
                         [&] { return mayClose; }});
    Open();
    const std::int64_t id = screen->view().currentHousehold()->idgos;

    screen->ChoosePageEntry(5);  // "- teren intravilan"
    EXPECT_EQ(screen->activePage(), 4);
    EXPECT_EQ(screen->pageArea()->currentWidget(), hostWidget);
    // A refused save keeps the active page.
    accept = false;
    // The host is asked to show page 0 and refuses. The screen therefore stays on page 4, although
    // the call is still recorded in `shown`.
    screen->ChoosePageEntry(0);
    EXPECT_EQ(screen->activePage(), 4);
    EXPECT_EQ((std::vector<std::pair<int, std::int64_t>>{{4, id}, {0, id}}), shown);

    // While the host's close callback returns false, `reject()` leaves the screen open.
    screen->reject();
    EXPECT_TRUE(screen->isVisible());
    mayClose = true;
    screen->reject();
    EXPECT_FALSE(screen->isVisible());
}

// Deleting from a page: the page is left first (through the host, which asks
// about unsaved changes), so it never shows the neighbour under the deleted
// household's values; staying on the page deletes nothing.
TEST_F(HouseholdsScreenTest, DeletingFromAPageLeavesThePageFirst) {
    Seed("LUNCA", "4", "ANDREI ANA");
    Seed("LUNCA", "5", "BOGDAN BARBU");
    std::vector<std::pair<int, std::int64_t>> shown;
    bool accept = true;
    auto* hostWidget = new QLabel(QStringLiteral("pagini"));
    screen->SetPageHost({hostWidget,
                         [&](int n, std::int64_t idgos) {
                             shown.emplace_back(n, idgos);
                             return accept;
                         },
                         [] { return true; }});
    Open();
    // The last row makes BOGDAN BARBU current, so a successful delete has a neighbour, ANDREI ANA,
    // left to show.
    QTest::mouseClick(screen->lastButton(), Qt::LeftButton);
    const std::int64_t id = screen->view().currentHousehold()->idgos;
    screen->ChoosePageEntry(5);  // "- teren intravilan"
    ASSERT_EQ(screen->activePage(), 4);

    // With leaving refused, the delete stops before any question is asked, and both households
    // remain.
    accept = false;
    messages.answers = {Answer::Da, Answer::Da, Answer::Da, Answer::Da};
    screen->DeleteGospodarie();
    EXPECT_EQ(screen->activePage(), 4);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(ListedNames().size(), 2u);

    accept = true;
    // The host is asked for page 0 with the deleted household's id before the questions are asked
    // and the household is removed.
    screen->DeleteGospodarie();
    EXPECT_EQ(screen->activePage(), kIdentificationPage);
    EXPECT_EQ(screen->pageArea()->currentIndex(), kIdentificationPage);
    EXPECT_EQ(shown.back(), (std::pair<int, std::int64_t>{0, id}));
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"ANDREI ANA"}));
}

TEST_F(HouseholdsScreenTest, DeclarationPagesLoadTheCurrentHouseholdThroughTheHost) {
    Seed("LUNCA", "4", "ANDREI ANA");
    Seed("LUNCA", "5", "BOGDAN BARBU");
    auto* pages = new DeclarationPagesView(PageServices{*state.store, state.options, messages});
    screen->SetPageHost({pages, [pages](int n, std::int64_t id) { return pages->ShowPage(n, id); },
                         [pages] { return pages->ConfirmClose(); }});
    Open();
    QTest::mouseClick(screen->lastButton(), Qt::LeftButton);
    const std::int64_t id = screen->view().currentHousehold()->idgos;
    // Entry 2 maps to declaration page 1.
    screen->ChoosePageEntry(2);  // "- teren extravilan"
    EXPECT_EQ(pages->activePage(), 1);
    EXPECT_EQ(screen->pageArea()->currentWidget(), pages);
    ASSERT_NE(pages->page(1), nullptr);
    // The page is loaded for the household that was current when it was chosen, the last one.
    EXPECT_EQ(pages->page(1)->idgos(), id);
    EXPECT_EQ(screen->headerName()->text(), "BOGDAN BARBU, nr.ROL: 5");
}

// The clerk's whole road: a new household in a new locality, page 2 and
// page 11 filled in, page changed with unsaved changes (answered DA), and the
// values found again after the register is opened anew.
TEST_F(HouseholdsScreenTest, NewHouseholdThenPagesSavedOnLeavingAndFoundAfterReopening) {
    auto* pages = new DeclarationPagesView(PageServices{*state.store, state.options, messages});
    screen->SetPageHost({pages, [pages](int n, std::int64_t id) { return pages->ShowPage(n, id); },
                         [pages] { return pages->ConfirmClose(); }});
    Open();
    WithEditor(
        [](HouseholdEditor& editor) {
            QLineEdit* locality = editor.localityBox()->lineEdit();
            locality->setFocus();
            locality->selectAll();
            QTest::keyClicks(locality, "deal nou");
            QTest::keyClick(locality, Qt::Key_Return);
            QTest::keyClicks(editor.focusWidget(), "7");
            QTest::keyClick(editor.focusWidget(), Qt::Key_Return);
            QTest::keyClicks(editor.focusWidget(), "ionescu maria");
            QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
        },
        [&] { QTest::mouseClick(screen->addButton(), Qt::LeftButton); });
    ASSERT_EQ(CurrentName(), "IONESCU MARIA");
    const std::int64_t id = screen->view().currentHousehold()->idgos;

    // An ASSERT inside this lambda returns only from the lambda, not from the test.
    auto type = [&](int page, const char* column, const char* text) {
        auto* edit = qobject_cast<QLineEdit*>(pages->page(page)->Input(column));
        ASSERT_NE(edit, nullptr) << column;
        edit->selectAll();
        QTest::keyClicks(edit, text);
    };
    screen->ChoosePageEntry(3);  // "- cladiri": page 2
    ASSERT_EQ(pages->activePage(), 2);
    type(2, "C1S", "85.5");
    // Leaving page 2 with unsaved input raises one prompt. The queued DA saves the input before
    // page 11 is shown.
    messages.answers = {Answer::Da};  // "Date nememorate": save
    screen->ChoosePageEntry(12);      // page 11
    ASSERT_EQ(pages->activePage(), 11);
    EXPECT_EQ(messages.shown.size(), 1u);
    type(11, "LIN11", "30");
    type(11, "SOLD2", "15");
    messages.answers = {Answer::Da};
    // Returning to page 2 raises a second prompt, which saves the page 11 values.
    screen->ChoosePageEntry(3);
    ASSERT_EQ(pages->activePage(), 2);
    EXPECT_EQ(messages.shown.size(), 2u);

    // A separate store opened on the same folder reads back what was written, not what the open
    // pages still hold.
    store::Store reopened(dir.path());
    const PageDefaults defaults = LoadPageDefaults(reopened);
    // The typed "85.5" comes back as 855000 units, so in this check one whole equals 10000 units.
    EXPECT_EQ(LoadPage<Page2>(reopened, id, defaults).buildings[0].area,
              Quantity::FromUnits(855000));
    const Page11 arrears = LoadPage<Page11>(reopened, id, defaults);
    EXPECT_EQ(arrears.guarding, Quantity::Whole(30));
    EXPECT_EQ(arrears.taxes[1].credit, Quantity::Whole(15));
    // The new locality, normalized to "DEAL NOU", is appended at the end of the locality file.
    EXPECT_EQ(ReadLocalityFile(dir.path()).back(), "DEAL NOU");
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Inside the main window at 1366x768, every input of every declaration page
// lies inside the visible area of the page host, with the unsaved-changes bar
// shown, and no page needs a horizontal scroll bar.
TEST_F(HouseholdsScreenTest, EveryDeclarationPageShowsAllItsInputsAt1366x768) {
    Seed("LUNCA", "4", "ANDREI ANA");
    MainWindow window;
    window.HostScreen(screen.get(), QString::fromLatin1(kScreenStatusLine));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The geometry is set only after the first show, which otherwise spans the whole screen.
    window.setGeometry(0, 0, 1366, 768);  // after the first show spans the screen
    auto* pages = new DeclarationPagesView(PageServices{*state.store, state.options, messages});
    screen->SetPageHost({pages, [pages](int n, std::int64_t id) { return pages->ShowPage(n, id); },
                         [pages] { return pages->ConfirmClose(); }});
    Open();
    ASSERT_EQ(window.screenInFront(), screen.get());

    for (int n = 1; n <= kDeclarationPages; ++n) {
        screen->ChoosePageEntry(n + 1);
        ASSERT_EQ(pages->activePage(), n);
        DeclarationPageWidget* page = pages->page(n);
        // The unsaved-changes bar is shown so that each page is measured with the space that bar
        // takes.
        page->changesPanel()->show();
        // Pending events are processed so the layout reflects the shown bar before any position is
        // read.
        QApplication::processEvents();
        const auto* scroll = page->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        const QWidget* viewport = scroll->viewport();
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "page " << n;
        for (const std::string& column : PageColumns(n)) {
            const QWidget* input = page->Input(column);
            // Columns with no input on this page, or whose input is hidden within it, are skipped.
            if (input == nullptr || !input->isVisibleTo(page)) continue;
            // The input's rectangle is mapped into viewport coordinates and must lie wholly inside
            // the viewport's own rectangle.
            const QRect shown(input->mapTo(viewport, QPoint(0, 0)), input->size());
            EXPECT_TRUE(viewport->rect().contains(shown))
                << "page " << n << " " << column << " at " << shown.x() << "," << shown.y() << " "
                << shown.width() << "x" << shown.height() << " in " << viewport->width() << "x"
                << viewport->height();
        }
        page->changesPanel()->hide();
    }
    // The window is a local destroyed with its children at the end of the test. Detaching the
    // screen leaves its deletion to the fixture's `unique_ptr` alone.
    screen->setParent(nullptr);  // the fixture owns the screen
}

}  // namespace
}  // namespace velmora
