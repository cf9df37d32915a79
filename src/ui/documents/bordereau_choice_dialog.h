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
#include "ui/documents/period_dialog.h"

namespace velmora {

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

}  // namespace velmora
