/*
 * Builds and runs the modal vehicle detail form. The constructor lays out six inputs and the
 * save/cancel row. Ask fills the inputs through Prepare and runs the dialog. Memoreaza gathers the
 * inputs with Current, checks them and accepts. The checked detail is kept in accepted_. Ask
 * returns it only when the dialog was accepted, so a cancelled run gives nothing even if an
 * earlier run stored a detail.
 */
#include "ui/register/vehicle_detail_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/components/application_look.h"
#include "ui/components/dialog_buttons.h"
#include "ui/components/number_edit.h"
#include "ui/components/qt_text.h"
#include "ui/shell/balloon.h"

namespace velmora {

VehicleDetailDialog::VehicleDetailDialog(QWidget* parent) : DialogBase(parent) {
    setObjectName(QStringLiteral("TDetaliiAutoF"));
    setWindowTitle(QStringLiteral("Detalii Auto"));
    setModal(true);
    heading_ = new QLabel;
    SetTextRole(heading_, TextRole::Heading);
    type_ = new QComboBox;
    for (const char* t : kVehicleTypes) type_->addItem(QString::fromLatin1(t));
    make_ = new QComboBox;
    for (const std::string& m : VehicleMakes()) make_->addItem(Q(m));
    capacity_ = new NumberEdit(NumberEdit::kLeiDecimals, false, nullptr, 6);
    capacity_->setObjectName(QString::fromLatin1(kVehicleCapacityField));
    capacity_->LimitToCatalogueField("AutoDet", "CAPACIT");
    chassis_ = new QLineEdit;
    chassis_->setMaxLength(24);
    engine_ = new QLineEdit;
    engine_->setMaxLength(24);
    remarks_ = new QLineEdit;
    remarks_->setMaxLength(100);

    const SaveCancelButtons buttons =
        MakeSaveCancelButtons(QStringLiteral("Memoreaza"), QStringLiteral("Renunt"));
    save_ = buttons.save;
    cancel_ = buttons.cancel;
    auto* capacityRow = new QHBoxLayout;
    capacityRow->addWidget(capacity_);
    capacityRow->addWidget(new QLabel(QStringLiteral("cmc")));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tip Auto"), type_);
    form->addRow(QStringLiteral("Marca"), make_);
    form->addRow(QStringLiteral("Capacitate"), capacityRow);
    form->addRow(QStringLiteral("Serie Caroserie"), chassis_);
    form->addRow(QStringLiteral("Serie Motor"), engine_);
    form->addRow(QStringLiteral("Observatii"), remarks_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
    connect(save_, &QPushButton::clicked, this, [this] { Memoreaza(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    SetInputs({type_, make_, capacity_, chassis_, engine_, remarks_}, save_);
}

void VehicleDetailDialog::Prepare(const QString& title, const VehicleDetail& detail) {
    heading_->setText(title);
    setWindowTitle(title);
    // findText gives -1 for a text not in the list, such as the empty type of a default
    // VehicleDetail. The box then falls back to its first item, and Current reports that item
    // rather than the text it was given.
    const int type = type_->findText(Q(detail.type));
    type_->setCurrentIndex(type >= 0 ? type : 0);
    const int make = make_->findText(Q(detail.make));
    make_->setCurrentIndex(make >= 0 ? make : 0);
    capacity_->setValue(detail.capacity);
    chassis_->setText(Q(detail.chassis));
    engine_->setText(Q(detail.engine));
    remarks_->setText(Q(detail.remarks));
    // Focus goes to the first input, so each run starts at "Tip Auto" whatever was focused last
    // time.
    type_->setFocus();
}

std::optional<VehicleDetail> VehicleDetailDialog::Ask(const QString& title,
                                                      const VehicleDetail& detail) {
    Prepare(title, detail);
    // exec blocks until Memoreaza accepts or the dialog is rejected. accepted_ is set just before
    // accept, so on acceptance it holds this run's detail.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return accepted_;
}

VehicleDetail VehicleDetailDialog::Current() const {
    return {type_->currentText().toStdString(),
            make_->currentText().toStdString(),
            capacity_->value(),
            chassis_->text().toStdString(),
            engine_->text().toStdString(),
            remarks_->text().toStdString()};
}

void VehicleDetailDialog::Memoreaza() {
    VehicleDetail detail = Current();
    // Any refusal from CheckVehicleDetail is shown at the capacity input, whatever it concerns.
    // The dialog then stays open and accepted_ is unchanged.
    if (const std::optional<Refusal> refusal = CheckVehicleDetail(detail)) {
        Complain(capacity_, Q(refusal->text));
        return;
    }
    accepted_ = detail;
    accept();
}

}  // namespace velmora
