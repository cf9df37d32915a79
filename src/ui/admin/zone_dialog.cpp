/*
 * Builds a modal form with a length-capped locality field and two combos filled from the zone and
 * rank lists, and lets a caller edit a ZoneFields record through it. Edit installs the caller's
 * save function, prefills the inputs and runs the dialog. The save button hands the current fields
 * to that function, and only a true result closes the dialog as accepted. Once Edit returns, the
 * function is cleared, so a save click outside Edit accepts without storing anything.
 */
#include "ui/admin/zone_dialog.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/constants_catalogue.h"
#include "ui/components/dialog_buttons.h"
#include "ui/components/query_combo.h"

namespace velmora {
namespace {

// Used as the line edit's maximum length, so typed text never exceeds the stored column width.
constexpr int kLocalityWidth = 32;  // DefZone.dbf LOCALIT

}  // namespace

ZoneDialog::ZoneDialog(QWidget* parent) : DialogBase(parent) {
    setObjectName(QStringLiteral("TAddZonaF"));
    setWindowTitle(QStringLiteral("Constante de calcul"));
    setModal(true);

    locality_ = new QLineEdit;
    locality_->setObjectName(QStringLiteral("LOCALIT"));
    locality_->setMaxLength(kLocalityWidth);
    locality_->setMinimumWidth(260);
    zone_ = new QueryCombo;
    zone_->setObjectName(QStringLiteral("ZONA"));
    zone_->Fill(BuildingZones());
    rank_ = new QueryCombo;
    rank_->setObjectName(QStringLiteral("RANG"));
    rank_->Fill(Ranks());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Localitatea"), locality_);
    form->addRow(QStringLiteral("Zona"), zone_);
    form->addRow(QStringLiteral("Rangul"), rank_);

    // The shared helper returns both buttons and the row that holds them; the row goes under the
    // form below.
    const SaveCancelButtons buttons = MakeSaveCancelButtons();
    save_ = buttons.save;
    cancel_ = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.row);

    connect(save_, &QPushButton::clicked, this, &ZoneDialog::SaveClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    SetInputs({locality_, zone_, rank_}, save_);
}

void ZoneDialog::Prefill(const QString& title, const ZoneFields& fields) {
    setWindowTitle(title);
    locality_->setText(QString::fromStdString(fields.locality));
    zone_->SelectEntry(fields.zone);
    rank_->SelectEntry(fields.rank);
    // Focus returns to the locality on every prefill, so typing starts there each time the dialog
    // opens.
    locality_->setFocus();
}

ZoneFields ZoneDialog::Fields() const {
    return {locality_->text().toStdString(), zone_->Entry(), rank_->Entry()};
}

bool ZoneDialog::Edit(const QString& title, const ZoneFields& fields, SaveFunction save) {
    // Installed before exec, so a SaveClick during the modal loop calls this call's function.
    saveFunction_ = std::move(save);
    Prefill(title, fields);
    // exec blocks until SaveClick accepts, or until cancel or Esc rejects; only acceptance counts
    // as stored.
    const bool stored = exec() == QDialog::Accepted;
    // Cleared so the callable and whatever it captured are not kept past this call.
    saveFunction_ = nullptr;
    return stored;
}

void ZoneDialog::SaveClick() {
    // A false result leaves the dialog open for correction; with no function installed, the click
    // accepts directly.
    if (!saveFunction_ || saveFunction_(Fields())) accept();
}

}  // namespace velmora
