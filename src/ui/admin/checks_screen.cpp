/*
 * The "Verificari" dialog lays out two grids under a row of buttons, and every button runs its
 * work through Guarded so that a thrown error becomes a message. OpenTable points the upper grid
 * at Datorii or SoldCalc, filtered by the ROL text, loads it, and then makes every column except
 * the record column editable, with each edit written through UpdateCheckedCell. Typing in ROL
 * reloads the open table, and Del deletes the current row and reloads. The duplicate buttons fill
 * the lower grid. Closing clears both grids and forgets the open table, so the next showing starts
 * empty.
 */
#include "ui/admin/checks_screen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTimer>
#include <QVBoxLayout>
#include <set>

#include "admin/permissions.h"
#include "ui/components/application_look.h"
#include "ui/components/guarded.h"

namespace velmora {

ChecksScreen::ChecksScreen(store::Store& store, const CurrentUser& user, Messages& messages,
                           QWidget* parent)
    : QDialog(parent), store_(store), user_(user), messages_(messages) {
    setObjectName(QStringLiteral("TFVerificari"));
    setWindowTitle(QStringLiteral("Verificari"));
    setModal(true);

    caption_ = new QLabel(this);
    SetTextRole(caption_, TextRole::Emphasis);
    rol_ = new QLineEdit(this);
    rol_->setObjectName(QStringLiteral("ROL"));
    // A roll number is at most nine characters, while the field is sized for about fourteen
    // average characters.
    rol_->setMaxLength(9);
    rol_->setFixedWidth(rol_->fontMetrics().averageCharWidth() * 14);
    tableGrid_ = new QueryGrid(this);
    // The record column identifies each row: CurrentId reads it when Del deletes a row, and it is
    // never made editable.
    tableGrid_->SetIdField(kRecordColumn);
    duplicatesGrid_ = new QueryGrid(this);
    duplicatesGrid_->setMaximumHeight(200);

    datorii_ = new QPushButton(QStringLiteral("Baza Datorii"), this);
    solduri_ = new QPushButton(QStringLiteral("Baza Solduri"), this);
    dubluriDatorii_ = new QPushButton(QStringLiteral("Dubluri Datorii"), this);
    dubluriSolduri_ = new QPushButton(QStringLiteral("Dubluri Solduri"), this);
    inchide_ = new QPushButton(QStringLiteral("Inchide"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(datorii_);
    top->addWidget(solduri_);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("ROL"), this));
    top->addWidget(rol_);
    top->addSpacing(16);
    top->addWidget(caption_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(dubluriDatorii_);
    bottom->addWidget(dubluriSolduri_);
    bottom->addStretch();
    bottom->addWidget(inchide_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tableGrid_, 3);
    layout->addWidget(duplicatesGrid_, 1);
    layout->addLayout(bottom);
    // With auto-default off, Enter pressed in ROL or in a grid cell does not click one of these
    // buttons.
    for (QPushButton* b : {datorii_, solduri_, dubluriDatorii_, dubluriSolduri_, inchide_})
        b->setAutoDefault(false);
    resize(1100, 640);

    connect(datorii_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [&] { OpenTable(CheckedTable::Datorii); }); });
    connect(solduri_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [&] { OpenTable(CheckedTable::SoldCalc); }); });
    connect(dubluriDatorii_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { ShowDuplicateDebts(); }); });
    connect(dubluriSolduri_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { ShowDuplicateBalances(); }); });
    connect(inchide_, &QPushButton::clicked, this, &QDialog::reject);
    connect(rol_, &QLineEdit::textChanged, this, &ChecksScreen::RolChanged);
    connect(tableGrid_, &QueryGrid::deletePressed, this,
            [this] { Guarded(messages_, [this] { DeleteCurrentRow(); }); });
    // The refusal is shown once the cell editor has closed.
    connect(tableGrid_, &QueryGrid::editRefused, this, [this](const QString& text) {
        Guarded(messages_, [&] {
            QTimer::singleShot(0, this, [this, text] { ShowError(messages_, text.toStdString()); });
        });
    });
}

