// The button row at the foot of an input dialog: a stretch, then the save
// and the cancel button. Neither button is an auto-default, so Enter in an
// input is left to the dialog's keys.
#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace velmora {

struct SaveCancelButtons {
    QPushButton* save;
    QPushButton* cancel;
    QHBoxLayout* row;  // holds both buttons; the buttons belong to whatever widget takes the row
};

SaveCancelButtons MakeSaveCancelButtons(const QString& saveText = QStringLiteral("&Memoreaza"),
                                        const QString& cancelText = QStringLiteral("Renunt"));

// The foot of a read-only view: a stretch, then "&Inchide", which closes
// DIALOG.
QHBoxLayout* MakeCloseRow(QDialog* dialog);

}  // namespace velmora
