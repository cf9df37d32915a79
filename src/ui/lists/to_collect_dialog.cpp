/*
 * Builds and runs the modal "Lista de incasat" dialog: a locality combo, a calculation date and
 * two check boxes. Choose calls Prefill with the caller's date, runs exec and, on acceptance,
 * reads the fields back through Current. ShowClick checks the shown entry and the chosen date
 * against the today_ value stored by Prefill, and accepts only when ToCollectRefusal returns no
 * refusal. The dialog is reused across calls, so Prefill resets every input.
 */
#include "ui/lists/to_collect_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "lists/list_selection.h"
#include "ui/components/date_edit.h"
#include "ui/components/dialog_buttons.h"

namespace velmora {

ToCollectDialog::ToCollectDialog(QWidget* parent) : DialogBase(parent) {
    setObjectName(QStringLiteral("TAddListDeInc"));
    setWindowTitle(QStringLiteral("Lista de incasat"));
    setModal(true);

    locality_ = new QComboBox;
    locality_->setObjectName(QString::fromLatin1(kLocalityField));
    locality_->setMinimumWidth(260);
    date_ = new DateEdit;
    date_->setObjectName(QString::fromLatin1(kDateField));
    overpaid_ = new QCheckBox(QStringLiteral("Include si plusurile"));
    overpaid_->setObjectName(QStringLiteral("SiPlusuri"));
    withoutDebts_ = new QCheckBox(QStringLiteral("Include si gospodariile fara debite"));
    withoutDebts_->setObjectName(QStringLiteral("SiZero"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Localitatea"), locality_);
    form->addRow(QStringLiteral("Data calcularii"), date_);
    form->addRow(overpaid_);
    form->addRow(withoutDebts_);

    const SaveCancelButtons buttons = MakeSaveCancelButtons(QStringLiteral("Arata Lista"));
    show_ = buttons.save;
    cancel_ = buttons.cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.row);

    connect(show_, &QPushButton::clicked, this, &ToCollectDialog::ShowClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    SetInputs({locality_, date_, overpaid_, withoutDebts_}, show_);
}

void ToCollectDialog::Prefill(const std::vector<std::string>& localities, const QDate& today) {
    // The caller's date is stored so ShowClick compares against the date the dialog was opened
    // with, not the clock at the moment of the click.
    today_ = today;
    locality_->clear();
    // The any-locality entry comes first and is selected, so the person must pick a real locality
    // to get past the refusal check.
    locality_->addItem(QString::fromLatin1(kListAnyLocality));
    for (const std::string& l : localities) locality_->addItem(QString::fromStdString(l));
    locality_->setCurrentIndex(0);
    date_->setDate(today);
    overpaid_->setChecked(false);
    withoutDebts_->setChecked(false);
    locality_->setFocus();
}

ToCollectDialog::Choice ToCollectDialog::Current() const {
    Choice choice;
    choice.entry = locality_->currentText().toStdString();
    // The shown entry is mapped to the locality that is passed on; the Choice field stays empty
    // for the every-locality case.
    choice.locality = ChosenLocality(choice.entry);
    choice.date = FromQDate(date_->date());
    choice.withOverpaid = overpaid_->isChecked();
    // The two boxes are independent, and all four combinations are passed through unchanged.
    choice.withoutDebts = withoutDebts_->isChecked();
    return choice;
}

std::optional<ToCollectDialog::Choice> ToCollectDialog::Choose(
    const std::vector<std::string>& localities, const QDate& today) {
    Prefill(localities, today);
    if (exec() != QDialog::Accepted) return std::nullopt;
    return Current();
}

void ToCollectDialog::ShowClick() {
    const Choice choice = Current();
    // A refusal puts a balloon at its field and keeps the dialog open.
    if (const auto refusal = ToCollectRefusal(choice.entry, choice.date, FromQDate(today_))) {
        complaint_.Complain(refusal->field, refusal->text);
        return;
    }
    accept();
}

}  // namespace velmora
