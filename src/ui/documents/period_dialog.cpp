/*
 * Builds a modal dialog for picking two dates, with an optional transfers checkbox. Choose calls
 * Prepare, which sets both dates to the start day and clears the checkbox (shown only when
 * offered), and then runs the dialog. On acceptance Choose returns Chosen. ChooseClick runs the
 * optional check installed by SetCheck first and accepts only when that check returns no refusal.
 */
#include "ui/documents/period_dialog.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "ui/components/date_edit.h"
#include "ui/components/dialog_buttons.h"
#include "ui/shell/balloon.h"

namespace velmora {

PeriodDialog::PeriodDialog(QWidget* parent) : DialogBase(parent) {
    setObjectName(QStringLiteral("TFAlegePerioada"));
    setWindowTitle(QStringLiteral("Alegeti perioada"));
    setModal(true);
    from_ = new DateEdit(QDate::currentDate());
    from_->setObjectName(QStringLiteral("Data0"));
    to_ = new DateEdit(QDate::currentDate());
    to_->setObjectName(QStringLiteral("Data1"));
    transfers_ = new QCheckBox(QStringLiteral("Inclusiv platile prin virament"));
    transfers_->setObjectName(QStringLiteral("ViramInclusiv"));
    // The option starts hidden. Prepare shows it only when the caller offers it.
    transfers_->setVisible(false);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Incepand cu data"), from_);
    form->addRow(QStringLiteral("terminand cu data"), to_);
    form->addRow(transfers_);
    const SaveCancelButtons buttons =
        MakeSaveCancelButtons(QStringLiteral("Am ales"), QStringLiteral("Renunt"));
    choose_ = buttons.save;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
    connect(buttons.save, &QPushButton::clicked, this, [this] { ChooseClick(); });
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    SetInputs({from_, to_, transfers_}, buttons.save);
}

void PeriodDialog::Prepare() {
    // This form opens on today and never offers the transfers option.
    Prepare(QDate::currentDate(), false);
}

void PeriodDialog::Prepare(const QDate& start, bool offerTransfers) {
    from_->setDate(start);
    // Both ends get the same day, so the period opens as a single day.
    to_->setDate(start);
    // Unticking on every Prepare keeps an earlier run's tick from carrying over.
    transfers_->setChecked(false);
    transfers_->setVisible(offerTransfers);
    from_->setFocus();
}

PeriodDialog::Period PeriodDialog::Chosen() const {
    return {FromQDate(from_->date()), FromQDate(to_->date()),
            transfers_->isVisible() && transfers_->isChecked()};
}

bool PeriodDialog::ChooseClick() {
    // Without a check every period is accepted, including one whose start comes after its end.
    if (check_) {
        if (const std::optional<Refusal> refusal = check_(Chosen())) {
            // Only "Data1" lands on the end date. "Data0" and any other name fall back to the
            // start date.
            QWidget* field = refusal->field == "Data1" ? static_cast<QWidget*>(to_) : from_;
            field->setFocus();
            Complain(field, QString::fromStdString(refusal->text));
            return false;
        }
    }
    accept();
    return true;
}

std::optional<PeriodDialog::Period> PeriodDialog::Choose() {
    Prepare();
    if (exec() != QDialog::Accepted) return std::nullopt;
    return Chosen();
}

std::optional<PeriodDialog::Period> PeriodDialog::Choose(const QDate& start, bool offerTransfers) {
    Prepare(start, offerTransfers);
    if (exec() != QDialog::Accepted) return std::nullopt;
    return Chosen();
}

}  // namespace velmora
