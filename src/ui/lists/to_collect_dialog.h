// The selection dialog "Lista de incasat": the locality (" * indiferent *"
// first and chosen), the calculation date (today by default) and the two
// boxes "Include si plusurile" and "Include si gospodariile fara debite".
// "Arata Lista" refuses no locality and a date in the past with a balloon.
#pragma once

#include <QDate>
#include <optional>
#include <string>
#include <vector>

#include "core/dates.h"
#include "ui/components/dialog_keys.h"
#include "ui/shell/balloon.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace velmora {

class DateEdit;

// Form name: TAddListDeInc
class ToCollectDialog : public DialogBase {
    Q_OBJECT
  public:
    struct Choice {
        std::string entry;     // the locality entry as shown
        std::string locality;  // empty: every locality
        CalendarDate date{};
        bool withOverpaid = false;
        bool withoutDebts = false;
    };

    explicit ToCollectDialog(QWidget* parent = nullptr);

    // Shows the dialog over LOCALITIES with the date TODAY; nothing when
    // the person gave up.
    std::optional<Choice> Choose(const std::vector<std::string>& localities, const QDate& today);
    void Prefill(const std::vector<std::string>& localities, const QDate& today);
    Choice Current() const;

    QComboBox* localityBox() const { return locality_; }
    DateEdit* dateEdit() const { return date_; }
    QCheckBox* overpaidBox() const { return overpaid_; }
    QCheckBox* withoutDebtsBox() const { return withoutDebts_; }
    QPushButton* showButton() const { return show_; }

  private:
    void ShowClick();

    QComboBox* locality_ = nullptr;
    DateEdit* date_ = nullptr;
    QCheckBox* overpaid_ = nullptr;
    QCheckBox* withoutDebts_ = nullptr;
    QPushButton* show_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QDate today_;
    WidgetComplaint complaint_{this};
};

}  // namespace velmora
