// The debit entry dialog ("Impozite"): date, tax group, document, category
// and amount of a debit, and the taxed item on the group's panel (buildings
// of a natural or a legal person, land inside or outside the built-up area,
// means of transport). Its lists, checks and the values it returns are the
// debit entry's own.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "register/debit_entry.h"
#include "register/pages.h"
#include "ui/components/dialog_keys.h"
#include "ui/shell/balloon.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace velmora {

class DateEdit;
class NumberEdit;

// Form name: TAddImpozit
class DebitEntryDialog : public DialogBase {
    Q_OBJECT
  public:
    explicit DebitEntryDialog(QWidget* parent = nullptr);

    // Shows the dialog headed TITLE for a natural person or not, filled from
    // REFILL (a stored debit) or with the defaults (today, the first group,
    // DEFAULTS' zone and rank); the values when "&Memoreaza" accepted them.
    std::optional<DebitValues> Ask(const QString& title, bool naturalPerson,
                                   const std::optional<DebitValues>& refill,
                                   const PageDefaults& defaults);
    void Prepare(const QString& title, bool naturalPerson, const std::optional<DebitValues>& refill,
                 const PageDefaults& defaults);
    DebitEntryInput Current() const;
    // "&Memoreaza" (also Enter in the amount): the checks, then accept.
    void Memoreaza();
    const DebitValues& accepted() const { return accepted_; }
    // "Coduri clasificare": OPEN shows the classification codes. Without it
    // the button is hidden.
    void SetCodesAction(std::function<void()> open);
    QPushButton* codesButton() const { return codes_; }

    QComboBox* groupBox() const { return group_; }
    QComboBox* categoryBox() const { return category_; }
    DateEdit* dateEdit() const { return date_; }
    QLineEdit* documentEdit() const { return docjus_; }
    NumberEdit* numberEdit() const { return number_; }
    NumberEdit* amountEdit() const { return amount_; }
    QLabel* amountLabel() const { return bdbs_; }
    QStackedWidget* panels() const { return panels_; }
    DebitPanel panel() const;
    // The inputs of the panels.
    QComboBox* buildingKindBox() const { return buildingKind_; }
    NumberEdit* areaEdit() const { return area_; }
    NumberEdit* yearEdit() const { return year_; }
    NumberEdit* valueEdit() const { return value_; }
    QComboBox* landCategoryBox(DebitPanel panel) const;
    NumberEdit* landAreaEdit(DebitPanel panel) const;
    QComboBox* vehicleKindBox() const { return vehicleKind_; }
    NumberEdit* capacityEdit() const { return capacity_; }
    NumberEdit* countEdit() const { return count_; }
    QLabel* capacityUnit() const { return capacityUnit_; }
    QPushButton* saveButton() const { return save_; }

  private:
    QWidget* BuildNaturalBuildings();
    QWidget* BuildLegalBuildings();
    QWidget* BuildLand(DebitPanel panel);
    QWidget* BuildTransport();
    void ShowPanel();
    void ShowCategory();
    void ShowVehicleKind();
    void ShowLandUnit();
    void Fill(const DebitEntryInput& input);
    // The input a refusal's field names on the panel shown.
    QWidget* RefusedInput(const std::string& field) const;

    bool naturalPerson_ = true;
    DebitValues accepted_;
    QLabel* heading_ = nullptr;
    DateEdit* date_ = nullptr;
    QComboBox* group_ = nullptr;
    QLineEdit* docjus_ = nullptr;
    NumberEdit* number_ = nullptr;
    QComboBox* category_ = nullptr;
    NumberEdit* amount_ = nullptr;
    QLabel* bdbs_ = nullptr;
    QStackedWidget* panels_ = nullptr;
    QComboBox* buildingKind_ = nullptr;
    NumberEdit* area_ = nullptr;
    NumberEdit* year_ = nullptr;
    QComboBox* class_ = nullptr;
    QComboBox* zone_ = nullptr;
    QComboBox* rank_ = nullptr;
    QComboBox* legalKind_ = nullptr;
    NumberEdit* value_ = nullptr;
    QCheckBox* depreciated_ = nullptr;
    QCheckBox* notReevaluated_ = nullptr;
    QComboBox* intraCategory_ = nullptr;
    NumberEdit* intraArea_ = nullptr;
    QLabel* intraUnit_ = nullptr;
    QComboBox* intraZone_ = nullptr;
    QComboBox* extraCategory_ = nullptr;
    NumberEdit* extraArea_ = nullptr;
    QComboBox* extraZone_ = nullptr;
    QComboBox* vehicleKind_ = nullptr;
    QLabel* capacityCaption_ = nullptr;
    NumberEdit* capacity_ = nullptr;
    QLabel* capacityUnit_ = nullptr;
    QLabel* countCaption_ = nullptr;
    NumberEdit* count_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* codes_ = nullptr;
    std::function<void()> openCodes_;
    QPushButton* cancel_ = nullptr;
};

}  // namespace velmora
