// The period dialog ("Alegeti perioada"): two dates, both today at first,
// and for the account summaries the option "Inclusiv platile prin
// virament". With a check set, "Am ales" accepts only a period the check
// lets pass; the refusal is shown at its field.
#pragma once

#include <QCheckBox>
#include <QDate>
#include <QPushButton>
#include <functional>
#include <optional>

#include "core/dates.h"
#include "core/refusal.h"
#include "ui/components/dialog_keys.h"

namespace velmora {

class DateEdit;

// Form name: TFAlegePerioada
class PeriodDialog : public DialogBase {
    Q_OBJECT
  public:
    explicit PeriodDialog(QWidget* parent = nullptr);

    struct Period {
        CalendarDate from;
        CalendarDate to;
        bool transfers = false;  // "Inclusiv platile prin virament"
    };
    using PeriodCheck = std::function<std::optional<Refusal>(const Period&)>;

    // Shows the dialog modally; the period when accepted.
    std::optional<Period> Choose();
    // The same, opening on START (both dates) and offering the transfers
    // option when OFFER_TRANSFERS.
    std::optional<Period> Choose(const QDate& start, bool offerTransfers);
    void Prepare();
    void Prepare(const QDate& start, bool offerTransfers);
    Period Chosen() const;
    // The check "Am ales" makes (none by default). Its refusal names
    // "Data0" or "Data1".
    void SetCheck(PeriodCheck check) { check_ = std::move(check); }
    // "Am ales": accepts unless the check refuses.
    bool ChooseClick();

    DateEdit* fromEdit() const { return from_; }
    DateEdit* toEdit() const { return to_; }
    QCheckBox* transfersBox() const { return transfers_; }
    QPushButton* chooseButton() const { return choose_; }

  private:
    DateEdit* from_ = nullptr;
    DateEdit* to_ = nullptr;
    QCheckBox* transfers_ = nullptr;
    QPushButton* choose_ = nullptr;
    PeriodCheck check_;
};

}  // namespace velmora
