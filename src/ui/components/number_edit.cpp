#include "ui/components/number_edit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace velmora {
namespace {

QString NumberPattern(int decimals, bool allowNegative, int wholeDigits) {
    QString pattern = allowNegative ? QStringLiteral("-?") : QString();
    pattern += QStringLiteral("\\d{0,%1}").arg(wholeDigits);
    if (decimals > 0) pattern += QStringLiteral("(\\.\\d{0,%1})?").arg(decimals);
    return pattern;
}

}  // namespace

NumberEdit::NumberEdit(int decimals, bool allowNegative, QWidget* parent, int wholeDigits)
    : QLineEdit(parent), decimals_(decimals), allowNegative_(allowNegative) {
    const QRegularExpression shape(NumberPattern(decimals, allowNegative, wholeDigits));
    setValidator(new QRegularExpressionValidator(shape, this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

double NumberEdit::value() const {
    // QString::toDouble reads "." as the decimal point in every locale.
    bool ok = false;
    const double v = text().toDouble(&ok);
    return ok ? v : 0.0;
}

void NumberEdit::setValue(double value) {
    setText(QString::number(value, 'f', decimals_));
}

}  // namespace velmora
