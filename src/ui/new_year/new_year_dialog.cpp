/*
 * Builds the modal dialog that chooses what the new year takes over. The register box is always
 * checked and disabled. Run ticks the other two boxes again each time it is called and returns
 * only those two choices.
 */
#include "ui/new_year/new_year_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

NewYearDialog::NewYearDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TImportSelect"));
    setWindowTitle(QStringLiteral("Initializare An Nou"));
    setModal(true);

    // The previous year is filled in from kPreviousYear.
    auto* title =
        new QLabel(QStringLiteral("Alegeti datele de preluat din %1").arg(kPreviousYear), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    matricola_ = new QCheckBox(QStringLiteral("Preia Matricola actualizata de anul trecut"), this);
    matricola_->setObjectName(QStringLiteral("MatricolaOk"));
    matricola_->setChecked(true);
    // Disabled so the register takeover cannot be unticked; its state is not part of the returned
    // choice.
    matricola_->setEnabled(false);
    ramasite_ =
        new QCheckBox(QStringLiteral("Preia lista de ramasite calculata la 1.ian.a.c."), this);
    ramasite_->setObjectName(QStringLiteral("RamasiteOk"));
    taxe_ = new QCheckBox(QStringLiteral("Preia taxele restante din anul trecut"), this);
    taxe_->setObjectName(QStringLiteral("TaxeOk"));

    accept_ = new QPushButton(QStringLiteral("&Am ales"), this);
    accept_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("&Renunt"), this);
    connect(accept_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(accept_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(matricola_);
    layout->addWidget(ramasite_);
    layout->addWidget(taxe_);
    layout->addLayout(buttons);
}

std::optional<NewYearChoice> NewYearDialog::Run() {
    // Reset on every Run, so boxes unticked in an earlier showing do not carry over.
    ramasite_->setChecked(true);
    taxe_->setChecked(true);
    // Focus starts on "&Am ales", which is also the default button, so Enter accepts the ticked
    // defaults.
    accept_->setFocus();
    if (exec() != QDialog::Accepted) return std::nullopt;
    return NewYearChoice{ramasite_->isChecked(), taxe_->isChecked()};
}

}  // namespace velmora
