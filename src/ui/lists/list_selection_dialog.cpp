/*
 * Builds and runs the modal "Listare" dialog: a heading, a locality combo, two ROL number edits
 * and an optional check box, with "Listeaza" and cancel buttons. Choose fills the fields through
 * Prefill, runs exec and, on acceptance, reads them back through Current. ListClick checks the ROL
 * range with RangeRefusal before it accepts, so every accepted choice has passed that check. The
 * same dialog object is reused across calls, which is why Prefill resets every field.
 */
#include "ui/lists/list_selection_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/components/application_look.h"
#include "ui/components/dialog_buttons.h"
#include "ui/components/number_edit.h"

namespace velmora {

namespace {

constexpr int kRolDigits = 9;  // Gospodar.dbf ROL

}  // namespace

ListSelectionDialog::ListSelectionDialog(QWidget* parent) : DialogBase(parent) {
    setObjectName(QStringLiteral("TAlegeROLF"));
    setWindowTitle(QStringLiteral("Listare"));
    setModal(true);

    title_ = new QLabel;
    SetTextRole(title_, TextRole::Heading);
    title_->setAlignment(Qt::AlignCenter);
    locality_ = new QComboBox;
    locality_->setObjectName(QString::fromLatin1(kLocalityField));
    locality_->setMinimumWidth(260);
    rol0_ = new NumberEdit(NumberEdit::kLeiDecimals, false, nullptr, kRolDigits);
    rol0_->setObjectName(QStringLiteral("ROL0"));
    rol1_ = new NumberEdit(NumberEdit::kLeiDecimals, false, nullptr, kRolDigits);
    rol1_->setObjectName(QString::fromLatin1(kLastRolField));
    box_ = new QCheckBox;
    box_->setObjectName(QStringLiteral("SiZero"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Localitatea"), locality_);
    form->addRow(QStringLiteral("incepand cu numarul de ROL"), rol0_);
    form->addRow(QStringLiteral("pana la numarul de ROL"), rol1_);
    form->addRow(box_);

    const SaveCancelButtons buttons = MakeSaveCancelButtons(QStringLiteral("Listeaza"));
    list_ = buttons.save;
    cancel_ = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addLayout(form);
    layout->addLayout(buttons.row);

    connect(list_, &QPushButton::clicked, this, &ListSelectionDialog::ListClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    SetInputs({locality_, rol0_, rol1_, box_}, list_);
}

void ListSelectionDialog::Prefill(const QString& title, const QString& boxCaption,
                                  const std::vector<std::string>& localities) {
    setWindowTitle(title);
    title_->setText(title);
    locality_->clear();
    // The all-localities entry always sits at index 0 and is the one selected; Current passes the
    // shown entry to ChosenLocality.
    locality_->addItem(QString::fromLatin1(kListAllLocalities));
    for (const std::string& l : localities) locality_->addItem(QString::fromStdString(l));
    locality_->setCurrentIndex(0);
    // Both ROL fields go back to 0, so a range from an earlier list does not carry over.
    rol0_->setValue(0);
    rol1_->setValue(0);
    box_->setText(boxCaption);
    box_->setChecked(false);
    // With an empty caption the box is hidden, and Current then reports false even if the box is
    // still checked.
    box_->setVisible(!boxCaption.isEmpty());
    locality_->setFocus();
}

ListSelectionDialog::Choice ListSelectionDialog::Current() const {
    Choice choice;
    choice.entry = locality_->currentText().toStdString();
    choice.selection.locality = ChosenLocality(choice.entry);
    // The nine-digit limit on the edits keeps these values well inside the std::int64_t range.
    choice.selection.rolFrom = static_cast<std::int64_t>(rol0_->value());
    choice.selection.rolTo = static_cast<std::int64_t>(rol1_->value());
    // isHidden tracks the explicit hide even when the dialog is not shown, so Current also gives
    // the right answer after Prefill alone.
    choice.selection.box = !box_->isHidden() && box_->isChecked();
    return choice;
}

std::optional<ListSelectionDialog::Choice> ListSelectionDialog::Choose(
    const QString& title, const QString& boxCaption, const std::vector<std::string>& localities) {
    Prefill(title, boxCaption, localities);
    // Cancel or Esc rejects the dialog, which gives an empty optional.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return Current();
}

void ListSelectionDialog::ListClick() {
    const Choice choice = Current();
    // On a refusal a balloon appears at the named field and the dialog stays open for correction.
    if (const auto refusal = RangeRefusal(choice.selection.rolFrom, choice.selection.rolTo)) {
        complaint_.Complain(refusal->field, refusal->text);
        return;
    }
    accept();
}

}  // namespace velmora
