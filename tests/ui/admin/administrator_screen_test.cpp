// The administrator screen over a prepared data directory: constants and
// options survive "Salveaza si inchide" and a restart, "Renunt la schimbari"
// leaves Ini.dbf as it was, localities are refused twice, and the navigation
// heading opens nothing.
#include "ui/admin/administrator_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QTime>
#include <QTimeEdit>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>

#include "admin/users.h"
#include "core/file_opener.h"
#include "core/startup.h"
#include "support/fakes.h"
#include "support/store_fixture.h"
#include "support/temp_dir.h"
#include "ui/admin/classification_screen.h"
#include "ui/admin/user_dialog.h"
#include "ui/admin/zone_dialog.h"
#include "ui/components/number_edit.h"
#include "ui/components/query_combo.h"
#include "ui/components/query_grid.h"
#include "ui/components/upper_edit.h"
#include "ui/shell/balloon.h"

namespace velmora {
namespace {

using testing_support::ReadFileBytes;
using testing_support::RecordingMessages;
using testing_support::ScopedEnv;
using testing_support::SilentStartupView;
using testing_support::TempDir;

// Gives each test a fresh temporary home whose Data folder PrepareLocalDataDir has prepared, and
// points VELMORA_CONFIG at a config path under that home for the fixture's lifetime. The current
// user is an administrator, so the screen opens with its full rights.
class AdminScreenTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, and home_ is declared before config_, so
    // home_.path() already names a real folder when config_ is built here.
    AdminScreenTest() : config_("VELMORA_CONFIG", (home_.path() / "config").string()) {
        // The Data folder has to exist before a store is opened over it.
        std::filesystem::create_directories(dataDir());
        store_ = std::make_unique<store::Store>(dataDir());
        SilentStartupView view;
        // Prepares the folder through the store before any screen opens. The tests below read the
        // Ini, DefZone and template files from what this leaves, and the silent view keeps startup
        // output out of the run.
        PrepareLocalDataDir(*store_, view);
        user_.name = "ADMIN";
        user_.role = Role::Admin;
    }

    std::filesystem::path dataDir() const { return home_.path() / "Data"; }

    // Each call builds a new screen over whatever store_ holds now, so a screen opened after
    // Restart() reads the new store. Prepare() runs before the screen is returned, so callers get
    // a screen already loaded from the folder.
    std::unique_ptr<AdministratorScreen> OpenScreen() {
        auto screen =
            std::make_unique<AdministratorScreen>(*store_, dataDir(), user_, messages_, progress_);
        screen->Prepare();
        return screen;
    }

    // A new store over the same folder, as after a restart of the program.
    void Restart() { store_ = std::make_unique<store::Store>(dataDir()); }

