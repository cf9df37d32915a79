/*
 * Asks for the corrected date, series and number of a posted document. Prepare loads the heading's
 * values, using today's date when the heading has none. Ask shows the dialog modally and, when it
 * is accepted, returns Gathered: the fields converted but otherwise as typed. ModificaClick is the
 * step that accepts here. It parses the number and, on a refusal, complains at the field that the
 * refusal names and keeps the dialog open.
 */
#include "ui/collections/receipt_correction_dialog.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

ReceiptCorrectionDialog::ReceiptCorrectionDialog(QWidget* parent)
    : DialogBase(parent), complaint_(this) {
    setObjectName(QStringLiteral("TFModiChit"));
    setWindowTitle(QStringLiteral("Modificare"));
    setModal(true);

    date_ = new DateEdit(this);
    date_->setObjectName(QStringLiteral("DinData"));
    series_ = new UpperEdit(kSeriesLength, this);
    series_->setObjectName(QStringLiteral("Seria"));
    number_ = new QLineEdit(this);
    number_->setObjectName(QString::fromLatin1(kCorrectionNumberField));
    number_->setMaxLength(12);
    modifica_ = new QPushButton(QStringLiteral("Modifica"), this);
    modifica_->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Din data de"), date_);
    form->addRow(QStringLiteral("Seria"), series_);
    form->addRow(QStringLiteral("Numarul"), number_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(modifica_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    SetInputs({date_, series_, number_}, modifica_);
    connect(modifica_, &QPushButton::clicked, this, &ReceiptCorrectionDialog::ModificaClick);
}

void ReceiptCorrectionDialog::Prepare(const DocumentHeading& heading) {
    // The heading's chrono year, month and day are converted field by field to a QDate; month and
    // day pass through unsigned.
    if (heading.date) {
        const auto& d = *heading.date;
        date_->setDate(QDate(static_cast<int>(d.year()), static_cast<int>(unsigned(d.month())),
                             static_cast<int>(unsigned(d.day()))));
    } else {
        date_->setDate(QDate::currentDate());
    }
    series_->setText(QString::fromStdString(heading.seria));
    // The number is shown as decimal text and is parsed again only when "Modifica" is pressed.
    number_->setText(QString::number(heading.nr));
}

std::optional<CorrectionInput> ReceiptCorrectionDialog::Ask(const DocumentHeading& heading) {
    Prepare(heading);
    date_->setFocus();
    // A dialog left with Esc or closed gives nothing, so the caller makes no change.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return Gathered();
}

CorrectionInput ReceiptCorrectionDialog::Gathered() const {
    const QDate d = date_->date();
    CorrectionInput input;
    // The QDate fields are turned back into chrono values one by one, with no further check here.
    input.date = std::chrono::year_month_day{std::chrono::year(d.year()),
                                             std::chrono::month(static_cast<unsigned>(d.month())),
                                             std::chrono::day(static_cast<unsigned>(d.day()))};
    input.series = series_->value();
    // The number is returned as raw text, not as the value parsed in ModificaClick.
    input.number = number_->text().toStdString();
    return input;
}

void ReceiptCorrectionDialog::ModificaClick() {
    // Only the refusal of the parse is used here; the parsed value itself is not kept.
    const CorrectionNumber number = ParseCorrectionNumber(number_->text().toStdString());
    if (number.refusal) {
        complaint_.Complain(number.refusal->field, number.refusal->text);
        // Focus goes back to the number so the clerk can retype it at once.
        number_->setFocus();
        return;
    }
    accept();
}

}  // namespace velmora