// An editor still open must not reach the cell editor, which uses this
// screen, once the screen is going away.
ChecksScreen::~ChecksScreen() {
    tableGrid_->SetEditable({}, nullptr);
}

void ChecksScreen::ShowChecks() {
    // Only a user allowed to administer gets the dialog at all; anyone else sees the refusal and
    // exec is never reached.
    if (!May(user_, Action::Administer)) {
        ShowError(messages_, std::string(kNotYourBusiness));
        return;
    }
    exec();
}

void ChecksScreen::OpenTable(CheckedTable table) {
    tableGrid_->PostPendingEdit();  // a refused edit is cancelled
    // The sort indicator is cleared only when switching to the other table, so reopening the same
    // table keeps its sort.
    if (open_ != table) tableGrid_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    open_ = table;
    caption_->setText(table == CheckedTable::Datorii
                          ? QStringLiteral("Baza de date cu datoriile ...")
                          : QStringLiteral("Baza de date cu soldurile ..."));
    // The source reads the ROL text each time it runs, so a reload is all a change of ROL needs.
    tableGrid_->SetSource([this, table] {
        return ListCheckedTable(store_, user_, table, rol_->text().toStdString());
    });
    // Editing is off while the new table loads, and the editable set is then built from the
    // columns that load returned, so it must follow the load.
    tableGrid_->SetEditable({}, nullptr);
    LoadOpenTable();
    std::set<std::string> editable;
    for (const std::string& column : tableGrid_->Result().columns)
        if (column != kRecordColumn) editable.insert(column);
    tableGrid_->SetEditable(
        std::move(editable), [this, table](const store::Value& record, const std::string& field,
                                           const std::string& text) {
            return UpdateCheckedCell(store_, user_, table, store::ToInt(record), field, text);
        });
}

void ChecksScreen::RolChanged() {
    // Before any table has been opened, typing in ROL loads nothing.
    if (!open_) return;
    tableGrid_->PostPendingEdit();
    LoadOpenTable();
}

void ChecksScreen::LoadOpenTable() {
    // On failure the grid is emptied rather than left showing rows that may no longer match.
    try {
        tableGrid_->Refresh();
    } catch (const std::exception& e) {
        tableGrid_->Clear();
        ShowError(messages_, e);
    }
}

void ChecksScreen::DeleteCurrentRow() {
    // With no open table or an empty grid there is no current row to delete.
    if (!open_ || tableGrid_->RowCount() == 0) return;
    try {
        DeleteCheckedRow(store_, user_, *open_, store::ToInt(tableGrid_->CurrentId()));
    } catch (const std::exception& e) {
        ShowError(messages_, e);
    }
    // The reload runs even after a failed delete, so the grid shows what the store now holds.
    LoadOpenTable();
}

void ChecksScreen::ShowDuplicateDebts() {
    ShowDuplicates(&DuplicateDebts);
}

void ChecksScreen::ShowDuplicateBalances() {
    ShowDuplicates(&DuplicateBalances);
}

// Both duplicate lists share this source setup and error handling, differing only in the function
// passed as LIST.
void ChecksScreen::ShowDuplicates(store::ResultSet (*list)(store::Store&, const CurrentUser&)) {
    duplicatesGrid_->SetSource([this, list] { return list(store_, user_); });
    try {
        duplicatesGrid_->Refresh();
    } catch (const std::exception& e) {
        duplicatesGrid_->Clear();
        ShowError(messages_, e);
    }
}

// The tables are let go when the screen closes; a pending edit is posted.
void ChecksScreen::done(int result) {
    // A pending edit is posted before the grid is cleared, so it is written rather than lost.
    tableGrid_->PostPendingEdit();
    tableGrid_->Clear();
    duplicatesGrid_->Clear();
    // With no open table, ROL changes and Del do nothing until a table is opened again.
    open_.reset();
    caption_->clear();
    QDialog::done(result);
}

}  // namespace velmora