    // Declared first, so it is destroyed last: store_ and every other member are gone before the
    // temporary folder is removed.
    TempDir home_;
    ScopedEnv config_;
    // Screens hold this store by reference, so no screen may outlive a Restart() that replaces it.
    std::unique_ptr<store::Store> store_;
    CurrentUser user_;
    // Records every message the screen shows; tests read them back through .shown. It is built
    // with Answer::Da as the answer it gives.
    RecordingMessages messages_{Answer::Da};
    SilentProgress progress_;
};

// Runs ACT once DIALOG's modal loop has started (from inside it).
template <typename Act>
void WhenShown(QDialog* dialog, Act act) {
    // The screen is the context object, so the call is dropped if the dialog is destroyed first.
    // The queued call only runs when an event loop next turns, which is inside the dialog's own
    // modal loop, so WhenShown must be called before the click that opens it. The ASSERT only
    // leaves this lambda: if the dialog is not visible, act is skipped and the test carries on.
    QTimer::singleShot(0, dialog, [dialog, act] {
        ASSERT_TRUE(dialog->isVisible());
        act();
    });
}

// Types NAME into the zone dialog when it opens and presses "&Memoreaza";
// a refused name leaves its balloon text in REFUSAL and closes the dialog.
void AnswerZoneDialog(AdministratorScreen& screen, const QString& name, QString* refusal) {
    // Fetched before the click so the queued call can be aimed at this dialog.
    ZoneDialog* dialog = screen.zoneDialog();
    WhenShown(dialog, [dialog, name, refusal] {
        dialog->localityEdit()->setText(name);
        dialog->saveButton()->click();
        // A saved zone closes the dialog and there is nothing more to do. If it is still open, the
        // save was refused: the balloon text is kept and the dialog is rejected so its modal loop
        // ends and the caller's click returns.
        if (!dialog->isVisible()) return;
        if (Balloon::current() != nullptr) *refusal = Balloon::current()->text();
        dialog->reject();
    });
}

// Looks for an exact text match, leading spaces included ("   - general"). It returns -1 when no
// entry matches, and also when more than one does, so a repeated label counts as missing.
int RowOf(AdministratorScreen& screen, const char* entry) {
    auto items = screen.navigation()->findItems(QString::fromLatin1(entry), Qt::MatchExactly);
    return items.size() == 1 ? screen.navigation()->row(items.front()) : -1;
}

// Goes through ConstantControls::TextOf, so tests compare against the same text the screen itself
// reads from a control.
std::string TextOf(const QWidget* control) {
    return ConstantControls::TextOf(control);
}

// Sets the text of any line edit; PrimariaLab is set this way too. A constant outside the default
// group is found only when its group is passed. A failed ASSERT returns from this helper only, and
// the calling test continues.
void SetNumber(AdministratorScreen& screen, const std::string& name, const QString& text,
               const std::string& group = kConstantsScreenGroup) {
    auto* edit = qobject_cast<QLineEdit*>(screen.constantControl(name, group));
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(text);
}

// The screen opens its own list of classification codes, modal over itself,
// and reuses it the next time.
TEST_F(AdminScreenTest, CodesButtonOpensTheCodesListOverTheScreen) {
    // Runs two rounds. In the second, opened must again equal codesScreen(), which shows the same
    // ClassificationScreen is kept and not built anew.
    auto screen = OpenScreen();
    QPushButton* codes = screen->button(QStringLiteral("CoduriClasificare"));
    ASSERT_NE(codes, nullptr);
    ClassificationScreen* opened = nullptr;
    for (int round = 0; round < 2; ++round) {
        // Queued before the click, so it runs inside the codes list's modal loop. Clicking its
        // close button ends that loop, which lets codes->click() return.
        QTimer::singleShot(0, screen.get(), [&] {
            QWidget* front = QApplication::activeModalWidget();
            opened = qobject_cast<ClassificationScreen*>(front);
            ASSERT_NE(opened, nullptr);
            EXPECT_EQ(opened->parentWidget(), screen.get());
            EXPECT_GT(opened->grid()->RowCount(), 0);
            opened->inchideButton()->click();
        });
        codes->click();
        EXPECT_EQ(opened, screen->codesScreen());
    }
}

// On a freshly prepared folder every definition has a control with its name as objectName, and it
// shows the definition's default. The final line checks that looking up ICRED without a group
// finds the same widget that findChild finds by name.
TEST_F(AdminScreenTest, EveryConstantHasAControlNamedAfterIt) {
    auto screen = OpenScreen();
    for (const ConstantDef& def : ConstantDefinitions()) {
        QWidget* control = screen->constantControl(def.name, def.group);
        ASSERT_NE(control, nullptr) << def.group << " " << def.name;
        EXPECT_EQ(control->objectName().toStdString(), def.name);
        EXPECT_EQ(TextOf(control), def.defaultValue) << def.name;
    }
    EXPECT_EQ(screen->findChild<QLineEdit*>("ICRED"), screen->constantControl("ICRED"));
}

// A comma is the decimal separator in a constant that takes decimals, and a
// decimal is refused in one that does not.
TEST_F(AdminScreenTest, TypedConstantsMeanWhatWasTyped) {
    // Picks the first Number constant that takes decimals and the first that takes none.
    // selectAll() makes the typed keys replace the default rather than append to it. In the
    // whole-number control everything from the comma on is expected to be dropped, so "12,5" must
    // read "12" and "0,25" must read "0".
    auto screen = OpenScreen();
    const ConstantDef* withDecimals = nullptr;
    const ConstantDef* whole = nullptr;
    for (const ConstantDef& def : ConstantDefinitions()) {
        if (def.kind != ConstantKind::Number) continue;
        if (def.decimals > 0 && withDecimals == nullptr) withDecimals = &def;
        if (def.decimals == 0 && whole == nullptr) whole = &def;
    }
    ASSERT_NE(withDecimals, nullptr);
    ASSERT_NE(whole, nullptr);
    const struct {
        const ConstantDef* def;
        const char* typed;
        const char* shown;
    } cases[] = {{withDecimals, "12,5", "12.5"},
                 {withDecimals, "0,25", "0.25"},
                 {whole, "12,5", "12"},
                 {whole, "0,25", "0"}};
    for (const auto& c : cases) {
        auto* edit = qobject_cast<NumberEdit*>(screen->constantControl(c.def->name, c.def->group));
        ASSERT_NE(edit, nullptr) << c.def->name;
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->text().toStdString(), c.shown) << c.def->name << " " << c.typed;
    }
}

