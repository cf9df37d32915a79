// The taxpayer search "Cautare Avansata" (AdvancedSearchDialog) that the
// collection workspace opens: a locality chooser, the name, personal code and
// roll number inputs, and the list of the households that match, rebuilt on
// every change of an input and positioned on its last row. A click on a
// column title orders the list by that column, keeping the current taxpayer.
// "&Am ales", Enter or a double click in the list hands back the chosen
// taxpayer's locality and roll number; "&Renunt" or Esc hands back nothing.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "core/interaction.h"
#include "register/taxpayer_search.h"
#include "ui/components/dialog_keys.h"
#include "ui/components/query_combo.h"
#include "ui/components/query_grid.h"

namespace velmora {

// Form name: TAvansatSearch
class AdvancedSearchDialog : public DialogBase {
    Q_OBJECT
  public:
    AdvancedSearchDialog(store::Store& store, Messages& messages, QWidget* parent = nullptr);

    // Empties the inputs, fills the locality list, lists every household and
    // shows the dialog modally. The chosen taxpayer, or nothing when the
    // dialog was left.
    std::optional<ChosenTaxpayer> Run();
    // What Run does before showing the dialog.
    void Prepare();
    // "&Am ales": accepts with the current row; refused with a message when
    // the list is empty.
    void Choose();
    // The taxpayer chosen by the last accepted Run.
    const std::optional<ChosenTaxpayer>& chosen() const { return chosen_; }

    QueryCombo* localityBox() const { return locality_; }
    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* cnpEdit() const { return cnp_; }
    QLineEdit* rolEdit() const { return rol_; }
    QueryGrid* grid() const { return grid_; }
    QLabel* heading() const { return heading_; }
    QPushButton* chooseButton() const { return choose_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    // An input changed: rebuilds the filter and reopens the list.
    void InputChanged();
    void Reopen();
    TaxpayerSearchFilter Filter() const;

    store::Store& store_;
    Messages& messages_;
    int rebuilding_ = 0;
    std::optional<ChosenTaxpayer> chosen_;

    QLabel* heading_ = nullptr;
    QueryCombo* locality_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* cnp_ = nullptr;
    QLineEdit* rol_ = nullptr;
    QueryGrid* grid_ = nullptr;
    QPushButton* choose_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace velmora
