#include "ui/components/upper_edit.h"

#include <QValidator>

namespace velmora {
namespace {

// Accepts every text after turning it into upper case in place, so typing,
// pasting and setText all end upper case with the cursor where it was.
class UpperCaseValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
    void fixup(QString& input) const override { input = input.toUpper(); }
};

}  // namespace

UpperEdit::UpperEdit(int maxLength, QWidget* parent) : QLineEdit(parent) {
    setMaxLength(maxLength);
    setValidator(new UpperCaseValidator(this));
}

}  // namespace velmora
