// The code dialog ("Cod clasificare"): the name of a claim and its natural-
// and legal-person accounts. Typing into the natural-person account copies
// the text into the legal-person account. "&Memoreaza" runs the checks of the
// classification codes service (a refusal shows the balloon at its field) and
// closes the dialog when they pass; "&Renunt" or Esc closes without change.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "admin/classification_codes.h"
#include "ui/components/dialog_keys.h"
#include "ui/components/upper_edit.h"
#include "ui/shell/balloon.h"

namespace velmora {

inline constexpr int kCodeNameLength = 60;
inline constexpr int kCodeAccountLength = 24;

// Form name: TFAddCODCL
class CodeDialog : public DialogBase {
    Q_OBJECT
  public:
    CodeDialog(store::Store& store, const CurrentUser& user, QWidget* parent = nullptr);

    // "Adaugare creanta": empty fields. The checked input, or nothing when
    // the clerk gave up.
    std::optional<CodeInput> AskNew();
    // "Modificare creanta": the fields of CODE, its name read-only.
    std::optional<CodeInput> AskChange(const ClassificationCode& code);

    QLineEdit* nameEdit() const { return name_; }
    UpperEdit* naturalEdit() const { return natural_; }
    UpperEdit* legalEdit() const { return legal_; }
    QPushButton* memoreazaButton() const { return memoreaza_; }
    QPushButton* renuntButton() const { return renunt_; }
    QString heading() const { return heading_->text(); }

  private:
    void MemoreazaClick();
    void EditCodCLFEdited(const QString& text);
    std::optional<CodeInput> Ask(const QString& title, QWidget* first);
    CodeInput Gathered() const;

    store::Store& store_;
    const CurrentUser& user_;
    WidgetComplaint complaint_;
    std::optional<std::int64_t> modifying_;
    CodeInput accepted_;

    QLabel* heading_ = nullptr;
    QLineEdit* name_ = nullptr;
    UpperEdit* natural_ = nullptr;
    UpperEdit* legal_ = nullptr;
    QPushButton* memoreaza_ = nullptr;
    QPushButton* renunt_ = nullptr;
};

}  // namespace velmora
