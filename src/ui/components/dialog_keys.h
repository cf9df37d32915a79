// The keys of every dialog: Enter in an input moves to the next input and in
// the last one presses the accept button; Esc closes the dialog without
// change (rejects it).
#pragma once

#include <QDialog>
#include <QList>

class QAbstractButton;
class QWidget;

namespace velmora {

// Installs the keys on DIALOG for INPUTS in their order. Inputs that are
// hidden or disabled are passed over; a read-only input still takes part.
void InstallDialogKeys(QDialog* dialog, const QList<QWidget*>& inputs, QAbstractButton* accept);

// A dialog with the keys above.
class DialogBase : public QDialog {
    Q_OBJECT
  public:
    explicit DialogBase(QWidget* parent = nullptr);

  protected:
    void SetInputs(const QList<QWidget*>& inputs, QAbstractButton* accept) {
        InstallDialogKeys(this, inputs, accept);
    }
};

}  // namespace velmora
