// The confirmations screen (ConfirmationsScreen, "Confirmare Debite"): the
// register of confirmations of received debts in date and number order,
// positioned on the last one; the search by ROL and by the start of the
// name; adding through "Alege un ROL" with its panel, deleting the last
// confirmation and merging the current one into its document.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "core/interaction.h"
#include "store/store.h"
#include "ui/components/query_grid.h"

namespace velmora {

class TaxpayerChoiceDialog;

// Form name: TConfDeb
class ConfirmationsScreen : public QDialog {
    Q_OBJECT
  public:
    // Merges the confirmation IDCONF into its document and shows it.
    using PrintFunction = std::function<void(std::int64_t idconf)>;

    ConfirmationsScreen(store::Store& store, Messages& messages, QWidget* parent = nullptr);

    // "&Listeaza Confirmare" merges through PRINT; without one the button
    // stays disabled.
    void SetPrintFunction(PrintFunction print);

    // The menu entry: the register read and shown modally.
    void ShowConfirmations();
    // The preparation of ShowConfirmations without showing the screen.
    void OpenList();

    void AddClick();
    void DeleteClick();
    void PrintClick();

    QueryGrid* grid() const { return grid_; }
    QLineEdit* rolFilter() const { return rolFilter_; }
    QLineEdit* nameFilter() const { return nameFilter_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* printButton() const { return print_; }
    TaxpayerChoiceDialog* choiceDialog() const { return choice_; }

  protected:
    void done(int result) override;

  private:
    // Reads the rows again and makes the row ID current, else the last one.
    void Reload(std::optional<std::int64_t> id = std::nullopt);

    store::Store& store_;
    Messages& messages_;
    QueryGrid* grid_ = nullptr;
    QLineEdit* rolFilter_ = nullptr;
    QLineEdit* nameFilter_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* close_ = nullptr;
    TaxpayerChoiceDialog* choice_ = nullptr;
    PrintFunction printFunction_;
};

}  // namespace velmora
