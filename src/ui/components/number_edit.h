// A numeric input that takes only a number of the allowed shape: an optional
// minus sign (when negatives are allowed), at most a fixed count of whole
// digits and of decimals and, for an input bound to a table field, at most as
// many characters as the field is wide. A comma is the decimal separator as
// much as a point, whatever the locale; it is shown as a point. A key the
// input cannot take is refused with a hint beside the input, never dropped
// silently; the digits and separators typed right after a refused one are
// refused with it, so "12,5" in a whole-number input never becomes 125 and
// "12345,5" in four whole digits never becomes 1234.5.
#pragma once

#include <QLineEdit>
#include <string>
#include <string_view>

#include "ui/components/number_format.h"

namespace velmora {

class NumberValidator;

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
    // Limits the input to a numeric field of WIDTH characters and DECIMALS
    // decimals: fewer decimals than the input's own shape are kept.
    void LimitToField(int width, int decimals);
    // The same for COLUMN of TABLE ("Pag4", "CCA") as the catalogue of the
    // persistent tables defines it. Throws std::out_of_range when the
    // catalogue has no such numeric field.
    void LimitToCatalogueField(std::string_view table, const std::string& column);

    // What the input holds; setValue shows it the way the formatter shows
    // that kind (quantities unless set).
    void SetKind(NumberKind kind) { kind_ = kind; }
    NumberKind kind() const { return kind_; }

    int decimals() const { return decimals_; }
    bool allowsNegative() const { return allowNegative_; }

    // The number typed; 0 when the field is blank or holds only "-" or ".".
    double value() const;
    // Writes VALUE as the formatter shows its kind, with at most decimals()
    // decimals, or fewer when the field's width leaves no room for them.
    void setValue(double value);

    // The hint shown when a key is refused.
    QString refusalHint() const;

  signals:
    void refused(const QString& hint);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Refuse();
    void SetShape();

    NumberValidator* validator_ = nullptr;  // owned by this input
    int decimals_;
    bool allowNegative_;
    int wholeDigits_;
    int fieldWidth_ = 0;  // 0: no field width
    NumberKind kind_ = NumberKind::Quantity;
    // The cursor position of a refused digit or separator while what is typed
    // there is refused too; -1 otherwise.
    int refusedAt_ = -1;
};

}  // namespace velmora
