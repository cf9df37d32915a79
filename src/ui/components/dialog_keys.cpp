/*
 * Gives a dialog its keys through a DialogKeys filter that is owned by the dialog and watches each
 * listed input and the dialog itself. Esc rejects the dialog wherever the filter sees it; Enter in
 * a listed input moves focus to the next usable input or, from the last, clicks the accept button.
 */
#include "ui/components/dialog_keys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>

namespace velmora {
namespace {

// The keypad modifier is masked out, so keypad Enter counts, while Shift+Enter or Ctrl+Enter do
// not.
bool IsEnter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Owned by the dialog; watches the inputs and the dialog itself.
class DialogKeys : public QObject {
  public:
    DialogKeys(QDialog* dialog, const QList<QWidget*>& inputs, QAbstractButton* accept)
        : QObject(dialog), dialog_(dialog), accept_(accept) {
        for (QWidget* input : inputs) inputs_.append(input);
        for (QWidget* input : inputs) input->installEventFilter(this);
        dialog->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Esc pressed with any modifier is passed on unchanged.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            if (dialog_ != nullptr) dialog_->reject();
            return true;
        }
        if (!IsEnter(key)) return false;
        const int at = IndexOf(watched);
        // Enter pressed on the dialog itself, rather than in a listed input, goes on to the
        // dialog's normal handling.
        if (at < 0) return false;
        Advance(at);
        return true;
    }

  private:
    int IndexOf(QObject* watched) const {
        for (int i = 0; i < inputs_.size(); ++i)
            if (inputs_[i] == watched) return i;
        return -1;
    }

    static bool Usable(const QWidget* w) {
        return w != nullptr && w->isEnabled() && w->isVisible();
    }

    // Focuses the next usable input after AT, or presses accept when none.
    void Advance(int at) {
        // Example: with inputs A, B (disabled) and C, Enter in A focuses C, and Enter in C clicks
        // accept if it is enabled; otherwise nothing happens.
        for (int i = at + 1; i < inputs_.size(); ++i) {
            if (Usable(inputs_[i])) {
                inputs_[i]->setFocus(Qt::TabFocusReason);
                return;
            }
        }
        if (accept_ != nullptr && accept_->isEnabled()) accept_->click();
    }

    QPointer<QDialog> dialog_;
    QPointer<QAbstractButton> accept_;
    // QPointer turns an input that is destroyed while the dialog lives into null, which Usable
    // skips.
    QList<QPointer<QWidget>> inputs_;
};

}  // namespace

void InstallDialogKeys(QDialog* dialog, const QList<QWidget*>& inputs, QAbstractButton* accept) {
    new DialogKeys(dialog, inputs, accept);  // owned by the dialog
}

DialogBase::DialogBase(QWidget* parent) : QDialog(parent) {}

}  // namespace velmora
