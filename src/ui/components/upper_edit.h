// A text input that keeps what is typed in upper case (Romanian letters
// included) and at most a fixed number of characters.
#pragma once

#include <QLineEdit>
#include <string>

namespace velmora {

class UpperEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit UpperEdit(int maxLength, QWidget* parent = nullptr);

    // The text as UTF-8.
    std::string value() const { return text().toStdString(); }
};

}  // namespace velmora
