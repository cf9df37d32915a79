/*
 * A line edit that takes only numbers of one shape. A validator checks every edit against the
 * sign, whole digits, decimals and total width. The constructor installs the validator with the
 * input's own limits. The LimitTo methods narrow the decimals and set a field width, and SetShape
 * then pushes the combined shape into the validator. When Qt rejects a key, inputRejected calls
 * Refuse, which shows the hint below the input and emits refused. The key handler also refuses the
 * digits that follow a refusal. value reads the text back as a double, and setValue writes through
 * FormatNumber.
 */
#include "ui/components/number_edit.h"

#include <QKeyEvent>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <stdexcept>

#include "store/catalogue.h"

namespace velmora {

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
    void SetShape(Shape shape) { shape_ = shape; }

    // Walks the text once: an optional minus, whole digits, an optional point with decimals; any
    // character left over makes it Invalid. With 0 decimals, "12." fails at the point; with 4
    // whole digits, "12345" fails on its count. "" and "-" pass, as zero digits meet every limit.
    State validate(QString& input, int&) const override {
        // Replacing in the referenced input changes the text the line edit keeps, so a typed comma
        // is stored as a point.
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
        // The width counts every character, sign and point included: width 6 takes "-12.50" but
        // not "-123.50".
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

NumberEdit::NumberEdit(int decimals, bool allowNegative, QWidget* parent, int wholeDigits)
    : QLineEdit(parent),
      decimals_(decimals),
      allowNegative_(allowNegative),
      wholeDigits_(wholeDigits) {
    // Width 0 means no field width until a LimitTo call. The validator's parent is this input, so
    // Qt deletes it with the input.
    validator_ = new NumberValidator({decimals, allowNegative, wholeDigits, 0}, this);
    setValidator(validator_);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::inputRejected, this, &NumberEdit::Refuse);
}

void NumberEdit::SetShape() {
    // The whole-digit limit is the smaller of the input's own and the field width: 12 whole digits
    // in an 8-character field become 8.
    const int whole = fieldWidth_ > 0 ? std::min(wholeDigits_, fieldWidth_) : wholeDigits_;
    validator_->SetShape({decimals_, allowNegative_, whole, fieldWidth_});
}

void NumberEdit::LimitToFieldWidth(int width) {
    LimitToField(width, decimals_);
}

void NumberEdit::LimitToField(int width, int decimals) {
    fieldWidth_ = width;
    // Decimals only ever shrink: a 2-decimal field narrows a 4-decimal input to 2, a 6-decimal
    // field leaves 4, and no later call widens them again.
    decimals_ = std::min(decimals_, decimals);
    SetShape();
}

void NumberEdit::LimitToCatalogueField(std::string_view table, const std::string& column) {
    // A field that is absent or not Numeric/Float throws before anything changes, so the shape
    // stays as it was.
    const store::FieldDef* field = store::CatalogueTable(table).field(column);
    if (field == nullptr ||
        (field->type != store::FieldType::Numeric && field->type != store::FieldType::Float))
        throw std::out_of_range("Camp numeric necunoscut: " + std::string(table) + "." + column);
    LimitToField(field->width, field->decimals);
}

// After a refused digit or decimal separator, the digits and separators
// typed at the same place are refused too, until the text changes or the
// cursor moves; a refused letter or sign leaves that as it is.
void NumberEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool numberKey =
        typed.size() == 1 &&
        (typed[0].isDigit() || typed[0] == QLatin1Char(',') || typed[0] == QLatin1Char('.'));
    // In a whole-number input holding "12" with the cursor at 2, a comma is refused and refusedAt_
    // becomes 2. A "5" typed next at 2 is then refused here, not turned into "125". A selection
    // lets the key through, as it would replace text.
    if (numberKey && refusedAt_ >= 0 && refusedAt_ == cursorPosition() && !hasSelectedText()) {
        event->accept();
        Refuse();
        return;
    }
    const QString before = text();
    const int at = cursorPosition();
    QLineEdit::keyPressEvent(event);
    // A key that changed the text or moved the cursor ends the refusal; a number key that changed
    // neither was refused, so its place is recorded.
    if (text() != before || cursorPosition() != at)
        refusedAt_ = -1;
    else if (numberKey)
        refusedAt_ = at;
}

double NumberEdit::value() const {
    // QString::toDouble reads "." as the decimal point in every locale; the
    // validator has already turned a typed comma into a point.
    QString typed = text();
    typed.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = typed.toDouble(&ok);
    // A failed conversion gives 0, which covers "", "-" and ".".
    return ok ? v : 0.0;
}

void NumberEdit::setValue(double value) {
    // Starts from the smaller of the input's and the kind's decimals: a 1-decimal input of kind
    // Quantity (4) shows 1.
    int decimals = std::min(decimals_, DecimalsOf(kind_));
    QString shown = FormatNumber(value, kind_, decimals);
    // Drops one decimal at a time until the text fits the field: at width 6, 1234.5 goes from
    // "1234.50" to "1234.5". At 0 decimals the loop stops even if the text is still wider.
    while (fieldWidth_ > 0 && decimals > 0 && shown.size() > fieldWidth_)
        shown = FormatNumber(value, kind_, --decimals);
    setText(shown);
}

QString NumberEdit::refusalHint() const {
    QString hint = decimals_ == 0 ? QStringLiteral("Se scrie un numar intreg")
                                  : QStringLiteral(
                                        "Se scrie un numar cu cel mult %1 zecimale (virgula sau "
                                        "punct)")
                                        .arg(decimals_);
    // The hint names the field width when one is set, otherwise the whole-digit limit.
    if (fieldWidth_ > 0)
        hint += QStringLiteral(", de cel mult %1 caractere").arg(fieldWidth_);
    else
        hint += QStringLiteral(", de cel mult %1 cifre inainte de zecimale").arg(wholeDigits_);
    if (!allowNegative_) hint += QStringLiteral(", fara semn");
    return hint + QLatin1Char('.');
}

void NumberEdit::Refuse() {
    const QString hint = refusalHint();
    // The tooltip is anchored at the input's lower-left corner, in screen coordinates.
    QToolTip::showText(mapToGlobal(QPoint(0, height())), hint, this);
    emit refused(hint);
}

}  // namespace velmora