// The heading must sit at row 2 and must not be selectable. After the buildings page is shown, the
// heading is tried three ways: ShowEntry, a raised itemClicked and setCurrentRow. None of them may
// replace the page that was showing.
TEST_F(AdminScreenTest, TheHeadingOpensNoPage) {
    auto screen = OpenScreen();
    const int buildings = RowOf(*screen, "   - cladiri");
    const int heading = RowOf(*screen, "TAXE - Valori fixate");
    ASSERT_EQ(heading, 2);
    screen->ShowEntry(buildings);
    QWidget* shown = screen->pages()->currentWidget();
    EXPECT_EQ(shown, screen->pageWidget(ConstantPage::Buildings));

    QListWidgetItem* item = screen->navigation()->item(heading);
    EXPECT_FALSE(item->flags() & Qt::ItemIsSelectable);
    screen->ShowEntry(heading);
    emit screen->navigation()->itemClicked(item);
    screen->navigation()->setCurrentRow(heading);
    EXPECT_EQ(screen->pages()->currentWidget(), shown);
}

TEST_F(AdminScreenTest, ExplicatiiOnlyOnTheTaxPages) {
    // show() is needed because a child is never isVisible() while its window is hidden. Without it
    // the button's visibility could not be checked on either page.
    auto screen = OpenScreen();
    screen->show();
    QPushButton* explicatii = screen->button("Explicatii");
    ASSERT_NE(explicatii, nullptr);
    screen->ShowEntry(RowOf(*screen, "   - general"));
    EXPECT_FALSE(explicatii->isVisible());
    screen->ShowEntry(RowOf(*screen, "   - pasune"));
    ASSERT_TRUE(explicatii->isVisible());
    explicatii->click();
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].title, "Explicatii");
    // The expected message uses \r as its line separator, between the three parts of the text.
    EXPECT_EQ(messages_.shown[0].text,
              "Nivelul impozitelor se calculeaza inmultind valoarea din lege\r"
              "cu coeficientul stabilit de consiliul local si cu\r"
              "coeficientii de zona si rang.");
    EXPECT_EQ(screen->button("DirectorRA")->toolTip().toStdString(),
              "Indicati calea directorului DATA din Registrul Agricol 2010-2014");
    screen->reject();
}

TEST_F(AdminScreenTest, ALocalityIsAddedOnceAndRefusedTheSecondTime) {
    // The name is typed with doubled inner spaces and spaces at both ends. The row must store it
    // with the ends trimmed and the inner run squeezed to one space. Because the dialog is left
    // untouched apart from the name, ZONA and RANG show the values a new zone starts with.
    auto screen = OpenScreen();
    screen->show();
    QString refusal;
    AnswerZoneDialog(*screen, "  Valea   Mare ", &refusal);
    screen->button("AdaugaZona")->click();
    // The helper writes refusal only when the dialog stays open after save, so an empty string
    // means the save was not refused with a balloon.
    EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    ASSERT_EQ(screen->localitiesGrid()->RowCount(), 1);
    EXPECT_EQ(store::ToText(screen->localitiesGrid()->CurrentValue("LOCALIT")), "Valea Mare");
    EXPECT_EQ(store::ToText(screen->localitiesGrid()->CurrentValue("ZONA")), "A");
    EXPECT_EQ(store::ToText(screen->localitiesGrid()->CurrentValue("RANG")), "IV");

    // The same name without extra spaces must count as a duplicate. The check covers both the grid
    // and the DefZone table itself.
    AnswerZoneDialog(*screen, "Valea Mare", &refusal);
    screen->button("AdaugaZona")->click();
    EXPECT_EQ(refusal.toStdString(), "Localitatea specificat exista deja!");
    EXPECT_EQ(screen->localitiesGrid()->RowCount(), 1);
    EXPECT_EQ(store::ToInt(store_->scalar("SELECT COUNT(*) FROM DefZone")), 1);
    screen->reject();
}

