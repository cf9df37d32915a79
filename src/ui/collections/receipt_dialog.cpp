/*
 * Shows the "Operare" dialog that confirms the posting of a draft. Prepare shows the draft's
 * taxpayer and total, fills the document types offered for the draft's kind, and lists the draft's
 * lines in the grid through Rows. KindChanged switches series and number between the cashier's
 * next receipt number, which is read-only, and free entry. Opereaza builds a PostingConfirmation,
 * shows any refusal from CheckConfirmation and otherwise keeps the confirmation for Run to return.
 * "Coduri clasificare" and "Detalii / Modificari" change the draft in place and refresh the grid.
 */
#include "ui/collections/receipt_dialog.h"
#include "ui/components/date_edit.h"
#include "ui/components/qt_text.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <chrono>
#include <exception>

#include "ui/admin/classification_screen.h"
#include "ui/collections/line_editor.h"
#include "ui/components/application_look.h"
#include "ui/components/guarded.h"
#include "ui/components/number_format.h"
#include "ui/components/upper_edit.h"

namespace velmora {
namespace {

// Shown values are read-only but can be selected with the mouse for copying.
QLabel* ValueLabel() {
    auto* label = new QLabel;
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(120);
    return label;
}

// The payer field holds at most this many characters; Prepare cuts the taxpayer's name to the same
// length.
inline constexpr int kPayerLength = 40;
inline constexpr const char* kReceiptChoice = "CHITANTA";
inline constexpr const char* kTransferChoice = "VIRAMENT";
inline constexpr const char* kNoSeries = "-";
inline constexpr const char* kDialogCaption = "Operare";

}  // namespace

ReceiptDialog::ReceiptDialog(AppState& state, const CurrentUser& user, Messages& messages,
                             QWidget* parent)
    : DialogBase(parent), state_(state), user_(user), messages_(messages) {
    setObjectName(QStringLiteral("TChitantaF"));
    setWindowTitle(QString::fromLatin1(kDialogCaption));
    setModal(true);

    grid_ = new QueryGrid;
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->SetIdField("LINIE");
    // The bands "Restanta" and "Curent" stand above their columns.
    grid_->SetColumns({{"CREANTA", QStringLiteral("Denumirea creantei"), 0},
                       {"DOCJUS", QStringLiteral("Doc. jus."), 0},
                       {"CODCLAS", QStringLiteral("Cod clasificare"), 0},
                       {"RESTANTA", QStringLiteral("Restanta\nRamasita"), 0},
                       {"MAJOREST", QStringLiteral("Restanta\nMajorari"), 0},
                       {"DEPOZIT", QStringLiteral("\nSold"), 0},
                       {"CURENT", QStringLiteral("Curent\nCurent"), 0},
                       {"MAJOR", QStringLiteral("Curent\nMajorari"), 0},
                       {"REDUCERE", QStringLiteral("Curent\nReduc."), 0},
                       {"TOTAL", QStringLiteral("\nTOTAL"), 0}});
    grid_->SetNumberKind(
        {"RESTANTA", "MAJOREST", "DEPOZIT", "CURENT", "MAJOR", "REDUCERE", "TOTAL"},
        NumberKind::Lei);
    // Rows reads the draft on every refresh, so any change made to the draft appears after
    // grid_->Refresh().
    grid_->SetSource([this] { return Rows(); });
    // Sorting stays off so the grid's row order matches the draft's line order. DetaliiClick
    // relies on this when it uses the current row as a line index.
    grid_->setSortingEnabled(false);

    seria_ = ValueLabel();
    seria_->setObjectName(QStringLiteral("Seria"));
    numarC_ = new QLineEdit;
    numarC_->setObjectName(QStringLiteral("NumarC"));
    numarC_->setMaxLength(10);
    total_ = ValueLabel();
    total_->setObjectName(QStringLiteral("Total"));
    SetTextRole(total_, TextRole::Emphasis);
    titular_ = ValueLabel();
    localitatea_ = ValueLabel();
    adresa_ = ValueLabel();
    rol_ = ValueLabel();
    cnp_ = ValueLabel();
    dinData_ = new DateEdit;
    dinData_->setObjectName(QStringLiteral("DinData"));
    platitorE_ = new UpperEdit(kPayerLength);
    platitorE_->setObjectName(QStringLiteral("PlatitorE"));
    platitorE_->setMinimumWidth(280);
    tipDoc_ = new QComboBox;
    tipDoc_->setObjectName(QStringLiteral("TipDoc"));

    auto* document = new QGroupBox;
    auto* documentForm = new QFormLayout(document);
    documentForm->addRow(QStringLiteral("Tip document"), tipDoc_);
    documentForm->addRow(QStringLiteral("Seria"), seria_);
    documentForm->addRow(QStringLiteral("Nr."), numarC_);
    documentForm->addRow(QStringLiteral("din data"), dinData_);
    documentForm->addRow(QStringLiteral("TOTAL:"), total_);

    auto* taxpayer = new QGroupBox;
    auto* taxpayerForm = new QFormLayout(taxpayer);
    taxpayerForm->addRow(QStringLiteral("Titular"), titular_);
    taxpayerForm->addRow(QStringLiteral("Localitatea"), localitatea_);
    taxpayerForm->addRow(QStringLiteral("Adresa"), adresa_);
    taxpayerForm->addRow(QStringLiteral("Nr.unic ROL"), rol_);
    taxpayerForm->addRow(QStringLiteral("C.N.P./C.U.I."), cnp_);
    taxpayerForm->addRow(QStringLiteral("Cine plateste"), platitorE_);

    auto* top = new QHBoxLayout;
    top->addWidget(document);
    top->addWidget(taxpayer, 1);

    opereaza_ = new QPushButton(QStringLiteral("&OPEREAZA"));
    coduri_ = new QPushButton(QStringLiteral("Coduri clasificare"));
    detalii_ = new QPushButton(QStringLiteral("Detalii / &Modificari"));
    renunt_ = new QPushButton(QStringLiteral("&Renunt"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {coduri_, detalii_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    for (QPushButton* b : {opereaza_, renunt_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(980, 520);

    lineEditor_ = new LineEditor(messages_, this);
    // These are the field names that refusals carry, mapped to the widgets that Complain points
    // its balloon at.
    complaint_.Map("Grid", grid_);
    complaint_.Map("NumarC", numarC_);
    complaint_.Map("PlatitorE", platitorE_);

    SetInputs({tipDoc_, numarC_, dinData_, platitorE_}, opereaza_);
    connect(tipDoc_, &QComboBox::currentIndexChanged, this,
            [this] { Guarded(messages_, [&] { KindChanged(); }); });
    connect(opereaza_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { Opereaza(); }); });
    connect(coduri_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { CoduriClick(); }); });
    connect(detalii_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { DetaliiClick(); }); });
    // Activating a row opens the line editor, just as "Detalii / &Modificari" does.
    connect(grid_, &QueryGrid::rowActivated, this,
            [this] { Guarded(messages_, [this] { DetaliiClick(); }); });
    connect(renunt_, &QPushButton::clicked, this, &QDialog::reject);
}

