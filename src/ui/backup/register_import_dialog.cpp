/*
 * Shows the register year and the number of positions to take over, with three checkboxes for
 * land, buildings and animals. Ask resets the labels and checks every box through Prepare, runs
 * the dialog modally, and returns the boxes' state only when the dialog was accepted. The take
 * button first validates the choice with CheckImportChoices. A refusal is shown at the land box
 * and keeps the dialog open.
 */
#include "ui/backup/register_import_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/components/dialog_buttons.h"
#include "ui/shell/balloon.h"

namespace velmora {

RegisterImportDialog::RegisterImportDialog(QWidget* parent) : DialogBase(parent) {
    setObjectName(QStringLiteral("TFPreluareRA"));
    setWindowTitle(QStringLiteral("Preluare Date RA 2010"));
    setModal(true);
    year_ = new QLabel;
    count_ = new QLabel;
    land_ = new QCheckBox(QStringLiteral("Preia terenurile"));
    // Only the land box gets an object name; it is also the box where PreiaClick shows a refusal.
    land_->setObjectName(QString::fromLatin1(kChoiceLandField));
    buildings_ = new QCheckBox(QStringLiteral("Preia constructiile"));
    animals_ = new QCheckBox(QStringLiteral("Preia animalele"));
    const SaveCancelButtons buttons =
        MakeSaveCancelButtons(QStringLiteral("&Preia"), QStringLiteral("&Renunt"));
    take_ = buttons.save;
    cancel_ = buttons.cancel;

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Anul preluat din RA 2010:"), year_);
    form->addRow(QStringLiteral("Numar de pozitii de preluat"), count_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(land_);
    layout->addWidget(buildings_);
    layout->addWidget(animals_);
    layout->addLayout(buttons.row);
    connect(take_, &QPushButton::clicked, this, &RegisterImportDialog::PreiaClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    SetInputs({land_, buildings_, animals_}, take_);
}

void RegisterImportDialog::Prepare(std::int64_t count) {
    // The year comes from the constant kRegisterYear, not from the imported file.
    year_->setText(QString::number(kRegisterYear));
    count_->setText(QString::number(count));
    // All boxes are checked again on each Prepare, so choices from an earlier run do not carry
    // over.
    for (QCheckBox* box : {land_, buildings_, animals_}) box->setChecked(true);
    land_->setFocus();
}

ImportChoices RegisterImportDialog::Choices() const {
    return {land_->isChecked(), buildings_->isChecked(), animals_->isChecked()};
}

void RegisterImportDialog::PreiaClick() {
    // Any refusal text returned for the current boxes blocks the accept.
    if (const auto refusal = CheckImportChoices(Choices())) {
        Complain(land_, QString::fromStdString(refusal->text));
        return;
    }
    accept();
}

std::optional<ImportChoices> RegisterImportDialog::Ask(std::int64_t count) {
    Prepare(count);
    // A rejected dialog gives no choices at all, so the caller can tell a cancel apart from any
    // combination of boxes.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return Choices();
}

}  // namespace velmora
