// "Operatiuni fara debit": a receipt ("INCASARE") or a payment order
// ("PLATA") for a person outside the register. The cashier adds lines (an
// account, an amount, details), names the holder, the code, the address and
// the payer, and "&Opereaza" posts the document. The rules are those of the
// payments without debit; the dialog only asks and shows.
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <optional>

#include "admin/users.h"
#include "collections/without_debit.h"
#include "core/interaction.h"
#include "store/store.h"
#include "ui/shell/balloon.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velmora {

class DateEdit;
class NumberEdit;
class QueryGrid;
class UpperEdit;

// Form name: TFFaraDebit
class NoDebitDialog : public QDialog {
    Q_OBJECT
  public:
    NoDebitDialog(store::Store& store, const CurrentUser& user, Messages& messages,
                  QWidget* parent = nullptr);
    ~NoDebitDialog() override;

    // Shows the dialog modally; the IDCHIT of the document posted, if any.
    std::optional<std::int64_t> Run();
    // The preparation of Run: an empty document, empty payer fields.
    void Prepare();
    std::optional<std::int64_t> posted() const { return posted_; }
    NoDebitKind kind() const;

    void AddLineClick();
    void RemoveLineClick();
    void OpereazaClick();

    QComboBox* kindBox() const { return kind_; }
    QLabel* seriesCaption() const { return seriesCaption_; }
    QLabel* seriesLabel() const { return series_; }
    QLabel* numberLabel() const { return number_; }
    DateEdit* dateEdit() const { return date_; }
    QComboBox* accountBox() const { return account_; }
    NumberEdit* amountEdit() const { return amount_; }
    QLineEdit* detailsEdit() const { return details_; }
    QRadioButton* naturalButton() const { return natural_; }
    QRadioButton* legalButton() const { return legal_; }
    QueryGrid* linesGrid() const { return lines_; }
    QLabel* totalLabel() const { return total_; }
    UpperEdit* holderEdit() const { return holder_; }
    QLineEdit* codeEdit() const { return code_; }
    QLineEdit* addressEdit() const { return address_; }
    UpperEdit* payerEdit() const { return payer_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* postButton() const { return post_; }

  protected:
    void done(int result) override;

  private:
    void ShowHeading();
    void ShowLines();

    store::Store& store_;
    const CurrentUser& user_;
    Messages& messages_;
    WidgetComplaint complaint_{this};
    std::unique_ptr<NoDebitDocument> document_;
    std::optional<std::int64_t> posted_;
    QComboBox* kind_ = nullptr;
    QLabel* seriesCaption_ = nullptr;
    QLabel* series_ = nullptr;
    QLabel* number_ = nullptr;
    DateEdit* date_ = nullptr;
    QComboBox* account_ = nullptr;
    NumberEdit* amount_ = nullptr;
    QLineEdit* details_ = nullptr;
    QRadioButton* natural_ = nullptr;
    QRadioButton* legal_ = nullptr;
    QueryGrid* lines_ = nullptr;
    QLabel* total_ = nullptr;
    UpperEdit* holder_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLineEdit* address_ = nullptr;
    UpperEdit* payer_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* post_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace velmora
