// "Verificari": the administrator looks into Datorii or SoldCalc directly in
// the upper grid (cells edited in place, Del deletes the current row at once,
// no rows added), optionally for one roll number, and lists in the lower grid
// the roll numbers whose lines are duplicated. "Inchide" or Esc closes it.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "admin/database_checks.h"
#include "core/interaction.h"
#include "ui/components/query_grid.h"

namespace velmora {

// Form name: TFVerificari
class ChecksScreen : public QDialog {
    Q_OBJECT
  public:
    // What Esc and the keys do on this screen: the main window's status line
    // while it is in front.
    static constexpr const char* kStatusKeys = "ESC - Inchide verificarea si revine la meniu";

    ChecksScreen(store::Store& store, const CurrentUser& user, Messages& messages,
                 QWidget* parent = nullptr);
    ~ChecksScreen() override;

    // Opens the screen modally; refused (with the message) to a user who is
    // not an administrator.
    void ShowChecks();

    // The table open in the upper grid, if any.
    std::optional<CheckedTable> openTable() const { return open_; }

    QueryGrid* tableGrid() const { return tableGrid_; }
    QueryGrid* duplicatesGrid() const { return duplicatesGrid_; }
    QLineEdit* rolEdit() const { return rol_; }
    QLabel* captionLabel() const { return caption_; }
    QPushButton* datoriiButton() const { return datorii_; }
    QPushButton* solduriButton() const { return solduri_; }
    QPushButton* dubluriDatoriiButton() const { return dubluriDatorii_; }
    QPushButton* dubluriSolduriButton() const { return dubluriSolduri_; }
    QPushButton* inchideButton() const { return inchide_; }

    void OpenTable(CheckedTable table);
    void ShowDuplicateDebts();
    void ShowDuplicateBalances();

  protected:
    void done(int result) override;

  private:
    void RolChanged();
    void DeleteCurrentRow();
    void LoadOpenTable();
    void ShowDuplicates(store::ResultSet (*list)(store::Store&, const CurrentUser&));

    store::Store& store_;
    const CurrentUser& user_;
    Messages& messages_;
    std::optional<CheckedTable> open_;

    QLabel* caption_ = nullptr;
    QLineEdit* rol_ = nullptr;
    QueryGrid* tableGrid_ = nullptr;
    QueryGrid* duplicatesGrid_ = nullptr;
    QPushButton* datorii_ = nullptr;
    QPushButton* solduri_ = nullptr;
    QPushButton* dubluriDatorii_ = nullptr;
    QPushButton* dubluriSolduri_ = nullptr;
    QPushButton* inchide_ = nullptr;
};

}  // namespace velmora
