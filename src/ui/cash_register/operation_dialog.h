// The manual cash operation dialog (OperationDialog, "Adaugare Operatiune" /
// "Modificare Operatiune"): the supporting document (an editable list of
// those already used), the type ("INCASARE" or "PLATA"), the amount and the
// date. "&Memoreaza" (also Enter in the amount) accepts what passes the
// register's checks; a refusal is shown at its field.
#pragma once

#include <QComboBox>
#include <QPushButton>
#include <optional>
#include <string>
#include <vector>

#include "cash_register/cash_register.h"
#include "ui/components/dialog_keys.h"

namespace velmora {

class DateEdit;
class NumberEdit;

// Form name: TFAddOper
class OperationDialog : public DialogBase {
    Q_OBJECT
  public:
    explicit OperationDialog(QWidget* parent = nullptr);

    // Fills the dialog: TITLE, the document list DOCUMENTS and the values of
    // OPERATION.
    void Prepare(const QString& title, const std::vector<std::string>& documents,
                 const CashOperation& operation);
    // Prepare, then shows the dialog modally; the operation when accepted.
    std::optional<CashOperation> Ask(const QString& title,
                                     const std::vector<std::string>& documents,
                                     const CashOperation& operation);
    // "&Memoreaza": accepts when the checks pass.
    bool SaveClick();
    // What the dialog holds (the document's spaces compacted once accepted).
    CashOperation Entered() const;

    QComboBox* documentBox() const { return docJus_; }
    QComboBox* typeBox() const { return tipOp_; }
    NumberEdit* amountEdit() const { return suma_; }
    DateEdit* dateEdit() const { return dataOp_; }
    QPushButton* saveButton() const { return save_; }

  private:
    QComboBox* docJus_ = nullptr;
    QComboBox* tipOp_ = nullptr;
    NumberEdit* suma_ = nullptr;
    DateEdit* dataOp_ = nullptr;
    QPushButton* save_ = nullptr;
    CashOperation accepted_;
};

}  // namespace velmora
