/*
 * Builds one dialog reused by two bulk actions. Prepare switches the title, heading, number
 * caption and number limit by mode, then fills the tax list with the first tax selected and the
 * number set to "0". The Add button accepts directly, with no checks here. Ask returns Choice only
 * when the dialog was accepted and a tax is selected. Choice hands back the tax, its list position
 * and the number exactly as typed.
 */
#include "ui/register/fixed_tax_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/components/application_look.h"
#include "ui/components/dialog_buttons.h"
#include "ui/components/number_edit.h"

namespace velmora {

FixedTaxDialog::FixedTaxDialog(QWidget* parent) : DialogBase(parent) {
    setObjectName(QStringLiteral("TFAddTaxaFixa"));
    setWindowTitle(QStringLiteral("Taxe cu valoare fixa"));
    setModal(true);

    heading_ = new QLabel;
    SetTextRole(heading_, TextRole::Heading);

    tax_ = new QComboBox;
    tax_->setObjectName(QStringLiteral("Taxa"));
    // The tax box is about 40 average characters wide.
    tax_->setMinimumWidth(tax_->fontMetrics().averageCharWidth() * 40);
    // Both actions store a whole number: a page-7 quantity (Pag7 LIN<n>) or
    // an amount in lei (Datorii SUMA), so a decimal is refused as typed.
    number_ = new NumberEdit(NumberEdit::kLeiDecimals, false, nullptr, kNumberLength);
    // The text length is capped at kNumberLength, the same cap passed to the constructor.
    number_->setObjectName(QStringLiteral("Cant"));
    number_->setMaxLength(kNumberLength);
    numberLabel_ = new QLabel;

    const SaveCancelButtons buttons =
        MakeSaveCancelButtons(QStringLiteral("Adauga"), QStringLiteral("Renunt"));
    add_ = buttons.save;
    cancel_ = buttons.cancel;

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Taxa"), tax_);
    form->addRow(numberLabel_, number_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addLayout(form);
    layout->addLayout(buttons.row);

    connect(add_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    SetInputs({tax_, number_}, add_);
}

void FixedTaxDialog::Prepare(FixedTaxMode mode, const std::vector<std::string>& taxes) {
    const bool quantity = mode == FixedTaxMode::Quantity;
    setWindowTitle(quantity ? QStringLiteral("Alte taxe") : QStringLiteral("Adauga taxa la toti"));
    heading_->setText(quantity ? QStringLiteral("Stabilire cantitate")
                               : QStringLiteral("Definire taxa"));
    numberLabel_->setText(quantity ? QStringLiteral("cantitatea") : QStringLiteral("Valoare"));
    // In quantity mode the Pag7 LIN1 limit applies whichever page-7 tax is chosen. In tax mode the
    // Datorii SUMA limit applies.
    if (quantity)
        number_->LimitToCatalogueField("Pag7", "LIN1");
    else
        number_->LimitToCatalogueField("Datorii", "SUMA");
    tax_->clear();
    for (const std::string& tax : taxes) tax_->addItem(QString::fromStdString(tax));
    // An empty list leaves no selection (-1). Ask treats that as no choice even when Add was
    // pressed.
    tax_->setCurrentIndex(taxes.empty() ? -1 : 0);
    number_->setText(QStringLiteral("0"));
    tax_->setFocus();
}

std::optional<FixedTaxChoice> FixedTaxDialog::Ask(FixedTaxMode mode,
                                                  const std::vector<std::string>& taxes) {
    Prepare(mode, taxes);
    // Cancelling, or accepting with no tax selected, yields nullopt.
    if (exec() != QDialog::Accepted || tax_->currentIndex() < 0) return std::nullopt;
    return Choice();
}

FixedTaxChoice FixedTaxDialog::Choice() const {
    FixedTaxChoice choice;
    choice.tax = tax_->currentText().toStdString();
    // With no selection, std::max turns -1 into 0, so index stays a valid size_t when Choice is
    // called directly.
    choice.index = static_cast<std::size_t>(std::max(0, tax_->currentIndex()));
    // The number is kept as text and not parsed here.
    choice.typed = number_->text().toStdString();
    return choice;
}

}  // namespace velmora
