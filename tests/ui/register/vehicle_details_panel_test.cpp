// Page 5's vehicle details: added, refused below 10 cmc, changed and deleted
// through "Detalii Auto".
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/startup.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/active_modal.h"
#include "ui/components/number_edit.h"
#include "ui/components/query_grid.h"
#include "ui/register/declaration_pages.h"
#include "ui/register/page_widgets.h"
#include "ui/register/vehicle_detail_dialog.h"
#include "ui/register/vehicle_details_panel.h"
#include "ui/shell/balloon.h"

namespace velmora {
namespace {

using testing_support::RecordingMessages;

using testing_support::WithActiveModal;

// Household 3 is inserted into a store freshly prepared in a temporary directory. The vehicle
// panel of page 5 then starts with no rows for it.
TEST(VehicleDetailsPanelTest, DetailsAreKeptBesideThePageFiveInputs) {
    testing_support::TempDir dir;
    AppState state;
    state.paths.dataDir = dir.path();
    state.store = std::make_unique<store::Store>(dir.path());
    testing_support::SilentStartupView view;
    state.localities = PrepareLocalDataDir(*state.store, view);
    state.store->exec(
        "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, TIP) VALUES (3, 'DEAL', '1', 'ION', "
        "'FIZICA')");
    // The recorder answers Da, so the confirmation that Delete asks is accepted and recorded in
    // messages.shown.
    RecordingMessages messages(Answer::Da);
    DeclarationPagesView pages(PageServices{*state.store, state.options, messages, nullptr});
    ASSERT_TRUE(pages.ShowPage(5, 3));
    // The panel is reached through page 5's own widget, so the cast assumes page(5) is a
    // Page5Widget.
    VehicleDetailsPanel* panel = static_cast<Page5Widget*>(pages.page(5))->vehicleDetails();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->grid()->RowCount(), 0);

    // The first lambda works the dialog that the second one opens modally through panel->Add().
    // ASSERT_TRUE needs WithActiveModal to report that this happened.
    ASSERT_TRUE(WithActiveModal(
        [&](QDialog& shown) {
            auto& d = static_cast<VehicleDetailDialog&>(shown);
            EXPECT_EQ(d.objectName(), QStringLiteral("TDetaliiAutoF"));
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Adauga Detalii"));
            EXPECT_EQ(d.makeBox()->currentText(), QStringLiteral("* nespecificata *"));
            d.makeBox()->setCurrentText(QStringLiteral("DACIA"));
            // A capacity of 9 is refused with a balloon and the dialog stays open. 10 is then
            // accepted, so 10 is the lowest capacity allowed.
            d.capacityEdit()->setText(QStringLiteral("9"));
            // The two spaces typed here show as one in the grid's tooltip ("UU1 X"), so the spaces
            // are compacted on the way.
            d.chassisEdit()->setText(QStringLiteral("UU1  X"));
            d.saveButton()->click();
            ASSERT_NE(Balloon::current(), nullptr);
            EXPECT_EQ(Balloon::current()->text(), QStringLiteral("Capacitate incorecta!"));
            EXPECT_TRUE(d.isVisible());
            d.capacityEdit()->setText(QStringLiteral("10"));
            d.saveButton()->click();
        },
        [&] { panel->Add(); }));
    ASSERT_EQ(panel->grid()->RowCount(), 1);
    EXPECT_EQ(store::ToText(panel->grid()->CurrentValue("MARCA")), "DACIA");
    // The tooltip sums up the current row: make, chassis, and an empty engine part because no
    // engine was typed.
    EXPECT_EQ(panel->grid()->toolTip(), QStringLiteral("Marca: DACIA caros.:UU1 X, motor:"));

    ASSERT_TRUE(WithActiveModal(
        [&](QDialog& shown) {
            auto& d = static_cast<VehicleDetailDialog&>(shown);
            // Modify opens the same dialog class under another title, loaded with the row's saved
            // values.
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Modificare date"));
            EXPECT_EQ(d.capacityEdit()->value(), 10);
            d.capacityEdit()->setText(QStringLiteral("1390"));
            d.saveButton()->click();
        },
        [&] { panel->Modify(); }));
    // The edited row stays current, so CurrentValue reads its new capacity of 1390.
    EXPECT_EQ(store::ToInt(panel->grid()->CurrentValue("CAPACIT")), 1390);

    panel->Delete();  // answered DA
    EXPECT_EQ(panel->grid()->RowCount(), 0);
    // The last recorded message is the delete confirmation that was answered Da.
    EXPECT_EQ(messages.shown.back().text, "Doriti sa stergeti detaliul din tabel?");
    // A balloon left from the refused capacity may still be shown, so it is closed before the test
    // ends.
    if (Balloon* b = Balloon::current()) b->close();
}

}  // namespace
}  // namespace velmora
