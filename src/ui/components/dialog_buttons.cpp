#include "ui/components/dialog_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace velmora {

// The buttons and the row are created without a parent and get one only when the caller adds the
// row to a dialog's layout; the buttons are returned unconnected for the caller to wire.
SaveCancelButtons MakeSaveCancelButtons(const QString& saveText, const QString& cancelText) {
    SaveCancelButtons buttons{new QPushButton(saveText), new QPushButton(cancelText),
                              new QHBoxLayout};
    buttons.save->setAutoDefault(false);
    buttons.cancel->setAutoDefault(false);
    buttons.row->addStretch(1);
    buttons.row->addWidget(buttons.save);
    buttons.row->addWidget(buttons.cancel);
    return buttons;
}

// The close button is parented to the dialog at once, so the dialog owns it even before the row is
// placed.
QHBoxLayout* MakeCloseRow(QDialog* dialog) {
    auto* close = new QPushButton(QStringLiteral("&Inchide"), dialog);
    close->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(close);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}

}  // namespace velmora
