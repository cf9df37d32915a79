/*
 * Builds and runs the modal form for entering or changing a manual cash operation: an editable
 * document box, a two-item type box, an amount edit and a date edit. Ask calls Prepare to load a
 * title, the document choices and an operation into the fields, then runs the dialog. The save
 * button calls SaveClick, which reads the fields through Entered and runs CheckOperation on the
 * result. Only when that check passes does it store the operation in accepted_ and accept, so Ask
 * hands back accepted_ only after a passing save.
 */
#include "ui/cash_register/operation_dialog.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

#include "ui/components/date_edit.h"
#include "ui/components/dialog_buttons.h"
#include "ui/components/number_edit.h"
#include "ui/shell/balloon.h"

namespace velmora {

OperationDialog::OperationDialog(QWidget* parent) : DialogBase(parent) {
    setObjectName(QStringLiteral("TFAddOper"));
    setWindowTitle(QStringLiteral("Adaugare Operatiune"));
    setModal(true);
    docJus_ = new QComboBox;
    docJus_->setObjectName(QStringLiteral("DocJus"));
    docJus_->setEditable(true);
    // Typed text stays as the edit text and is not added to the list; Prepare rebuilds the list on
    // every call anyway.
    docJus_->setInsertPolicy(QComboBox::NoInsert);
    docJus_->lineEdit()->setMaxLength(50);
    docJus_->setMinimumWidth(320);
    tipOp_ = new QComboBox;
    tipOp_->setObjectName(QStringLiteral("TipOp"));
    // The item order is relied on: index 0 is INCASARE and index 1 is PLATA, which Prepare and
    // Entered map to and from OperationType.
    tipOp_->addItems({QStringLiteral("INCASARE"), QStringLiteral("PLATA")});
    suma_ = new NumberEdit(NumberEdit::kLeiDecimals, false);
    suma_->setObjectName(QStringLiteral("Suma"));
    suma_->LimitToFieldWidth(6);
    dataOp_ = new DateEdit(QDate::currentDate());
    dataOp_->setObjectName(QStringLiteral("DataOp"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Document justificativ"), docJus_);
    form->addRow(QStringLiteral("Tipul operatiunii"), tipOp_);
    form->addRow(QStringLiteral("Suma (lei)"), suma_);
    form->addRow(QStringLiteral("din data"), dataOp_);
    const SaveCancelButtons buttons = MakeSaveCancelButtons();
    save_ = buttons.save;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
    connect(buttons.save, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the amount presses "&Memoreaza".
    SetInputs({docJus_, tipOp_, dataOp_, suma_}, buttons.save);
}

void OperationDialog::Prepare(const QString& title, const std::vector<std::string>& documents,
                              const CashOperation& operation) {
    setWindowTitle(title);
    docJus_->clear();
    for (const std::string& d : documents) docJus_->addItem(QString::fromStdString(d));
    docJus_->setEditText(QString::fromStdString(operation.docjus));
    // Any type other than Plata is shown as INCASARE.
    tipOp_->setCurrentIndex(operation.type == OperationType::Plata ? 1 : 0);
    // A zero or negative amount leaves the edit empty instead of showing a number.
    if (operation.amount > 0)
        suma_->setValue(static_cast<double>(operation.amount));
    else
        suma_->clear();
    dataOp_->setDate(ToQDate(operation.date));
    docJus_->setFocus();
}

std::optional<CashOperation> OperationDialog::Ask(const QString& title,
                                                  const std::vector<std::string>& documents,
                                                  const CashOperation& operation) {
    Prepare(title, documents, operation);
    // accepted_ holds whatever the SaveClick call that accepted stored; on cancel the caller gets
    // nullopt.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return accepted_;
}

CashOperation OperationDialog::Entered() const {
    CashOperation op;
    op.docjus = docJus_->currentText().toStdString();
    op.type = tipOp_->currentIndex() == 1 ? OperationType::Plata : OperationType::Incasare;
    // The edit's value is rounded to the nearest whole number, halves away from zero: 12.5 becomes
    // 13 and 12.4 becomes 12.
    op.amount = static_cast<std::int64_t>(std::llround(suma_->value()));
    op.date = FromQDate(dataOp_->date());
    return op;
}

bool OperationDialog::SaveClick() {
    CashOperation op = Entered();
    if (const std::optional<Refusal> refusal = CheckOperation(op)) {
        // A refusal naming "Suma" goes to the amount edit; a refusal naming any other field goes
        // to the document box.
        QWidget* field = refusal->field == "Suma" ? static_cast<QWidget*>(suma_) : docJus_;
        field->setFocus();
        Complain(field, QString::fromStdString(refusal->text));
        return false;
    }
    // The box is set to the stored document text before accepting, so the box and accepted_ show
    // the same text.
    docJus_->setEditText(QString::fromStdString(op.docjus));
    accepted_ = op;
    accept();
    return true;
}

}  // namespace velmora
