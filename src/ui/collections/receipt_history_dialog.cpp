/*
 * Builds and runs the modal receipt history screen: a list of documents read for `scope_`, and
 * below it the grouped lines of the current document, with buttons to reprint, correct or cancel
 * that document. `Prepare` sets the heading and scope, reads the list and makes its last row
 * current. Moving the current row rereads the lines, because the lines source asks
 * `CurrentDocument()` on every refresh. Correction and cancellation go through the history service
 * calls, whose refusals go to `complaint_` by field name; a success sets `changed_`, which `Run`
 * returns, and rereads both lists.
 */
#include "ui/collections/receipt_history_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <exception>

#include "ui/collections/receipt_correction_dialog.h"
#include "ui/collections/receipt_print.h"
#include "ui/components/application_look.h"
#include "ui/components/guarded.h"
#include "ui/shell/progress_dialog.h"

namespace velmora {
namespace {

// A row of band titles above a grid, each spanning a run of its columns; it
// follows the columns as they are resized or scrolled.
class BandHeader : public QWidget {
  public:
    // `first` and `last` are inclusive logical column indices of the grid, so a band covers every
    // column from `first` through `last`.
    struct Band {
        int first;
        int last;
        QString title;
    };

    // The height is one text line plus 6 px. Any section resize, header geometry change or
    // horizontal scroll triggers a repaint, so the bands are redrawn over their columns' new
    // positions.
    BandHeader(QTableView* grid, std::vector<Band> bands, QWidget* parent)
        : QWidget(parent), grid_(grid), bands_(std::move(bands)) {
        setFixedHeight(fontMetrics().height() + 6);
        QHeaderView* header = grid_->horizontalHeader();
        connect(header, &QHeaderView::sectionResized, this, [this] { update(); });
        connect(header, &QHeaderView::geometriesChanged, this, [this] { update(); });
        connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                [this] { update(); });
    }

  protected:
    // Each band's left edge is the start of its first section and its right edge is the end of its
    // last. For example, with an origin of 2, column 1 at 220 and column 3 at 400 with width 70,
    // the band gives left 222, right 472 and a rectangle 249 wide.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QHeaderView* header = grid_->horizontalHeader();
        // Where the grid's cells start within this widget.
        const int origin = mapFromGlobal(grid_->viewport()->mapToGlobal(QPoint(0, 0))).x();
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        for (const Band& band : bands_) {
            // A band that reaches past the header's column count is skipped, as happens while the
            // grid has fewer columns than the band needs.
            if (band.last >= header->count()) continue;
            const int left = origin + header->sectionViewportPosition(band.first);
            const int right = origin + header->sectionViewportPosition(band.last) +
                              header->sectionSize(band.last);
            // The -1 on width and height keeps the right and bottom border lines inside the band
            // and inside this widget.
            const QRect rect(left, 0, right - left - 1, height() - 1);
            painter.drawRect(rect);
            painter.drawText(rect, Qt::AlignCenter, band.title);
        }
    }

  private:
    QTableView* grid_;
    std::vector<Band> bands_;
};

// The caption label placed above a list, in the Band text role.
QLabel* PanelTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    SetTextRole(label, TextRole::Band);
    return label;
}

}  // namespace

// Sets up the eight line columns, seven of them shown as lei, then stacks a title, the band header
// and the grid in one margin-less panel. The grid is reparented into the panel.
QWidget* BuildDocumentLinesPanel(QueryGrid* grid, QWidget* parent) {
    grid->SetColumns({{"GRUPA", QStringLiteral("Grupa"), 220},
                      {"RESTANTA", QStringLiteral("Rest."), 70},
                      {"PENR", QStringLiteral("Penal. rest."), 110},
                      {"DEPOZIT", QStringLiteral("Avans"), 70},
                      {"CURENT", QStringLiteral("Curent"), 70},
                      {"PENA", QStringLiteral("Penalit."), 70},
                      {"REDUCERE", QString(), 100},
                      {"TOTAL", QString(), 70}});
    grid->SetNumberKind({"RESTANTA", "PENR", "DEPOZIT", "CURENT", "PENA", "REDUCERE", "TOTAL"},
                        NumberKind::Lei);
    // With sorting off, rows keep the order the source returns them in.
    grid->setSortingEnabled(false);
    auto* panel = new QWidget(parent);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelTitle(QStringLiteral("  Continut chitanta"), panel));
    // The band indices are column positions in the `SetColumns` order above. RESTANTE covers
    // Rest., Penal. rest. and Avans (1–3), and CURENTE covers Curent and Penalit. (4–5), so
    // reordering those columns means changing these numbers.
    layout->addWidget(new BandHeader(
        grid, {{1, 3, QStringLiteral("RESTANTE")}, {4, 5, QStringLiteral("CURENTE")}}, panel));
    layout->addWidget(grid);
    return panel;
}

