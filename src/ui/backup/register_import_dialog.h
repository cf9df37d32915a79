// The choice dialog "Preluare Date RA 2010": the year and the number of
// register positions to take over, and what to take (land, buildings,
// animals; all checked at first).
#pragma once

#include <cstdint>
#include <optional>

#include "register/agricultural_import.h"
#include "ui/components/dialog_keys.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace velmora {

// Form name: TFPreluareRA
class RegisterImportDialog : public DialogBase {
    Q_OBJECT
  public:
    explicit RegisterImportDialog(QWidget* parent = nullptr);

    // Shows the dialog modally for COUNT positions; the boxes on "&Preia",
    // nothing on "&Renunt" or Esc.
    std::optional<ImportChoices> Ask(std::int64_t count);
    void Prepare(std::int64_t count);
    ImportChoices Choices() const;
    // "&Preia": refused at the first box when nothing is checked.
    void PreiaClick();

    QLabel* yearLabel() const { return year_; }
    QLabel* countLabel() const { return count_; }
    QCheckBox* landBox() const { return land_; }
    QCheckBox* buildingsBox() const { return buildings_; }
    QCheckBox* animalsBox() const { return animals_; }
    QPushButton* takeButton() const { return take_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    QLabel* year_ = nullptr;
    QLabel* count_ = nullptr;
    QCheckBox* land_ = nullptr;
    QCheckBox* buildings_ = nullptr;
    QCheckBox* animals_ = nullptr;
    QPushButton* take_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace velmora