TEST_F(AdminScreenTest, ModifyingALocalityKeepsItsOwnNameButRefusesAnother) {
    auto screen = OpenScreen();
    screen->show();
    QString refusal;
    // Both localities are added through the same helper. The last one added, BRAZI, becomes the
    // current row that the modify step edits.
    for (const char* name : {"ARINI", "BRAZI"}) {
        AnswerZoneDialog(*screen, name, &refusal);
        screen->button("AdaugaZona")->click();
    }
    ASSERT_EQ(screen->localitiesGrid()->RowCount(), 2);
    ASSERT_EQ(store::ToText(screen->localitiesGrid()->CurrentValue("LOCALIT")), "BRAZI");
    const store::Value brazi = screen->localitiesGrid()->CurrentId();

    ZoneDialog* dialog = screen->zoneDialog();
    // Captures by reference, which is sound because the lambda runs during the ModificaZona click
    // below while these locals are still alive.
    WhenShown(dialog, [&] {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Modificare zona");
        EXPECT_EQ(dialog->localityEdit()->text().toStdString(), "BRAZI");
        dialog->rankCombo()->setCurrentText("V");
        dialog->saveButton()->click();
    });
    screen->button("ModificaZona")->click();
    EXPECT_FALSE(dialog->isVisible());
    // The current id is unchanged, so the existing row was edited and no new row was added. A row
    // keeping its own name is not refused as a duplicate.
    EXPECT_EQ(screen->localitiesGrid()->CurrentId(), brazi);
    EXPECT_EQ(store::ToText(screen->localitiesGrid()->CurrentValue("RANG")), "V");

    // Cleared so that the refusal checked below can only come from this rename attempt.
    refusal.clear();
    AnswerZoneDialog(*screen, "ARINI", &refusal);
    screen->button("ModificaZona")->click();
    EXPECT_EQ(refusal.toStdString(), "Localitatea specificat exista deja!");
    EXPECT_EQ(store::ToText(screen->localitiesGrid()->CurrentValue("LOCALIT")), "BRAZI");
    screen->reject();
}

TEST_F(AdminScreenTest, RenuntLeavesIniUnchanged) {
    // Ini's bytes are captured before the screen opens. Comparing whole files after Renunt would
    // catch even a rewrite that kept the same values.
    const auto ini = store_->tablePath("Ini");
    const std::string before = ReadFileBytes(ini);
    auto screen = OpenScreen();
    screen->show();
    SetNumber(*screen, "ICRED", "9");
    SetNumber(*screen, "EC1ZA", "41");
    SetNumber(*screen, "G3B", "500", kHeavyVehiclesGroup);
    // Flips the preview check whatever its starting state, so an option is changed as well as the
    // constants.
    screen->previewCheck()->setChecked(!screen->previewCheck()->isChecked());
    screen->button("Renunt")->click();
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(ReadFileBytes(ini), before);

    // A second screen reads the folder again and must show the values it started with, not the
    // ones typed before Renunt.
    auto again = OpenScreen();
    EXPECT_EQ(TextOf(again->constantControl("ICRED")), "7");
    EXPECT_EQ(TextOf(again->constantControl("EC1ZA")), "40");
}

