// The choice of what the new year takes over from the previous one
// (caption "Initializare An Nou"): the register always, the balances at
// 1 January and the unpaid fees as the person chooses.
#pragma once

#include <QDialog>
#include <optional>

#include "new_year/new_year_takeover.h"

class QCheckBox;
class QPushButton;

namespace velmora {

// Form name: TImportSelect
class NewYearDialog : public QDialog {
    Q_OBJECT
  public:
    explicit NewYearDialog(QWidget* parent = nullptr);

    // Shows the dialog with the defaults (every box ticked); the choice on
    // "&Am ales", nothing on "&Renunt" or Esc.
    std::optional<NewYearChoice> Run();

    QCheckBox* registerBox() const { return matricola_; }
    QCheckBox* balancesBox() const { return ramasite_; }
    QCheckBox* feesBox() const { return taxe_; }
    QPushButton* acceptButton() const { return accept_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    QCheckBox* matricola_ = nullptr;
    QCheckBox* ramasite_ = nullptr;
    QCheckBox* taxe_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace velmora
