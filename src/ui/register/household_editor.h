// The household editor (HouseholdEditor): every field of a household with its
// limits, "&Memoreaza" running the register's checks in their order and
// showing a refusal as a balloon at its field, "&Renunt" or Esc cancelling.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/refusal.h"
#include "register/households.h"
#include "ui/components/dialog_keys.h"
#include "ui/components/number_edit.h"
#include "ui/shell/balloon.h"

namespace velmora {

inline constexpr const char* kAddHouseholdTitle = "Adaugare gospodarie";
inline constexpr const char* kModifyHouseholdTitle = "Modificare gospodarie";

// Form name: TAddGosF
class HouseholdEditor : public DialogBase {
    Q_OBJECT
  public:
    // Runs the checks on the household as typed (normalising it in place);
    // a refusal keeps the dialog open.
    using Check = std::function<std::optional<Refusal>(Household&)>;

    explicit HouseholdEditor(QWidget* parent = nullptr);

    // Fills the dialog for one add or modify: TITLE as caption, the locality
    // box from LOCALITIES (the household's locality selected, else the first
    // entry), the address box from ADDRESSES (the household's address, else
    // the first value), every other field from HOUSEHOLD. "Fara majorari" is
    // shown only when SHOW_NO_INCREASES.
    void Prepare(const QString& title, const Household& household,
                 const std::vector<std::string>& localities,
                 const std::vector<std::string>& addresses, bool showNoIncreases, Check check);

    // The household as typed (not normalised).
    Household Typed() const;
    // The household as accepted (normalised by the checks).
    const Household& accepted() const { return accepted_; }

    QComboBox* localityBox() const { return locality_; }
    QLineEdit* rolEdit() const { return rol_; }
    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* codeEdit() const { return code_; }
    QComboBox* addressBox() const { return address_; }
    QComboBox* typeBox() const { return type_; }
    QComboBox* noIncreasesBox() const { return noIncreases_; }
    QLabel* noIncreasesLabel() const { return noIncreasesLabel_; }
    QLineEdit* remarksEdit() const { return remarks_; }
    QCheckBox* buildingsBox() const { return buildings_; }
    QCheckBox* yardBox() const { return yard_; }
    QCheckBox* transportBox() const { return transport_; }
    QCheckBox* intravilanBox() const { return intravilan_; }
    NumberEdit* extravilanEdit() const { return extravilan_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    void Build();
    void SaveClick();

    Check check_;
    Household accepted_;
    WidgetComplaint complaint_{this};

    QComboBox* locality_ = nullptr;
    QLineEdit* rol_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* code_ = nullptr;
    QComboBox* address_ = nullptr;
    QComboBox* type_ = nullptr;
    QLabel* noIncreasesLabel_ = nullptr;
    QComboBox* noIncreases_ = nullptr;
    QLineEdit* remarks_ = nullptr;
    QCheckBox* buildings_ = nullptr;
    QCheckBox* yard_ = nullptr;
    QCheckBox* transport_ = nullptr;
    QCheckBox* intravilan_ = nullptr;
    NumberEdit* extravilan_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace velmora
