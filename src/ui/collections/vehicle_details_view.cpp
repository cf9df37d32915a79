/*
 * Shows, modally and read-only, a grid of one taxpayer's vehicle details. The constructor
 * configures the grid once through `ShowVehicleDetailsIn`. `Prepare` stores the taxpayer in
 * `idgos_` and refreshes the grid, and `Run` shows the dialog only when that succeeded.
 */
#include "ui/collections/vehicle_details_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/components/application_look.h"
#include "ui/components/dialog_buttons.h"
#include "ui/components/guarded.h"
#include "ui/components/query_grid.h"
#include "ui/register/vehicle_details_panel.h"

namespace velmora {

VehicleDetailsView::VehicleDetailsView(store::Store& store, Messages& messages, QWidget* parent)
    : QDialog(parent), store_(store), messages_(messages) {
    setObjectName(QStringLiteral("TAutoDetF"));
    setWindowTitle(QStringLiteral("Detalii Auto"));
    setModal(true);
    auto* heading = new QLabel(QStringLiteral("Detalii Auto"), this);
    SetTextRole(heading, TextRole::Heading);
    grid_ = new QueryGrid(this);
    ShowVehicleDetailsIn(grid_, store_, idgos_, QStringLiteral("Serie Caroserie"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(grid_, 1);
    layout->addLayout(MakeCloseRow(this));
    resize(800, 360);
}

void VehicleDetailsView::Prepare(std::int64_t idgos) {
    idgos_ = idgos;
    grid_->Refresh();
}

void VehicleDetailsView::Run(std::int64_t idgos) {
    // When `Prepare` throws, `Guarded` reports the error through `messages_` and the dialog is not
    // shown.
    if (!Guarded(messages_, [&] { Prepare(idgos); })) return;
    exec();
}

}  // namespace velmora