ReceiptHistoryDialog::ReceiptHistoryDialog(AppState& state, const CurrentUser& user,
                                           Messages& messages, QWidget* parent)
    : QDialog(parent), state_(state), user_(user), messages_(messages) {
    setObjectName(QStringLiteral("TFIstoricChit"));
    setWindowTitle(QStringLiteral("Istoric chitante"));
    setModal(true);

    heading_ = new QLabel(this);
    SetTextRole(heading_, TextRole::Heading);

    documents_ = new QueryGrid(this);
    documents_->setObjectName(QStringLiteral("ListaChitante"));
    // The source reads `scope_` at each refresh, so `Prepare` must set `scope_` before calling
    // `Refresh`.
    documents_->SetSource([this] { return HistoryDocuments(*state_.store, scope_); });
    // IDCHIT is the id that `CurrentDocument` reads from the current row.
    documents_->SetIdField("IDCHIT");
    documents_->SetColumns({{"DOCJUS", QStringLiteral("Document justificativ"), 300},
                            {"SUMA", QStringLiteral("Suma"), 70},
                            {"PLATNUME", QStringLiteral("Platitor"), 220},
                            {"INCANUME", QStringLiteral("Casier"), 160}});
    documents_->SetNumberKind({"SUMA"}, NumberKind::Lei);
    // The list stays in the order documents were posted: the last one is
    // the one that can be cancelled.
    documents_->setSortingEnabled(false);

    lines_ = new QueryGrid(this);
    lines_->setObjectName(QStringLiteral("ContinutChitanta"));
    // The lines are read for whichever document is current at refresh time, so they follow the
    // upper list.
    lines_->SetSource([this] { return HistoryLines(*state_.store, scope_, CurrentDocument()); });
    QWidget* linesPanel = BuildDocumentLinesPanel(lines_, this);

    listeaza_ = new QPushButton(QStringLiteral("Listeaza"), this);
    modifica_ = new QPushButton(QStringLiteral("Modifica"), this);
    // These object names match the field names passed to `complaint_.Complain` for the correction
    // and cancel refusals.
    modifica_->setObjectName(QString::fromLatin1(kHistoryCorrectField));
    anuleaza_ = new QPushButton(QStringLiteral("Anuleaza"), this);
    anuleaza_->setObjectName(QString::fromLatin1(kHistoryCancelField));
    auto* buttons = new QHBoxLayout;
    // With `autoDefault` off, Enter in the lists does not press these buttons.
    for (QPushButton* b : {listeaza_, modifica_, anuleaza_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    close_ = new QPushButton(QStringLiteral("Inchide"), this);
    close_->setObjectName(QStringLiteral("Inchide"));
    close_->setAutoDefault(false);
    buttons->addWidget(close_);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(PanelTitle(QStringLiteral("  Chitante taiate"), this));
    layout->addWidget(documents_, 3);
    layout->addWidget(linesPanel, 2);
    layout->addLayout(buttons);
    resize(820, 560);

    // The correction and progress dialogs are created once and reused on every click. The progress
    // dialog is told this dialog is its owner.
    correction_ = new ReceiptCorrectionDialog(this);
    progress_ = new ProgressDialog(this);
    progress_->SetOwner(this);

    // Keeps the lower grid in step with the document chosen in the upper one.
    connect(documents_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Guarded(messages_, [&] { RefreshLines(); }); });
    connect(listeaza_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { ListeazaClick(); }); });
    connect(modifica_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { ModificaClick(); }); });
    connect(anuleaza_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { AnuleazaClick(); }); });
}

ReceiptHistoryDialog::~ReceiptHistoryDialog() = default;

