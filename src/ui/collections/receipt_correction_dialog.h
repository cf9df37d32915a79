// The correction dialog of a posted document (ReceiptCorrectionDialog, "Modificare"): the
// document's date ("Din data de"), series ("Seria", upper case) and number
// ("Numarul"). "Modifica" (also Enter in the number) accepts only a number
// above 0 and closes the dialog; Esc closes it without change.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <optional>
#include <string>

#include "collections/receipt_history.h"
#include "ui/components/date_edit.h"
#include "ui/components/dialog_keys.h"
#include "ui/components/upper_edit.h"
#include "ui/shell/balloon.h"

namespace velmora {

// The SERIA field holds ten characters.
inline constexpr int kSeriesLength = 10;

// What the dialog gives back: the values as typed (the number as text; the
// history's service checks it again before writing).
struct CorrectionInput {
    std::chrono::year_month_day date{};
    std::string series;
    std::string number;
};

// Form name: TFModiChit
class ReceiptCorrectionDialog : public DialogBase {
    Q_OBJECT
  public:
    explicit ReceiptCorrectionDialog(QWidget* parent = nullptr);

    // Shows HEADING's values modally; the accepted values, or nothing when
    // the clerk gave up.
    std::optional<CorrectionInput> Ask(const DocumentHeading& heading);
    // Fills the fields from HEADING without showing the dialog.
    void Prepare(const DocumentHeading& heading);

    DateEdit* dateEdit() const { return date_; }
    UpperEdit* seriesEdit() const { return series_; }
    QLineEdit* numberEdit() const { return number_; }
    QPushButton* modificaButton() const { return modifica_; }

    // "Modifica": a refused number complains at "Numarul"; else accepts.
    void ModificaClick();
    // The fields as typed.
    CorrectionInput Gathered() const;

  private:
    WidgetComplaint complaint_;
    DateEdit* date_ = nullptr;
    UpperEdit* series_ = nullptr;
    QLineEdit* number_ = nullptr;
    QPushButton* modifica_ = nullptr;
};

}  // namespace velmora
