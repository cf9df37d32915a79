// Screen tests of modal dialogs: runs a body on the dialog an action shows.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace velmora::testing_support {

// Runs BODY on the modal dialog OPEN shows, then closes it if BODY left it
// open. Returns whether a dialog was shown.
inline bool WithActiveModal(const std::function<void(QDialog&)>& body,
                            const std::function<void()>& open) {
    bool shown = false;
    // A timer of this frame: when OPEN shows nothing it dies unfired.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        shown = dialog != nullptr && dialog->isVisible();
        if (shown) body(*dialog);
        if (dialog != nullptr && dialog->isVisible()) dialog->reject();
    });
    timer.start(0);
    open();
    return shown;
}

}  // namespace velmora::testing_support
