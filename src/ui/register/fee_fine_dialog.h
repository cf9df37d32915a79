// The dialog "Taxe / Amenzi": a fee or fine of the classification codes with
// its date, one amount (current, arrears or reduction), the document number
// and an explanation. Its checks are the in-year entries' own.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/interaction.h"
#include "register/in_year_entries.h"
#include "ui/components/dialog_keys.h"
#include "ui/shell/balloon.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class DateEdit;
class NumberEdit;

// Form name: TFTaxe
class FeeFineDialog : public DialogBase {
    Q_OBJECT
  public:
    explicit FeeFineDialog(Messages& messages, QWidget* parent = nullptr);

    // Shows the dialog titled TITLE with CLAIMS offered and ENTRY's values (an
    // empty claim keeps the previous choice when it is still offered); the
    // entry when "&Memoreaza" accepted it.
    std::optional<FeeEntry> Ask(const QString& title, const std::vector<std::string>& claims,
                                const FeeEntry& entry);
    void Prepare(const QString& title, const std::vector<std::string>& claims,
                 const FeeEntry& entry);
    // The entry as the inputs hold it.
    FeeEntry Current() const;
    // "&Memoreaza" (also Enter in the reduction): the checks, then accept.
    void Memoreaza();
    // The entry accepted last.
    const FeeEntry& accepted() const { return accepted_; }
    // "Coduri clasificare": OPEN shows the classification codes and returns
    // the claims offered afterwards. Without it the button is hidden.
    void SetCodesAction(std::function<std::vector<std::string>()> open);
    void CodesClick();
    QPushButton* codesButton() const { return codes_; }

    QComboBox* claimBox() const { return claim_; }
    DateEdit* dateEdit() const { return date_; }
    NumberEdit* currentEdit() const { return current_; }
    NumberEdit* arrearsEdit() const { return arrears_; }
    NumberEdit* reductionEdit() const { return reduction_; }
    NumberEdit* numberEdit() const { return number_; }
    QLineEdit* explanationEdit() const { return explanation_; }
    QPushButton* saveButton() const { return save_; }

  private:
    Messages& messages_;
    WidgetComplaint complaint_{this};
    FeeEntry accepted_;
    std::function<std::vector<std::string>()> openCodes_;
    QLabel* heading_ = nullptr;
    QComboBox* claim_ = nullptr;
    DateEdit* date_ = nullptr;
    NumberEdit* current_ = nullptr;
    NumberEdit* arrears_ = nullptr;
    NumberEdit* reduction_ = nullptr;
    NumberEdit* number_ = nullptr;
    QLineEdit* explanation_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* codes_ = nullptr;
};

}  // namespace velmora
