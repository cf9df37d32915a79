#include "ui/collections/vehicle_details_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "register/vehicle_details.h"
#include "ui/components/application_look.h"
#include "ui/components/guarded.h"
#include "ui/components/query_grid.h"

namespace velmora {

VehicleDetailsView::VehicleDetailsView(store::Store& store, Messages& messages, QWidget* parent)
    : QDialog(parent), store_(store), messages_(messages) {
    setObjectName(QStringLiteral("TAutoDetF"));
    setWindowTitle(QStringLiteral("Detalii Auto"));
    setModal(true);
    auto* heading = new QLabel(QStringLiteral("Detalii Auto"), this);
    SetTextRole(heading, TextRole::Heading);
    grid_ = new QueryGrid(this);
    grid_->setObjectName(QString::fromLatin1(kVehicleDetailsListField));
    grid_->SetSource([this] { return VehicleDetailRows(store_, idgos_); });
    grid_->SetIdField("IDDETA");
    grid_->SetColumns({{"TIPAUTO", QStringLiteral("Tip Auto")},
                       {"MARCA", QStringLiteral("Marca")},
                       {"CAPACIT", QStringLiteral("Capacit. -cmc-")},
                       {"SERIE", QStringLiteral("Serie Caroserie")},
                       {"SERIEM", QStringLiteral("Serie Motor")},
                       {"OBS", QStringLiteral("Observatii")}});
    grid_->SetNumberKind({"CAPACIT"}, NumberKind::Count);
    auto* close = new QPushButton(QStringLiteral("&Inchide"), this);
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(800, 360);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void VehicleDetailsView::Prepare(std::int64_t idgos) {
    idgos_ = idgos;
    grid_->Refresh();
}

void VehicleDetailsView::Run(std::int64_t idgos) {
    if (!Guarded(messages_, [&] { Prepare(idgos); })) return;
    exec();
}

}  // namespace velmora