store::ResultSet ReceiptDialog::Rows() const {
    store::ResultSet rows;
    rows.columns = {"LINIE",    "CREANTA", "GRUPA",  "DENUM", "DOCJUS",   "CODCLAS", "RESTANTA",
                    "MAJOREST", "DEPOZIT", "CURENT", "MAJOR", "REDUCERE", "TOTAL"};
    // With no draft the grid gets the column names and no rows.
    if (draft_ == nullptr) return rows;
    for (std::size_t i = 0; i < draft_->lines.size(); ++i) {
        const DocumentLine& l = draft_->lines[i];
        // A fee or debit line names its document after the group.
        const std::string creanta = l.denum.empty() ? l.grupa : l.grupa + " / " + l.denum;
        rows.rows.push_back({static_cast<std::int64_t>(i), creanta, l.grupa, l.denum, l.docjus,
                             l.codclas, l.restanta, l.majorest, l.depozit, l.curent, l.major,
                             l.reducere, l.total});
    }
    return rows;
}

void ReceiptDialog::Prepare(PostingDraft& draft) {
    draft_ = &draft;
    // A confirmation from an earlier run is dropped, so a dialog closed without "&OPEREAZA" makes
    // Run return nothing.
    confirmation_.reset();
    const Household& t = draft.taxpayer;
    titular_->setText(Q(t.numep));
    localitatea_->setText(Q(t.satul));
    adresa_->setText(Q(t.adresa));
    rol_->setText(Q(t.rol));
    cnp_->setText(Q(t.cnp));
    total_->setText(FormatLei(draft.total));
    dinData_->setDate(ToQDate(draft.laData));
    // The payer defaults to the taxpayer's name, cut to kPayerLength characters.
    platitorE_->setText(Q(t.numep).left(kPayerLength));
    // For a compensation note the payer cannot be changed.
    platitorE_->setEnabled(draft.kind != DocumentKind::CompensationNote);
    {
        // Signals are blocked while the choices are rebuilt, so KindChanged does not run on a
        // half-filled list. It is called once explicitly after the block.
        const QSignalBlocker blocker(tipDoc_);
        tipDoc_->clear();
        for (const std::string& choice : KindChoices(draft.kind)) tipDoc_->addItem(Q(choice));
        tipDoc_->setCurrentIndex(0);
    }
    KindChanged();
    grid_->Refresh();
    grid_->SelectRow(0);
    // A read-only number means the receipt number was filled in, so focus goes to the payer
    // instead.
    if (numarC_->isReadOnly())
        platitorE_->setFocus();
    else
        numarC_->setFocus();
}

