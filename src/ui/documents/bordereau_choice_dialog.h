// The bordereau choice (BordereauChoiceDialog, "Borderouri"): every
// bordereau with its type, number, date and value, positioned on the last;
// a click on a column title re-sorts; double click, Enter or "Am ales"
// returns the current one.
#pragma once

#include <QPushButton>
#include <optional>

#include "core/interaction.h"
#include "documents/bordereaux.h"
#include "store/store.h"
#include "ui/components/dialog_keys.h"
#include "ui/components/query_grid.h"

namespace velmora {

class DateEdit;

// Form name: TBordSelect
class BordereauChoiceDialog : public DialogBase {
    Q_OBJECT
  public:
    BordereauChoiceDialog(store::Store& store, Messages& messages, QWidget* parent = nullptr);

    // Lists the bordereaux and shows the choice modally; nothing when there
    // is no numbered bordereau ("Nu aveti nici un Borderou introdus!") or the
    // clerk gives up.
    std::optional<BordereauKey> Choose();
    // The preparation of Choose without showing the dialog: false (with the
    // message shown) when there is nothing to choose from.
    bool Prepare();
    // "Am ales": the current bordereau ("Nu aveti ce alege!" on an empty grid).
    bool ChooseClick();
    const std::optional<BordereauKey>& choice() const { return choice_; }

    QueryGrid* grid() const { return grid_; }
    QPushButton* chooseButton() const { return choose_; }

  private:
    store::Store& store_;
    Messages& messages_;
    store::ResultSet rows_;
    QueryGrid* grid_ = nullptr;
    QPushButton* choose_ = nullptr;
    std::optional<BordereauKey> choice_;
};

// The period dialog ("Alegeti perioada"): two dates, both today at first.
// Form name: TFAlegePerioada
class PeriodDialog : public DialogBase {
    Q_OBJECT
  public:
    explicit PeriodDialog(QWidget* parent = nullptr);

    struct Period {
        CalendarDate from;
        CalendarDate to;
    };
    // Shows the dialog modally; the period when accepted.
    std::optional<Period> Choose();
    void Prepare();
    Period Chosen() const;

  private:
    DateEdit* from_ = nullptr;
    DateEdit* to_ = nullptr;
};

}  // namespace velmora