TEST_F(AdminScreenTest, SavedConstantsAndOptionsAreShownAfterARestart) {
    const auto ini = store_->tablePath("Ini");
    const auto rowsBefore = store::ToInt(store_->scalar("SELECT COUNT(*) FROM Ini"));
    {
        auto screen = OpenScreen();
        screen->show();
        SetNumber(*screen, "ICRED", "9");
        SetNumber(*screen, "EC1ZA", "41.5");
        SetNumber(*screen, "G3B", "500", kHeavyVehiclesGroup);
        SetNumber(*screen, "GC20A", "1234", kCombinationsGroup);
        SetNumber(*screen, "PrimariaLab", "Primaria Valea Mare");
        // ComboBox3 is a constant shown as a combo box; TextOf reads its current text after the
        // restart.
        auto* rank = qobject_cast<QComboBox*>(screen->constantControl("ComboBox3"));
        ASSERT_NE(rank, nullptr);
        rank->setCurrentText("II");
        screen->previewCheck()->setChecked(true);
        screen->legalPersonsCheck()->setChecked(true);
        screen->updateTimeEdit()->setTime(QTime(7, 30));
        screen->button("Salveaza")->click();
        EXPECT_FALSE(screen->isVisible());
        EXPECT_EQ(screen->result(), QDialog::Accepted);
        // reloaded() gives what the screen read back after saving; it is checked while the screen
        // still exists.
        EXPECT_EQ(screen->reloaded().constants.Text("ICRED"), "9");
        EXPECT_TRUE(screen->reloaded().options.previewl);
    }
    Restart();
    auto screen = OpenScreen();
    EXPECT_EQ(TextOf(screen->constantControl("ICRED")), "9");
    EXPECT_EQ(TextOf(screen->constantControl("EC1ZA")), "41.5");
    // EC1ZB and G3A were not edited and must keep the values they started with, so saving does not
    // disturb neighbouring constants.
    EXPECT_EQ(TextOf(screen->constantControl("EC1ZB")), "37");
    EXPECT_EQ(TextOf(screen->constantControl("G3B", kHeavyVehiclesGroup)), "500");
    EXPECT_EQ(TextOf(screen->constantControl("G3A", kHeavyVehiclesGroup)), "0");
    EXPECT_EQ(TextOf(screen->constantControl("GC20A", kCombinationsGroup)), "1234");
    EXPECT_EQ(TextOf(screen->constantControl("PrimariaLab")), "Primaria Valea Mare");
    EXPECT_EQ(TextOf(screen->constantControl("ComboBox3")), "II");
    EXPECT_TRUE(screen->previewCheck()->isChecked());
    EXPECT_TRUE(screen->legalPersonsCheck()->isChecked());
    EXPECT_FALSE(screen->bonif50Check()->isChecked());
    EXPECT_EQ(screen->updateTimeEdit()->time(), QTime(7, 30));
    // The row count of Ini is unchanged, so saving updated the existing rows and added none.
    EXPECT_EQ(store::ToInt(store_->scalar("SELECT COUNT(*) FROM Ini")), rowsBefore);
    EXPECT_TRUE(std::filesystem::exists(ini));
    screen->reject();
}

// Answers the user dialog with NAME and ROLE; a refusal's balloon text goes
// to REFUSAL and the dialog is closed.
void AnswerUserDialog(AdministratorScreen& screen, const QString& name, const QString& role,
                      QString* refusal) {
    // Fills every field so only the name and role vary between calls. It closes a refused dialog
    // the same way AnswerZoneDialog does.
    UserDialog* dialog = screen.userDialog();
    WhenShown(dialog, [dialog, name, role, refusal] {
        dialog->nameEdit()->setText(name);
        dialog->roleCombo()->setCurrentText(role);
        dialog->seriesEdit()->setText("ab");
        dialog->numberEdit()->setText("15");
        dialog->saveButton()->click();
        if (!dialog->isVisible()) return;
        if (Balloon::current() != nullptr) *refusal = Balloon::current()->text();
        dialog->reject();
    });
}

