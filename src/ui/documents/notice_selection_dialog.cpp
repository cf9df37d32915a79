/*
 * Builds the modal selection form for the notice runs and turns its fields into a NoticeSelection.
 * Choose resets every field through Prefill, runs the dialog modally, and on acceptance reads the
 * fields back through Current. ReportClick checks that same Current snapshot before accepting, so
 * any selection Choose returns has already passed NoticeSelectionRefusal. Cancel rejects, and
 * Choose then returns nothing.
 */
#include "ui/documents/notice_selection_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/components/application_look.h"
#include "ui/components/date_edit.h"
#include "ui/components/dialog_buttons.h"
#include "ui/components/number_edit.h"

namespace velmora {

namespace {

constexpr int kRolDigits = 6;
constexpr int kNumberDigits = 10;

}  // namespace

NoticeSelectionDialog::NoticeSelectionDialog(QWidget* parent) : DialogBase(parent) {
    setObjectName(QStringLiteral("TPerSelect"));
    setWindowTitle(QString::fromLatin1(kNoticeDialogCaption));
    setModal(true);

    title_ = new QLabel;
    SetTextRole(title_, TextRole::Heading);
    title_->setAlignment(Qt::AlignCenter);
    locality_ = new QComboBox;
    locality_->setObjectName(QString::fromLatin1(kNoticeLocalityField));
    locality_->setMinimumWidth(260);
    rol0_ = new NumberEdit(NumberEdit::kLeiDecimals, false, nullptr, kRolDigits);
    rol0_->setObjectName(QString::fromLatin1(kNoticeFirstRolField));
    rol1_ = new NumberEdit(NumberEdit::kLeiDecimals, false, nullptr, kRolDigits);
    rol1_->setObjectName(QString::fromLatin1(kNoticeLastRolField));
    date_ = new DateEdit;
    date_->setObjectName(QStringLiteral("DataAzi"));
    number_ = new NumberEdit(NumberEdit::kLeiDecimals, false, nullptr, kNumberDigits);
    number_->setObjectName(QStringLiteral("NrInreg"));
    registrationDate_ = new DateEdit;
    registrationDate_->setObjectName(QStringLiteral("DataInreg"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Localitatea"), locality_);
    form->addRow(QStringLiteral("incepand cu numarul de ROL"), rol0_);
    form->addRow(QStringLiteral("pana la numarul de ROL"), rol1_);
    form->addRow(QStringLiteral("Situatia se va calcula la data de"), date_);
    auto* numbers = new QLabel(QStringLiteral("Numere de inregistrare"));
    SetTextRole(numbers, TextRole::Band);
    form->addRow(numbers);
    form->addRow(QStringLiteral("incepand cu nr."), number_);
    form->addRow(QStringLiteral("din data"), registrationDate_);

    const SaveCancelButtons buttons = MakeSaveCancelButtons(QStringLiteral("Raporteaza"));
    report_ = buttons.save;
    cancel_ = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addLayout(form);
    layout->addLayout(buttons.row);

    connect(report_, &QPushButton::clicked, this, &NoticeSelectionDialog::ReportClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The fields are listed in form order because this order is the Enter order, ending with the
    // registration date whose Enter goes to "Raporteaza".
    SetInputs({locality_, rol0_, rol1_, date_, number_, registrationDate_}, report_);
}

void NoticeSelectionDialog::Prefill(const QString& title,
                                    const std::vector<std::string>& localities,
                                    const QDate& today) {
    title_->setText(title);
    // Clearing first keeps a second Prefill from appending localities to those left by the
    // previous one.
    locality_->clear();
    for (const std::string& l : localities) locality_->addItem(QString::fromStdString(l));
    // With no localities the index is -1 rather than 0, so Current reports an empty locality
    // instead of leftover text.
    locality_->setCurrentIndex(localities.empty() ? -1 : 0);
    // Every value is reset here, so each Choose starts from zeros and today's dates, not from the
    // previous run's entries.
    rol0_->setValue(0);
    rol1_->setValue(0);
    date_->setDate(today);
    number_->setValue(0);
    registrationDate_->setDate(today);
    locality_->setFocus();
}

NoticeSelection NoticeSelectionDialog::Current() const {
    NoticeSelection s;
    // A negative index means nothing is selected, and that case maps to an empty locality string.
    s.locality =
        locality_->currentIndex() < 0 ? std::string() : locality_->currentText().toStdString();
    s.rolFrom = static_cast<std::int64_t>(rol0_->value());
    s.rolTo = static_cast<std::int64_t>(rol1_->value());
    s.date = FromQDate(date_->date());
    s.firstNumber = static_cast<std::int64_t>(number_->value());
    s.registrationDate = FromQDate(registrationDate_->date());
    return s;
}

std::optional<NoticeSelection> NoticeSelectionDialog::Choose(
    const QString& title, const std::vector<std::string>& localities, const QDate& today) {
    Prefill(title, localities, today);
    // Any result other than Accepted returns nothing, and that includes closing the window.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return Current();
}

void NoticeSelectionDialog::ReportClick() {
    // On a refusal the dialog stays open with a balloon at the named field. Only a selection that
    // passes reaches accept().
    if (const auto refusal = NoticeSelectionRefusal(Current())) {
        complaint_.Complain(refusal->field, refusal->text);
        return;
    }
    accept();
}

}  // namespace velmora
