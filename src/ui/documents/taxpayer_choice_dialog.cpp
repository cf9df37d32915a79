/*
 * Builds the "Alege un ROL" dialog and the small dialog that sets the next confirmation number.
 * Choose prepares the dialog from the store: the localities and their taxpayers, and, with the
 * panel, the next confirmation number, cleared fields and the classification entries. It then runs
 * the dialog modally. ChooseClick hands Input to ConfirmChoice and keeps the choice only when
 * nothing is refused, so Choose returns nothing on cancel or when preparation fails. Store work
 * triggered from buttons and the locality list runs inside Guarded with messages_.
 */
#include "ui/documents/taxpayer_choice_dialog.h"

#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "documents/confirmations.h"
#include "ui/components/application_look.h"
#include "ui/components/date_edit.h"
#include "ui/components/dialog_buttons.h"
#include "ui/components/guarded.h"
#include "ui/components/number_edit.h"
#include "ui/components/query_combo.h"

namespace velmora {

namespace {

constexpr int kTextWidth = 40;
constexpr int kLocalityWidth = 32;  // CONFIRM.dbf LOCDEST
constexpr int kNumberWidth = 10;    // CONFIRM.dbf BORDNR, ADRNR, NRCONF

// The max length caps how many characters can be typed, for example 32 for the addressee locality.
QLineEdit* TextInput(const char* name, int width) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(width);
    edit->setMinimumWidth(280);
    return edit;
}

// Every number is limited to kNumberWidth. Only the amount uses 2 decimals; the others use 0.
NumberEdit* NumberInput(const char* name, int decimals) {
    auto* edit = new NumberEdit(decimals);
    edit->setObjectName(QString::fromLatin1(name));
    edit->LimitToFieldWidth(kNumberWidth);
    return edit;
}

DateEdit* DateInput(const char* name) {
    auto* edit = new DateEdit(QDate::currentDate());
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

}  // namespace

TaxpayerChoiceDialog::TaxpayerChoiceDialog(store::Store& store, Messages& messages, QWidget* parent)
    : DialogBase(parent), store_(store), messages_(messages), complaint_(this) {
    setObjectName(QStringLiteral("TFAlegeROL"));
    setModal(true);

    satul_ = new QueryCombo;
    satul_->setObjectName(QString::fromLatin1(kChoiceLocalityField));
    satul_->setMinimumWidth(280);
    titular_ = new QueryCombo;
    titular_->setObjectName(QString::fromLatin1(kChoiceTaxpayerField));
    titular_->setMinimumWidth(360);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Localitatea"), satul_);
    form->addRow(QStringLiteral("Titular / ROL"), titular_);

    // This must come before the connects and SetInputs below, because changeNumber_ and every
    // panel field are created inside BuildPanel.
    panel_ = BuildPanel();

    choose_ = new QPushButton(QStringLiteral("Am ales"));
    cancel_ = new QPushButton(QStringLiteral("Renunt"));
    auto* buttons = new QHBoxLayout;
    // Turning off auto-default keeps Enter from pressing whichever button has focus, so Enter
    // stays with the SetInputs handling.
    for (QPushButton* b : {choose_, cancel_}) b->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(choose_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(panel_);
    layout->addLayout(buttons);

    // Every change of the locality text refills the taxpayer list from the store.
    connect(satul_, &QComboBox::currentTextChanged, this,
            [this] { Guarded(messages_, [&] { FillTaxpayers(); }); });
    connect(choose_, &QPushButton::clicked, this, [this] { ChooseClick(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(changeNumber_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [&] { ChangeNumber(); }); });
    // Enter on the locality goes on to the panel, or presses "Am ales" when
    // the panel is hidden; the taxpayer is picked from its list.
    SetInputs({satul_, dataConf_, bordNr_, bordData_, codcl_, numeDest_, locDest_, adrDest_, adrNr_,
               adrData_, suma_},
              choose_);
}

QWidget* TaxpayerChoiceDialog::BuildPanel() {
    auto* panel = new QWidget;
    number_ = new QLabel;
    SetTextRole(number_, TextRole::Emphasis);
    changeNumber_ = new QPushButton(QStringLiteral("Modifica numarul Confirmarii."));
    changeNumber_->setAutoDefault(false);
    suma_ = NumberInput(kChoiceAmountField, 2);
    dataConf_ = DateInput("DataConf");
    bordNr_ = NumberInput(kChoiceBordereauField, 0);
    bordData_ = DateInput("BordData");
    codcl_ = new QueryCombo;
    codcl_->setObjectName(QStringLiteral("CodCLX"));
    numeDest_ = TextInput(kChoiceAddresseeField, kTextWidth);
    locDest_ = TextInput("LocDest", kLocalityWidth);
    adrDest_ = TextInput("AdrDest", kTextWidth);
    adrNr_ = NumberInput(kChoiceAddressNumberField, 0);
    adrData_ = DateInput("AdrData");

    auto* head = new QHBoxLayout;
    head->addWidget(number_);
    head->addStretch(1);
    head->addWidget(changeNumber_);
    auto* grid = new QGridLayout;
    int row = 0;
    // Puts one label and field in columns 0 and 1, and a second pair in columns 2 and 3 when w2 is
    // given. Either way it moves on one row.
    const auto pair = [&](const char* label, QWidget* w, const char* label2, QWidget* w2) {
        grid->addWidget(new QLabel(QString::fromLatin1(label)), row, 0);
        grid->addWidget(w, row, 1);
        if (w2 != nullptr) {
            grid->addWidget(new QLabel(QString::fromLatin1(label2)), row, 2);
            grid->addWidget(w2, row, 3);
        }
        ++row;
    };
    auto* amount = new QWidget;
    auto* amountRow = new QHBoxLayout(amount);
    amountRow->setContentsMargins(0, 0, 0, 0);
    amountRow->addWidget(suma_);
    amountRow->addWidget(new QLabel(QStringLiteral("lei.")));
    pair("Suma", amount, "din data", dataConf_);
    pair("Borderou nr.", bordNr_, "din data", bordData_);
    grid->addWidget(new QLabel(QStringLiteral("Cod clasificare")), row, 0);
    // Single-field rows span columns 1 to 3 so they line up under both halves of the paired rows.
    grid->addWidget(codcl_, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Nume destinatar")), row, 0);
    grid->addWidget(numeDest_, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Localitate destinatar")), row, 0);
    grid->addWidget(locDest_, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Adresa destinatar")), row, 0);
    grid->addWidget(adrDest_, row++, 1, 1, 3);
    pair("Adresa inaintata Nr.", adrNr_, "din data", adrData_);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(head);
    layout->addLayout(grid);
    return panel;
}

void TaxpayerChoiceDialog::Prepare(const QString& caption, bool withPanel) {
    setWindowTitle(caption);
    // Dropping the earlier choice means a cancelled Choose returns nothing, not the last accepted
    // choice.
    choice_.reset();
    // Signals are blocked so that clearing and refilling does not fire currentTextChanged for each
    // change. FillTaxpayers then runs once, explicitly, for the new first entry.
    satul_->blockSignals(true);
    satul_->clear();
    satul_->Fill(ChoiceLocalities(store_));
    satul_->blockSignals(false);
    FillTaxpayers();
    panel_->setVisible(withPanel);
    // Panel fields are reset only when the panel is shown, since Input ignores them when it is
    // hidden.
    if (withPanel) {
        ShowNextNumber();
        suma_->setValue(0);
        bordNr_->setValue(0);
        adrNr_->setValue(0);
        for (DateEdit* d : {dataConf_, bordData_, adrData_}) d->setDate(QDate::currentDate());
        for (QLineEdit* e : {numeDest_, locDest_, adrDest_}) e->clear();
        codcl_->clear();
        codcl_->Fill(ClassificationEntries(store_));
    }
    // Resizes the dialog to fit, because showing or hiding the panel changes the height it needs.
    adjustSize();
    satul_->setFocus();
}

std::optional<Choice> TaxpayerChoiceDialog::Choose(const QString& caption, bool withPanel) {
    if (!Guarded(messages_, [&] { Prepare(caption, withPanel); })) return std::nullopt;
    // The exec result is ignored because choice_ is set only by an accepted ChooseClick.
    exec();
    return choice_;
}

void TaxpayerChoiceDialog::FillTaxpayers() {
    titular_->clear();
    const std::string satul = satul_->Entry();
    // With no locality the taxpayer list is left empty and the store is not queried.
    if (satul.empty()) return;
    const store::ResultSet rows = ChoiceTaxpayers(store_, satul);
    std::vector<std::string> shown;
    shown.reserve(rows.size());
    // The NUMER column index is looked up once by name. Each row's value is then shown as text.
    const int numer = rows.column("NUMER");
    for (const auto& row : rows.rows) shown.push_back(store::ToText(row[numer]));
    titular_->Fill(shown);
}

void TaxpayerChoiceDialog::ShowNextNumber() {
    number_->setText(QStringLiteral("Confirmare nr. %1").arg(PeekConfirmationNumber(store_)));
}

void TaxpayerChoiceDialog::ChangeNumber() {
    ConfirmationNumberDialog dialog(store_, messages_, this);
    // The label is refreshed only when a new number was actually stored.
    if (dialog.Edit()) ShowNextNumber();
}

ChoiceInput TaxpayerChoiceDialog::Input() const {
    ChoiceInput in{satul_->Entry(), titular_->Entry(), std::nullopt};
    // isVisibleTo checks visibility relative to the dialog, so it follows withPanel even before
    // the dialog itself is shown.
    if (panel_->isVisibleTo(this)) {
        ConfirmationInput c;
        c.suma = suma_->value();
        c.dataConf = FromQDate(dataConf_->date());
        c.bordNr = static_cast<std::int64_t>(bordNr_->value());
        c.bordData = FromQDate(bordData_->date());
        c.classification = codcl_->Entry();
        c.numeDest = numeDest_->text().toStdString();
        c.locDest = locDest_->text().toStdString();
        c.adrDest = adrDest_->text().toStdString();
        c.adrNr = static_cast<std::int64_t>(adrNr_->value());
        c.adrData = FromQDate(adrData_->date());
        in.confirmation = std::move(c);
    }
    return in;
}

bool TaxpayerChoiceDialog::ChooseClick() {
    bool chosen = false;
    // chosen stays false both when the check refuses and when Guarded catches a failure. In either
    // case the dialog stays open.
    Guarded(messages_, [&] {
        ChoiceOutcome outcome = ConfirmChoice(store_, Input());
        if (outcome.refusal) {
            complaint_.Complain(outcome.refusal->field, outcome.refusal->text);
            return;
        }
        choice_ = std::move(outcome.choice);
        chosen = true;
        accept();
    });
    return chosen;
}

// --- "Stabileste numarul Confirmarii" -------------------------------------------

ConfirmationNumberDialog::ConfirmationNumberDialog(store::Store& store, Messages& messages,
                                                   QWidget* parent)
    : DialogBase(parent), store_(store), messages_(messages), complaint_(this) {
    setObjectName(QStringLiteral("TConFRSet"));
    setWindowTitle(QStringLiteral("Stabileste numarul Confirmarii"));
    setModal(true);
    number_ = NumberInput(kConfirmationNumberField, 0);
    auto* form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("Numarul Confirmarii")));
    form->addRow(QStringLiteral("de primire a debitelor"), number_);
    const SaveCancelButtons buttons =
        MakeSaveCancelButtons(QStringLiteral("&Memoreaza"), QStringLiteral("&Renunt"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
    connect(buttons.save, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    SetInputs({number_}, buttons.save);
}

void ConfirmationNumberDialog::Prepare() {
    // Prefilled with the current counter, and selected so that typing replaces it.
    number_->setValue(static_cast<double>(PeekConfirmationNumber(store_)));
    number_->selectAll();
    number_->setFocus();
}

bool ConfirmationNumberDialog::Edit() {
    if (!Guarded(messages_, [&] { Prepare(); })) return false;
    return exec() == QDialog::Accepted;
}

bool ConfirmationNumberDialog::SaveClick() {
    bool saved = false;
    Guarded(messages_, [&] {
        const std::optional<Refusal> refusal =
            SetConfirmationNumber(store_, static_cast<std::int64_t>(number_->value()));
        // The dialog stays open on a refusal, with a balloon at the named field.
        if (refusal) {
            complaint_.Complain(refusal->field, refusal->text);
            return;
        }
        saved = true;
        accept();
    });
    return saved;
}

}  // namespace velmora
