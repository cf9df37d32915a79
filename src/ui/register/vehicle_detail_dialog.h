// The dialog "Detalii Auto": type, make, capacity, chassis and engine
// numbers and remarks of one vehicle.
#pragma once

#include <QString>
#include <optional>

#include "register/vehicle_details.h"
#include "ui/components/dialog_keys.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class NumberEdit;

// Form name: TDetaliiAutoF
class VehicleDetailDialog : public DialogBase {
    Q_OBJECT
  public:
    explicit VehicleDetailDialog(QWidget* parent = nullptr);

    // Shows the dialog headed TITLE with DETAIL's values; the detail when
    // "Memoreaza" accepted it.
    std::optional<VehicleDetail> Ask(const QString& title, const VehicleDetail& detail);
    void Prepare(const QString& title, const VehicleDetail& detail);
    VehicleDetail Current() const;
    // "Memoreaza" (also Enter in the remarks): the checks, then accept.
    void Memoreaza();
    const VehicleDetail& accepted() const { return accepted_; }

    QComboBox* typeBox() const { return type_; }
    QComboBox* makeBox() const { return make_; }
    NumberEdit* capacityEdit() const { return capacity_; }
    QLineEdit* chassisEdit() const { return chassis_; }
    QLineEdit* engineEdit() const { return engine_; }
    QLineEdit* remarksEdit() const { return remarks_; }
    QPushButton* saveButton() const { return save_; }

  private:
    VehicleDetail accepted_;
    QLabel* heading_ = nullptr;
    QComboBox* type_ = nullptr;
    QComboBox* make_ = nullptr;
    NumberEdit* capacity_ = nullptr;
    QLineEdit* chassis_ = nullptr;
    QLineEdit* engine_ = nullptr;
    QLineEdit* remarks_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace velmora
