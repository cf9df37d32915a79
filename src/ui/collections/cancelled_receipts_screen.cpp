/*
 * Shows cancelled receipts in a modal viewer: an upper grid of cancelled documents keyed by IDCHIT
 * and a lower grid with the lines of the current document. ShowCancelled calls OpenList, which
 * checks there is something to show, refreshes the documents, picks the first row when none is
 * current and loads its lines. After that, every change of the current row reloads the lines.
 * ListClick builds the printed list from the documents grid's current result and sends it to the
 * injected viewer or to the print preview. Closing clears both grids.
 */
#include "ui/collections/cancelled_receipts_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <exception>

#include "lists/cancelled_receipts_report.h"
#include "report/qt/report_printing.h"
#include "ui/collections/receipt_history_dialog.h"
#include "ui/components/application_look.h"
#include "ui/components/guarded.h"

namespace velmora {

CancelledReceiptsScreen::CancelledReceiptsScreen(store::Store& store, Messages& messages,
                                                 QWidget* parent)
    : QDialog(parent), store_(store), messages_(messages) {
    setObjectName(QStringLiteral("TFChitAnul"));
    setWindowTitle(QString::fromLatin1(kCancelledTitle));
    setModal(true);

    auto* title = new QLabel(QString::fromLatin1(kCancelledTitle), this);
    SetTextRole(title, TextRole::Heading);
    title->setAlignment(Qt::AlignCenter);

    documents_ = new QueryGrid(this);
    documents_->setObjectName(QStringLiteral("ListaAnulate"));
    // The source runs on each Refresh, so the grid shows the store as it is at that moment.
    documents_->SetSource([this] { return CancelledDocuments(store_); });
    documents_->SetIdField("IDCHIT");
    documents_->SetColumns({{"DOCJUS", QStringLiteral("Document justificativ"), 260},
                            {"SATUL", QStringLiteral("Localitatea"), 140},
                            {"ROL", QString(), 70},
                            {"SUMA", QStringLiteral("Suma"), 70},
                            {"NUMEP", QStringLiteral("Titular"), 220},
                            {"INCANUME", QStringLiteral("Casier"), 140}});
    documents_->SetNumberKind({"SUMA"}, NumberKind::Lei);

    lines_ = new QueryGrid(this);
    lines_->setObjectName(QStringLiteral("ContinutChitanta"));
    // The current document id is read when the lines are refreshed, not when the source is set;
    // with no current row, CancelledLines gets nullopt.
    lines_->SetSource([this] {
        const store::Value id = documents_->CurrentId();
        return CancelledLines(store_,
                              store::IsNull(id) ? std::nullopt : std::optional(store::ToInt(id)));
    });
    QWidget* linesPanel = BuildDocumentLinesPanel(lines_, this);

    listeaza_ = new QPushButton(QStringLiteral("&Listeaza"), this);
    inchide_ = new QPushButton(QStringLiteral("&Inchide"), this);
    auto* buttons = new QHBoxLayout;
    // With auto-default off, Enter does not fire Listeaza or Inchide just because one of them had
    // focus.
    for (QPushButton* b : {listeaza_, inchide_}) b->setAutoDefault(false);
    buttons->addWidget(listeaza_);
    buttons->addStretch(1);
    buttons->addWidget(inchide_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(documents_, 3);
    layout->addWidget(linesPanel, 2);
    layout->addLayout(buttons);
    resize(960, 560);

    // The lines follow the current document row; Guarded hands any exception to messages_.
    connect(documents_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Guarded(messages_, [&] { RefreshLines(); }); });
    connect(inchide_, &QPushButton::clicked, this, &QDialog::reject);
    connect(listeaza_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { ListClick(); }); });
}

void CancelledReceiptsScreen::ListClick() {
    // The injected constants win; without them the constants are loaded from the store again on
    // every click.
    const std::string municipality =
        constants_ ? constants_->Text("PrimariaLab") : LoadConstants(store_).Text("PrimariaLab");
    // The list is built from the rows the documents grid holds now, so it follows the order shown
    // in the viewer.
    const report::Report list = CancelledReceiptsReport(documents_->Result(), municipality);
    if (viewer_)
        viewer_(list);
    else
        report::PreviewReport(list, this);
}

bool CancelledReceiptsScreen::OpenList() {
    try {
        // This check runs before either grid is touched, so an empty store leaves both grids as
        // they were.
        if (!HasCancelledDocuments(store_)) {
            messages_.Show(kCancelledTitle, "Nu exista chitante anulate!", kButtonsOk,
                           MessageKind::Informatie);
            return false;
        }
        documents_->Refresh();
        // An existing current row is kept; row 0 is selected only when rows exist and none is
        // current.
        if (documents_->RowCount() > 0 && store::IsNull(documents_->CurrentId()))
            documents_->SelectRow(0);
        // The lines are also loaded directly, because currentRowChanged fires only when the row
        // actually changes, for example not when the list is empty or the current row is
        // unchanged.
        RefreshLines();
        return true;
    } catch (const std::exception& e) {
        ShowError(messages_, e);
        return false;
    }
}

void CancelledReceiptsScreen::ShowCancelled() {
    // The viewer is shown only when OpenList succeeded.
    if (!OpenList()) return;
    documents_->setFocus();
    exec();
}

void CancelledReceiptsScreen::RefreshLines() {
    try {
        lines_->Refresh();
    } catch (const std::exception& e) {
        ShowError(messages_, e);
    }
}

// The lists' rows are let go when the viewer closes.
void CancelledReceiptsScreen::done(int result) {
    // QDialog's accept and reject both end here, so the rows are dropped on every way of closing.
    documents_->Clear();
    lines_->Clear();
    QDialog::done(result);
}

}  // namespace velmora
