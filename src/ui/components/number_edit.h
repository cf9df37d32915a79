// A numeric input that refuses anything but a number of the allowed shape:
// an optional minus sign (when negatives are allowed), at most a fixed count
// of whole digits and of decimals, "." as the decimal point whatever the
// locale.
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

    int decimals() const { return decimals_; }
    bool allowsNegative() const { return allowNegative_; }

    // The number typed; 0 when the field is blank or holds only "-" or ".".
    double value() const;
    // Writes VALUE with exactly decimals() decimals.
    void setValue(double value);

  private:
    int decimals_;
    bool allowNegative_;
};

}  // namespace velmora
