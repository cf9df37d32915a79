/*
 * Shows every bordereau from ListBordereaux in a grid and turns the current row into a
 * BordereauKey. Choose first calls Prepare, which loads rows_ and refreshes the grid, then runs
 * the dialog modally. ChooseClick fills choice_ and accepts. After the dialog closes, Choose
 * clears the grid and returns choice_, which stays empty on cancel.
 */
#include "ui/documents/bordereau_choice_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/components/application_look.h"
#include "ui/components/dialog_buttons.h"
#include "ui/components/guarded.h"

namespace velmora {

BordereauChoiceDialog::BordereauChoiceDialog(store::Store& store, Messages& messages,
                                             QWidget* parent)
    : DialogBase(parent), store_(store), messages_(messages) {
    setObjectName(QStringLiteral("TBordSelect"));
    setWindowTitle(QStringLiteral("Borderouri"));
    setModal(true);

    auto* title = new QLabel(QStringLiteral("Alegeti Borderoul dorit"), this);
    SetTextRole(title, TextRole::Heading);
    title->setAlignment(Qt::AlignCenter);

    grid_ = new QueryGrid(this);
    grid_->setObjectName(QStringLiteral("ListaBorderouri"));
    // The grid reads rows_ only when it refreshes, so rows_ must be loaded before Refresh is
    // called.
    grid_->SetSource([this] { return rows_; });
    grid_->SetColumns({{"TIP", QStringLiteral("TIP"), 50},
                       {"NR", QStringLiteral("Nr."), 80},
                       {"DATAB", QStringLiteral("Din data"), 90},
                       {"TSUMA", QStringLiteral("Valoare"), 100}});
    grid_->SetNumberKind({"TSUMA"}, NumberKind::Lei);
    grid_->SetNumberKind({"NR"}, NumberKind::Count);

    choose_ = new QPushButton(QStringLiteral("Am ales"), this);
    auto* cancel = new QPushButton(QStringLiteral("Renunt"), this);
    auto* buttons = new QHBoxLayout;
    // Neither button becomes a default that Enter would press. Choosing goes through the grid
    // signals or an explicit click.
    for (QPushButton* b : {choose_, cancel}) b->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(choose_);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(420, 420);

    // Activating a row, double-clicking it or pressing "Am ales" all take the same path through
    // ChooseClick.
    connect(grid_, &QueryGrid::rowActivated, this, [this] { ChooseClick(); });
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { ChooseClick(); });
    connect(choose_, &QPushButton::clicked, this, [this] { ChooseClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool BordereauChoiceDialog::Prepare() {
    // Clears the previous result, so cancelling a later Choose does not return an earlier choice.
    choice_.reset();
    rows_ = ListBordereaux(store_);
    // The check runs before Refresh, so when it fails the grid keeps whatever it showed last.
    if (HasNoNumberedBordereau(rows_)) {
        messages_.Show(kBordereauTitle, "Nu aveti nici un Borderou introdus!", kButtonsOk,
                       MessageKind::Atentie);
        return false;
    }
    grid_->Refresh();
    // The last row becomes current.
    if (grid_->RowCount() > 0) grid_->SelectRow(grid_->RowCount() - 1);
    grid_->setFocus();
    return true;
}

std::optional<BordereauKey> BordereauChoiceDialog::Choose() {
    bool ready = false;
    // Guarded returns false when Prepare fails. In that case, and when Prepare returns false, the
    // dialog is not shown.
    if (!Guarded(messages_, [&] { ready = Prepare(); }) || !ready) return std::nullopt;
    exec();
    // Clearing the grid releases its rows after the dialog closes. choice_ is kept for the return
    // value.
    grid_->Clear();
    return choice_;
}

bool BordereauChoiceDialog::ChooseClick() {
    // A row with a null TIP is treated like an empty grid.
    if (grid_->RowCount() == 0 || store::IsNull(grid_->CurrentValue("TIP"))) {
        messages_.Show(kBordereauTitle, "Nu aveti ce alege!", kButtonsOk, MessageKind::Atentie);
        return false;
    }
    BordereauKey key;
    key.tip = store::ToText(grid_->CurrentValue("TIP"));
    const store::Value nr = grid_->CurrentValue("NR");
    // NR and DATAB may be null. The key then keeps its default number and date.
    if (!store::IsNull(nr)) key.nr = store::ToInt(nr);
    const store::Value date = grid_->CurrentValue("DATAB");
    if (!store::IsNull(date)) key.date = ParseStoreDate(store::ToText(date));
    choice_ = std::move(key);
    accept();
    return true;
}

}  // namespace velmora
