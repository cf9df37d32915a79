/*
 * Lists one household's vehicle details in a grid and edits them through a single
 * VehicleDetailDialog. The grid's source captures idgos_ by reference, so Load only sets idgos_
 * and refreshes. Add, Modify and Delete write through the store, refresh the grid and reselect a
 * row. Each button and each row activation runs its action under Guarded with the panel's
 * messages. Moving the current row updates the grid's tooltip from that row's HINTUS value.
 */
#include "ui/register/vehicle_details_panel.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "register/vehicle_details.h"
#include "ui/components/application_look.h"
#include "ui/components/guarded.h"
#include "ui/components/query_grid.h"
#include "ui/register/vehicle_detail_dialog.h"

namespace velmora {

void ShowVehicleDetailsIn(QueryGrid* grid, store::Store& store, const std::int64_t& idgos,
                          const QString& chassisTitle) {
    grid->setObjectName(QString::fromLatin1(kVehicleDetailsListField));
    // STORE and IDGOS are captured by reference, so both must outlive the grid. Each Refresh reads
    // IDGOS as it is at that moment, which is how a change of household reaches the grid.
    grid->SetSource([&store, &idgos] { return VehicleDetailRows(store, idgos); });
    grid->SetIdField("IDDETA");
    grid->SetColumns({{"TIPAUTO", QStringLiteral("Tip Auto")},
                      {"MARCA", QStringLiteral("Marca")},
                      {"CAPACIT", QStringLiteral("Capacit. -cmc-")},
                      {"SERIE", chassisTitle},
                      {"SERIEM", QStringLiteral("Serie Motor")},
                      {"OBS", QStringLiteral("Observatii")}});
    grid->SetNumberKind({"CAPACIT"}, NumberKind::Count);
}

VehicleDetailsPanel::VehicleDetailsPanel(store::Store& store, Messages& messages, QWidget* parent)
    : QWidget(parent), store_(store), messages_(messages) {
    dialog_ = new VehicleDetailDialog(this);
    auto* caption = new QLabel(QStringLiteral("Caracteristici"), this);
    SetTextRole(caption, TextRole::Band);
    grid_ = new QueryGrid(this);
    ShowVehicleDetailsIn(grid_, store_, idgos_, QStringLiteral("Serie caroserie"));
    grid_->setMinimumHeight(120);
    auto* buttons = new QVBoxLayout;
    const std::array<std::pair<QString, void (VehicleDetailsPanel::*)()>, 3> actions{{
        {QStringLiteral("Adauga"), &VehicleDetailsPanel::Add},
        {QStringLiteral("Modifica"), &VehicleDetailsPanel::Modify},
        {QStringLiteral("Sterge"), &VehicleDetailsPanel::Delete},
    }};
    // Each button is named from its caption plus "Detaliu", for example "AdaugaDetaliu", and its
    // click calls the paired member through the member pointer.
    for (const auto& [text, action] : actions) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(text + QStringLiteral("Detaliu"));
        button->setAutoDefault(false);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this,
                [this, action] { Guarded(messages_, [this, action] { (this->*action)(); }); });
    }
    buttons->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(grid_, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addLayout(row);
    connect(grid_, &QueryGrid::rowActivated, this,
            [this] { Guarded(messages_, [this] { Modify(); }); });
    // The hint follows the current row, so it also changes on keyboard moves, not only after a
    // refresh.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ShowHint(); });
}

void VehicleDetailsPanel::Load(std::int64_t idgos) {
    idgos_ = idgos;
    grid_->Refresh();
    // The hint is redrawn after Refresh because the current row may have changed or disappeared
    // with the new household.
    ShowHint();
}

void VehicleDetailsPanel::ShowHint() {
    grid_->setToolTip(QString::fromStdString(store::ToText(grid_->CurrentValue("HINTUS"))));
}

void VehicleDetailsPanel::Add() {
    const std::optional<VehicleDetail> detail =
        dialog_->Ask(QStringLiteral("Adauga Detalii"), VehicleDetail{});
    if (!detail) return;
    const std::int64_t iddeta = AddVehicleDetail(store_, idgos_, *detail);
    grid_->Refresh();
    // The new row is selected by the id that AddVehicleDetail returned, and the hint is then shown
    // for it.
    grid_->SelectId(iddeta);
    ShowHint();
}

void VehicleDetailsPanel::Modify() {
    const store::Value id = grid_->CurrentId();
    // A null current id (no row selected) becomes nullopt, which CheckVehicleDetailToModify gets
    // to refuse. *iddeta is dereferenced only after that check passes.
    const std::optional<std::int64_t> iddeta =
        store::IsNull(id) ? std::nullopt : std::optional(store::ToInt(id));
    if (const std::optional<Refusal> refusal = CheckVehicleDetailToModify(iddeta)) {
        complaint_.Complain(refusal->field, refusal->text);
        return;
    }
    const std::optional<VehicleDetail> stored = ReadVehicleDetail(store_, *iddeta);
    // If the row can no longer be read from the store, the edit ends without a message.
    if (!stored) return;
    const std::optional<VehicleDetail> detail =
        dialog_->Ask(QStringLiteral("Modificare date"), *stored);
    if (!detail) return;
    ModifyVehicleDetail(store_, *iddeta, *detail);
    grid_->Refresh();
    grid_->SelectId(*iddeta);
}

void VehicleDetailsPanel::Delete() {
    const store::Value id = grid_->CurrentId();
    const std::optional<std::int64_t> iddeta =
        store::IsNull(id) ? std::nullopt : std::optional(store::ToInt(id));
    // A refusal is shown whether or not anything was deleted, but the grid is refreshed only when
    // a row was actually deleted.
    const DeleteOutcome outcome = DeleteVehicleDetail(store_, iddeta, messages_);
    if (outcome.refusal) complaint_.Complain(outcome.refusal->field, outcome.refusal->text);
    if (!outcome.deleted) return;
    grid_->Refresh();
    // After a delete the last row becomes current; for example, with 3 rows left, row 2 is
    // selected. With no rows left, nothing is selected.
    if (grid_->RowCount() > 0) grid_->SelectRow(grid_->RowCount() - 1);
}

}  // namespace velmora
