#include "ui/components/number_edit.h"

#include <QToolTip>
#include <QValidator>

#include <algorithm>

namespace velmora {
namespace {

// Accepts a number of one shape (and its beginnings: "", "-", "12."); a
// comma typed as the decimal separator becomes a point.
class NumberValidator : public QValidator {
  public:
    struct Shape {
        int decimals;
        bool allowNegative;
        int wholeDigits;
        int width;  // 0: any
    };
    NumberValidator(Shape shape, QObject* parent) : QValidator(parent), shape_(shape) {}

    State validate(QString& input, int&) const override {
        input.replace(QLatin1Char(','), QLatin1Char('.'));
        qsizetype i = 0;
        if (i < input.size() && input[i] == QLatin1Char('-')) {
            if (!shape_.allowNegative) return Invalid;
            ++i;
        }
        const int whole = Digits(input, i);
        int decimals = 0;
        if (i < input.size() && input[i] == QLatin1Char('.')) {
            if (shape_.decimals == 0) return Invalid;
            ++i;
            decimals = Digits(input, i);
        }
        if (i != input.size() || whole > shape_.wholeDigits || decimals > shape_.decimals)
            return Invalid;
        if (shape_.width > 0 && input.size() > shape_.width) return Invalid;
        return Acceptable;
    }

  private:
    static int Digits(const QString& text, qsizetype& i) {
        int n = 0;
        for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
            ++n;
        return n;
    }

    Shape shape_;
};

}  // namespace

NumberEdit::NumberEdit(int decimals, bool allowNegative, QWidget* parent, int wholeDigits)
    : QLineEdit(parent),
      decimals_(decimals),
      allowNegative_(allowNegative),
      wholeDigits_(wholeDigits) {
    setValidator(new NumberValidator({decimals, allowNegative, wholeDigits, 0}, this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::inputRejected, this, &NumberEdit::Refuse);
}

void NumberEdit::LimitToFieldWidth(int width) {
    fieldWidth_ = width;
    setValidator(new NumberValidator(
        {decimals_, allowNegative_, std::min(wholeDigits_, width), width}, this));
}

double NumberEdit::value() const {
    // QString::toDouble reads "." as the decimal point in every locale; the
    // validator has already turned a typed comma into a point.
    QString typed = text();
    typed.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = typed.toDouble(&ok);
    return ok ? v : 0.0;
}

void NumberEdit::setValue(double value) {
    int decimals = decimals_;
    QString shown = QString::number(value, 'f', decimals);
    while (fieldWidth_ > 0 && decimals > 0 && shown.size() > fieldWidth_)
        shown = QString::number(value, 'f', --decimals);
    setText(shown);
}

QString NumberEdit::refusalHint() const {
    QString hint = decimals_ == 0 ? QStringLiteral("Se scrie un numar intreg")
                                  : QStringLiteral(
                                        "Se scrie un numar cu cel mult %1 zecimale (virgula sau "
                                        "punct)")
                                        .arg(decimals_);
    if (fieldWidth_ > 0)
        hint += QStringLiteral(", de cel mult %1 caractere").arg(fieldWidth_);
    else
        hint += QStringLiteral(", de cel mult %1 cifre inainte de zecimale").arg(wholeDigits_);
    if (!allowNegative_) hint += QStringLiteral(", fara semn");
    return hint + QLatin1Char('.');
}

void NumberEdit::Refuse() {
    const QString hint = refusalHint();
    QToolTip::showText(mapToGlobal(QPoint(0, height())), hint, this);
    emit refused(hint);
}

}  // namespace velmora
