// The dialog "Alege un ROL" (TaxpayerChoiceDialog): a locality and one of its
// taxpayers, and, with the confirmation panel, the particulars of a
// confirmation of received debts. "Am ales" runs the choice's checks and
// complains at the refused field; the dialog closes only on a valid choice.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <optional>

#include "core/interaction.h"
#include "documents/taxpayer_choice.h"
#include "store/store.h"
#include "ui/components/dialog_keys.h"
#include "ui/shell/balloon.h"

class QLineEdit;

namespace velmora {

class DateEdit;
class NumberEdit;
class QueryCombo;

// Form name: TFAlegeROL
class TaxpayerChoiceDialog : public DialogBase {
    Q_OBJECT
  public:
    TaxpayerChoiceDialog(store::Store& store, Messages& messages, QWidget* parent = nullptr);

    // Shows the dialog modally under CAPTION, with or without the
    // confirmation panel; the choice when "Am ales" accepted it.
    std::optional<Choice> Choose(const QString& caption, bool withPanel);

    // The preparation of Choose without showing the dialog.
    void Prepare(const QString& caption, bool withPanel);
    // "Am ales": true when the choice was accepted (kept in choice()).
    bool ChooseClick();
    const std::optional<Choice>& choice() const { return choice_; }

    QueryCombo* localityCombo() const { return satul_; }
    QueryCombo* taxpayerCombo() const { return titular_; }
    QWidget* panel() const { return panel_; }
    QLabel* numberLabel() const { return number_; }
    QPushButton* numberButton() const { return changeNumber_; }
    NumberEdit* amountEdit() const { return suma_; }
    NumberEdit* bordereauEdit() const { return bordNr_; }
    NumberEdit* addressNumberEdit() const { return adrNr_; }
    QueryCombo* classificationCombo() const { return codcl_; }
    QLineEdit* addresseeEdit() const { return numeDest_; }
    QLineEdit* addresseeLocalityEdit() const { return locDest_; }
    QLineEdit* addresseeAddressEdit() const { return adrDest_; }
    DateEdit* dateEdit() const { return dataConf_; }
    QPushButton* chooseButton() const { return choose_; }

  private:
    QWidget* BuildPanel();
    void FillTaxpayers();
    void ShowNextNumber();
    void ChangeNumber();
    ChoiceInput Input() const;

    store::Store& store_;
    Messages& messages_;
    WidgetComplaint complaint_;
    QueryCombo* satul_ = nullptr;
    QueryCombo* titular_ = nullptr;
    QWidget* panel_ = nullptr;
    QLabel* number_ = nullptr;
    QPushButton* changeNumber_ = nullptr;
    NumberEdit* suma_ = nullptr;
    DateEdit* dataConf_ = nullptr;
    NumberEdit* bordNr_ = nullptr;
    DateEdit* bordData_ = nullptr;
    QueryCombo* codcl_ = nullptr;
    QLineEdit* numeDest_ = nullptr;
    QLineEdit* locDest_ = nullptr;
    QLineEdit* adrDest_ = nullptr;
    NumberEdit* adrNr_ = nullptr;
    DateEdit* adrData_ = nullptr;
    QPushButton* choose_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::optional<Choice> choice_;
};

// The dialog "Stabileste numarul Confirmarii": the next confirmation number,
// stored by "&Memoreaza" when above 0.
// Form name: TConFRSet
class ConfirmationNumberDialog : public DialogBase {
    Q_OBJECT
  public:
    ConfirmationNumberDialog(store::Store& store, Messages& messages, QWidget* parent = nullptr);

    // Shows the dialog prefilled with the counter; true when a number was
    // stored.
    bool Edit();
    void Prepare();
    // "&Memoreaza": true when the number was stored.
    bool SaveClick();

    NumberEdit* numberEdit() const { return number_; }

  private:
    store::Store& store_;
    Messages& messages_;
    WidgetComplaint complaint_;
    NumberEdit* number_ = nullptr;
};

}  // namespace velmora
