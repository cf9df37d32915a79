#include "ui/components/dialog_buttons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace velmora {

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

}  // namespace velmora
