// A numeric input that takes only a number of the allowed shape: an optional
// minus sign (when negatives are allowed), at most a fixed count of whole
// digits and of decimals and, for an input bound to a table field, at most as
// many characters as the field is wide. A comma is the decimal separator as
// much as a point, whatever the locale; it is shown as a point. A key the
// input cannot take is refused with a hint beside the input, never dropped
// silently.
#pragma once

#include <QLineEdit>

namespace velmora {

class NumberEdit : public QLineEdit {
    Q_OBJECT
  public:
    // Shapes used by the screens.
    static constexpr int kAreaDecimals = 4;      // areas (ha, m2)
    static constexpr int kLeiDecimals = 0;       // amounts in whole lei
    static constexpr int kQuantityDecimals = 1;  // quantities
    static constexpr int kDefaultWholeDigits = 12;

    explicit NumberEdit(int decimals = kLeiDecimals, bool allowNegative = false,
                        QWidget* parent = nullptr, int wholeDigits = kDefaultWholeDigits);

    // Limits the input to a numeric table field of WIDTH characters: the
    // whole part may use the width that decimals do not, as the table file
    // writes fewer decimals for a larger number.
    void LimitToFieldWidth(int width);

    int decimals() const { return decimals_; }
    bool allowsNegative() const { return allowNegative_; }

    // The number typed; 0 when the field is blank or holds only "-" or ".".
    double value() const;
    // Writes VALUE with decimals() decimals, or fewer when the field's width
    // leaves no room for them.
    void setValue(double value);

    // The hint shown when a key is refused.
    QString refusalHint() const;

  signals:
    void refused(const QString& hint);

  private:
    void Refuse();

    int decimals_;
    bool allowNegative_;
    int wholeDigits_;
    int fieldWidth_ = 0;  // 0: no field width
};

}  // namespace velmora