TEST_F(AdminScreenTest, UsersAreKeptInTheListAndReachTheUserFileOnSave) {
    // The user file must exist before the screen opens, and the save at the end writes into it.
    ASSERT_TRUE(CreateUserFileIfMissing(dataDir()));
    auto screen = OpenScreen();
    screen->show();
    EXPECT_EQ(screen->usersGrid()->RowCount(), 0);  // the administrator is not listed

    QString refusal;
    AnswerUserDialog(*screen, "ion popescu", "CASIER", &refusal);
    screen->button("AdaugareUser")->click();
    EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    ASSERT_EQ(screen->usersGrid()->RowCount(), 1);
    // The name and series are typed in lower case and must be stored in upper case.
    EXPECT_EQ(store::ToText(screen->usersGrid()->CurrentValue("NUME")), "ION POPESCU");
    EXPECT_EQ(store::ToText(screen->usersGrid()->CurrentValue("SERIA")), "AB");

    // The same name in upper case with another role is refused, so the comparison is made after
    // upper-casing.
    AnswerUserDialog(*screen, "ION POPESCU", "OPERATOR DE ROL", &refusal);
    screen->button("AdaugareUser")->click();
    EXPECT_EQ(refusal.toStdString(), "Acest nume mai exista!");
    EXPECT_EQ(screen->usersGrid()->RowCount(), 1);

    UserDialog* dialog = screen->userDialog();
    // On modify the name is shown read-only. The dialog is rejected, so nothing changes before the
    // save.
    WhenShown(dialog, [&] {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Modificare utilizator");
        EXPECT_TRUE(dialog->nameEdit()->isReadOnly());
        EXPECT_EQ(dialog->nameEdit()->text().toStdString(), "ION POPESCU");
        dialog->reject();
    });
    screen->button("ModificareUser")->click();

    screen->button("Salveaza")->click();
    // After saving, the file holds the administrator first and then the added user, with the
    // Casier role.
    const std::vector<UserRecord> records = ReadUserFile(dataDir());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "ADMIN");
    EXPECT_EQ(records[1].name, "ION POPESCU");
    EXPECT_EQ(records[1].role, Role::Casier);
    // The working table is gone once the screen is closed.
    EXPECT_THROW(store_->query("SELECT * FROM u"), std::exception);
}

TEST_F(AdminScreenTest, TheRegisterDirectoryIsCheckedBeforeItIsShown) {
    auto screen = OpenScreen();
    // The chooser below returns this folder with a trailing "/". While it holds none of the
    // register tables, the old path is cleared and exactly one message is shown.
    const auto registerDir = home_.path() / "RA" / "DATA";
    std::filesystem::create_directories(registerDir);
    QString askedTitle;
    screen->SetDirectoryChooser([&](QWidget*, const QString& title) {
        askedTitle = title;
        return QString::fromStdString(registerDir.string() + "/");
    });
    screen->registerDirEdit()->setText("old");
    screen->button("DirectorRA")->click();
    EXPECT_EQ(askedTitle.toStdString(), "Indicati directorul DATA din RA 2010");
    EXPECT_TRUE(screen->registerDirEdit()->text().isEmpty());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].title, "Setare director RA 2010");

    // Empty files are enough: the second choice is accepted once these names exist in the folder.
    for (const char* table : {"Volume.dbf", "Identificare.dbf", "Cap1.dbf", "Cap2A.dbf",
                              "Cap2B.dbf", "Cap11.dbf", "Cap7.dbf", "Cap6.dbf"})
        testing_support::WriteFileBytes(registerDir / table, "");
    screen->button("DirectorRA")->click();
    // The accepted path is stored without the trailing "/" the chooser returned, and no second
    // message is shown.
    EXPECT_EQ(screen->registerDirEdit()->text().toStdString(), registerDir.string());
    EXPECT_EQ(messages_.shown.size(), 1u);
}

TEST_F(AdminScreenTest, ANewServerPathEndsTheProgram) {
    auto screen = OpenScreen();
    screen->show();
    int endRequests = 0;
    // Counts how many times the screen asks for the program to end after a new server path is
    // chosen.
    QObject::connect(screen.get(), &AdministratorScreen::programEndRequested,
                     [&] { ++endRequests; });
    screen->SetDirectoryChooser([&](QWidget*, const QString& title) {
        EXPECT_EQ(title.toStdString(), "Indicati baza de date din retea");
        return QString::fromStdString(dataDir().string());
    });
    screen->button("ModificareServer")->click();
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].title, "Conectat la server");
    EXPECT_EQ(screen->serverPathEdit()->text().toStdString(), dataDir().string());
    EXPECT_EQ(endRequests, 1);
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(AdminScreenTest, AChooserGivingNothingChangesNothing) {
    auto screen = OpenScreen();
    // A chooser that returns an empty string stands for a cancelled choice. Both buttons must then
    // show nothing and change nothing.
    screen->SetDirectoryChooser([](QWidget*, const QString&) { return QString(); });
    const QString server = screen->serverPathEdit()->text();
    screen->button("ModificareServer")->click();
    screen->button("DirectorRA")->click();
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(screen->serverPathEdit()->text(), server);
}

