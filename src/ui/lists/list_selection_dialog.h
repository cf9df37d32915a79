// The selection dialog "Listare" of the lists and registers: the locality
// (" * toate *" first and chosen), the range of roll numbers and a check box
// whose caption (or absence) the caller sets. "Listeaza" refuses a last roll
// number smaller than the first with a balloon at the field.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "lists/list_selection.h"
#include "ui/components/dialog_keys.h"
#include "ui/shell/balloon.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace velmora {

class NumberEdit;

// Form name: TAlegeROLF
class ListSelectionDialog : public DialogBase {
    Q_OBJECT
  public:
    // What was chosen: the selection and the locality entry as shown.
    struct Choice {
        ListSelection selection;
        std::string entry;
    };

    explicit ListSelectionDialog(QWidget* parent = nullptr);

    // Shows the dialog titled TITLE over LOCALITIES; an empty BOX_CAPTION
    // hides the check box. Nothing when the person gave up.
    std::optional<Choice> Choose(const QString& title, const QString& boxCaption,
                                 const std::vector<std::string>& localities);

    // What Choose shows, without showing it.
    void Prefill(const QString& title, const QString& boxCaption,
                 const std::vector<std::string>& localities);
    Choice Current() const;

    QComboBox* localityBox() const { return locality_; }
    NumberEdit* firstRolEdit() const { return rol0_; }
    NumberEdit* lastRolEdit() const { return rol1_; }
    QCheckBox* checkBox() const { return box_; }
    QPushButton* listButton() const { return list_; }

  private:
    void ListClick();

    QLabel* title_ = nullptr;
    QComboBox* locality_ = nullptr;
    NumberEdit* rol0_ = nullptr;
    NumberEdit* rol1_ = nullptr;
    QCheckBox* box_ = nullptr;
    QPushButton* list_ = nullptr;
    QPushButton* cancel_ = nullptr;
    WidgetComplaint complaint_{this};
};

}  // namespace velmora
