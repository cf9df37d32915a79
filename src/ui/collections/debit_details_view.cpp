/*
 * Shows the debit details of one taxpayer in a modal dialog. Prepare fills a working table in the
 * store for the taxpayer and kFiscalYear, marks the view filled and refreshes the grid; the grid's
 * source reads the details query only while the view is filled. Run shows the dialog only when
 * Prepare finished without an error. Every close passes through done, which clears the grid and
 * drops the working table, so the table exists only while the dialog is open.
 */
#include "ui/collections/debit_details_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/tax_year.h"
#include "collections/debit_details.h"
#include "ui/components/application_look.h"
#include "ui/components/dialog_buttons.h"
#include "ui/components/guarded.h"
#include "ui/components/qt_text.h"
#include "ui/components/query_grid.h"

namespace velmora {

DebitDetailsView::DebitDetailsView(store::Store& store, Messages& messages, QWidget* parent)
    : QDialog(parent), store_(store), messages_(messages) {
    setObjectName(QStringLiteral("TFDetaliiDebite"));
    setModal(true);
    heading_ = new QLabel;
    SetTextRole(heading_, TextRole::Heading);
    grid_ = new QueryGrid(this);
    grid_->setObjectName(QStringLiteral("Detalii"));
    // Until Prepare has filled the working table, and again after done, the source gives an empty
    // result set. A refresh in those states never queries the table.
    grid_->SetSource(
        [this] { return filled_ ? store_.query(DebitDetailsSql()) : store::ResultSet{}; });
    grid_->SetColumns({{"DINDATA", QStringLiteral("Din data")},
                       {"GRUPA", QStringLiteral("Grupa")},
                       {"DENUM", QStringLiteral("Denumirea")},
                       {"NR", QStringLiteral("Nr.")},
                       {"DOCJUS", QStringLiteral("Explicatii")},
                       {"UM", QStringLiteral("U.M.")},
                       {"CANT", QStringLiteral("Cant.")},
                       {"RESTINI", QStringLiteral("Ramas.")},
                       {"SUMA2", QStringLiteral("Curent")}});
    grid_->SetNumberKind({"RESTINI", "SUMA2"}, NumberKind::Lei);
    grid_->SetNumberKind({"CANT"}, NumberKind::Quantity);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(grid_, 1);
    layout->addLayout(MakeCloseRow(this));
    resize(900, 500);
}

void DebitDetailsView::Prepare(std::int64_t idgos, const std::string& name) {
    const QString title = Q(name + kDebitDetailsTitleSuffix);
    setWindowTitle(title);
    heading_->setText(title);
    // The table is filled before filled_ is set. If FillDebitDetails throws, filled_ stays false,
    // Guarded in Run reports the error, and exec is never reached.
    FillDebitDetails(store_, idgos, kFiscalYear);
    filled_ = true;
    grid_->Refresh();
}

void DebitDetailsView::Run(std::int64_t idgos, const std::string& name) {
    if (!Guarded(messages_, [&] { Prepare(idgos, name); })) return;
    exec();
}

void DebitDetailsView::done(int result) {
    // The flag makes the drop happen only once per fill. It is cleared before the drop, so a
    // failing drop, which Guarded reports, still leaves the view unfilled and lets QDialog::done
    // close the dialog.
    if (filled_) {
        filled_ = false;
        grid_->Clear();
        Guarded(messages_, [this] { DropDebitDetails(store_); });
    }
    QDialog::done(result);
}

}  // namespace velmora