std::optional<PostingConfirmation> ReceiptDialog::Run(PostingDraft& draft) {
    Prepare(draft);
    // The result of exec is not used. Only Opereaza sets confirmation_, just before it accepts.
    exec();
    draft_ = nullptr;
    return confirmation_;
}

void ReceiptDialog::KindChanged() {
    if (draft_ == nullptr) return;
    // The receipt number is used only when the draft itself is a receipt and "CHITANTA" is chosen.
    // For every other combination the number is typed freely.
    const bool receipt = tipDoc_->currentText() == QString::fromLatin1(kReceiptChoice) &&
                         draft_->kind == DocumentKind::Receipt;
    if (receipt) {
        // The number the cashier's next receipt will get; it is taken when
        // the receipt is written.
        seria_->setText(Q(draft_->seria));
        numarC_->setText(QString::number(draft_->peekedNumber));
        numarC_->setReadOnly(true);
    } else {
        seria_->setText(QString::fromLatin1(kNoSeries));
        // The number is cleared so the clerk types the number of the transfer or other document.
        numarC_->clear();
        numarC_->setReadOnly(false);
    }
}

void ReceiptDialog::Opereaza() {
    if (draft_ == nullptr) return;
    PostingConfirmation confirmation;
    confirmation.date = FromQDate(dinData_->date());
    // For a receipt draft the kind follows the chosen entry ("CHITANTA" or "VIRAMENT"). Any other
    // draft keeps its own kind.
    confirmation.kind = draft_->kind == DocumentKind::Receipt
                            ? KindOfChoice(tipDoc_->currentText().toStdString())
                            : draft_->kind;
    confirmation.number = ParseDocumentNumber(numarC_->text().toStdString());
    confirmation.payer = platitorE_->text().toStdString();
    try {
        // CheckConfirmation can refuse or throw. Either way the dialog stays open and no
        // confirmation is kept.
        if (const std::optional<PostingRefusal> refusal =
                CheckConfirmation(state_.paths.dataDir, *draft_, confirmation)) {
            ShowRefusal(*refusal);
            return;
        }
    } catch (const std::exception& e) {
        ShowError(messages_, e);
        return;
    }
    // The number as it will be written, and the payer compacted.
    numarC_->setText(QString::number(confirmation.number));
    platitorE_->setText(Q(confirmation.payer));
    confirmation_ = confirmation;
    accept();
}

void ReceiptDialog::ShowRefusal(const PostingRefusal& refusal) {
    // The closed year is a message; the other refusals point at their field.
    if (refusal.field == "DinData") {
        messages_.Show(refusal.title, refusal.text, kButtonsOk, MessageKind::Atentie);
        return;
    }
    complaint_.Complain(refusal.field, refusal.text);
}

void ReceiptDialog::CoduriClick() {
    if (draft_ == nullptr || !state_.store) return;
    // The codes screen is created on first use, owned by this dialog and reused after that.
    if (codesScreen_ == nullptr)
        codesScreen_ = new ClassificationScreen(*state_.store, user_, messages_, this);
    codesScreen_->ShowClassificationCodes();
    try {
        // After the codes screen call returns, the codes are read into the draft again and the
        // grid refreshed. A failure is shown and the grid is left as it was.
        RefillClassificationCodes(*state_.store, *draft_);
        grid_->Refresh();
    } catch (const std::exception& e) {
        ShowError(messages_, e);
    }
}

void ReceiptDialog::DetaliiClick() {
    if (draft_ == nullptr || !state_.store) return;
    const int row = grid_->currentIndex().row();
    // With no current row, line is the count of lines, an index past the end, and is passed to
    // CheckLineEditorOpen. The draft's lines are indexed only after that check returns no notice.
    const std::size_t line = row < 0 ? draft_->lines.size() : static_cast<std::size_t>(row);
    try {
        if (const std::optional<Notice> refusal =
                CheckLineEditorOpen(*state_.store, *draft_, line)) {
            ShowNotice(messages_, *refusal);
            return;
        }
    } catch (const std::exception& e) {
        ShowError(messages_, e);
        return;
    }
    // The editor opens on the group of the chosen line. The grid is refreshed only when edited
    // lines were stored back into the draft.
    if (lineEditor_->Run(*draft_, draft_->lines[line].grupa)) grid_->Refresh();
}

}  // namespace velmora