// At 1366 x 768 every page shows whole, without scrolling. With
// VELMORA_SCREENSHOT_DIR set, each page and both dialogs are saved there.
TEST_F(AdminScreenTest, EveryPageFitsA1366By768Screen) {
    auto screen = OpenScreen();
    screen->resize(1366, 768);
    screen->show();
    const QString shots = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    const auto& entries = NavigationEntries();
    for (std::size_t row = 0; row < entries.size(); ++row) {
        if (!entries[row].page) continue;
        // processEvents lets the layout of the newly shown page settle before its sizes are
        // measured.
        screen->ShowEntry(static_cast<int>(row));
        QApplication::processEvents();
        // Only pages held in a QScrollArea are measured. Their content's minimum size hint must
        // fit inside the viewport, so no scroll bar is needed.
        if (auto* area = qobject_cast<QScrollArea*>(screen->pages()->currentWidget())) {
            const QSize needed = area->widget()->minimumSizeHint();
            const QSize shown = area->viewport()->size();
            EXPECT_LE(needed.width(), shown.width()) << entries[row].text;
            EXPECT_LE(needed.height(), shown.height()) << entries[row].text;
        }
        if (!shots.isEmpty()) {
            // Turns the entry text into a file name, for example "   - general" trimmed gives "-
            // general", and mid(2) gives "general".
            const QString name = QString::fromStdString(entries[row].text).trimmed().mid(2);
            screen->grab().save(shots + "/" + name + ".png");
        }
    }
    if (!shots.isEmpty()) {
        // The dialogs are filled and shown only for the screenshots; nothing is asserted about
        // them.
        screen->zoneDialog()->Prefill("Adaugare zona", {"VALEA MARE", "B", "III"});
        screen->zoneDialog()->show();
        screen->zoneDialog()->grab().save(shots + "/zona.png");
        screen->userDialog()->Prefill("Modificare utilizator",
                                      {"ION", "CASIER", "AB123", "XY", "15"}, true);
        screen->userDialog()->show();
        screen->userDialog()->grab().save(shots + "/user.png");
    }
    screen->reject();
}

// The two cash-register template buttons open the office's own file; a
// missing one is written from the program's copy first, and one the office
// keeps (in any case of its name) is opened as it is.
TEST_F(AdminScreenTest, TemplateButtonsOpenTheOfficesTemplatesWritingAMissingOne) {
    // Records every path it is asked to open instead of opening it, so the test can see which file
    // each button chose.
    class RecordingOpener final : public FileOpener {
      public:
        void Open(const std::filesystem::path& file) override { opened.push_back(file); }
        std::vector<std::filesystem::path> opened;
    } opener;
    // Removes both templates under their usual names, then writes ListPlat under an upper-case
    // name with known content. This checks that a differently cased name is still found.
    for (const char* name : {"RegCasa.xls", "ListPlat.xls"})
        std::filesystem::remove(dataDir() / name);
    {
        std::ofstream edited(dataDir() / "LISTPLAT.XLS", std::ios::binary);
        edited << "edited by the office";
    }
    auto screen = OpenScreen();
    screen->SetFileOpener(opener);

    QTest::mouseClick(screen->findChild<QPushButton*>("ModelRegistruCasa"), Qt::LeftButton);
    ASSERT_EQ(opener.opened, std::vector<std::filesystem::path>{dataDir() / "RegCasa.xls"});
    // The missing RegCasa.xls was written from the program's copy before being opened; its size
    // just shows it is not empty.
    EXPECT_GT(std::filesystem::file_size(opener.opened[0]), 512u);

    QTest::mouseClick(screen->findChild<QPushButton*>("ModelListaPlati"), Qt::LeftButton);
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(opener.opened[1], dataDir() / "LISTPLAT.XLS");
    // The office's file is opened as it stands, and its bytes are not overwritten by the program's
    // copy.
    EXPECT_EQ(ReadFileBytes(opener.opened[1]), "edited by the office");
    EXPECT_TRUE(messages_.shown.empty());
    screen->reject();
}

}  // namespace
}  // namespace velmora
