/*
 * Builds the modal fee/fine form, fills it with Prepare and returns from Ask only an entry that
 * has passed Memoreaza's checks. Prepare and CodesClick both rebuild the claim list in the same
 * way: they read the shown claim before clearing the box, then select it again if it is still
 * offered, else the first claim, else nothing. Memoreaza is the only path to accept(). A refusal
 * or a notice keeps the dialog open, and only a passing entry is stored in accepted_, which Ask
 * then returns. Cancelling makes Ask return nullopt, even though accepted_ still holds the last
 * accepted entry.
 */
#include "ui/register/fee_fine_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/components/application_look.h"
#include "ui/components/date_edit.h"
#include "ui/components/dialog_buttons.h"
#include "ui/components/guarded.h"
#include "ui/components/number_edit.h"
#include "ui/components/qt_text.h"

namespace velmora {

namespace {

// All three amount inputs share the Datorii SUMA limit. The object name is what a refusal's field
// key has to match for its balloon to land on the input.
NumberEdit* AmountEdit(const char* name) {
    auto* edit = new NumberEdit(NumberEdit::kLeiDecimals);
    edit->setObjectName(QString::fromLatin1(name));
    edit->LimitToCatalogueField("Datorii", "SUMA");
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

}  // namespace

FeeFineDialog::FeeFineDialog(Messages& messages, QWidget* parent)
    : DialogBase(parent), messages_(messages) {
    setObjectName(QStringLiteral("TFTaxe"));
    setWindowTitle(QStringLiteral("Taxe / Amenzi"));
    setModal(true);
    heading_ = new QLabel;
    SetTextRole(heading_, TextRole::Heading);

    claim_ = new QComboBox;
    // This is the same key Memoreaza passes to complaint_ for an empty claim, so that balloon
    // points at this box.
    claim_->setObjectName(QString::fromLatin1(kFeeClaimField));
    // The box is about 45 average characters wide.
    claim_->setMinimumWidth(claim_->fontMetrics().averageCharWidth() * 45);
    date_ = new DateEdit;
    date_->setObjectName(QStringLiteral("DINDATA"));
    current_ = AmountEdit("SUMA");
    arrears_ = AmountEdit("REST");
    reduction_ = AmountEdit(kFeeReductionField);
    // The document number gets its own limit from Datorii NR instead of the SUMA limit the amounts
    // use.
    number_ = new NumberEdit(NumberEdit::kLeiDecimals, false, nullptr, 10);
    number_->setObjectName(QStringLiteral("Nr"));
    number_->LimitToCatalogueField("Datorii", "NR");
    explanation_ = new QLineEdit;
    explanation_->setObjectName(QStringLiteral("DOCJUS"));
    explanation_->setMaxLength(50);

    const SaveCancelButtons buttons = MakeSaveCancelButtons();
    save_ = buttons.save;
    cancel_ = buttons.cancel;

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Denumirea creantei"), claim_);
    form->addRow(QStringLiteral("Din data de"), date_);
    form->addRow(QStringLiteral("Suma curenta"), current_);
    form->addRow(QStringLiteral("Restanta"), arrears_);
    form->addRow(QStringLiteral("Reducere"), reduction_);
    form->addRow(QStringLiteral("Doc. justificativ / Numarul"), number_);
    form->addRow(QStringLiteral("Explicatii"), explanation_);
    codes_ = new QPushButton(QStringLiteral("Coduri clasificare"));
    codes_->setAutoDefault(false);
    // The button is hidden until SetCodesAction supplies a callback. Turning off auto-default
    // keeps Enter from pressing it.
    codes_->hide();
    buttons.row->insertWidget(0, codes_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addLayout(form);
    layout->addLayout(buttons.row);

    connect(codes_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { CodesClick(); }); });
    // Save runs Memoreaza rather than accept(), so the checks run before the dialog can close.
    connect(save_, &QPushButton::clicked, this, [this] { Memoreaza(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    SetInputs({claim_, date_, number_, explanation_, current_, arrears_, reduction_}, save_);
}

void FeeFineDialog::SetCodesAction(std::function<std::vector<std::string>()> open) {
    openCodes_ = std::move(open);
    codes_->setVisible(static_cast<bool>(openCodes_));
}

// CodesClick reloads the offered claims from the callback. For example, if "X" was chosen and the
// callback returns ["A","B"], "A" becomes current. If the callback returns nothing, the index
// becomes -1, the claim is empty, and Memoreaza refuses it.
void FeeFineDialog::CodesClick() {
    if (!openCodes_) return;
    const std::vector<std::string> claims = openCodes_();
    // This must be read before clear(), because clearing empties currentText.
    const QString chosen = claim_->currentText();
    claim_->clear();
    for (const std::string& c : claims) claim_->addItem(Q(c));
    const int at = claim_->findText(chosen);
    claim_->setCurrentIndex(at >= 0 ? at : (claims.empty() ? -1 : 0));
}

void FeeFineDialog::Prepare(const QString& title, const std::vector<std::string>& claims,
                            const FeeEntry& entry) {
    heading_->setText(title);
    setWindowTitle(title);
    // Read before the list is rebuilt, so an entry with no claim can keep the earlier choice.
    const QString previous = claim_->currentText();
    claim_->clear();
    for (const std::string& c : claims) claim_->addItem(Q(c));
    const QString wanted = entry.claim.empty() ? previous : Q(entry.claim);
    const int at = claim_->findText(wanted);
    claim_->setCurrentIndex(at >= 0 ? at : (claims.empty() ? -1 : 0));
    date_->setDate(ToQDate(entry.date));
    current_->setValue(entry.current);
    arrears_->setValue(entry.arrears);
    reduction_->setValue(entry.reduction);
    number_->setValue(entry.number);
    explanation_->setText(Q(entry.explanation));
    claim_->setFocus();
}

std::optional<FeeEntry> FeeFineDialog::Ask(const QString& title,
                                           const std::vector<std::string>& claims,
                                           const FeeEntry& entry) {
    Prepare(title, claims, entry);
    // accepted_ is returned only after accept(). A reject leaves the previous accepted_ untouched
    // and unreturned.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return accepted_;
}

FeeEntry FeeFineDialog::Current() const {
    FeeEntry e;
    e.claim = claim_->currentText().toStdString();
    e.date = FromQDate(date_->date());
    e.current = current_->value();
    e.arrears = arrears_->value();
    e.reduction = reduction_->value();
    e.number = number_->value();
    e.explanation = explanation_->text().toStdString();
    return e;
}

void FeeFineDialog::Memoreaza() {
    FeeEntry entry = Current();
    // The empty-claim check runs here, before CheckFeeEntry.
    if (entry.claim.empty()) {
        complaint_.Complain(kFeeClaimField, "Nu ati ales creanta!");
        return;
    }
    const FeeEntryCheck check = CheckFeeEntry(entry);
    if (check.refusal) {
        complaint_.Complain(check.refusal->field, check.refusal->text);
        return;
    }
    // A notice is shown and nothing is accepted, so the person stays in the dialog to change the
    // entry.
    if (check.notice) {
        ShowNotice(messages_, *check.notice);
        return;
    }
    // accepted_ is set before accept(), so it is already filled when exec() returns in Ask.
    accepted_ = entry;
    accept();
}

}  // namespace velmora
