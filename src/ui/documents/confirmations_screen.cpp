/*
 * Lists confirmations of received debts, filtered by the text in the ROL and name boxes, and lets
 * the clerk add, delete or print the current one. Each change of a filter, and each add or delete
 * that succeeds, calls Reload, which refreshes the grid and picks the current row. Store work runs
 * inside Guarded, so a failure goes to messages_. Printing is delegated to a function set from
 * outside; without one the print button stays disabled.
 */
#include "ui/documents/confirmations_screen.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "documents/confirmations.h"
#include "ui/components/application_look.h"
#include "ui/components/guarded.h"
#include "ui/documents/taxpayer_choice_dialog.h"

namespace velmora {

namespace {

constexpr const char* kAddCaption = "Adaugare Confirmare de primire debit";

}  // namespace

ConfirmationsScreen::ConfirmationsScreen(store::Store& store, Messages& messages, QWidget* parent)
    : QDialog(parent), store_(store), messages_(messages) {
    setObjectName(QStringLiteral("TConfDeb"));
    setWindowTitle(QStringLiteral("Confirmare Debite"));
    setModal(true);

    auto* title = new QLabel(QString::fromLatin1(kConfirmationsTitle), this);
    SetTextRole(title, TextRole::Heading);
    title->setAlignment(Qt::AlignCenter);

    grid_ = new QueryGrid(this);
    grid_->setObjectName(QStringLiteral("ListaConfirmari"));
    // The filter boxes are created further down. This lambda runs only when the grid refreshes,
    // and that never happens inside the constructor, so it always finds the boxes in place. Both
    // filters are read fresh on each refresh.
    grid_->SetSource([this] {
        return ConfirmationRows(
            store_, {rolFilter_->text().toStdString(), nameFilter_->text().toStdString()});
    });
    // IDCONF identifies rows for SelectId and CurrentId. It is not one of the shown columns.
    grid_->SetIdField("IDCONF");
    // The captions "Numarul" and "Din data" repeat, once each for the confirmation, the bordereau
    // and the ADR number and date. Only the field names tell these columns apart.
    grid_->SetColumns({{"NRCONF", QStringLiteral("Numarul"), 70},
                       {"DATACONF", QStringLiteral("Din data"), 80},
                       {"SUMA", QStringLiteral("Suma"), 80},
                       {"BORDNR", QStringLiteral("Numarul"), 70},
                       {"BORDATA", QStringLiteral("Din data"), 80},
                       {"ROL", QStringLiteral("ROL"), 60},
                       {"NUMEP", QStringLiteral("Numele si prenumele"), 200},
                       {"SATUL", QStringLiteral("Localitatea"), 120},
                       {"ADRESA", QStringLiteral("Adresa"), 160},
                       {"NUMEDEST", QStringLiteral("Nume si prenume"), 200},
                       {"LOCDEST", QStringLiteral("Localitatea"), 120},
                       {"ADRDEST", QStringLiteral("Adresa"), 160},
                       {"CODCL", QStringLiteral("Cod"), 100},
                       {"NATCL", QStringLiteral("Natura"), 160},
                       {"ADRNR", QStringLiteral("Numarul"), 70},
                       {"ADRDATA", QStringLiteral("Din data"), 80}});
    grid_->SetNumberKind({"SUMA"}, NumberKind::Lei);
    grid_->SetNumberKind({"NRCONF", "BORDNR", "ADRNR"}, NumberKind::Count);

    rolFilter_ = new QLineEdit(this);
    rolFilter_->setObjectName(QStringLiteral("ROLF"));
    rolFilter_->setMaxLength(9);
    nameFilter_ = new QLineEdit(this);
    nameFilter_->setObjectName(QStringLiteral("NumePF"));
    nameFilter_->setMaxLength(40);
    auto* search = new QGroupBox(QStringLiteral("Cautare dupa"), this);
    auto* searchRow = new QHBoxLayout(search);
    searchRow->addWidget(new QLabel(QStringLiteral("ROL")));
    searchRow->addWidget(rolFilter_);
    searchRow->addWidget(new QLabel(QStringLiteral("Nume si prenume")));
    searchRow->addWidget(nameFilter_, 1);

    add_ = new QPushButton(QStringLiteral("&Adauga Confirmare"), this);
    delete_ = new QPushButton(QStringLiteral("&Sterge Confirmare"), this);
    print_ = new QPushButton(QStringLiteral("&Listeaza Confirmare"), this);
    // Disabled until SetPrintFunction supplies a function.
    print_->setEnabled(false);
    close_ = new QPushButton(QStringLiteral("&Inchide"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, delete_, print_, close_}) b->setAutoDefault(false);
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    buttons->addWidget(print_);
    buttons->addStretch(1);
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(grid_, 1);
    layout->addWidget(search);
    layout->addLayout(buttons);
    resize(1000, 560);

    choice_ = new TaxpayerChoiceDialog(store_, messages_, this);

    // Each keystroke in either box reads the rows again.
    for (QLineEdit* filter : {rolFilter_, nameFilter_})
        connect(filter, &QLineEdit::textChanged, this,
                [this] { Guarded(messages_, [&] { Reload(); }); });
    connect(add_, &QPushButton::clicked, this, &ConfirmationsScreen::AddClick);
    connect(delete_, &QPushButton::clicked, this, &ConfirmationsScreen::DeleteClick);
    connect(print_, &QPushButton::clicked, this, &ConfirmationsScreen::PrintClick);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
}

void ConfirmationsScreen::SetPrintFunction(PrintFunction print) {
    printFunction_ = std::move(print);
    // An empty function disables the button again.
    print_->setEnabled(static_cast<bool>(printFunction_));
}

// Example: after AddClick returns id 42, row 42 becomes current. If SelectId cannot find it, or no
// id was given, the last row becomes current, and an empty grid selects nothing.
void ConfirmationsScreen::Reload(std::optional<std::int64_t> id) {
    grid_->Refresh();
    if (id && grid_->SelectId(*id)) return;
    if (grid_->RowCount() > 0) grid_->SelectRow(grid_->RowCount() - 1);
}

void ConfirmationsScreen::OpenList() {
    // With signals blocked, clearing the two boxes does not fire two reloads through textChanged.
    // One Reload follows once both are empty.
    rolFilter_->blockSignals(true);
    nameFilter_->blockSignals(true);
    rolFilter_->clear();
    nameFilter_->clear();
    rolFilter_->blockSignals(false);
    nameFilter_->blockSignals(false);
    Reload();
}

void ConfirmationsScreen::ShowConfirmations() {
    // When loading fails, the screen is not shown at all.
    if (!Guarded(messages_, [&] { OpenList(); })) return;
    grid_->setFocus();
    exec();
}

void ConfirmationsScreen::AddClick() {
    // Passing true shows the panel of the choice dialog, unlike the certificates. A cancelled
    // choice leaves the grid untouched.
    const std::optional<Choice> choice =
        choice_->Choose(QString::fromLatin1(kAddCaption), /*withPanel=*/true);
    if (!choice) return;
    // The id returned by AddConfirmation becomes the current row after the reload.
    Guarded(messages_, [&] { Reload(AddConfirmation(store_, *choice)); });
}

void ConfirmationsScreen::DeleteClick() {
    Guarded(messages_, [&] {
        const store::Value id = grid_->CurrentId();
        // A null current id is passed on as nothing. DeleteConfirmation decides what to tell the
        // clerk, and the grid is reloaded only when it reports a deletion.
        const std::optional<std::int64_t> idconf =
            store::IsNull(id) ? std::nullopt : std::optional(store::ToInt(id));
        if (DeleteConfirmation(store_, messages_, idconf)) Reload();
    });
}

void ConfirmationsScreen::PrintClick() {
    Guarded(messages_, [&] {
        const store::Value id = grid_->CurrentId();
        if (store::IsNull(id)) {
            messages_.Show(kPrintConfirmationTitle, "Nu aveti ce sterge!", kButtonsOk,
                           MessageKind::Atentie);
            return;
        }
        // Without a print function, the click does nothing past the id check.
        if (printFunction_) printFunction_(store::ToInt(id));
    });
}

// The rows are let go when the screen closes.
void ConfirmationsScreen::done(int result) {
    // done runs on accept, reject and close alike, so every way out of the screen releases the
    // rows.
    grid_->Clear();
    QDialog::done(result);
}

}  // namespace velmora
