// The small dialog "Taxe cu valoare fixa" of the register's two bulk actions:
// a tax chosen from a list and a number. In quantity mode it offers the six
// other taxes of page 7 and asks for a quantity; in tax mode it offers the fee
// groups of the classification codes and asks for a value in lei. Both are
// whole numbers, as their table fields hold them.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "ui/components/dialog_keys.h"
#include "ui/components/number_edit.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

enum class FixedTaxMode { Quantity, Tax };

// What "Adauga" accepted.
struct FixedTaxChoice {
    std::string tax;
    std::size_t index = 0;  // the tax's position in the list
    std::string typed;      // the number as typed
    bool operator==(const FixedTaxChoice&) const = default;
};

// Form name: TFAddTaxaFixa
class FixedTaxDialog : public DialogBase {
    Q_OBJECT
  public:
    static constexpr int kNumberLength = 6;

    explicit FixedTaxDialog(QWidget* parent = nullptr);

    // Shows the dialog modally in MODE with TAXES to choose from (the first
    // one chosen, the number "0"); the choice when "Adauga" was pressed.
    std::optional<FixedTaxChoice> Ask(FixedTaxMode mode, const std::vector<std::string>& taxes);
    // The preparation of Ask without showing the dialog.
    void Prepare(FixedTaxMode mode, const std::vector<std::string>& taxes);
    FixedTaxChoice Choice() const;

    QComboBox* taxCombo() const { return tax_; }
    NumberEdit* numberEdit() const { return number_; }
    QLabel* heading() const { return heading_; }
    QLabel* numberLabel() const { return numberLabel_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    QLabel* heading_ = nullptr;
    QComboBox* tax_ = nullptr;
    QLabel* numberLabel_ = nullptr;
    NumberEdit* number_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace velmora