// Clears `changed_` and selects the last document, the latest posted. `RefreshLines` is called
// explicitly so that an empty list or an already current row still rereads the lines.
// `RefreshLines` handles its own errors, so only a failure reading the documents makes this return
// false.
bool ReceiptHistoryDialog::Prepare(const std::string& title, std::optional<std::int64_t> idgos,
                                   bool correctionAllowed) {
    heading_->setText(QString::fromStdString(title));
    scope_ = idgos;
    correctionAllowed_ = correctionAllowed;
    changed_ = false;
    try {
        documents_->Refresh();
        if (documents_->RowCount() > 0) documents_->SelectRow(documents_->RowCount() - 1);
        RefreshLines();
        return true;
    } catch (const std::exception& e) {
        ShowError(messages_, e);
        return false;
    }
}

// The dialog is not shown when `Prepare` fails. Otherwise `changed_` is returned however the
// dialog was closed.
bool ReceiptHistoryDialog::Run(const std::string& title, std::optional<std::int64_t> idgos,
                               bool correctionAllowed) {
    if (!Prepare(title, idgos, correctionAllowed)) return false;
    documents_->setFocus();
    exec();
    return changed_;
}

// A null id, meaning no current row, gives nullopt; otherwise the IDCHIT value is returned as an
// integer.
std::optional<std::int64_t> ReceiptHistoryDialog::CurrentDocument() const {
    const store::Value id = documents_->CurrentId();
    if (store::IsNull(id)) return std::nullopt;
    return store::ToInt(id);
}

void ReceiptHistoryDialog::RefreshDocuments() {
    // The lines are reread explicitly, since the list refresh may leave the current row unchanged
    // and then no row-change signal arrives.
    documents_->Refresh();
    RefreshLines();
}

// A read error is shown and swallowed, so the document list stays usable.
void ReceiptHistoryDialog::RefreshLines() {
    try {
        lines_->Refresh();
    } catch (const std::exception& e) {
        ShowError(messages_, e);
    }
}

// Warns when there is no current document; otherwise printing and its own errors are left to
// `PrintReceipt`.
void ReceiptHistoryDialog::ListeazaClick() {
    const std::optional<std::int64_t> idchit = CurrentDocument();
    if (!idchit) {
        messages_.Show("Listare chitanta", "Nu aveti ce lista!", kButtonsOk, MessageKind::Atentie);
        return;
    }
    PrintReceipt(state_, *idchit, messages_, this);
}

// Steps in order: the permission flag, then `StartCorrection` (a refusal is shown; no heading ends
// quietly), then the correction dialog (nullopt means the person cancelled), then
// `CorrectDocument`. A refusal is shown even before checking whether anything was corrected; only
// a correction marks the history changed and rereads it.
void ReceiptHistoryDialog::ModificaClick() {
    if (!correctionAllowed_) {
        complaint_.Complain(kHistoryCorrectField, "Nu aveti voie aici!");
        return;
    }
    try {
        const CorrectionStart start =
            StartCorrection(*state_.store, user_, CurrentDocument(), messages_);
        if (start.refusal) {
            complaint_.Complain(start.refusal->field, start.refusal->text);
            return;
        }
        if (!start.heading) return;
        const std::optional<CorrectionInput> input = correction_->Ask(*start.heading);
        if (!input) return;
        const CorrectionOutcome outcome =
            CorrectDocument(*state_.store, user_, start.heading->idchit, input->date, input->series,
                            input->number, messages_);
        if (outcome.refusal) complaint_.Complain(outcome.refusal->field, outcome.refusal->text);
        if (!outcome.corrected) return;
        changed_ = true;
        RefreshDocuments();
    } catch (const std::exception& e) {
        ShowError(messages_, e);
    }
}

// The button is disabled while the cancellation runs so it cannot be pressed again. Because the
// `catch` is inside, it is re-enabled after `std::exception` errors too.
void ReceiptHistoryDialog::AnuleazaClick() {
    anuleaza_->setEnabled(false);
    try {
        const DeleteOutcome outcome =
            CancelDocument(*state_.store, user_, CurrentDocument(), scope_, messages_, *progress_);
        if (outcome.refusal) complaint_.Complain(outcome.refusal->field, outcome.refusal->text);
        if (outcome.deleted) {
            changed_ = true;
            RefreshDocuments();
        }
    } catch (const std::exception& e) {
        ShowError(messages_, e);
    }
    anuleaza_->setEnabled(true);
}

// The lists' rows are let go when the dialog closes.
void ReceiptHistoryDialog::done(int result) {
    // Runs on every close (Inchide, Esc or accept), so the next `Prepare` starts from empty grids.
    documents_->Clear();
    lines_->Clear();
    QDialog::done(result);
}

}  // namespace velmora
